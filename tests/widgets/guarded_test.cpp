// A failing user action is told once per run of failures, in a red snack bar with the Dutch
// message, and reaches the log every time.
#include "support/log_capture.h"
#include "support/ui_wait.h"
#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/guarded.h"
#include "widgets/snack_bar.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcGuardedTest, "rovelin.test.guarded")

namespace {

using uitest::waitUntil;

// Counts the snack bars that the window shows, as a user sees them appear.
struct SnackWatch : QObject
{
    QWidget *window;
    QStringList shown;
    explicit SnackWatch(QWidget *w) : window(w) { window->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildPolished) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (auto *bar = qobject_cast<SnackBar *>(child); bar && !seen.contains(bar)) {
                seen << bar;
                shown << bar->text();
            }
        }
        return false;
    }
    QList<QObject *> seen;
};

void failStore()
{
    throw DatabaseException(QStringLiteral("attempt to write a readonly database"));
}

// A screen whose last store runs as it is taken down.
struct LeavingScreen : QWidget
{
    using QWidget::QWidget;
    ~LeavingScreen() override { guardedOnLeave(this, lcGuardedTest, "the leaving store failed:", failStore); }
};

class GuardedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppTheme::apply(*qApp);
        window.resize(800, 600);
        screen = new QWidget(&window);
        (new QVBoxLayout(&window))->addWidget(screen);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
    QWidget *screen = nullptr;
};

} // namespace

TEST_F(GuardedTest, ARunOfFailingStoresIsShownOnceAndLoggedEachTime)
{
    LogCapture log;
    SnackWatch watch(&window);
    // Ten keystrokes against a database that refuses every store.
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(guarded(screen, lcGuardedTest, "storing failed:", failStore));
    ASSERT_TRUE(waitUntil([&] { return SnackBar::current(screen) != nullptr; }));
    QTest::qWait(50);
    EXPECT_EQ(watch.shown, QStringList({"Opslaan mislukt: attempt to write a readonly database"}));
    EXPECT_EQ(SnackBar::current(screen)->kind(), SnackBar::Kind::Error);
    int logged = 0;
    for (const QString &line : log.lines())
        logged += line.contains("storing failed:") && line.contains("readonly database");
    EXPECT_EQ(logged, 10);

    // A store that goes through ends the run: the next failure is told again.
    EXPECT_TRUE(guarded(screen, lcGuardedTest, "storing failed:", [] {}));
    EXPECT_FALSE(guarded(screen, lcGuardedTest, "storing failed:", failStore));
    ASSERT_TRUE(waitUntil([&] { return watch.shown.size() == 2; }));
}

TEST_F(GuardedTest, AReadFailureNamesTheReadAndEveryExceptionKindIsCaught)
{
    SnackWatch watch(&window);
    EXPECT_FALSE(guardedLoad(screen, lcGuardedTest,
                             "loading failed:", [] { throw std::runtime_error("disk I/O error"); }));
    ASSERT_TRUE(waitUntil([&] { return watch.shown.size() == 1; }));
    EXPECT_EQ(watch.shown.first(), "Laden mislukt: disk I/O error");

    QWidget other(&window);
    EXPECT_FALSE(guarded(&other, lcGuardedTest, "storing failed:", [] { throw 42; }));
    ASSERT_TRUE(waitUntil([&] { return watch.shown.size() == 2; }));
    EXPECT_EQ(watch.shown.last(), "Opslaan mislukt: onbekende fout");
}

TEST_F(GuardedTest, AFailureWhileTheScreenGoesIsLoggedWithoutHarm)
{
    LogCapture log;
    auto *closing = new QWidget(&window);
    QObject::connect(closing, &QObject::destroyed, [] {});
    guarded(closing, lcGuardedTest, "the closing store failed:", failStore);
    delete closing;
    QTest::qWait(20);
    // The message still reaches the window the screen stood in.
    EXPECT_NE(SnackBar::current(&window), nullptr);

    // A window that goes at once takes the message with it.
    auto *gone = new QWidget;
    gone->show();
    guarded(gone, lcGuardedTest, "the closing store failed:", failStore);
    delete gone;
    QTest::qWait(20);
    EXPECT_EQ(log.lines().filter("the closing store failed:").size(), 2);
}

TEST_F(GuardedTest, TheLastStoreOfAGoingScreenIsToldInTheWindowAfterItHasGone)
{
    LogCapture log;
    SnackWatch watch(&window);
    // A screen in the window, deleted as a popped page is: the message comes from the event loop,
    // in the window, never in the screen.
    auto *page = new LeavingScreen(screen);
    page->show();
    QPointer<QWidget> alive(page);
    page->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(alive);
    EXPECT_TRUE(watch.shown.isEmpty()) << "shown before the screen had gone";
    ASSERT_TRUE(waitUntil([&] { return watch.shown.size() == 1; }));
    EXPECT_EQ(watch.shown.first(), "Opslaan mislukt: attempt to write a readonly database");
    EXPECT_EQ(SnackBar::current(&window)->parentWidget(), &window);
    SnackBar::hideCurrent(&window);

    // A screen that stood as a window of its own leaves the message to the window the user works in.
    auto *alone = new LeavingScreen;
    alone->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alone));
    window.activateWindow();
    delete alone;
    ASSERT_TRUE(waitUntil([&] { return watch.shown.size() == 2; }));
    EXPECT_EQ(SnackBar::current(&window)->parentWidget(), &window);

    // A window that goes with its screen takes the message with it, and nothing touches it.
    auto *gone = new QWidget;
    new LeavingScreen(gone);
    gone->show();
    delete gone;
    QTest::qWait(20);
    EXPECT_EQ(log.lines().filter("the leaving store failed:").size(), 3);
}
