/*
 * Drives the inspection menu page through a real root window and checks what the user sees against
 * what the database stores hold. A test fills the stores first, then builds a MenuScreen, which
 * pushes the page and waits for its load; after that it clicks cards or buttons and reads back
 * page, navigator and stores. All tests go through the one database from menutest::db(), so they
 * keep apart by creating their own inspection and using its id. Anything written after the load
 * shows up on the page only once something makes it load again, and several tests rely on that.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "models/brandmeld_installatie.h"
#include "models/defect.h"
#include "models/general_data.h"
#include "models/herstel.h"
#include "models/inspection.h"
#include "models/noodverlichting_installation.h"
#include "models/solar_installation.h"
#include "models/tekening.h"
#include "screens/inspection/inspection_menu_page.h"
#include "screens/inspection/menu_card.h"
#include "screens/inspection/module_visibility_dialog.h"
#include "screens/inspection/type_rapport_card.h"
#include "screens/switchboards/switchboards_list_page.h"
#include "services/database/brandmeld_store.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "support/menu_test_support.h"
#include "widgets/app_bar.h"
#include "widgets/confirm_dialog.h"
#include "widgets/navigation_bar.h"
#include "widgets/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using menutest::db;
using menutest::DialogAnswerer;

namespace {

// Entry keys of an installation menu with nothing hidden, in screen order. Other tests derive
// their expected menus by removing keys from this list, so the order matters as much as the
// content.
const QStringList kFullMenu = {
    "titlepage",    "inleiding", "generaldata",     "inspectiondetails", "finalassessment",
    "switchboards", "solar",     "noodverlichting", "brandmeld",         "battery",
    "defects",      "herstel",   "thermografie",    "tekeningen",        "digitaleschets",
    "meetgegevens", "bijlagen",  "checklists",      "herstelverklaring", "download"};

// Reads the keys back from the cards' object names by cutting off the nine characters of the
// prefix: "menuCard_solar" gives "solar". The order is that of page.cards(), so comparing the
// result also checks the sequence.
QStringList entryKeys(const InspectionMenuPage &page)
{
    QStringList keys;
    for (const MenuCard *card : page.cards())
        keys << card->objectName().mid(QStringLiteral("menuCard_").size());
    return keys;
}

// Collects the titles as currently shown, so the result depends on the active language and on any
// texts the user has saved.
QStringList titles(const InspectionMenuPage &page)
{
    QStringList out;
    for (const MenuCard *card : page.cards())
        out << card->title();
    return out;
}

// The root window with the menu of the inspection pushed on its home page, loaded.
struct MenuScreen
{
    // Owns the window for the length of a test. It is declared before the page pointer, which
    // merely refers to a page handed to this window's navigator.
    std::unique_ptr<VidurirApp> root;
    // Not deleted here. Once the menu itself has been popped, tests should stop using this pointer
    // and look at the navigator or the stores instead.
    InspectionMenuPage *page = nullptr;

    // Loads the page during construction, so rows, status and hidden keys that a test wants in the
    // first load must be stored before this object is created.
    explicit MenuScreen(qint64 inspectionId)
    {
        root = menutest::makeRoot();
        page = new InspectionMenuPage(inspectionId, menutest::services());
        root->navigator()->push(page);
        waitLoaded();
    }
    // Must be called again after an action that reloads the menu; otherwise the checks can read
    // the state from before the reload.
    void waitLoaded() const
    {
        // Polls with the event loop running until the load has ended; the extra round of events
        // after it handles work that was queued by then.
        QTRY_VERIFY(!page->isLoading());
        QCoreApplication::processEvents();
    }
    Navigator *navigator() const { return root->navigator(); }
    // Clicks the card as a user would. The ASSERT leaves just this function when the card is
    // missing, so the calling test carries on and its next check on the navigator or page shows
    // the consequence.
    void tap(const QString &entryKey) const
    {
        MenuCard *card = page->card(entryKey);
        ASSERT_NE(card, nullptr) << entryKey.toStdString();
        QTest::mouseClick(card, Qt::LeftButton);
    }
};

// Builds an unsaved defect; the caller inserts it. Without a number it stays unnumbered, which the
// tests on freezing numbers need as their starting point.
Defect defect(qint64 inspectionId, const QString &classification, std::optional<qint64> number = std::nullopt)
{
    DefectFields f;
    f.classification = classification;
    f.description = QStringLiteral("Gebrek ") + classification;
    f.defectNumber = number;
    return Defect(inspectionId, f);
}

// Asks the store instead of the page, so it proves what was written. The keys come back as one
// comma-separated string, such as "battery,switchboards,bijlagen". The inspection must exist,
// because the result is dereferenced directly.
QString storedHiddenModules(qint64 inspectionId)
{
    return db().stores().inspections().getInspection(inspectionId)->hiddenModules();
}

} // namespace

// Fixes order, Dutch titles and the surrounding bars of the menu for a plain inspection, then
// switches the language while the page is open.
TEST(InspectionMenuPageTest, InstallationMenuShowsEveryModuleInOrder)
{
    // Set before the window is built, because the titles below are compared as literal Dutch text.
    AppLocalizations::setCurrentLanguage("nl");
    const qint64 id = db().stores().inspections().createInspection();
    MenuScreen screen(id);
    InspectionMenuPage &page = *screen.page;

    EXPECT_EQ(entryKeys(page), kFullMenu);
    EXPECT_EQ(titles(page), QStringList({"Titelpagina",
                                         "Inleiding",
                                         "Algemene Gegevens",
                                         "Inspectie Details",
                                         "Eindbeoordeling",
                                         "Schakel- en verdeelinrichtingen",
                                         "Zonnestroom-installaties",
                                         "Noodverlichting",
                                         "Brandmeldinstallaties",
                                         "Accu-installaties",
                                         "Constateringen",
                                         "Herstel",
                                         "Thermografie",
                                         "Tekening inspectie",
                                         "Digitale schets",
                                         "Meetgegevens",
                                         "Bijlagen",
                                         "Checklijsten",
                                         "Herstelverklaring",
                                         "Download"}));
    EXPECT_EQ(page.card("brandmeld")->subtitle(), "Rapport van Onderhoud BMI/OAI (NEN 2654-1 en -2)");
    EXPECT_EQ(page.card("download")->subtitle(), "Gegevens downloaden");
    EXPECT_EQ(page.appBar()->title(), "Inspectie");
    // isVisibleTo asks whether the widget would show if the page were shown, so the answer does
    // not depend on the window really being on screen.
    EXPECT_TRUE(page.typeRapportCard()->isVisibleTo(&page));
    EXPECT_TRUE(page.visibilityButton()->isVisibleTo(&page));
    EXPECT_EQ(page.visibilityButton()->toolTip(), "Onderdelen tonen/verbergen");
    EXPECT_EQ(page.statusButton()->text(), "Inspectie Afronden");
    // The bar uses its own shorter labels: the card "Schakel- en verdeelinrichtingen" is
    // "Verdelers" here, and "Accu-installaties" is "Accu".
    EXPECT_EQ(page.navBar()->itemLabels(),
              QStringList({"Inspecties", "Verdelers", "Zonnestroom", "Noodverlichting", "Accu", "Gebreken",
                           "Thermografie", "Herstel", "Tekeningen"}));

    // English: catalogue texts follow the language, fixed Dutch texts stay.
    VidurirApp::setLocale(screen.root.get(), "en");
    // The same page object is read again without a new push, so the language change has to reach a
    // page that is already open.
    EXPECT_EQ(page.card("titlepage")->title(), "Title Page");
    EXPECT_EQ(page.card("battery")->subtitle(), "Coming soon");
    EXPECT_EQ(page.card("herstel")->title(), "Herstel");
    EXPECT_EQ(page.appBar()->title(), "Inspection");
    EXPECT_EQ(page.statusButton()->text(), "Complete Inspection");
    // Puts Dutch back, since the other tests compare Dutch texts without choosing a language
    // themselves.
    VidurirApp::setLocale(screen.root.get(), "nl");
}

// Checks that stored keys take away exactly the matching cards and leave the rest in their
// original order.
TEST(InspectionMenuPageTest, HiddenModuleKeysRemoveTheirCards)
{
    // Stored and removed keys are separate lists, so that a case can store keys that are expected
    // to have no effect.
    struct Case
    {
        const char *name;
        QStringList stored;
        QStringList removed;
    };
    // The input of the last case follows the module list in the code, while its expected removals
    // are written out. Adding a module therefore makes this test fail until the literal list is
    // extended too.
    QStringList all;
    for (const InspectionModule &m : inspectionModules())
        all << m.key;
    // Matching is exact: "Switchboards" differs in case and " solar" has a leading space, so
    // neither hides a card. Hiding every module removes 17 of the 20 entries and leaves defects,
    // herstel and download.
    const std::vector<Case> cases = {
        {"nothing hidden", {}, {}},
        {"two modules", {"switchboards", "bijlagen"}, {"switchboards", "bijlagen"}},
        {"unknown, empty and other-case keys hide nothing", {"foo", "", "Switchboards", " solar"}, {}},
        {"every module",
         all,
         {"titlepage", "inleiding", "generaldata", "inspectiondetails", "finalassessment", "switchboards",
          "solar", "noodverlichting", "brandmeld", "battery", "thermografie", "tekeningen", "digitaleschets",
          "meetgegevens", "bijlagen", "checklists", "herstelverklaring"}},
    };
    for (const Case &c : cases) {
        // A new inspection per case keeps the hidden keys of one case out of the next.
        const qint64 id = db().stores().inspections().createInspection();
        db().stores().inspections().updateInspectionHiddenModules(id, c.stored);
        MenuScreen screen(id);
        // Starting from the full menu and deleting keys also proves that the remaining cards do
        // not change places.
        QStringList expected = kFullMenu;
        for (const QString &key : c.removed)
            expected.removeAll(key);
        EXPECT_EQ(entryKeys(*screen.page), expected) << c.name;
        // The report-type card, "Constateringen", "Herstel", "Download" and the status action always stay.
        EXPECT_TRUE(screen.page->typeRapportCard()->isVisibleTo(screen.page)) << c.name;
        EXPECT_NE(screen.page->statusButton(), nullptr) << c.name;
    }
}

// The battery card is listed like the others but opens no page; a tap answers with a message.
TEST(InspectionMenuPageTest, BatteryOnlyTellsThatItIsComing)
{
    const qint64 id = db().stores().inspections().createInspection();
    MenuScreen screen(id);
    MenuCard *battery = screen.page->card("battery");
    ASSERT_NE(battery, nullptr);
    EXPECT_EQ(battery->subtitle(), "Binnenkort beschikbaar");
    EXPECT_TRUE(battery->showsEmptyMarker());

    // Remembered before the tap, so that an unchanged depth proves no page was pushed.
    const int depth = screen.navigator()->depth();
    screen.tap("battery");
    EXPECT_EQ(screen.navigator()->depth(), depth);
    SnackBar *snack = SnackBar::current(screen.page);
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), "Accu-installaties komt binnenkort");
}

// Checks which marker the cards show for different sets of defects, and that the module cards look
// at their own counts.
TEST(InspectionMenuPageTest, MarkersFollowTheCounts)
{
    struct Case
    {
        const char *name;
        QStringList classifications;
        // The defects card can show an empty marker or a report marker. The herstel card is tested
        // for its empty marker alone, as it is expected to show no report marker in any of these
        // cases.
        bool defectsEmpty, defectsReport, herstelEmpty;
    };
    // Defects classified "I" do not count for the markers: two of them still leave both cards
    // empty, while "I" plus "Ge" counts as filled. The report marker needs exactly "Rd"; "rd"
    // fills the cards but does not raise it.
    const std::vector<Case> cases = {
        {"no defects", {}, true, false, true},
        {"only internal defects", {"I", "I"}, true, false, true},
        {"one Rd", {"Rd"}, false, true, false},
        {"rd in lower case is no report", {"rd", "Ge"}, false, false, false},
        {"internal Rd-less mix", {"I", "Ge"}, false, false, false},
    };
    for (const Case &c : cases) {
        const qint64 id = db().stores().inspections().createInspection();
        for (const QString &cls : c.classifications)
            db().stores().defects().insertDefect(defect(id, cls));
        MenuScreen screen(id);
        EXPECT_EQ(screen.page->card("defects")->showsEmptyMarker(), c.defectsEmpty) << c.name;
        EXPECT_EQ(screen.page->card("defects")->showsReportMarker(), c.defectsReport) << c.name;
        EXPECT_EQ(screen.page->card("herstel")->showsEmptyMarker(), c.herstelEmpty) << c.name;
        EXPECT_FALSE(screen.page->card("herstel")->showsReportMarker()) << c.name;
    }

    // Module counts: a card is empty until its module holds something.
    const qint64 id = db().stores().inspections().createInspection();
    // Two modules get one row each and two get none, so a marker that looked at the wrong count
    // would show up in the checks below.
    db().stores().switchboards().insertSwitchboard(Switchboard(id));
    db().stores().noodverlichting().insertNoodverlichtingInstallation(NoodverlichtingInstallation(id));
    MenuScreen screen(id);
    EXPECT_FALSE(screen.page->card("switchboards")->showsEmptyMarker());
    EXPECT_TRUE(screen.page->card("solar")->showsEmptyMarker());
    EXPECT_FALSE(screen.page->card("noodverlichting")->showsEmptyMarker());
    EXPECT_TRUE(screen.page->card("brandmeld")->showsEmptyMarker());
    // This card shows no empty marker although the test stored nothing for it, unlike the solar
    // and brandmeld cards.
    EXPECT_FALSE(screen.page->card("titlepage")->showsEmptyMarker());
}

// Opens the menu for an id that this test never created. The page has to fall back to a draft
// installation inspection with nothing hidden, instead of failing or staying in its loading state.
TEST(InspectionMenuPageTest, MissingInspectionShowsTheFullDraftMenu)
{
    MenuScreen screen(987654);
    EXPECT_EQ(entryKeys(*screen.page), kFullMenu);
    EXPECT_EQ(screen.page->status(), "draft");
    EXPECT_EQ(screen.page->statusButton()->text(), "Inspectie Afronden");
    EXPECT_FALSE(screen.page->isBrandmeld());
}

// The address name from the general data appears under the title in the app bar, without its
// surrounding spaces.
TEST(InspectionMenuPageTest, AddressNameIsTheSecondTitleLine)
{
    struct Case
    {
        const char *name;
        QString stored;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"trimmed", "  Kantoor Centrum  ", "Kantoor Centrum"},
        {"only spaces", "   ", ""},
        {"none", "", ""},
    };
    for (const Case &c : cases) {
        const qint64 id = db().stores().inspections().createInspection();
        GeneralDataChanges g;
        g.inspectionAddressName = c.stored;
        // Creates the general data row for this inspection before the menu opens, because the
        // subtitle is read from the page's first load.
        db().stores().generalSections().insertGeneralData(GeneralData(id).copyWith(g));
        MenuScreen screen(id);
        // The label is looked up by object name and used at once, so it has to exist in each case;
        // a name that leaves nothing to show hides the label instead of removing it.
        auto *subtitle = screen.page->appBar()->findChild<QLabel *>("appBarSubtitle");
        EXPECT_EQ(subtitle->text(), c.shown) << c.name;
        EXPECT_EQ(subtitle->isVisibleTo(screen.page), !c.shown.isEmpty()) << c.name;
    }
}

// Checks that a card opens the page of the right inspection, and compares what closing two
// different pages does to the menu behind them.
TEST(InspectionMenuPageTest, ModuleCardsOpenTheirPagesAndGeneralDataReloads)
{
    const qint64 id = db().stores().inspections().createInspection();
    MenuScreen screen(id);
    const int depth = screen.navigator()->depth();

    screen.tap("switchboards");
    ASSERT_EQ(screen.navigator()->depth(), depth + 1);
    // The cast gives null when the top page is of another class, so this checks which page was
    // opened and not merely that one was.
    auto *switchboards = qobject_cast<SwitchboardsListPage *>(screen.navigator()->topPage());
    ASSERT_NE(switchboards, nullptr);
    EXPECT_EQ(switchboards->inspectionId(), id);
    screen.navigator()->pop();

    // The general-data page reloads the menu when it closes; other pages do not.
    screen.tap("generaldata");
    // Inserted while the general data page covers the menu. The menu loaded with no switchboards,
    // so its marker can disappear only if the menu loads again after the pop.
    db().stores().switchboards().insertSwitchboard(Switchboard(id));
    screen.navigator()->pop();
    screen.waitLoaded();
    EXPECT_FALSE(screen.page->card("switchboards")->showsEmptyMarker());

    screen.tap("bijlagen");
    db().stores().defects().insertDefect(defect(id, "Rd"));
    screen.navigator()->pop();
    // Gives a queued reload the chance to run, so that the check below does not pass merely
    // because it came too early.
    QCoreApplication::processEvents();
    // The "Rd" defect is in the store by now, but the menu still shows its earlier state, which
    // proves that closing this page started no reload.
    EXPECT_FALSE(screen.page->card("defects")->showsReportMarker());
}

// Leaves five list pages with the Escape key instead of a direct pop, and expects the menu to pick
// up what was added meanwhile.
TEST(InspectionMenuPageTest, ListsWithAMarkerReloadTheMenuWhenLeftWithEscape)
{
    // One insert can affect more than one card: a defect fills both "defects" and "herstel",
    // whichever of the two pages was opened. That is why the cards to check are a list.
    struct Case
    {
        const char *entry;
        std::function<void(qint64)> fill;
        std::vector<const char *> filledCards;
    };
    const std::vector<Case> cases = {
        {"switchboards",
         [](qint64 id) { db().stores().switchboards().insertSwitchboard(Switchboard(id)); },
         {"switchboards"}},
        {"solar",
         [](qint64 id) { db().stores().solar().insertSolarInstallation(SolarInstallation(id)); },
         {"solar"}},
        {"noodverlichting",
         [](qint64 id) {
             db().stores().noodverlichting().insertNoodverlichtingInstallation(
                 NoodverlichtingInstallation(id));
         },
         {"noodverlichting"}},
        {"defects",
         [](qint64 id) { db().stores().defects().insertDefect(defect(id, "Ge")); },
         {"defects", "herstel"}},
        {"herstel",
         [](qint64 id) { db().stores().defects().insertDefect(defect(id, "Ge")); },
         {"defects", "herstel"}},
    };
    for (const Case &c : cases) {
        const qint64 id = db().stores().inspections().createInspection();
        MenuScreen screen(id);
        // Confirms the starting state; without it, a card that never shows the marker would pass
        // the final check.
        for (const char *card : c.filledCards)
            ASSERT_TRUE(screen.page->card(card)->showsEmptyMarker()) << c.entry << " " << card;
        const int depth = screen.navigator()->depth();
        screen.tap(c.entry);
        ASSERT_EQ(screen.navigator()->depth(), depth + 1) << c.entry;
        QWidget *opened = screen.navigator()->topPage();
        // The key press below is sent to this widget, so the test first waits until it is visible.
        QTRY_VERIFY(opened->isVisible());
        // The row is added after the menu's first load and while the list is open, so only a
        // reload on return can make the card change.
        c.fill(id);
        QCoreApplication::processEvents();
        QTest::keyClick(opened, Qt::Key_Escape);
        // Waits for the depth to drop, as the page may close some time after the key press; the
        // markers are read once the menu has loaded again.
        QTRY_COMPARE(screen.navigator()->depth(), depth);
        screen.waitLoaded();
        for (const char *card : c.filledCards)
            EXPECT_FALSE(screen.page->card(card)->showsEmptyMarker()) << c.entry << " " << card;
    }
}

// An inspection of type "brandmeld" gets a different menu: tabs of its fire alarm installation
// plus the defects entry, without the module cards, report-type card or visibility button.
TEST(InspectionMenuPageTest, FireAlarmMenuGetsItsInstallationAndOwnEntries)
{
    const qint64 id = db().stores().inspections().createInspection("brandmeld");
    // Stores an empty set, so the 17 hidden keys checked further down follow from the inspection
    // type and not from stored keys.
    db().stores().inspections().updateInspectionHiddenModules(id, {});
    MenuScreen screen(id);
    InspectionMenuPage &page = *screen.page;

    // The test inserts no installation itself. Exactly one, with a default name and one power
    // supply, must exist by the time the menu has loaded.
    const std::vector<BrandmeldInstallatie> installaties =
        db().stores().brandmeld().getBrandmeldInstallaties(id);
    ASSERT_EQ(installaties.size(), 1u);
    EXPECT_EQ(installaties.front().naam(), "Brandmeldinstallatie");
    EXPECT_EQ(installaties.front().sortOrder(), 0);
    ASSERT_EQ(installaties.front().voedingen().size(), 1);
    EXPECT_EQ(installaties.front().voedingen().front().value("naam"), "BMC");

    // The tab keys come from the page's own list, so this checks that the cards follow it with
    // defects last. The literal titles below pin down the number of tabs and what each is called.
    QStringList expectedKeys = InspectionMenuPage::brandmeldTabKeys();
    expectedKeys << "defects";
    EXPECT_EQ(entryKeys(page), expectedKeys);
    EXPECT_EQ(titles(page), QStringList({"Gegevens", "2.1 BMI", "3.1 Oordeel BMI", "2.2 OAI",
                                         "3.2 Oordeel OAI", "Bijlage A", "Bijlage B", "Berekeningen",
                                         "Bijlage C", "Bijlage D", "Bijlage E", "Foto's", "Constateringen"}));
    EXPECT_EQ(page.card("tab_gegevens")->subtitle(), "1. Gegevens brandmeld- ontruimingsalarminstallatie");
    EXPECT_EQ(page.card("tab_bmi")->subtitle(), "Bevindingen brandmeldinstallatie");
    EXPECT_EQ(page.card("tab_oai")->subtitle(), "Bevindingen ontruimingsalarminstallatie");
    EXPECT_EQ(page.card("tab_bijlage_e")->subtitle(),
              "Bijlage E - Accucapaciteit en vervanging betreffende draadloze componenten");
    EXPECT_EQ(page.card("tab_berekeningen")->iconName(), "calculate");
    // A key that belongs to no tab gives an empty subtitle and a general icon, not an error.
    EXPECT_EQ(page._brandmeldSubtitel("tab_onbekend"), "");
    EXPECT_EQ(page._brandmeldIcoon("tab_onbekend"), "description");
    EXPECT_EQ(page.appBar()->title(), "Brandmeldinstallatie");
    EXPECT_FALSE(page.typeRapportCard()->isVisibleTo(&page));
    EXPECT_FALSE(page.visibilityButton()->isVisibleTo(&page));
    // All 17 modules that can be hidden count as hidden here, although the stored set is empty.
    EXPECT_EQ(page.hiddenModuleKeys().size(), 17);
    EXPECT_EQ(page.navBar()->itemLabels(), QStringList({"Inspecties", "Gebreken"}));
    EXPECT_EQ(page.statusButton()->text(), "Inspectie Afronden");

    // A tab card opens the first installation and the menu loads again afterwards, with the
    // user's texts: title by "label." + tab, subtitle up to the first line break.
    const int depth = screen.navigator()->depth();
    screen.tap("tab_bmi");
    EXPECT_EQ(screen.navigator()->depth(), depth + 1);
    // Both texts are saved while the installation page is open, so they reach the cards through
    // the reload after the pop. "2.1 BMI" becomes "BMI-bevindingen", and of the two-line text only
    // "1. Gegevens" is shown.
    db().stores().reportSettings().saveBrandmeldTekst("label.tab_bmi", "BMI-bevindingen");
    db().stores().reportSettings().saveBrandmeldTekst("tekst.gegevens_titel", "1. Gegevens\ntweede regel");
    screen.navigator()->pop();
    screen.waitLoaded();
    QTRY_COMPARE(page.card("tab_bmi")->title(), QString("BMI-bevindingen"));
    EXPECT_EQ(page.card("tab_gegevens")->subtitle(), "1. Gegevens");
    // The menu has loaded twice by now; a second load must not add another installation.
    EXPECT_EQ(db().stores().brandmeld().getBrandmeldInstallaties(id).size(), 1u);
    // These texts are saved without an inspection id, so they would also change the titles of fire
    // alarm menus opened later. The reset has to stay at the end.
    db().stores().reportSettings().resetBrandmeldTeksten();
}

// Completing asks for confirmation, numbers the defects, sets the status and closes the menu.
// Cancelling is tried first on the same inspection.
TEST(InspectionMenuPageTest, CompletingFreezesNumbersThenReturnsHome)
{
    const qint64 id = db().stores().inspections().createInspection();
    // The status "exported" still offers completing, so the button is not tied to drafts alone.
    db().stores().inspections().updateInspectionStatus(id, "exported");
    // One defect already has number 4, one is of class "I" and one has no number yet. Together
    // they show that freezing keeps existing numbers, skips "I" and continues after the highest.
    db().stores().defects().insertDefect(defect(id, "Ge", 4));
    db().stores().defects().insertDefect(defect(id, "I"));
    db().stores().defects().insertDefect(defect(id, "Rd"));
    MenuScreen screen(id);
    ASSERT_EQ(screen.page->statusButton()->text(), "Inspectie Afronden");

    {
        // Cancelling changes nothing.
        DialogAnswerer cancel([](QDialog *d) { d->reject(); });
        // The answerer must exist before the click, because it reacts to the dialog that the click
        // opens. The surrounding block ends its life before the next answerer is made.
        QTest::mouseClick(screen.page->statusButton(), Qt::LeftButton);
        EXPECT_TRUE(cancel.asked());
    }
    EXPECT_EQ(db().stores().inspections().getInspection(id)->status(), "exported");
    // Two pages means the home page plus the menu, so cancelling left the menu open.
    EXPECT_EQ(screen.navigator()->depth(), 2);

    DialogAnswerer yes([](QDialog *d) {
        auto *confirm = qobject_cast<ConfirmDialog *>(d);
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->message(), "Weet u zeker dat u deze inspectie wilt afronden?");
        EXPECT_EQ(confirm->confirmButton()->text(), "Afronden");
        EXPECT_EQ(confirm->cancelButton()->text(), "Annuleren");
        QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    });
    QTest::mouseClick(screen.page->statusButton(), Qt::LeftButton);
    EXPECT_TRUE(yes.asked());
    EXPECT_EQ(yes.title(), "Inspectie Afronden");
    EXPECT_EQ(db().stores().inspections().getInspection(id)->status(), "completed");
    // Only the home page is left, so from here on the test reads the stores and no longer touches
    // the menu page.
    EXPECT_EQ(screen.navigator()->depth(), 1);

    // Keyed by classification, which works because each of the three defects has a different one.
    std::map<QString, std::optional<qint64>> numbers;
    for (const Defect &d : db().stores().defects().getDefects(id))
        numbers[d.classification()] = d.defectNumber();
    // "Ge" keeps its 4, "Rd" gets 4 + 1 = 5, and "I" stays without a number.
    EXPECT_EQ(numbers["Ge"], 4);
    EXPECT_EQ(numbers["Rd"], 5);
    EXPECT_EQ(numbers["I"], std::nullopt);
}

// Going back to draft changes the status but not the numbers, so a defect keeps the number it got
// on completion.
TEST(InspectionMenuPageTest, ReopeningSetsDraftAndKeepsNumbers)
{
    const qint64 id = db().stores().inspections().createInspection();
    db().stores().defects().insertDefect(defect(id, "Ge"));
    // Freezes directly through the store, which gives the single defect number 1, and then sets
    // the status that makes the button offer reopening.
    db().stores().defects().freezeDefectNumbers(id);
    db().stores().inspections().updateInspectionStatus(id, "completed");
    MenuScreen screen(id);
    ASSERT_EQ(screen.page->statusButton()->text(), "Terug naar Concept");

    DialogAnswerer yes([](QDialog *d) {
        auto *confirm = qobject_cast<ConfirmDialog *>(d);
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->message(), "Weet u zeker dat u deze inspectie weer in concept wilt plaatsen?");
        EXPECT_EQ(confirm->confirmButton()->text(), "Terugzetten");
        QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    });
    QTest::mouseClick(screen.page->statusButton(), Qt::LeftButton);
    EXPECT_TRUE(yes.asked());
    EXPECT_EQ(yes.title(), "Terug naar Concept");
    EXPECT_EQ(db().stores().inspections().getInspection(id)->status(), "draft");
    // Unlike completing, reopening stays on the menu, so the page itself can be checked after the
    // pending events are handled.
    EXPECT_EQ(screen.navigator()->depth(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.page->status(), "draft");
    EXPECT_EQ(screen.page->statusButton()->text(), "Inspectie Afronden");
    EXPECT_EQ(db().stores().defects().getDefects(id).front().defectNumber(), 1);
}

// Runs the visibility dialog four times on one inspection: cancel, save with changes, undo one
// choice, and save unchanged. Each step starts from the keys the previous one left, so their order
// matters.
TEST(InspectionMenuPageTest, VisibilityDialogWritesOnlyOnSave)
{
    const qint64 id = db().stores().inspections().createInspection();
    db().stores().inspections().updateInspectionHiddenModules(id, {"battery"});
    MenuScreen screen(id);

    // Untick "Verdelers" and "Bijlagen", then cancel: nothing is written.
    const QString before = db().stores().inspections().getInspection(id)->updatedAt();
    {
        DialogAnswerer cancel([](QDialog *d) {
            auto *dialog = qobject_cast<ModuleVisibilityDialog *>(d);
            ASSERT_NE(dialog, nullptr);
            // Changes one tick before cancelling, so there is a real choice that has to be
            // dropped.
            dialog->checkBox("switchboards")->click();
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(screen.page->visibilityButton(), Qt::LeftButton);
        EXPECT_TRUE(cancel.asked());
        EXPECT_EQ(cancel.title(), "Onderdelen tonen/verbergen");
    }
    // Both the keys and the time of the last change must be as before, which shows that cancelling
    // does not write even the old value again.
    EXPECT_EQ(storedHiddenModules(id), "battery");
    EXPECT_EQ(db().stores().inspections().getInspection(id)->updatedAt(), before);

    {
        // Opens the dialog again to see that the cancelled click was not remembered:
        // "switchboards" is ticked once more. A tick means shown, so the stored key "battery"
        // appears unticked.
        DialogAnswerer save([](QDialog *d) {
            auto *dialog = qobject_cast<ModuleVisibilityDialog *>(d);
            ASSERT_NE(dialog, nullptr);
            QStringList labels;
            for (const InspectionModule &m : inspectionModules())
                labels << dialog->checkBox(m.key)->text();
            // Positions follow inspectionModules(), counted from 0. The dialog has its own labels:
            // index 9 reads "Batterij-installaties", where the menu card says "Accu-installaties".
            EXPECT_EQ(labels.at(5), "Verdelers");
            EXPECT_EQ(labels.at(9), "Batterij-installaties");
            EXPECT_FALSE(dialog->checkBox("battery")->isChecked());
            EXPECT_TRUE(dialog->checkBox("switchboards")->isChecked());
            dialog->checkBox("switchboards")->click();
            dialog->checkBox("bijlagen")->click();
            // Newly hidden keys are added at the end in the order of the clicks, not in menu
            // order; "battery" stays first because it was already stored.
            EXPECT_EQ(dialog->workingSet(), QStringList({"battery", "switchboards", "bijlagen"}));
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        });
        QTest::mouseClick(screen.page->visibilityButton(), Qt::LeftButton);
        EXPECT_TRUE(save.asked());
    }
    // The working set is stored joined with commas and in the same order.
    EXPECT_EQ(storedHiddenModules(id), "battery,switchboards,bijlagen");
    QCoreApplication::processEvents();
    // card() gives null for a hidden module, so the cards are really gone from the menu and not
    // merely empty.
    EXPECT_EQ(screen.page->card("switchboards"), nullptr);
    EXPECT_EQ(screen.page->card("bijlagen"), nullptr);
    EXPECT_NE(screen.page->card("solar"), nullptr);

    // Ticking a key again shows the module; saving without changes writes the same keys again.
    {
        DialogAnswerer save([](QDialog *d) {
            auto *dialog = qobject_cast<ModuleVisibilityDialog *>(d);
            // The battery box starts unticked, so one click shows the module again and takes its
            // key out of the set. The other two keys keep their order.
            dialog->checkBox("battery")->click();
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        });
        QTest::mouseClick(screen.page->visibilityButton(), Qt::LeftButton);
    }
    EXPECT_EQ(storedHiddenModules(id), "switchboards,bijlagen");
    // Plants an old time that a new save cannot produce. Two saves shortly after each other might
    // otherwise carry the same time, and the rewrite would go unnoticed.
    db().update("inspections", {{"updated_at", "2000-01-01T00:00:00.000"}}, "id = ?", {id});
    {
        DialogAnswerer save([](QDialog *d) {
            QTest::mouseClick(qobject_cast<ModuleVisibilityDialog *>(d)->saveButton(), Qt::LeftButton);
        });
        QTest::mouseClick(screen.page->visibilityButton(), Qt::LeftButton);
    }
    EXPECT_EQ(storedHiddenModules(id), "switchboards,bijlagen");
    // The keys are the same as before, so the changed time is the evidence that saving without
    // changes still writes.
    EXPECT_NE(db().stores().inspections().getInspection(id)->updatedAt(), "2000-01-01T00:00:00.000");
}
