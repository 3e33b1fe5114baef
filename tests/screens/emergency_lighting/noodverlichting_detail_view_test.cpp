// The editor of one emergency-lighting unit, as a page and embedded, driven as a user drives it,
// with the unit and repair rows read back after each step.
#include "models/rapport_constatering.h"
#include "models/standard.h"
#include "screens/emergency_lighting/noodverlichting_detail_page.h"
#include "screens/emergency_lighting/noodverlichting_detail_view.h"
#include "screens/shared/location_row.h"
#include "screens/shared/photo_container.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/herstel_defaults_service.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "support/menu_test_support.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/qt_print.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/autocomplete_text_field.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/snack_bar.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::db;

namespace {

// One inspection with one unit, a faked platform on a temporary documents folder and a root window
// to push pages on. The helpers stored() and herstel() read the database on each call, so a check
// sees what the editor wrote and not what its fields hold.
struct Fixture
{
    Fixture() : platform(documents.path())
    {
        db();
        inspectionId = db().stores().inspections().createInspection();
        unitId = db().stores().noodverlichting().insertNoodverlichtingInstallation(
            NoodverlichtingInstallation(inspectionId));
        AppTheme::apply(*qApp);
        root = menutest::makeRoot();
        root->resize(1366, 768);
    }

    // Dereferences the result unchecked, so it may be called only while the unit's row exists. It
    // needs no open page, which lets a test read the row after close().
    NoodverlichtingInstallation stored() const
    {
        return *db().stores().noodverlichting().getNoodverlichtingInstallation(unitId);
    }
    // Changes only the fields set in c; the others are taken over from the row as it stands. Tests
    // call it before open(), so that the editor loads the changed row.
    void store(const NoodverlichtingInstallationChanges &c)
    {
        db().stores().noodverlichting().updateNoodverlichtingInstallation(stored().copyWith(c));
    }
    // A repair record is found by the unit's id together with its source. The result is empty as
    // long as nothing has been stored for the unit.
    std::optional<Herstel> herstel() const
    {
        return db().stores().herstel().getHerstel(unitId, HerstelBron::noodverlichting);
    }

