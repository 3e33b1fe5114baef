/*
 * Drives the inspection details page with mouse and key events and compares the outcome with the
 * stored record as well as with the widgets. The Screen fixture owns the database and the window,
 * prepares records through the stores, pushes the page and waits until it has loaded. Address
 * look-ups go to a BagPeer whose endpoints are handed to the page on opening. For dialogs, a
 * handler is registered before the click that opens them; it reads or operates the dialog and must
 * close it, after which the test checks what the handler collected. Records meant to be loaded
 * have to be stored before open().
 */
#include "l10n/app_localizations.h"
#include "models/general_data.h"
#include "models/herstel.h"
#include "peers/bag_peer.h"
#include "screens/inspection/inspection_details_controls.h"
#include "screens/inspection/inspection_details_page.h"
#include "screens/inspection/inspection_menu_page.h"
#include "screens/inspection/steekproef_items_controller.h"
#include "screens/inspection/steekproef_section.h"
#include "screens/module_pages.h"
#include "screens/vidurir_app.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "support/menu_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/navigation_bar.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;
using uitest::waitUntil;
using uitest::whenShown;

namespace {

// This option contains a comma of its own, which makes it the hard case for a selection stored as
// one comma-separated text.
const QString k705 =
    QStringLiteral("705 Bedrijfsruimten en bedrijfsterreinen voor landbouw, tuinbouw en veeteelt");
const QString kNvt = QStringLiteral("Niet van toepassing");

// A root window at 1366x768 with the theme applied, a database of its own, and the details
// page of one inspection pushed on the home page.
struct Screen
{
    // Declared before the database because the database path comes from it; members are destroyed
    // in reverse, so the environment also outlives the database.
    TestEnv env;
    // Mutable because const helpers such as stored() and services() need non-const access to the
    // stores.
    mutable TestDatabase db{env.databasePath()};
    std::unique_ptr<VidurirApp> root;
    qint64 inspectionId = 0;
    // A QPointer turns null once the page is deleted. nextInspection() uses that to see whether a
    // page is open, and one test uses it to prove that the page is gone.
    QPointer<InspectionDetailsPage> page;

    Screen()
    {
        AppTheme::apply(*qApp);
        inspectionId = db.stores().inspections().createInspection();
        root = std::make_unique<VidurirApp>(services());
        root->resize(1366, 768);
        root->show();
    }
    ~Screen()
    {
        // The window and its pages are torn down here, while the database member still exists,
        // because a closing page may still write to it.
        SnackBar::hideCurrent(root.get());
        root.reset();
        // Deferred deletions normally wait for the event loop; sending them now finishes them
        // before the members are destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Navigator *navigator() const { return root->navigator(); }
    ScreenServices services() const { return ScreenServices{db, PhotoService::instance()}; }
    // Leaves the open page and takes a new inspection (the database stays the same for the whole test).
    void nextInspection()
    {
        // In a loop the first round has no page yet, and popping then would act on the home page.
        if (page)
            closePage();
        SnackBar::hideCurrent(root.get());
        inspectionId = db.stores().inspections().createInspection();
    }

    // Returns once the page has loaded, so tests can type and click straight away. The endpoints
    // matter only to tests that start a look-up; the others leave them at their default.
    InspectionDetailsPage *open(const BagEndpoints &endpoints = {})
    {
        page = new InspectionDetailsPage(inspectionId, services(), endpoints);
        navigator()->push(page);
        // The pointer is tested again on each poll, since the page could disappear while events
        // are being handled.
        EXPECT_TRUE(waitUntil([&] { return page && !page->isLoading(); }));
        QCoreApplication::processEvents();
        return page;
    }
    void closePage()
    {
        navigator()->pop();
        // Deletes the popped page now and not at some later event, so a test can read the record
        // knowing that the page will not write any more.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Reads the record afresh on each call. It must exist already, created by storeDetail() or by
    // opening the page, because the optional is dereferenced unchecked.
    InspectionDetail stored() const
    {
        return *db.stores().generalSections().getInspectionDetail(inspectionId);
    }
    void setAddress(const QString &straat, const QString &postcode, const QString &plaats)
    {
        GeneralDataChanges c;
        c.inspectionAddressStreet = straat;
        c.inspectionAddressPostalCode = postcode;
        c.inspectionAddressCity = plaats;
        db.stores().generalSections().insertGeneralData(GeneralData(inspectionId).copyWith(c));
    }
    // Sets an address so that the look-up's query is the given text ("street n PPPP XX city").
    void setQuery(const QString &query)
    {
        // The last three words are the two halves of the postcode and the city; whatever comes
        // before is the street. "Stationsweg 1 3511 AB Utrecht" gives "Stationsweg 1", "3511 AB"
        // and "Utrecht". The city must therefore be a single word.
        const QStringList w = query.split(QLatin1Char(' '));
        setAddress(w.mid(0, w.size() - 3).join(' '), w.mid(w.size() - 3, 2).join(' '), w.last());
    }
    // Changes only the fields set in the argument and keeps the rest of the record. It writes past
    // an open page, which lets a test imitate another screen changing the same record.
    void storeDetail(const InspectionDetailChanges &c)
    {
        std::optional<InspectionDetail> detail =
            db.stores().generalSections().getInspectionDetail(inspectionId);
        if (!detail) {
            db.stores().generalSections().insertInspectionDetail(InspectionDetail(inspectionId));
            // Read back after the insert so that the update below works on the stored record with
            // its id.
            detail = db.stores().generalSections().getInspectionDetail(inspectionId);
        }
        db.stores().generalSections().updateInspectionDetail(detail->copyWith(c));
    }
    // An empty result means either no snack bar or one without text; the look-up cases that expect
    // silence rely on this.
    QString snack() const
    {
        const SnackBar *bar = SnackBar::current(root.get());
        return bar ? bar->text() : QString();
    }
    // Sends real key clicks, so the field's own limits and capitalisation apply. Text already in
    // the field is not cleared first.
    void type(CustomTextField *field, const QString &text)
    {
        field->editor()->setFocus();
        QTest::keyClicks(field->editor(), text);
    }
    // Also fits look-ups that end early, such as an empty address or a cancelled question, because
    // the wait is over as soon as none is running. An ASSERT in a helper leaves only the helper,
    // so the test itself goes on after a timeout.
    void fetch()
    {
        QTest::mouseClick(page->bagButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !page->isLookupRunning(); }, 20000));
        QCoreApplication::processEvents();
    }
};

void clickOk(QDialog *dialog)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("OK")) {
            QTest::mouseClick(button, Qt::LeftButton);
            // Stops at the first match, since the click can close the dialog whose buttons are
            // being walked.
            return;
        }
    }
    ADD_FAILURE() << "no OK button";
}

