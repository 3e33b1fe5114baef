/*
 * Checks that the root widget keeps one language for the whole program and passes a change on to
 * everything open. A change comes from the language button or from setLocale, which looks for the
 * root above the widget it is given; it then shows in the shared catalogue, in Qt's own
 * translations and, through the language change event, in pages and dialogs. The catalogue is
 * shared between tests and some of them end in English, so each new root has to start in Dutch
 * again.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "screens/vidurir_app.h"
#include "services/photos/photo_service.h"
#include "support/menu_test_support.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "widgets/navigator.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace {
// A page that rebuilds its text from the catalogue when the language changes.
class ProbePage : public QLabel
{
public:
    ProbePage() { setText(AppLocalizations::current().cancel()); }

protected:
    void changeEvent(QEvent *event) override
    {
        // The text is set only at construction and here, so it stays in the old language if the
        // event does not arrive.
        if (event->type() == QEvent::LanguageChange)
            setText(AppLocalizations::current().cancel());
        // The base class still gets the event, as QLabel and QWidget do their own work on changes.
        QLabel::changeEvent(event);
    }
};
} // namespace

TEST(VidurirAppTest, StartsInDutchWithTitleAndHomePage)
{
    TestEnv env;
    TestDatabase &database = menutest::db();
    VidurirApp root(ScreenServices{database, PhotoService::instance()});
    root.show();
    EXPECT_EQ(root.languageCode(), "nl");
    EXPECT_EQ(VidurirApp::applicationTitle(), "Rovelin");
    EXPECT_EQ(VidurirApp::supportedLanguages(), QStringList({"nl", "en"}));
    EXPECT_EQ(AppLocalizations::current().cancel(), "Annuleren");
    ASSERT_EQ(root.navigator()->depth(), 1);
    auto *body = root.findChild<QLabel *>("homeBody");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->text(), "Geen inspecties gevonden.\nMaak een nieuwe inspectie aan.");
    // The button names the language it switches to, not the current one, so it reads EN while the
    // app is Dutch.
    EXPECT_EQ(root.findChild<QPushButton *>("languageButton")->text(), "EN");
}

TEST(VidurirAppTest, LanguageButtonRebuildsEveryOpenPage)
{
    TestEnv env;
    TestDatabase &database = menutest::db();
    VidurirApp root(ScreenServices{database, PhotoService::instance()});
    root.show();
    auto *probe = new ProbePage;
    root.navigator()->push(probe);
    // A dialog open over a page follows too.
    auto *dialog = new ProbePage;
    // With the dialog flag it is a window of its own, yet still a child of the page. The change
    // must therefore reach child windows too, not only the widgets laid out inside the root.
    dialog->setParent(probe, Qt::Dialog);
    QSignalSpy changed(&root, &VidurirApp::languageChanged);

    auto *button = root.findChild<QPushButton *>("languageButton");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(root.languageCode(), "en");
    // The next line reads the first signal, so the test has to stop here if there is none. One
    // click gives exactly one signal.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "en");
    EXPECT_EQ(probe->text(), "Cancel");
    EXPECT_EQ(dialog->text(), "Cancel");
    EXPECT_EQ(root.findChild<QLabel *>("homeBody")->text(),
              "No inspections found.\nCreate a new inspection.");
    EXPECT_EQ(button->text(), "NL");

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(root.languageCode(), "nl");
    EXPECT_EQ(probe->text(), "Annuleren");
}

TEST(VidurirAppTest, SetLocaleWithoutRootAboveDoesNothing)
{
    TestEnv env;
    TestDatabase &database = menutest::db();
    VidurirApp root(ScreenServices{database, PhotoService::instance()});
    // It has no parent, so no root can be found above it. The call must then leave the existing
    // root alone, just as it does for null.
    QWidget stranger;
    QSignalSpy changed(&root, &VidurirApp::languageChanged);
    VidurirApp::setLocale(&stranger, "en");
    VidurirApp::setLocale(nullptr, "en");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(root.languageCode(), "nl");
    EXPECT_EQ(AppLocalizations::current().languageCode(), "nl");
}

TEST(VidurirAppTest, AnyOtherLanguageReadsEnglish)
{
    TestEnv env;
    TestDatabase &database = menutest::db();
    VidurirApp root(ScreenServices{database, PhotoService::instance()});
    // Any widget inside the root will do as the starting point, here the top page. A language
    // without a catalogue falls back to English, and the button then offers Dutch.
    VidurirApp::setLocale(root.navigator()->topPage(), "de");
    EXPECT_EQ(AppLocalizations::current().cancel(), "Cancel");
    EXPECT_EQ(root.findChild<QPushButton *>("languageButton")->text(), "NL");
}

TEST(VidurirAppTest, StandardControlsSpeakTheAppLanguage)
{
    TestEnv env;
    TestDatabase &database = menutest::db();
    VidurirApp root(ScreenServices{database, PhotoService::instance()});
    // Qt's own Dutch texts (package qt6-translations-l10n) while the app is Dutch.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annuleren")
        << "qtbase_nl.qm is missing (scripts/install-deps.sh)";
    VidurirApp::setLocale(root.navigator(), QStringLiteral("en"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    // Switching back shows that Qt's Dutch texts are installed again and not only loaded once at
    // the start.
    VidurirApp::setLocale(root.navigator(), QStringLiteral("nl"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annuleren");
}