    // Opens the fixture's own unit unless another id is given, as the photo test does for its
    // copy. It returns only after loading has ended, because the fields can be compared with the
    // row only from then on. The pushed page is not deleted by the tests themselves; close() lets
    // it go.
    NoodverlichtingDetailPage *open(std::optional<qint64> id = std::nullopt)
    {
        page = new NoodverlichtingDetailPage(id.value_or(unitId), inspectionId, menutest::services());
        root->navigator()->push(page);
        EXPECT_TRUE(uitest::waitUntil([&] { return !page->isLoading(); }));
        QCoreApplication::processEvents();
        return page;
    }
    NoodverlichtingDetailView *view() const { return page->view(); }
    // Calling processEvents() outside a running event loop does not carry out deferred deletes, so
    // these are sent explicitly. On return the page is gone and whatever it writes while closing
    // is in the database. The pointer is cleared so that view() is not used on a deleted page.
    void close()
    {
        root->navigator()->pop();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        page = nullptr;
    }
    // A small image file below the documents folder.
    QString photo(const QString &relative)
    {
        const QString path = QDir(documents.path()).filePath(relative);
        // QImage::save() does not create folders, so the path down to the file is made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // The order of these members matters. The platform is built from the path of documents, which
    // therefore has to come first, and destruction runs backwards: the window with its pages goes
    // first, then the fake platform, and the temporary folder last.
    QTemporaryDir documents;
    ScopedFakePlatform platform;
    qint64 inspectionId = 0;
    qint64 unitId = 0;
    std::unique_ptr<VidurirApp> root;
    NoodverlichtingDetailPage *page = nullptr;
};

QLineEdit *lineOf(CustomTextField *field)
{
    return field->lineEdit();
}

// Types as a user does, so the editor sees each state in between: "12" typed over "7" passes
// through "", "1" and "12". With an empty text the Backspace is the only change, which is how a
// field gets emptied.
void retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// A failed ASSERT leaves only this helper, not the calling test. An item that is not in the list
// is reported with its text.
void choose(CustomDropdown *dropdown, const QString &item)
{
    QComboBox *combo = dropdown->comboBox();
    const int index = combo->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    combo->setCurrentIndex(index);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so it is
    // emitted here to play the user's part.
    emit combo->activated(index);
}

// Gives an empty string when no message is showing, so a comparison with the expected text fails
// instead of crashing.
QString snackText(QWidget *window)
{
    SnackBar *snack = SnackBar::current(window);
    return snack ? snack->text() : QString();
}

} // namespace

TEST(NoodverlichtingDetailViewTest, ComponentNumberIsClearedWhenEmptiedAndKeptWhenNotWhole)
{
    Fixture f;
    // The row starts with a number, so the first case shows a replacement and not just a first
    // entry.
    f.store({.componentNr = 7});
    f.open();
    QLineEdit *nr = lineOf(f.view()->textField("Component nr"));
    EXPECT_EQ(nr->text(), "7");
    struct Case
    {
        QString typed;
        // No value means that the row holds no component number at all, which differs from zero.
        std::optional<qint64> expected;
    };
    // Each keystroke writes: "12a" stores 12 at its second key and keeps it at the third.
    const std::vector<Case> cases = {
        {"12", 12}, {"", std::nullopt}, {"12a", 12}, {" 30 ", 30}, {"3.5", 3}, {"-", std::nullopt},
    };
    // The result follows from the keys one by one, starting from the emptied field. " 30 " stores
    // nothing at the blank, then 3, then 30, and the last blank changes nothing because blanks
    // around the number are ignored. "3.5" stores 3 and keeps it, since "3." and "3.5" are not
    // whole numbers. "-" never becomes a number, so the field stays cleared.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        retype(nr, c.typed);
        EXPECT_EQ(f.stored().componentNr(), c.expected);
        // The field keeps what was typed.
        EXPECT_EQ(nr->text(), c.typed);
    }
    // A letter after a stored number leaves the number as it was.
    retype(nr, "8");
    QTest::keyClick(nr, Qt::Key_B);
    EXPECT_EQ(nr->text(), "8b");
    EXPECT_EQ(f.stored().componentNr(), 8);
}