// A group without a heading gives an empty string, so positions in the result match positions in
// the group list.
QStringList headings(const std::vector<OptionGroup> &groups)
{
    QStringList out;
    for (const OptionGroup &g : groups)
        out << g.header;
    return out;
}

} // namespace

TEST(InspectionDetailsPage, OptionListsAndGroupsAreExact)
{
    Screen s;
    InspectionDetailsPage *page = s.open();
    EXPECT_EQ(page->dropdown("aardingsstelsel")->entries(), (QStringList{"TN-C", "TN-C-S", "TN-S", "TT"}));
    EXPECT_EQ(page->dropdown("netaansluiting")->entries(), (QStringList{"230/400V 50Hz~", "230V 50Hz~"}));
    EXPECT_EQ(page->dropdown("hoofdaansluiting")->entries(),
              (QStringList{"25", "32", "35", "40", "50", "63", "80", "100", "125", "160", "250"}));

    const auto &functies = InspectionDetailsPage::gebouwfunctieGroups();
    // The size is asserted because the next lines index the first group; going on with an empty
    // list would crash the test run.
    ASSERT_EQ(functies.size(), 1u);
    EXPECT_EQ(functies[0].header, QString());
    EXPECT_EQ(functies[0].items,
              (QStringList{"Bijeenkomstfunctie", "Bijeenkomstfunctie voor kinderopvang", "Celfunctie",
                           "Gezondheidsfunctie", "Industriefunctie", "Kantoorfunctie",
                           "Lichte industriefunctie", "Logiefunctie", "Logieverblijf", "Onderwijsfunctie",
                           "Overige", "Sportfunctie", "Winkelfunctie", "Woonfunctie"}));
    // Every function the look-up gives is an option.
    for (const auto &[use, functie] : BagService::gebruiksdoelFuncties())
        EXPECT_TRUE(functies[0].items.contains(functie)) << functie.toStdString();

    const auto &groups = InspectionDetailsPage::bijzondereInstallatieGroups();
    EXPECT_EQ(headings(groups),
              (QStringList{"", "HOOFDSTUKKEN", "BIJZONDERE BEPALINGEN", "Vervallen vanaf NEN 1010:2020",
                           "Vervallen vanaf NEN 1010:2015"}));
    std::vector<qsizetype> sizes;
    for (const OptionGroup &g : groups)
        sizes.push_back(g.items.size());
    // Together 1 + 3 + 21 + 3 + 10 = 38 options, the same number of check boxes the dialog must
    // show further down.
    EXPECT_EQ(sizes, (std::vector<qsizetype>{1, 3, 21, 3, 10}));
    EXPECT_EQ(groups[2].items.at(4), k705);
    EXPECT_EQ(groups[2].items.at(10), QString::fromUtf8("712 Fotovoltaïsche systemen (PV-systemen)"));
    EXPECT_EQ(groups[4].items.at(8), QString::fromUtf8("781 Lasinstallaties \u2013 Lascabines"));
    EXPECT_EQ(groups[4].items.last(), QStringLiteral("783 Brandpreventieve en -repressieve installaties"));
    // Inside an option a comma is always followed by a space.
    for (const auto *list : {&functies, &groups}) {
        // The pattern finds a comma that is not followed by a space. Selections are stored joined
        // by a bare comma, so an option such as "a,b" would fall apart into two on reading, while
        // "a, b" stays whole.
        for (const OptionGroup &g : *list) {
            for (const QString &item : g.items)
                EXPECT_FALSE(item.contains(QRegularExpression(",(?! )"))) << item.toStdString();
        }
    }

    // The dialog shows the headings and one check box per option, in order.
    QStringList shownHeadings;
    QStringList shownOptions;
    // The texts are copied out while the dialog exists; rejecting it then leaves the stored
    // selection alone.
    whenShown<MultiSelectDialog>([&](MultiSelectDialog *dialog) {
        for (QLabel *label : dialog->findChildren<QLabel *>())
            shownHeadings << label->text();
        for (QCheckBox *box : dialog->checkBoxes())
            shownOptions << box->text();
        dialog->reject();
    });
    QTest::mouseClick(page->bijzondereInstallatieField()->box(), Qt::LeftButton);
    EXPECT_TRUE(shownHeadings.contains("Vervallen vanaf NEN 1010:2015"));
    // Asserted, not just expected, because first() and last() below may not be called on an empty
    // list.
    ASSERT_EQ(shownOptions.size(), 38);
    EXPECT_EQ(shownOptions.first(), kNvt);
    EXPECT_EQ(shownOptions.last(), QStringLiteral("783 Brandpreventieve en -repressieve installaties"));
}

