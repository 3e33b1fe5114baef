/*
 * Drives the banner of the home screen through real clicks and keys and checks which version key
 * the preferences hold afterwards. Each test builds a window with a navigator and a home page,
 * waits for the banner to appear by itself, and then looks at its widgets or at the stored key. A
 * stored key that equals the running version keeps the banner away, any other value lets it
 * appear. Only the close button changes the key: with the tick it writes the version, without it
 * the key is removed. The preferences outlive the window, so creating a second home screen within
 * one test stands for a new start.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "screens/home/home_page.h"
#include "screens/home/welkom_banner_dialog.h"
#include "services/photos/photo_service.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/navigator.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>
#include <optional>

using uitest::visibleTopLevel;
using uitest::waitUntil;

namespace {
class WelkomBannerTest : public ::testing::Test
{
protected:
    void SetUp() override { AppLocalizations::setCurrentLanguage(QStringLiteral("nl")); }
    void TearDown() override
    {
        // The home page was given m_db, so the window goes while the database still exists.
        m_window.reset();
        // Work left running on a worker must end before the database goes.
        QThreadPool::globalInstance()->waitForDone();
        // The language is static state, and FollowsTheLanguage leaves it on English.
        AppLocalizations::setCurrentLanguage(QStringLiteral("nl"));
    }

    // Creates a home screen the way the application does and answers the banner it offers, or
    // null when none came.
    WelkomBannerDialog *createHome()
    {
        // A second call destroys the window of the first, so pointers into the earlier screen are
        // dead from here on.
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 700);
        auto *layout = new QVBoxLayout(m_window.get());
        auto *navigator = new Navigator(m_window.get());
        layout->addWidget(navigator);
        navigator->push(new HomePage(ScreenServices{m_db, PhotoService::instance()}));
        m_window->show();
        // The result is ignored because running into the limit is the expected outcome when the
        // key matches; the next line then returns null.
        waitUntil([] { return visibleTopLevel<WelkomBannerDialog>() != nullptr; }, 500);
        return visibleTopLevel<WelkomBannerDialog>();
    }
    std::optional<QString> stored()
    {
        return m_platform.preferences().getString("welkomBannerVerborgenVoorVersie");
    }
    void closeBanner(WelkomBannerDialog *banner)
    {
        QTest::mouseClick(banner->closeButton(), Qt::LeftButton);
        // The assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(waitUntil([] { return visibleTopLevel<WelkomBannerDialog>() == nullptr; }));
    }

    // The folder comes first because the two members below take their paths from it, and it is
    // destroyed after them.
    TestEnv m_env;
    ScopedFakePlatform m_platform{m_env.path()};
    TestDatabase m_db{m_env.databasePath()};
    std::unique_ptr<QWidget> m_window;
};
} // namespace

TEST_F(WelkomBannerTest, FirstStartShowsTheBannerWithItsTexts)
{
    WelkomBannerDialog *banner = createHome();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->checkBox()->text(), "Deze melding niet meer tonen");
    EXPECT_FALSE(banner->checkBox()->isChecked());
    EXPECT_EQ(banner->closeButton()->text(), "Sluiten");
    EXPECT_LE(banner->width(), 720);
    EXPECT_EQ(WelkomBannerDialog::versionKey(), "2.3.4+56");
}

TEST_F(WelkomBannerTest, TickingAndClosingHidesItForThisVersionOnly)
{
    WelkomBannerDialog *banner = createHome();
    ASSERT_NE(banner, nullptr);
    // The click lands near the left edge, on the tick itself: the middle of a wide check box can
    // lie outside the area that reacts.
    QTest::mouseClick(banner->checkBox(), Qt::LeftButton, {}, QPoint(8, banner->checkBox()->height() / 2));
    EXPECT_TRUE(banner->nietMeerTonen());
    closeBanner(banner);
    EXPECT_EQ(stored(), QString("2.3.4+56"));

    // The next home screen (a new start, or the navigation bar's home action) shows none.
    EXPECT_EQ(createHome(), nullptr);

    // After an update the banner is back although the old key is still stored.
    static_cast<FakeAppInfo &>(Platform::appInfo()).m_buildNumber = QStringLiteral("57");
    WelkomBannerDialog *again = createHome();
    ASSERT_NE(again, nullptr);
    // Showing the banner writes nothing; only the answer given to it does.
    EXPECT_EQ(stored(), QString("2.3.4+56"));
    closeBanner(again);
}

TEST_F(WelkomBannerTest, ClosingWithoutTheTickRemovesTheKeyDismissingChangesNothing)
{
    // A key of another version does not hide the banner, and its odd value shows whether a later
    // step touched it.
    m_platform.preferences().setString("welkomBannerVerborgenVoorVersie", "1.0.0+1");
    WelkomBannerDialog *banner = createHome();
    ASSERT_NE(banner, nullptr);
    QTest::keyClick(banner, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([] { return visibleTopLevel<WelkomBannerDialog>() == nullptr; }));
    EXPECT_EQ(stored(), QString("1.0.0+1"));

    banner = createHome();
    ASSERT_NE(banner, nullptr);
    closeBanner(banner);
    EXPECT_EQ(stored(), std::nullopt);
}

TEST_F(WelkomBannerTest, TheWindowStillClosesWhileTheBannerShows)
{
    WelkomBannerDialog *banner = createHome();
    ASSERT_NE(banner, nullptr);
    // The system drops a close request to a window that a modal dialog blocks: the banner
    // takes the input as a popup instead.
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(banner->windowFlags().testFlag(Qt::Popup));
    EXPECT_EQ(banner->windowModality(), Qt::NonModal);

    EXPECT_TRUE(m_window->close());
    EXPECT_FALSE(m_window->isVisible());
    m_window.reset();
    // Objects waiting for deferred deletion need this push, since no event loop runs between the
    // reset and the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(visibleTopLevel<WelkomBannerDialog>(), nullptr);
    EXPECT_EQ(stored(), std::nullopt) << "closing the window answers nothing";
}

TEST_F(WelkomBannerTest, BrokenPreferencesShowNothingAndLoseNothing)
{
    WelkomBannerDialog *banner = createHome();
    ASSERT_NE(banner, nullptr);
    // Writes start failing only after the banner is up, so the failure hits the answer and not the
    // start.
    m_platform.preferences().failWrites = true;
    QTest::mouseClick(banner->checkBox(), Qt::LeftButton, {}, QPoint(8, banner->checkBox()->height() / 2));
    closeBanner(banner);
    EXPECT_EQ(stored(), std::nullopt);
}

TEST_F(WelkomBannerTest, FollowsTheLanguage)
{
    WelkomBannerDialog *banner = createHome();
    ASSERT_NE(banner, nullptr);
    AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack
    // and the texts can be checked right away.
    QCoreApplication::sendEvent(banner, &change);
    EXPECT_EQ(banner->checkBox()->text(), "Don't show this again");
    EXPECT_EQ(banner->closeButton()->text(), "Close");
}