TEST(NoodverlichtingDetailViewTest, EveryTextIsStoredAsTypedAndTheReinspectionDateFollows)
{
    Fixture f;
    // Dates are stored as text, day first. Only the date is set here; without an interval the
    // re-inspection date stays empty, as checked further down.
    f.store({.inspectieDatum = QStringLiteral("15-03-2024")});
    f.open();
    NoodverlichtingDetailView *view = f.view();
    EXPECT_EQ(f.page->appBar()->title(), "Noodverlichting");

    // Plain fields, location rows and suggestion fields: each keystroke writes the row, untrimmed.
    retype(lineOf(view->textField("Naam / code")), "Gang ");
    retype(lineOf(view->textField("Naam code")), "NV-01");
    // Rows 0 and 2 are filled and row 1 is left empty. The full location joins the filled parts
    // with one space, "Hal Kast 3", and leaves no gap for the empty one.
    retype(view->locationRow(0)->textField()->lineEdit(), "Hal");
    retype(view->locationRow(2)->textField()->lineEdit(), "Kast 3");
    retype(view->suggestionField("Merk")->lineEdit(), "Philips");
    retype(view->suggestionField("Montage")->lineEdit(), "Plafond");
    retype(lineOf(view->textField("Chemie van de accu")), "NiCd");
    retype(lineOf(view->textField("Jaar van aanleg")), "2019");
    // This field has several lines, so it is reached through its QPlainTextEdit and not through
    // lineEdit().
    QPlainTextEdit *opmerking = view->textField("Opmerking")->plainTextEdit();
    opmerking->setFocus();
    QTest::keyClicks(opmerking, "Lamp flikkert");
    // Read once after all the typing: a keystroke in one field must not have written an old value
    // back over another.
    const NoodverlichtingInstallation unit = f.stored();
    EXPECT_EQ(unit.name(), "Gang ");
    EXPECT_EQ(unit.nameCode(), "NV-01");
    EXPECT_EQ(unit.location(), "Hal");
    EXPECT_EQ(unit.locationB(), "Kast 3");
    EXPECT_EQ(unit.locationFull(), "Hal Kast 3");
    EXPECT_EQ(unit.merk(), "Philips");
    EXPECT_EQ(unit.montage(), "Plafond");
    EXPECT_EQ(unit.chemieVanDeAccu(), "NiCd");
    EXPECT_EQ(unit.jaarVanAanleg(), "2019");
    EXPECT_EQ(unit.opmerking(), "Lamp flikkert");

    // The re-inspection date is computed after each save from date and interval.
    CustomTextField *herinspectie = view->textField("Herinspectiedatum");
    EXPECT_EQ(herinspectie->text(), "");
    struct Case
    {
        QString interval;
        QString expected;
    };
    // From 15-03-2024 an interval of 3 gives 15-03-2027. Typing "3x" passes through "3" and then
    // empties the date again, because "3x" is not a whole number, while the interval itself is
    // stored as typed. An interval of 1 gives 15-03-2025.
    for (const Case &c : std::vector<Case>{{"3", "15-03-2027"}, {"3x", ""}, {"1", "15-03-2025"}}) {
        SCOPED_TRACE(c.interval.toStdString());
        retype(lineOf(view->textField("Inspectie interval (jaar)")), c.interval);
        EXPECT_EQ(f.stored().inspectieInterval(), c.interval);
        EXPECT_EQ(herinspectie->text(), c.expected);
    }

    // The inspection date comes from the picker: 2000 to 2100, opening on today.
    QDate first, last, opened;
    // Registered before the click, because the click returns only once the picker has closed. The
    // values are copied to locals for the same reason: the checks come after the dialog.
    uitest::whenShown<DatePickerDialog>([&](DatePickerDialog *d) {
        first = d->calendar()->minimumDate();
        last = d->calendar()->maximumDate();
        opened = d->calendar()->selectedDate();
        d->calendar()->setSelectedDate(QDate(2024, 2, 29));
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(lineOf(view->textField("Inspectiedatum")), Qt::LeftButton);
    EXPECT_EQ(first, QDate(2000, 1, 1));
    EXPECT_EQ(last, QDate(2100, 1, 1));
    // The picker opens on today even though the row already holds 15-03-2024.
    EXPECT_EQ(opened, QDate::currentDate());
    EXPECT_EQ(f.stored().inspectieDatum(), "29-02-2024");
    // The interval is still 1 and 2025 has no 29 February. The expected result rolls over to 1
    // March, where QDate::addYears() would give 28 February.
    EXPECT_EQ(herinspectie->text(), "01-03-2025");

    // A status button sets the status and marks itself.
    QTest::mouseClick(view->statusButton("O"), Qt::LeftButton);
    EXPECT_EQ(f.stored().status(), "O");
    EXPECT_TRUE(view->statusButton("O")->property("current").toBool());
    // Marking one button has to leave the others unmarked.
    EXPECT_FALSE(view->statusButton("G")->property("current").toBool());

    // Closing writes what the fields hold once more.
    retype(lineOf(view->textField("Naam / code")), "Trap");
    f.close();
    EXPECT_EQ(f.stored().name(), "Trap");
}

TEST(NoodverlichtingDetailViewTest, SuggestionsComeFromThePickListsOnceEach)
{
    Fixture f;
    // Entries already in this pick list would turn up among the matches, so the list is emptied
    // first. One value is then inserted twice to show that it is offered once.
    db().stores().standards().deleteAllStandards("noodverlichting_merk");
    for (const char *value : {"Zemper", "Philips", "Zemper", "Beghelli"})
        db().stores().standards().insertStandard(
            Standard(std::nullopt, "noodverlichting_merk", value, value));
    f.open();
    AutocompleteTextField *merk = f.view()->suggestionField("Merk");
    merk->lineEdit()->setFocus();
    QTest::keyClicks(merk->lineEdit(), "e");
    // The match may be anywhere in the word, and the result is in alphabetical order and not in
    // the order of insertion: Zemper was stored first but comes last.
    EXPECT_EQ(merk->matches(), QStringList({"Beghelli", "Zemper"}));
    merk->lineEdit()->clear();
    QTest::keyClicks(merk->lineEdit(), "P");
    // Case does not count: the capital P finds the first letter of Philips and the p inside
    // Zemper.
    EXPECT_EQ(merk->matches(), QStringList({"Philips", "Zemper"}));
}

TEST(NoodverlichtingDetailViewTest, ChoicesAndRemarkExamples)
{
    Fixture f;
    // Findings already in the database would add to the examples compared below.
    db().stores().findingsChecklists().deleteAllRapportConstateringen();
    const auto finding = [](const QString &groep, const QString &tekst) {
        RapportConstateringFields fields;
        fields.groep = groep;
        fields.tekst = tekst;
        db().stores().findingsChecklists().insertRapportConstatering(RapportConstatering(fields));
    };
    // The group is compared without regard to case or outer blanks, so the first four rows belong
    // to this editor and Verdeler does not. Texts are trimmed before duplicates are dropped, which
    // makes one example of the two "Accu defect" rows, and the blank text gives none.
    finding(" Noodverlichting ", "Accu defect ");
    finding("noodverlichting", "Accu defect");
    finding("NOODVERLICHTING", "Pictogram ontbreekt");
    finding("noodverlichting", "  ");
    finding("Verdeler", "Deur ontbreekt");
    // A stored value outside the options shows as no choice and stays stored.
    f.store({.typeInstallatie = QStringLiteral("Anders"), .opmerking = QStringLiteral("Oude tekst")});
    f.open();
    NoodverlichtingDetailView *view = f.view();
    EXPECT_EQ(view->opmerkingOpties(), QStringList({"Accu defect", "Pictogram ontbreekt"}));
    CustomDropdown *type = view->choice("Type installatie");
    EXPECT_EQ(type->entries(), QStringList({"Noodverlichtingsinstallatie"}));
    EXPECT_FALSE(type->currentChoice());
    // Writing another field saves the row while the dropdown shows no choice. The stored value
    // that has no option must survive that.
    retype(lineOf(view->textField("Naam code")), "A1");
    EXPECT_EQ(f.stored().typeInstallatie(), "Anders");
    choose(type, "Noodverlichtingsinstallatie");
    EXPECT_EQ(f.stored().typeInstallatie(), "Noodverlichtingsinstallatie");
    EXPECT_EQ(view->choice("Componentfunctie")->currentChoice(), "Noodverlichting");

    // A remark example replaces the whole remark.
    choose(view->choice("Opmerking (voorbeeld)"), "Pictogram ontbreekt");
    // The old remark is gone, not added to. The chosen example is kept in opmerkingOptie as well
    // as copied into the remark itself.
    EXPECT_EQ(view->textField("Opmerking")->text(), "Pictogram ontbreekt");
    EXPECT_EQ(f.stored().opmerkingOptie(), "Pictogram ontbreekt");
    EXPECT_EQ(f.stored().opmerking(), "Pictogram ontbreekt");
}

TEST(NoodverlichtingDetailViewTest, RepairedSwitchFillsOnlyWhatIsEmpty)
{
    struct Case
    {
        const char *name;
        QString defaultRepairer;
        QString typedName;
        QString expectedName;
    };
    // The default repairer is used only when the name is still empty, so in the last row the typed
    // name wins. Without a default the name simply stays empty.
    const std::vector<Case> cases = {
        {"default and today", "Piet Monteur", "", "Piet Monteur"},
        {"no default set", "", "", ""},
        {"typed name stays", "Piet Monteur", "Karin", "Karin"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new inspection and unit for each case, so that no repair record of an earlier case is
        // found.
        Fixture f;
        HerstelDefaultsService::setUitvoerder(c.defaultRepairer);
        f.open();
        NoodverlichtingDetailView *view = f.view();
        if (!c.typedName.isEmpty())
            retype(lineOf(view->naamField()), c.typedName);
        // Typing a name may already have made a repair record, but only the switch turns the
        // title.
        EXPECT_EQ(view->herstelTitle()->text(), "Nog niet hersteld");
        QCheckBox *sw = view->hersteldSwitch();
        // The click aims at the left edge, where the box is drawn. Without a position QTest clicks
        // the centre of the widget, which a wide QCheckBox need not take as a hit.
        QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(8, sw->height() / 2));
        const std::optional<Herstel> stored = f.herstel();
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->isHersteld());
        EXPECT_EQ(stored->naam(), c.expectedName);
        // The repair date was empty in each case, so switching on fills it with today.
        EXPECT_EQ(stored->datum(), QDate::currentDate().toString("dd-MM-yyyy"));
        EXPECT_EQ(view->herstelTitle()->text(), "Hersteld");
        EXPECT_EQ(db().stores().noodverlichting().getHersteldeNoodverlichtingIds(f.inspectionId),
                  std::vector<qint64>{f.unitId});

        // Switching off keeps name and date.
        QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(8, sw->height() / 2));
        // The record itself has to stay when the switch goes off, or the dereference here would
        // have nothing to read. Only its flag changes, and with it the unit leaves the list of
        // repaired ones.
        EXPECT_FALSE(f.herstel()->isHersteld());
        EXPECT_EQ(f.herstel()->naam(), c.expectedName);
        EXPECT_TRUE(db().stores().noodverlichting().getHersteldeNoodverlichtingIds(f.inspectionId).empty());
    }
}