TEST(InspectionDetailsPage, OpeningCreatesAnEmptyRecord)
{
    Screen s;
    EXPECT_FALSE(s.db.stores().generalSections().getInspectionDetail(s.inspectionId));
    InspectionDetailsPage *page = s.open();
    const InspectionDetail d = s.stored();
    // The whole map is compared with that of a blank record with the same id, so a default value
    // slipped into any mapped field on opening would show up.
    EXPECT_EQ(d.toMap(), InspectionDetail(s.inspectionId, d.id()).toMap());
    EXPECT_EQ(page->gebouwfunctieField()->boxText(), QStringLiteral("Kies..."));
    EXPECT_TRUE(page->gebouwfunctieField()->chipTexts().isEmpty());
    EXPECT_FALSE(page->dropdown("aardingsstelsel")->currentChoice());
}

// Covers records holding texts that the drop-downs do not offer. The page must neither pick a
// replacement nor lose the stored text when another field is saved.
TEST(InspectionDetailsPage, StoredValuesOutsideTheOptionsShowNoChoiceAndStay)
{
    Screen s;
    InspectionDetailChanges c;
    c.aardingsstelsel = QStringLiteral("IT");
    c.inspectionReason = QStringLiteral("Een reden die niet in de lijst staat");
    c.typeRapport = QStringLiteral("NEN 1010");
    c.inleiding = QStringLiteral("Inleiding van elders");
    c.herstelVerklaring = QStringLiteral("Herstel van elders");
    s.storeDetail(c);
    InspectionDetailsPage *page = s.open();
    EXPECT_FALSE(page->dropdown("aardingsstelsel")->currentChoice());
    EXPECT_FALSE(page->dropdown("inspectionReason")->currentChoice());

    // Typing here makes the page save. If it collected the values from its widgets, the two
    // drop-downs without a choice would blank "IT" and the reason.
    s.type(page->textField("testedAgainst"), QStringLiteral("NEN 3140"));
    InspectionDetail d = s.stored();
    EXPECT_EQ(d.testedAgainst(), QStringLiteral("NEN 3140"));
    EXPECT_EQ(d.aardingsstelsel(), QStringLiteral("IT"));
    EXPECT_EQ(d.inspectionReason(), QStringLiteral("Een reden die niet in de lijst staat"));
    EXPECT_EQ(d.typeRapport(), QStringLiteral("NEN 1010"));
    EXPECT_EQ(d.inleiding(), QStringLiteral("Inleiding van elders"));
    EXPECT_EQ(d.herstelVerklaring(), QStringLiteral("Herstel van elders"));

    // A supply choice by the user writes only that field.
    QComboBox *combo = page->dropdown("hoofdaansluiting")->comboBox();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return combo->view()->isVisible(); }));
    // Row 5 counts from zero: 25, 32, 35, 40, 50, 63. The list has to be visible before the row is
    // set and confirmed with Return.
    combo->view()->setCurrentIndex(combo->model()->index(5, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    // Waits for the stored value, since the choice need not have been handled by the time the key
    // click returns.
    ASSERT_TRUE(waitUntil([&] { return s.stored().hoofdaansluiting() == QLatin1String("63"); }));
    EXPECT_EQ(s.stored().aardingsstelsel(), QStringLiteral("IT"));
    EXPECT_EQ(s.stored().testedAgainst(), QStringLiteral("NEN 3140"));
}

TEST(InspectionDetailsPage, MultipleChoiceReloadsAsChips)
{
    Screen s;
    InspectionDetailsPage *page = s.open();
    whenShown<MultiSelectDialog>([&](MultiSelectDialog *dialog) {
        // Ticked in the opposite order to the option list, so the stored text shows that the order
        // of choosing is kept. The point (8, 8) aims near the top left corner, at the tick box
        // itself, and not at the middle of a wide row.
        QTest::mouseClick(dialog->checkBox(k705), Qt::LeftButton, {}, QPoint(8, 8));
        QTest::mouseClick(dialog->checkBox(kNvt), Qt::LeftButton, {}, QPoint(8, 8));
        clickOk(dialog);
    });
    QTest::mouseClick(page->bijzondereInstallatieField()->box(), Qt::LeftButton);
    EXPECT_EQ(s.stored().bijzondereInstallatie(), k705 + "," + kNvt);

    s.closePage();
    page = s.open();
    MultiSelectField *field = page->bijzondereInstallatieField();
    // Splitting at each comma would give three chips, because the 705 text has a comma after
    // "landbouw". Two chips prove that only commas without a following space separate entries.
    EXPECT_EQ(field->chipTexts(), (QStringList{k705, kNvt}));
    EXPECT_EQ(field->boxText(), QStringLiteral("2 geselecteerd"));
    QStringList ticked;
    whenShown<MultiSelectDialog>([&](MultiSelectDialog *dialog) {
        for (QCheckBox *box : dialog->checkBoxes()) {
            if (box->isChecked())
                ticked << box->text();
        }
        dialog->reject();
    });
    QTest::mouseClick(field->box(), Qt::LeftButton);
    EXPECT_EQ(ticked, (QStringList{kNvt, k705})); // in the order of the options

    // Removing the chips one by one ends in the empty text.
    QTest::mouseClick(field->chipRemoveButton(0), Qt::LeftButton);
    EXPECT_EQ(s.stored().bijzondereInstallatie(), kNvt);
    // Index 0 again: after the first removal the remaining chip has moved up to that place.
    QTest::mouseClick(field->chipRemoveButton(0), Qt::LeftButton);
    EXPECT_EQ(s.stored().bijzondereInstallatie(), QString());
    EXPECT_EQ(field->boxText(), QStringLiteral("Kies..."));
}

// "Oude functie" is not among the options, so the dialog has no check box for it. Pressing OK must
// still keep it, with the newly ticked option added at the end.
TEST(InspectionDetailsPage, SelectedTextsOutsideTheOptionsStayInTheSelection)
{
    Screen s;
    InspectionDetailChanges c;
    c.gebouwfunctie = QStringLiteral("Woonfunctie,Oude functie");
    s.storeDetail(c);
    InspectionDetailsPage *page = s.open();
    EXPECT_EQ(page->gebouwfunctieField()->chipTexts(), (QStringList{"Woonfunctie", "Oude functie"}));
    whenShown<MultiSelectDialog>([&](MultiSelectDialog *dialog) {
        QTest::mouseClick(dialog->checkBox("Kantoorfunctie"), Qt::LeftButton, {}, QPoint(8, 8));
        clickOk(dialog);
    });
    QTest::mouseClick(page->gebouwfunctieField()->box(), Qt::LeftButton);
    EXPECT_EQ(s.stored().gebouwfunctie(), QStringLiteral("Woonfunctie,Oude functie,Kantoorfunctie"));
}

TEST(InspectionDetailsPage, LookupFillsTheBuildingFields)
{
    Screen s;
    BagPeer peer;
    // The general data must be stored before the look-up, as that is where the page takes the
    // address from. The postcode goes in as "3511 AB" and comes back in the message as "3511AB".
    s.setAddress("Stationsweg 1", "3511 AB", "Utrecht");
    InspectionDetailsPage *page = s.open(peer.endpoints());
    s.fetch();
    EXPECT_EQ(s.snack(), QStringLiteral("Gegevens opgehaald voor Stationsweg 1, 3511AB Utrecht."));
    EXPECT_EQ(page->bouwjaarField()->text(), QStringLiteral("1975"));
    EXPECT_EQ(page->textField("oppervlakte")->text(), QStringLiteral("120"));
    EXPECT_EQ(page->textField("gebouwhoogte")->text(), QStringLiteral("12.3"));
    EXPECT_EQ(page->gebouwfunctieField()->chipTexts(), (QStringList{"Woonfunctie", "Kantoorfunctie"}));
    const InspectionDetail d = s.stored();
    EXPECT_EQ(d.bouwjaar(), QStringLiteral("1975"));
    EXPECT_EQ(d.oppervlakte(), QStringLiteral("120"));
    EXPECT_EQ(d.gebouwhoogte(), QStringLiteral("12.3"));
    // The chips and the stored text follow the same order, Woonfunctie first, although
    // Kantoorfunctie comes earlier in the option list.
    EXPECT_EQ(d.gebouwfunctie(), QStringLiteral("Woonfunctie,Kantoorfunctie"));
    EXPECT_TRUE(page->bagButton()->isEnabled());
    EXPECT_TRUE(peer.rejected().isEmpty());
}

TEST(InspectionDetailsPage, LookupFailuresShowTheirMessageAndChangeNothing)
{
    struct Case
    {
        const char *query;
        QString message; // empty: no snack bar at all
        // Set where the message ends in a colon followed by an error text that is not fixed; only
        // the beginning is then compared.
        bool prefix = false;
    };
    const std::vector<Case> cases = {
        {BagPeer::geenAdres,
         "Geen adres gevonden in het BAG-register voor \"Nergens 1 9999 ZZ Nergenshuizen\". "
         "Controleer het adres op de pagina Algemene Gegevens."},
        {BagPeer::geenObject, "Geen BAG-verblijfsobject gevonden voor dit adres."},
        {BagPeer::geenPand, "Geen pandgegevens gevonden voor dit adres in het BAG-register."},
        {BagPeer::adresStoring, "Het BAG-register gaf een onverwachte fout (503)."},
        {BagPeer::registerStoring, "Het BAG-register gaf een onverwachte fout (503)."},
        {BagPeer::adresTraag, "Kon geen verbinding maken met het BAG-register: ", true},
        {BagPeer::adresKapot, {}},
        {BagPeer::registerKapot, {}},
    };
    Screen s;
    BagPeer peer;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        // One window serves the whole table. This call also hides the previous snack bar, without
        // which the two cases that expect no message would read the one before.
        s.nextInspection();
        s.setQuery(QString::fromUtf8(c.query));
        InspectionDetailsPage *page = s.open(peer.endpoints(300ms));
        // A typed height gives the failure something to destroy, and a height alone does not bring
        // up the overwrite question, so the look-up starts straight away.
        s.type(page->textField("gebouwhoogte"), "9.9");
        // Taken after typing, because each keystroke is already saved; the comparison below then
        // shows only what the look-up did.
        const RowMap before = s.stored().toMap();
        s.fetch();
        if (c.prefix)
            EXPECT_TRUE(s.snack().startsWith(c.message)) << s.snack().toStdString();
        else
            EXPECT_EQ(s.snack(), c.message);
        EXPECT_EQ(s.stored().toMap(), before);
        EXPECT_EQ(page->textField("gebouwhoogte")->text(), QStringLiteral("9.9"));
        EXPECT_TRUE(page->bouwjaarField()->text().isEmpty());
        EXPECT_TRUE(page->bagButton()->isEnabled());
    }
    EXPECT_TRUE(peer.rejected().isEmpty());
}

