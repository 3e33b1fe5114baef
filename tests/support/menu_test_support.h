#pragma once

// Helpers of the inspection-menu and navigation-bar tests: one database for the whole test
// binary, the root window with a page pushed on it, and a user who answers the next dialog.

#include "screens/vidurir_app.h"
#include "services/database/database_service.h"
#include "support/test_env.h"
#include "widgets/navigator.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace menutest {

// DatabaseService::instance() keeps the path of its first use, so every test of a binary shares
// one folder; tests make their own inspections.
inline DatabaseService &db()
{
    static TestEnv *env = new TestEnv;
    (void)env;
    return DatabaseService::instance();
}

// The root window, shown at phone-like size, with its home page.
inline std::unique_ptr<VidurirApp> makeRoot()
{
    db();
    auto root = std::make_unique<VidurirApp>();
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