TEST(NoodverlichtingDetailViewTest, ARepairRecordIsMadeOnlyWhenThereIsSomethingToStore)
{
    Fixture f;
    f.open();
    f.close();
    // Closing writes the unit's own fields once more, but that must not create an empty repair
    // record.
    EXPECT_FALSE(f.herstel());

    f.open();
    QPlainTextEdit *toelichting = f.view()->toelichtingField()->plainTextEdit();
    toelichting->setFocus();
    QTest::keyClick(toelichting, Qt::Key_A);
    // The first key is enough to create the record, without marking the unit as repaired.
    ASSERT_TRUE(f.herstel());
    EXPECT_EQ(f.herstel()->toelichting(), "A");
    EXPECT_FALSE(f.herstel()->isHersteld());
    // Remembered to show that the thirteen keys that follow update this one record and do not
    // insert a new one each.
    const qint64 id = f.herstel()->id().value_or(0);
    QTest::keyClicks(toelichting, "ccu vervangen");
    EXPECT_EQ(f.herstel()->toelichting(), "Accu vervangen");
    EXPECT_EQ(f.herstel()->id(), id);

    // The repair date from the picker.
    uitest::whenShown<DatePickerDialog>([&](DatePickerDialog *d) {
        d->calendar()->setSelectedDate(QDate(2025, 11, 3));
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(lineOf(f.view()->datumHerstelField()), Qt::LeftButton);
    EXPECT_EQ(f.herstel()->datum(), "03-11-2025");

    // The default repairer from the dialog fills an empty name and says so.
    HerstelDefaultsService::setUitvoerder("");
    menutest::DialogAnswerer answer([](QDialog *d) {
        QLineEdit *edit = d->findChild<CustomTextField *>("naamUitvoerderField")->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, "Henk");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QTest::mouseClick(f.view()->standaardUitvoerderButton(), Qt::LeftButton);
    EXPECT_TRUE(answer.asked());
    EXPECT_EQ(f.herstel()->naam(), "Henk");
    EXPECT_EQ(snackText(f.root.get()), "Standaard uitvoerder ingesteld: Henk");
}

TEST(NoodverlichtingDetailViewTest, OpslaanSavesShowsTheMessageAndCloses)
{
    Fixture f;
    f.open();
    // Counted with the editor on top, so saving has to bring it down by one.
    const int depth = f.root->navigator()->depth();
    retype(lineOf(f.view()->textField("Naam / code")), "Uitgang");
    QTest::mouseClick(f.view()->saveButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.root->navigator()->depth(), depth - 1);
    // The message is looked up on the root window because the page that asked for it has been
    // popped.
    EXPECT_EQ(snackText(f.root.get()), "Opgeslagen");
    EXPECT_EQ(SnackBar::current(f.root.get())->duration(), std::chrono::milliseconds(4000));
    EXPECT_EQ(f.stored().name(), "Uitgang");

    // Embedded: the callbacks decide, and a unit that is gone ends the editor at once.
    int closed = 0, missing = 0;
    std::vector<QString> saved;
    std::vector<bool> hersteld;
    // This view has no parent and no page around it, so nothing else deletes it.
    auto *view = new NoodverlichtingDetailView(
        f.unitId, menutest::services(),
        {.onClose = [&] { ++closed; },
         .onSaved = [&](const NoodverlichtingInstallation &unit) { saved.push_back(unit.name()); },
         .onHersteldChanged = [&](bool on) { hersteld.push_back(on); },
         .onMissing = [&] { ++missing; }});
    view->resize(800, 600);
    view->show();
    ASSERT_TRUE(uitest::waitUntil([&] { return !view->isLoading(); }));
    // The field shows "Uitgang" from the first half, and the s is appended. One keystroke already
    // reports a saved unit.
    QTest::keyClick(lineOf(view->textField("Naam / code")), Qt::Key_S);
    EXPECT_EQ(saved.back(), "Uitgangs");
    QCheckBox *sw = view->hersteldSwitch();
    QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(8, sw->height() / 2));
    EXPECT_EQ(hersteld, std::vector<bool>{true});
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    // Embedded, the save button calls onClose once and leaves it to the owner to take the view
    // away.
    EXPECT_EQ(closed, 1);
    delete view;

    // No row has this id. Only onMissing is given; the other callbacks stay empty.
    auto *gone =
        new NoodverlichtingDetailView(999999, menutest::services(), {.onMissing = [&] { ++missing; }});
    // The counter is shared with the view above, so exactly 1 also shows that the first view never
    // reported its unit as missing.
    ASSERT_TRUE(uitest::waitUntil([&] { return missing == 1; }));
    // With no unit to show, loading is never marked as finished.
    EXPECT_TRUE(gone->isLoading());
    delete gone;
}

TEST(NoodverlichtingDetailViewTest, RemovingAPhotoKeepsAFileThatAnotherRowNames)
{
    Fixture f;
    const QString shared = f.photo("photos/0/gedeeld.png");
    const QString own = f.photo("photos/0/eigen.png");
    const QString records = f.photo("fm_accu.png"); // a records-system photo in the documents folder
    f.store({.photoAccuPath = shared, .photoAfbeeldingPath = own, .photoTypePlaatjePath = records});
    // The copy names the same six files.
    RowMap row = f.stored().toMap();
    // Without its id the row is inserted as a new unit that shares the photo paths.
    row.remove("id");
    const qint64 copy = db().stores().noodverlichting().insertNoodverlichtingInstallation(
        NoodverlichtingInstallation::fromMap(row));
    // The copy lets go of eigen.png, which leaves the first unit as the only one that names it.
    // gedeeld.png stays named by both.
    db().stores().noodverlichting().updateNoodverlichtingInstallation(
        db().stores().noodverlichting().getNoodverlichtingInstallation(copy)->copyWith(
            {.clearPhotoAfbeeldingPath = true}));

    f.open();
    NoodverlichtingDetailView *view = f.view();
    struct Case
    {
        NoodverlichtingDetailView::Photo slot;
        QString path;
        bool confirm;
        bool fileKept;
    };
    // The order counts: the cancelled removal has to come before the confirmed one on the same
    // slot, because a confirmed removal leaves the slot empty and the check for a filled slot
    // would fail.
    const std::vector<Case> cases = {
        {NoodverlichtingDetailView::Photo::accu, shared, false, true}, // cancelled: nothing changes
        {NoodverlichtingDetailView::Photo::accu, shared, true, true},  // the copy still names it
        {NoodverlichtingDetailView::Photo::afbeelding, own, true, false},
        {NoodverlichtingDetailView::Photo::typePlaatje, records, true, true}, // outside the photos folder
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        PhotoContainer *slot = view->photoSlot(c.slot);
        ASSERT_TRUE(slot->isFilled());
        QString title, message;
        uitest::whenShown<ConfirmDialog>([&](ConfirmDialog *d) {
            title = d->windowTitle();
            message = d->message();
            (c.confirm ? d->confirmButton() : d->cancelButton())->click();
        });
        QTest::mouseClick(slot->removeButton(), Qt::LeftButton);
        EXPECT_EQ(title, "Foto verwijderen");
        EXPECT_EQ(message, "Weet je zeker dat je deze foto wilt verwijderen?");
        // The slot on screen and the path in the row have to agree: both are emptied after a
        // confirmation and both are untouched after cancelling.
        EXPECT_EQ(slot->isFilled(), !c.confirm);
        const NoodverlichtingInstallation unit = f.stored();
        const std::optional<QString> path =
            c.slot == NoodverlichtingDetailView::Photo::accu         ? unit.photoAccuPath()
            : c.slot == NoodverlichtingDetailView::Photo::afbeelding ? unit.photoAfbeeldingPath()
                                                                     : unit.photoTypePlaatjePath();
        EXPECT_EQ(path.has_value(), !c.confirm);
        EXPECT_EQ(QFile::exists(c.path), c.fileKept);
    }
    EXPECT_EQ(db().stores().noodverlichting().getNoodverlichtingInstallation(copy)->photoAccuPath(), shared);

    // Once the copy lets go of the shared file too, removing it from the copy deletes it.
    f.close();
    f.open(copy);
    uitest::whenShown<ConfirmDialog>([](ConfirmDialog *d) { d->confirmButton()->click(); });
    QTest::mouseClick(f.view()->photoSlot(NoodverlichtingDetailView::Photo::accu)->removeButton(),
                      Qt::LeftButton);
    EXPECT_FALSE(db().stores().noodverlichting().getNoodverlichtingInstallation(copy)->photoAccuPath());
    // gedeeld.png was named by two rows, then by the copy alone and now by none, and only this
    // last step removes the file.
    EXPECT_FALSE(QFile::exists(shared));
}

TEST(NoodverlichtingDetailViewTest, Screenshot)
{
    // Nothing is compared here; the test only writes pictures for a person to look at.
    if (qEnvironmentVariable("ROVELIN_SCREENSHOTS").isEmpty())
        GTEST_SKIP() << "set ROVELIN_SCREENSHOTS to a folder to look at the editor";
    Fixture f;
    f.store({.componentNr = 4,
             .name = QStringLiteral("Noodverlichting gang"),
             .nameCode = QStringLiteral("NV-04"),
             .location = QStringLiteral("Begane grond"),
             .merk = QStringLiteral("Philips"),
             .inspectieDatum = QStringLiteral("15-03-2024"),
             .inspectieInterval = QStringLiteral("3"),
             .photoAccuPath = f.photo("photos/0/accu.png"),
             .status = QStringLiteral("O")});
    f.root->resize(700, 900);
    f.open();
    pagetest::screenshot(f.root.get(), "noodverlichting_detail_narrow");
    auto *scroll = f.view()->findChild<QScrollArea *>("noodverlichtingScroll");
    // The photo slots lie in a scrolling area, so this one is brought into view before the second
    // picture is taken.
    scroll->ensureWidgetVisible(f.view()->photoSlot(NoodverlichtingDetailView::Photo::pictogram), 0, 0);
    pagetest::screenshot(f.root.get(), "noodverlichting_detail_narrow_photos");
    pagetest::screenshotOfEnd(f.root.get(), f.page, "noodverlichting_detail_narrow_end");
}