// The height comes from a service of its own. When it fails, the look-up still counts as a
// success: year and function are filled in, the usual message appears, and the typed 4.5 stays.
TEST(InspectionDetailsPage, HeightServiceFailuresLeaveTheHeightAsItWas)
{
    Screen s;
    BagPeer peer;
    for (const char *query :
         {BagPeer::hoogte404, BagPeer::hoogteTraag, BagPeer::hoogteKapot, BagPeer::hoogteTekst}) {
        SCOPED_TRACE(query);
        s.nextInspection();
        s.setQuery(QString::fromUtf8(query));
        InspectionDetailsPage *page = s.open(peer.endpoints(300ms));
        s.type(page->textField("gebouwhoogte"), "4.5");
        s.fetch();
        EXPECT_EQ(s.snack(), QStringLiteral("Gegevens opgehaald voor %1.").arg(QString::fromUtf8(query)));
        EXPECT_EQ(s.stored().gebouwhoogte(), QStringLiteral("4.5"));
        EXPECT_EQ(s.stored().bouwjaar(), QStringLiteral("2001"));
        EXPECT_EQ(s.stored().gebouwfunctie(), QStringLiteral("Winkelfunctie"));
    }
}

TEST(InspectionDetailsPage, EmptyAddressSendsNoRequest)
{
    Screen s;
    BagPeer peer;
    // Two ways to have no address: no general data record at all, and a record with blank fields.
    // The postcode of a single space checks that blanks do not count as an address.
    for (const bool withGeneralData : {false, true}) {
        SCOPED_TRACE(withGeneralData);
        s.nextInspection();
        if (withGeneralData)
            s.setAddress("", " ", "");
        s.open(peer.endpoints());
        s.fetch();
        EXPECT_EQ(s.snack(),
                  QStringLiteral("Vul eerst het inspectieadres in op de pagina Algemene Gegevens."));
        // The request list is never cleared, so in the second round it still covers both.
        EXPECT_TRUE(peer.requests().isEmpty());
    }
}

