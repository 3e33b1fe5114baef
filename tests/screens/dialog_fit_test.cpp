// Dialogs on a small screen: the copy-sections dialog's second step on a 1366 × 768 screen keeps
// its buttons inside the window, with the theme applied as the app does.
#include "models/switchboard.h"
#include "models/title_page.h"
#include "screens/inspection/copy_sections_dialog.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "support/offscreen_screen.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "widgets/app_theme.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

// The size must match the one the test asserts before it measures; change both together.
OFFSCREEN_SCREEN(1366, 768);

namespace {

// Screen coordinates let widgets from two top-level windows be compared: a button inside the
// dialog and the window behind it.
QRect globalRect(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

} // namespace

TEST(DialogFitTest, CopySectionsStepTwoKeepsItsButtonsInsideTheWindow)
{
    AppTheme::apply(*qApp);
    // Stops here on any other screen size, since the containment checks below would then say
    // nothing about this one.
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1366, 768));
    TestEnv env;
    ScopedFakePlatform platform(env.filePath(QStringLiteral("documents")));
    auto db = std::make_unique<TestDatabase>(env.databasePath());
    const qint64 target = db->stores().inspections().createInspection();
    const qint64 source = db->stores().inspections().createInspection();
    // Many duplicates: the list wants far more room than the screen has.
    for (int i = 1; i <= 30; ++i) {
        // Both inspections get the same name and location on each pass, so step two finds 30
        // duplicates.
        for (qint64 inspection : {target, source}) {
            db->stores().switchboards().insertSwitchboard(
                Switchboard::fromMap({{"inspection_id", inspection},
                                      {"name", QStringLiteral("V%1").arg(i)},
                                      {"location", QStringLiteral("Kelder")}}));
        }
    }

    QWidget window;
    // The window fills the screen, so inside the window also means inside the screen.
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    {
        CopySectionsDialog dialog(*db->stores().inspections().getInspection(target),
                                  {*db->stores().inspections().getInspection(source)}, *db, &window);
        dialog.show();
        // The dialog loads its data and its counts separately; both must be done before the copy
        // button is clicked.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isLoading() && !dialog.countsLoading(); }, 10000));
        QTest::mouseClick(dialog.copyButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.step() == 1 && !dialog.isBusy(); }, 10000));
        ASSERT_EQ(dialog.duplicates().size(), 30u);
        // A zero wait runs the pending events, so the layout of step two is done before its
        // geometry is read.
        QTest::qWait(0);

        const QRect windowArea = globalRect(&window);
        // The frame geometry includes the title bar and borders, which must fit as well.
        EXPECT_TRUE(windowArea.contains(dialog.frameGeometry())) << "dialog leaves the window";
        for (QPushButton *button : {dialog.confirmButton(), dialog.backButton()}) {
            ASSERT_TRUE(button->isVisible());
            EXPECT_TRUE(windowArea.contains(globalRect(button))) << button->text().toStdString();
        }
        // The dialog's picture over the window's, as the user sees them.
        QPixmap picture = window.grab();
        QPainter painter(&picture);
        // The dialog is a top-level window, so the window's own picture lacks it; it is drawn at
        // its offset from the window.
        painter.drawPixmap(dialog.geometry().topLeft() - window.geometry().topLeft(), dialog.grab());
        painter.end();
        const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR", env.path());
        EXPECT_TRUE(picture.save(QDir(dir).filePath(QStringLiteral("copy_sections_step_two_1366x768.png"))));
    }
    // Pool tasks end here, while the database and its folder still exist.
    QThreadPool::globalInstance()->waitForDone();
}
