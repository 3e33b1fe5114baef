// The main window keeps its size and position from one run to the next, in the preferences,
// and always opens within the screen (here a 1366 × 768 one).
#include "screens/main_window.h"
#include "support/offscreen_screen.h"
#include "support/platform_fakes.h"
#include "support/test_env.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

// The checks below count on this size: 768 limits the window height, and the position 1500, 900
// lies outside it.
OFFSCREEN_SCREEN(1366, 768);

namespace {
// The available geometry leaves out space that the system reserves, such as a task bar.
QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}
} // namespace

TEST(MainWindowTest, FirstStartFitsTheScreenAndIsCentred)
{
    TestEnv env;
    ScopedFakePlatform platform(env.path());
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(available().contains(window.frameGeometry()));
    EXPECT_EQ(window.width(), 1280);
    // The window may be at most 728 high.
    EXPECT_LE(window.height(), 768 - 40) << "room is left for the title bar";
    // Centres are whole pixels, so a difference of 1 from rounding is accepted.
    EXPECT_LE(std::abs(window.frameGeometry().center().x() - available().center().x()), 1);
}

TEST(MainWindowTest, SizeAndPositionSurviveARestart)
{
    TestEnv env;
    ScopedFakePlatform platform(env.path());
    const QRect chosen(40, 30, 1000, 640);
    {
        MainWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.setGeometry(chosen);
        // Lets the pending move and resize events be handled before the geometry is read and the
        // window closes.
        QTest::qWait(0);
        ASSERT_EQ(window.geometry(), chosen);
        window.close();
    }
    // The first window is gone here, so the second can get its place only from the stored value.
    EXPECT_TRUE(platform.preferences().value(MainWindow::geometryKey()).isValid());
    MainWindow again;
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.geometry(), chosen);
}

TEST(MainWindowTest, AStoredPlaceOffTheScreenComesBackOntoIt)
{
    TestEnv env;
    ScopedFakePlatform platform(env.path());
    {
        MainWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // As left on a larger screen that is gone now.
        window.setGeometry(1500, 900, 1200, 700);
        QTest::qWait(0);
        window.close();
    }
    MainWindow again;
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    // The stored corner at 1500, 900 is beyond the 1366 by 768 screen. Checking the top-left
    // corner of the frame as well makes sure the title bar can be reached.
    EXPECT_TRUE(available().intersects(again.frameGeometry()));
    EXPECT_TRUE(available().contains(again.frameGeometry().topLeft()));
}

TEST(MainWindowTest, AnUnreadableStoredValueGivesTheDefault)
{
    TestEnv env;
    ScopedFakePlatform platform(env.path());
    // Stored before the window is created, so it is there when the window looks for its geometry.
    platform.preferences().setString(MainWindow::geometryKey(), QStringLiteral("not a geometry"));
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.width(), 1280);
    EXPECT_TRUE(available().contains(window.frameGeometry()));
}