TEST(InspectionDetailsPage, FilledInValuesAreOverwrittenOnlyAfterTheQuestion)
{
    Screen s;
    BagPeer peer;
    s.setAddress("Stationsweg 1", "3511 AB", "Utrecht");
    InspectionDetailsPage *page = s.open(peer.endpoints());

    // Only a height: no question.
    s.type(page->textField("gebouwhoogte"), "3.0");
    {
        // Rejects the question if it comes after all, so that a failure shows up as a result and
        // does not leave the dialog waiting.
        menutest::DialogAnswerer answerer([](QDialog *d) { d->reject(); });
        s.fetch();
        EXPECT_FALSE(answerer.asked());
    }
    // The typed 3.0 is replaced without asking: the height by itself does not count as filled-in
    // building data.
    EXPECT_EQ(s.stored().gebouwhoogte(), QStringLiteral("12.3"));

    // A year is filled in now: the question comes, and "Annuleren" stops before any request.
    peer.addresses.clear(); // would fail loudly if a request went out
    // The first look-up already sent requests, so the check is that the number stays the same and
    // not that it is zero.
    const auto requestsBefore = peer.requests().size();
    QString title;
    QString message;
    whenShown<ConfirmDialog>([&](ConfirmDialog *d) {
        title = d->windowTitle();
        message = d->message();
        // Two text buttons; Enter keeps the filled-in values.
        EXPECT_EQ(d->kind(), ConfirmDialog::Kind::PlainOverwriting);
        EXPECT_EQ(d->confirmButton()->property("variant").toString(), QStringLiteral("text"));
        // With Cancel as the default button, pressing Enter by accident cannot overwrite anything.
        EXPECT_TRUE(d->cancelButton()->isDefault());
        EXPECT_EQ(d->confirmButton()->text(), QStringLiteral("Overschrijven"));
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    });
    s.fetch();
    EXPECT_EQ(title, QStringLiteral("Gebouwgegevens overschrijven"));
    EXPECT_EQ(message,
              QStringLiteral("Er staan al gebouwgegevens ingevuld. Wilt u deze overschrijven met de gegevens "
                             "uit het BAG-register?"));
    EXPECT_EQ(peer.requests().size(), requestsBefore);
    // 1975 comes from the first look-up, which is also the value that made the question appear.
    EXPECT_EQ(page->bouwjaarField()->text(), QStringLiteral("1975"));
}

// The overwriting is confirmed, but the answer for this address has neither year nor area. Missing
// values must not blank the fields: 1960 and 80 stay.
TEST(InspectionDetailsPage, AResultWithoutAValueKeepsWhatWasTyped)
{
    Screen s;
    BagPeer peer;
    s.setQuery(QString::fromUtf8(BagPeer::reeel));
    InspectionDetailsPage *page = s.open(peer.endpoints());
    s.type(page->bouwjaarField()->field(), "1960");
    s.type(page->textField("oppervlakte"), "80");
    whenShown<ConfirmDialog>(
        [&](ConfirmDialog *d) { QTest::mouseClick(d->confirmButton(), Qt::LeftButton); });
    s.fetch();
    EXPECT_EQ(s.snack(), QStringLiteral("Gegevens opgehaald voor Reeel 1."));
    EXPECT_EQ(s.stored().bouwjaar(), QStringLiteral("1960"));
    EXPECT_EQ(s.stored().oppervlakte(), QStringLiteral("80"));
}

