#pragma once

// Helpers of the inspection-menu and navigation-bar tests: a database of each test's own, the
// root window with a page pushed on it, and a user who answers the next dialog.

#include "screens/vidurir_app.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "widgets/navigator.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace menutest {

namespace detail {
// The folder and database of one test; the folder only when the test made none of its own.
struct OwnDatabase
{
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TestDatabase> database;
};
} // namespace detail

// The database of the running test, made on its first call: in the folder the test set up (a
// TestEnv of its own) or in a new one, and never that of another test. The databases of finished
// tests stay open until the binary ends, since a page of theirs may still be going away.
inline TestDatabase &db()
{
    static std::vector<std::unique_ptr<detail::OwnDatabase>> all;
    static const ::testing::TestInfo *owner = nullptr;
    const ::testing::TestInfo *current = ::testing::UnitTest::GetInstance()->current_test_info();
    if (all.empty() || current != owner) {
        owner = current;
        auto own = std::make_unique<detail::OwnDatabase>();
        const QString root = AppPaths::root();
        const bool ownFolder =
            !root.isEmpty() &&
            root != qEnvironmentVariable("ROVELIN_HOME") && // not the folder of the whole run
            std::none_of(all.begin(), all.end(),
                         [&root](const auto &o) { return o->env && o->env->path() == root; });
        if (!ownFolder)
            own->env = std::make_unique<TestEnv>();
        own->database = std::make_unique<TestDatabase>(AppPaths::databasePath());
        all.push_back(std::move(own));
    }
    return *all.back()->database;
}

// The screen services on the running test's database.
inline ScreenServices services()
{
    return ScreenServices{db(), PhotoService::instance()};
}

// The root window, shown at phone-like size, with its home page, on the running test's database.
inline std::unique_ptr<VidurirApp> makeRoot()
{
    auto root = std::make_unique<VidurirApp>(services());
    root->resize(480, 900);
    root->show();
    return root;
}

// Acts on the next modal dialog as soon as it shows; asked() tells whether one showed.
class DialogAnswerer
{
public:
    explicit DialogAnswerer(std::function<void(QDialog *)> act) : m_act(std::move(act))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            m_timer.stop();
            m_asked = true;
            m_title = dialog->windowTitle();
            m_act(dialog);
        });
        m_timer.start();
    }
    ~DialogAnswerer() { m_timer.stop(); }

    bool asked() const { return m_asked; }
    const QString &title() const { return m_title; }

private:
    std::function<void(QDialog *)> m_act;
    QTimer m_timer;
    bool m_asked = false;
    QString m_title;
};

} // namespace menutest