TEST(InspectionDetailsPage, YearFieldAndWheel)
{
    // The year is taken from the clock once, so the expected start and the wheel's upper end agree
    // and the test does not age.
    const int now = QDate::currentDate().year();
    // Years before 1900 start the wheel at 1900; an empty text, letters and a year in the future
    // start it at the current year. A year within the range is used as it is.
    const std::vector<std::pair<QString, int>> starts = {
        {"1850", 1900}, {"", now}, {"abc", now}, {"1975", 1975}, {"9999", now}};
    for (const auto &[text, start] : starts)
        EXPECT_EQ(BouwjaarField::startYear(text, now), start) << text.toStdString();

    Screen s;
    InspectionDetailsPage *page = s.open();
    s.type(page->bouwjaarField()->field(), "197512");
    EXPECT_EQ(s.stored().bouwjaar(), QStringLiteral("1975")); // at most 4 characters
    whenShown<BouwjaarPickerDialog>([&](BouwjaarPickerDialog *dialog) {
        EXPECT_EQ(dialog->wheel()->value(), 1975);
        EXPECT_EQ(dialog->wheel()->first(), 1900);
        EXPECT_EQ(dialog->wheel()->last(), now);
        // Up moves to an earlier year: two presses take 1975 to 1973.
        QTest::keyClick(dialog->wheel(), Qt::Key_Up);
        QTest::keyClick(dialog->wheel(), Qt::Key_Up);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(page->bouwjaarField()->pickButton(), Qt::LeftButton);
    EXPECT_EQ(page->bouwjaarField()->text(), QStringLiteral("1973"));
    EXPECT_EQ(s.stored().bouwjaar(), QStringLiteral("1973"));

    whenShown<BouwjaarPickerDialog>([&](BouwjaarPickerDialog *dialog) {
        // Home moves the wheel away from 1973 first, so an unchanged record proves that Cancel
        // discards the movement and not merely that nothing was moved.
        QTest::keyClick(dialog->wheel(), Qt::Key_Home);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(page->bouwjaarField()->pickButton(), Qt::LeftButton);
    EXPECT_EQ(s.stored().bouwjaar(), QStringLiteral("1973"));
}

TEST(InspectionDetailsPage, ScopeTextsComeFromTheStandards)
{
    Screen s;
    s.db.stores().standards().insertStandard(
        Standard(std::nullopt, "inspection_scope", "Volledige installatie", "Volledig"));
    s.db.stores().standards().insertStandard(
        Standard(std::nullopt, "inspection_scope", "Alleen de verdelers", "Verdelers"));
    const auto scopes = s.db.stores().standards().getStandards("inspection_scope");
    // Guards the front() call and the item index used later; both need at least one standard.
    ASSERT_EQ(scopes.size(), 2u);
    InspectionDetailsPage *page = s.open();
    ASSERT_NE(page->chooseFromStandardsButton(), nullptr);
    s.type(page->textField("scopeDescription"), "Eigen tekst");
    whenShown<QDialog>([&](QDialog *dialog) {
        auto *list = dialog->findChild<QListWidget *>("scopeList");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), int(scopes.size()));
        // The item rectangle is in viewport coordinates, so the click has to go to the viewport
        // and not to the list widget.
        const QRect rect = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    });
    QTest::mouseClick(page->chooseFromStandardsButton(), Qt::LeftButton);
    // The chosen text goes on a new line after what was typed and does not replace it.
    EXPECT_EQ(s.stored().scopeDescription(), "Eigen tekst\n" + scopes.front().value());
    s.closePage();

    for (const Standard &standard : scopes)
        s.db.stores().standards().deleteStandard(*standard.id());
    // The page is closed before the standards are deleted and opened again afterwards, because the
    // check concerns a page that loads without any scope texts: it has no button at all then.
    page = s.open();
    EXPECT_EQ(page->chooseFromStandardsButton(), nullptr);
}

TEST(InspectionDetailsPage, SamplingItemsAreAddedAndRemoved)
{
    Screen s;
    InspectionDetailsPage *page = s.open();
    SteekproefSection *section = page->steekproefSection();
    EXPECT_TRUE(section->emptyLabel()->isVisible());
    EXPECT_EQ(section->emptyLabel()->text(), QStringLiteral("Geen steekproeven."));

    struct Step
    {
        // The plan holds sample size, G and F in the order shown; an empty list means that no plan
        // is displayed. The note is the out-of-range message.
        QString omvang;
        QStringList plan;
        bool note;
    };
    // The sizes sit on both sides of several limits: 1 and 2, 8 and 9, 150 and 151, 35000 and
    // 35001. Negative numbers and "12a" get the note as well, while an empty field gets neither
    // plan nor note. The padded " 151 " comes last on purpose, since it remains in the field and
    // is the value added below.
    const std::vector<Step> steps = {
        {"1", {}, true},
        {"2", {"2", "0", "1"}, false},
        {"8", {"2", "0", "1"}, false},
        {"9", {"3", "0", "1"}, false},
        {"150", {"20", "0", "1"}, false},
        {"151", {"32", "1", "2"}, false},
        {"35000", {"315", "7", "8"}, false},
        {"35001", {}, true},
        {"0", {}, true},
        {"-5", {}, true},
        {"12a", {}, true},
        {"", {}, false},
        {" 151 ", {"32", "1", "2"}, false},
    };
    whenShown<SteekproefDialog>([&](SteekproefDialog *dialog) {
        EXPECT_FALSE(dialog->addButton()->isEnabled());
        for (const Step &step : steps) {
            SCOPED_TRACE(step.omvang.toStdString());
            QLineEdit *omvang = dialog->omvangField()->lineEdit();
            omvang->setFocus();
            omvang->selectAll();
            // Clearing is a separate step because the empty case types nothing and would otherwise
            // keep the previous size.
            QTest::keyClick(omvang, Qt::Key_Backspace);
            QTest::keyClicks(omvang, step.omvang);
            EXPECT_EQ(dialog->planTexts(), step.plan);
            EXPECT_EQ(dialog->rangeNote()->isVisible(), step.note);
            // The button follows the plan: without a sample size there is nothing that could be
            // stored.
            EXPECT_EQ(dialog->addButton()->isEnabled(), !step.plan.isEmpty());
        }
        EXPECT_EQ(dialog->rangeNote()->text(),
                  QString::fromUtf8("Omvang buiten tabelrange (2\u201335 000)."));
        // The spaces around the description are dropped and the first letter becomes a capital,
        // giving "Wandcontactdozen" in the record.
        QTest::keyClicks(dialog->beschrijvingField()->lineEdit(), "  wandcontactdozen  ");
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    });
    QTest::mouseClick(section->addButton(), Qt::LeftButton);

    auto items = s.db.stores().generalSections().getSteekproefItems(s.inspectionId);
    // A fatal check, since the lines below index the first item. 151 must have brought 32, 1 and 2
    // with it from the plan.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].beschrijving(), QStringLiteral("Wandcontactdozen"));
    EXPECT_EQ(items[0].omvangPartij(), 151);
    EXPECT_EQ(items[0].steekproef(), 32);
    EXPECT_EQ(items[0].g(), 1);
    EXPECT_EQ(items[0].f(), 2);

    // An empty description is accepted; "Annuleren" adds nothing.
    whenShown<SteekproefDialog>([&](SteekproefDialog *dialog) {
        QTest::keyClicks(dialog->omvangField()->lineEdit(), "40");
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    });
    QTest::mouseClick(section->addButton(), Qt::LeftButton);
    whenShown<SteekproefDialog>([&](SteekproefDialog *dialog) {
        QTest::keyClicks(dialog->omvangField()->lineEdit(), "40");
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(section->addButton(), Qt::LeftButton);

    items = s.db.stores().generalSections().getSteekproefItems(s.inspectionId);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].beschrijving(), QString());
    // The first row holds the column headings. The cancelled dialog used the same size, 40, so a
    // row added by mistake would appear as a third item.
    EXPECT_EQ(section->tableTexts(),
              (QList<QStringList>{{"Omschrijving", "Omvang partij", "Steekproef", "G", "F"},
                                  {"Wandcontactdozen", "151", "32", "1", "2"},
                                  {"", "40", "8", "0", "1"}}));
    EXPECT_FALSE(section->emptyLabel()->isVisible());

    // The page reads the same table when it opens again.
    s.closePage();
    page = s.open();
    section = page->steekproefSection();
    ASSERT_EQ(page->sampling()->items().size(), 2u);

    // Walks the copy read from the database earlier, so deleting does not disturb the loop. Events
    // are handled after each click to let the table settle before the next button is looked up.
    for (const SteekproefItem &item : items) {
        QTest::mouseClick(section->deleteButton(*item.id()), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(s.db.stores().generalSections().getSteekproefItems(s.inspectionId).empty());
    EXPECT_TRUE(section->emptyLabel()->isVisible());
}

// The menu opened by "Volgende" may rewrite the record (a report template). The page under it
// must show the new texts when it comes back, and must not write its old copy when it goes.
TEST(InspectionDetailsPage, ChangesMadeOnTopAreNotUndone)
{
    // The page stays alive beneath the menu while storeDetail() plays the part of the template,
    // changing the record without telling the page.
    Screen s;
    InspectionDetailsPage *page = s.open();
    s.type(page->textField("performedAccordingTo"), "Eigen tekst");
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<InspectionMenuPage *>(s.navigator()->topPage()); }));

    InspectionDetailChanges c;
    c.performedAccordingTo = QStringLiteral("Uit het sjabloon");
    c.typeRapport = QStringLiteral("NEN 3140");
    s.storeDetail(c);
    s.navigator()->pop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(s.navigator()->topPage(), page);
    EXPECT_EQ(page->textField("performedAccordingTo")->text(), QStringLiteral("Uit het sjabloon"));
    // Saving another field is the real test: had the page kept its old copy, this keystroke would
    // put "Eigen tekst" back and drop the report type.
    s.type(page->textField("testedAgainst"), "NEN 1010");
    EXPECT_EQ(s.stored().performedAccordingTo(), QStringLiteral("Uit het sjabloon"));
    EXPECT_EQ(s.stored().typeRapport(), QStringLiteral("NEN 3140"));

    // Covered again, then the whole stack closes from the top: nothing old is written back.
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    // The change set is reused, so the report type is written again along with the second text.
    c.performedAccordingTo = QStringLiteral("Tweede sjabloon");
    s.storeDetail(c);
    s.navigator()->popToFirst();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The null pointer proves that the page has been deleted, so a last write on closing would
    // already be in the record read next.
    EXPECT_FALSE(s.page);
    EXPECT_EQ(s.stored().performedAccordingTo(), QStringLiteral("Tweede sjabloon"));
}

TEST(InspectionDetailsPage, ClosingWritesOnceMoreAndNextOpensTheMenu)
{
    Screen s;
    InspectionDetailsPage *page = s.open();
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Inspectie Details"));
    EXPECT_FALSE(page->navBar()->itemLabels().isEmpty());
    s.type(page->textField("methodeCriteria"), "Criteria tekst");
    s.closePage();
    EXPECT_EQ(s.stored().methodeCriteria(), QStringLiteral("Criteria tekst"));

    // Builds the page through the module registry, the other way to reach it. The fixture's page
    // pointer is not set by this, hence the casts and the wait written out here.
    QWidget *fromRegistry = createModulePage(ModulePage::inspectionDetails, s.inspectionId, s.services());
    EXPECT_TRUE(qobject_cast<InspectionDetailsPage *>(fromRegistry));
    s.navigator()->push(fromRegistry);
    ASSERT_TRUE(waitUntil([&] { return !static_cast<InspectionDetailsPage *>(fromRegistry)->isLoading(); }));
    QTest::mouseClick(static_cast<InspectionDetailsPage *>(fromRegistry)->nextButton(), Qt::LeftButton);
    auto *menu = qobject_cast<InspectionMenuPage *>(s.navigator()->topPage());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->inspectionId(), s.inspectionId);
    // Three levels: the home page, the details page and the menu on top. The details page has to
    // remain underneath, or going back would skip it.
    EXPECT_EQ(s.navigator()->depth(), 3);
}

// Not a check: writes what the page looks like, for a person to look at.
TEST(InspectionDetailsPage, Screenshots)
{
    const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set ROVELIN_SCREENSHOT_DIR to write screenshots";
    Screen s;
    BagPeer peer;
    InspectionDetailChanges c;
    c.bijzondereInstallatie = k705 + "," + kNvt;
    s.setQuery(QString::fromUtf8(BagPeer::adresTraag));
    InspectionDetailsPage *page = s.open(peer.endpoints(2000ms));
    // Clicks directly and does not use fetch(), which would wait for the end; the picture is meant
    // to show a look-up still in progress.
    QTest::mouseClick(page->bagButton(), Qt::LeftButton);
    QTest::qWait(300);
    s.root->grab().save(dir + "/details_running.png");
    // The look-up has to finish before nextInspection() closes the page it belongs to.
    waitUntil([&] { return !page->isLookupRunning(); }, 10000);
    s.nextInspection();
    s.setAddress("Stationsweg 1", "3511 AB", "Utrecht");
    s.storeDetail(c);
    s.db.stores().generalSections().insertSteekproefItem(
        SteekproefItem(std::nullopt, s.inspectionId, "Wandcontactdozen", 151, 32, 1, 2));
    page = s.open(peer.endpoints());
    s.fetch();
    QCoreApplication::processEvents();
    s.root->grab().save(dir + "/details_top.png");
    // Half of the scroll range brings the middle part of the page into view, whatever its total
    // height.
    page->scrollArea()->verticalScrollBar()->setValue(page->scrollArea()->verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
    s.root->grab().save(dir + "/details_middle.png");
    whenShown<MultiSelectDialog>([&](MultiSelectDialog *dialog) {
        QCoreApplication::processEvents();
        dialog->grab().save(dir + "/details_multiselect.png");
        dialog->reject();
    });
    QTest::mouseClick(page->bijzondereInstallatieField()->box(), Qt::LeftButton);
    whenShown<SteekproefDialog>([&](SteekproefDialog *dialog) {
        QTest::keyClicks(dialog->omvangField()->lineEdit(), "151");
        QCoreApplication::processEvents();
        dialog->grab().save(dir + "/details_steekproef.png");
        dialog->reject();
    });
    QTest::mouseClick(page->steekproefSection()->addButton(), Qt::LeftButton);
    whenShown<BouwjaarPickerDialog>([&](BouwjaarPickerDialog *dialog) {
        QCoreApplication::processEvents();
        dialog->grab().save(dir + "/details_year.png");
        dialog->reject();
    });
    QTest::mouseClick(page->bouwjaarField()->pickButton(), Qt::LeftButton);
}

TEST(InspectionDetailsPage, FailedSamplingWritesLeaveTheListAsItWas)
{
    Screen s;
    // Stored while the table is still intact, so the page loads one item that the failing writes
    // can then be measured against.
    const qint64 id = s.db.stores().generalSections().insertSteekproefItem(
        SteekproefItem(std::nullopt, s.inspectionId, "Armaturen", 20, 5, 0, 1));
    InspectionDetailsPage *page = s.open();
    ASSERT_EQ(page->sampling()->items().size(), 1u);
    // Renaming the table makes later statements on it fail with a genuine SQL error, while the
    // list already loaded in the page is not touched.
    s.db.execute("ALTER TABLE steekproef_items RENAME TO steekproef_items_weg");

    bool stayedOpen = false;
    whenShown<SteekproefDialog>([&](SteekproefDialog *dialog) {
        QTest::keyClicks(dialog->omvangField()->lineEdit(), "40");
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        // Noted inside the handler, as the dialog is gone by the time the test goes on. After a
        // failed insert it must stay open so the entry is not lost; Cancel then closes it.
        stayedOpen = dialog->isVisible();
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(page->steekproefSection()->addButton(), Qt::LeftButton);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(page->sampling()->items().size(), 1u);

    QTest::mouseClick(page->steekproefSection()->deleteButton(id), Qt::LeftButton);
    EXPECT_EQ(page->sampling()->items().size(), 1u);
    // Two rows are the headings plus the one item, so the table still agrees with the list after
    // both failures.
    EXPECT_EQ(page->steekproefSection()->tableTexts().size(), 2);
}
