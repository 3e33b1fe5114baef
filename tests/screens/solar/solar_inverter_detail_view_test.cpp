// The inverter editor with its string measurements, driven as a user drives it, with the rows
// read back after each step.
#include "l10n/app_localizations.h"
#include "models/defect.h"
#include "models/solar_installation.h"
#include "screens/shared/location_row.h"
#include "screens/shared/photo_container.h"
#include "screens/solar/solar_cable_fields.h"
#include "screens/solar/solar_inverter_detail_page.h"
#include "screens/solar/solar_string_table.h"
#include "services/database/defects_store.h"
#include "services/database/inspections_store.h"
#include "services/database/solar_store.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "support/menu_test_support.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/ui_wait.h"
#include "support/visible_rows.h"
#include "widgets/autocomplete_text_field.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/location_picker_dialog.h"
#include "widgets/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::db;
using menutest::DialogAnswerer;

namespace {

// An inspection with one installation, a documents folder of its own and the root window.
struct Fixture
{
    // Members are built in the order they are declared, so the temporary folder exists by the time
    // its path goes to the fake platform. The body then fills the database before the window is
    // made.
    Fixture() : platform(documents.path())
    {
        db();
        // The database can hold standards left by an earlier fixture. These categories are emptied
        // so that a test sees the built-in lists unless it adds a standard itself.
        for (const char *category :
             {"location", "location_a", "location_b", "inverter", "panel", "karakteristiek", "main_switch",
              "cable_type", "cable", "cable_length", "protection_class"})
            db().stores().standards().deleteAllStandards(QString::fromLatin1(category));
        // The inspection comes first because the installation needs its id, and addInverter in
        // turn needs the installation's id.
        inspectionId = db().stores().inspections().createInspection();
        installationId = db().stores().solar().insertSolarInstallation(SolarInstallation(inspectionId));
        AppTheme::apply(*qApp);
        root = menutest::makeRoot();
        root->resize(1366, 768);
    }
    // The language is global state that outlives a fixture. The screenshot test switches it to
    // English, while the other tests compare Dutch texts, so it is put back here.
    ~Fixture() { AppLocalizations::setCurrentLanguage(QStringLiteral("nl")); }

    // Inserts an inverter that is blank apart from the given changes and returns its new id. With
    // no argument the row carries no more than its installation.
    qint64 addInverter(const SolarInverterChanges &c = {})
    {
        return db().stores().solar().insertSolarInverter(SolarInverter(installationId).copyWith(c));
    }
    // Reads the row afresh from the database on every call, so a check sees what was written and
    // not what the editor holds. The result is dereferenced unchecked: the id must belong to an
    // existing row.
    SolarInverter stored(qint64 id) { return *db().stores().solar().getSolarInverter(id); }
    // An empty display name is replaced by the value, so standard("cable", "1.5") stores "1.5" in
    // both places. For inverters and panels the tests pass the brand as the display name and the
    // type as the value.
    void standard(const QString &category, const QString &value, const QString &displayName = {})
    {
        db().stores().standards().insertStandard(
            Standard(std::nullopt, category, value, displayName.isEmpty() ? value : displayName));
    }

    // Pushes the page and returns once its view has loaded, so fields can be used straight away.
    // It uses EXPECT because gtest's ASSERT macros need a void function; after a timeout the
    // caller still gets the page.
    SolarInverterDetailPage *open(qint64 id)
    {
        auto *page = new SolarInverterDetailPage(id, inspectionId, menutest::services());
        root->navigator()->push(page);
        EXPECT_TRUE(uitest::waitUntil([&] { return !page->isLoading(); }));
        QCoreApplication::processEvents();
        return page;
    }
    void close()
    {
        root->navigator()->pop();
        QCoreApplication::processEvents();
        // A deferred delete is not reliably carried out by processEvents when no event loop is
        // running, so it is sent by hand. Treat page, view and field pointers from open() as dead
        // after this call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Writes a small real PNG below the documents folder, making the subfolders first because
    // QImage::save does not create them. Returns the full path, which the tests store in the row
    // and later look for on disk.
    QString photo(const QString &relative)
    {
        const QString path = QDir(documents.path()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // This order matters in both directions: the platform is built from this folder's path, and
    // since destruction runs backwards, the window goes first, then the platform, and the folder
    // with its files last.
    QTemporaryDir documents;
    ScopedFakePlatform platform;
    qint64 inspectionId = 0;
    qint64 installationId = 0;
    std::unique_ptr<VidurirApp> root;
};

// Sends real key presses, so the field reacts as it does to a user. The text goes in at the cursor
// and replaces nothing; call clear() first for a fresh value. An empty text sends no key at all.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

// Selects everything and presses Backspace instead of calling QLineEdit::clear(), because Qt emits
// textEdited for key input but not for changes made by code. On an empty field nothing changes and
// no signal follows.
void clear(QLineEdit *edit)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
}

void choose(CustomDropdown *dropdown, const QString &item)
{
    QComboBox *combo = dropdown->comboBox();
    const int index = combo->findText(item);
    // An ASSERT in a helper leaves the helper and not the test, so the lines after the call still
    // run when the item is missing.
    ASSERT_GE(index, 0) << item.toStdString();
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated; Qt keeps that signal for choices by the user. It is
    // emitted by hand so that code listening for a user's choice runs too.
    emit combo->activated(index);
}

// Call this before the click that opens the dialog, as the answer has to be ready when it appears.
// The string pointed to must live until then.
void confirmNext(QString *message = nullptr)
{
    uitest::whenShown<ConfirmDialog>([message](ConfirmDialog *dialog) {
        // The message is copied before the click, since confirming ends the dialog.
        if (message)
            *message = dialog->message();
        dialog->confirmButton()->click();
    });
}

} // namespace

TEST(SolarInverterDetailViewTest, PickListsKeepDefaultsOrTakeTheStandardsAndTypesFollowTheBrand)
{
    Fixture f;
    // Empty categories keep their defaults, in natural order; one standard replaces a whole list.
    f.standard("cable", "1.5");
    // Two types under one brand and a third under another: enough to tell filtering by brand from
    // offering the whole list, and to show that "SMA" is offered once although two standards carry
    // it.
    f.standard("inverter", "Sunny Boy 3.0", "SMA");
    f.standard("inverter", "Sunny Boy 5.0", "SMA");
    f.standard("inverter", "Primo 4.0", "Fronius");
    f.standard("panel", "JAM60", "JA Solar");
    const qint64 id = f.addInverter();
    SolarInverterDetailView *view = f.open(id)->view();

    struct ListCase
    {
        AutocompleteTextField *field;
        QStringList offered;
    };
    // The numeric lists show the natural order: as plain text "100" would come before "25" in the
    // lengths, and right after "10" in the currents. The cross-section list has shrunk to the one
    // stored standard, while the cable types still show their defaults.
    const std::vector<ListCase> lists = {
        {view->cableFields()->cableTypeField(), {"NYY", "VMvK", "XGB", "XMvK", "YMvK"}},
        {view->cableFields()->cableCrossSectionField(), {"1.5"}},
        {view->cableFields()->cableCoresField(), {"1", "2", "3", "4", "5"}},
        {view->cableFields()->cableLengthField(), {"25", "50", "100"}},
        {view->cableFields()->protectionCharacteristicField(), {"B", "C", "D", "Gg"}},
        {view->cableFields()->protectionCurrentField(),
         {"10", "16", "20", "25", "32", "40", "50", "63", "80", "100", "125"}},
        {view->inverterBrandField(), {"Fronius", "SMA"}},
        {view->inverterTypeField(), {"Primo 4.0", "Sunny Boy 3.0", "Sunny Boy 5.0"}},
        {view->panelBrandField(), {"JA Solar"}},
        {view->panelTypeField(), {"JAM60"}},
    };
    // matches() is read with the fields still empty, so no typed text narrows the lists yet.
    for (const ListCase &c : lists) {
        SCOPED_TRACE(c.field->label().toStdString());
        EXPECT_EQ(c.field->matches(), c.offered);
    }
    EXPECT_EQ(view->ipChoice()->entries(), QStringList({"IP44", "IP54"}));
    EXPECT_EQ(view->isolationChoice()->entries(), QStringList({"I", "II", "III"}));

    // "Type" follows "Merk" as it is typed: case and blanks ignored; all values when it is empty.
    struct BrandCase
    {
        QString typed;
        QStringList types;
    };
    // The cases run one after the other in the same view. "sma " without its blank and regardless
    // of case equals "SMA" and gives two types; the empty brand then has to bring back all three,
    // and a brand without standards gives an empty list, not the full one.
    const std::vector<BrandCase> brands = {
        {"sma ", {"Sunny Boy 3.0", "Sunny Boy 5.0"}},
        {"", {"Primo 4.0", "Sunny Boy 3.0", "Sunny Boy 5.0"}},
        {" FRONIUS", {"Primo 4.0"}},
        {"Huawei", {}},
    };
    // The type field stays empty throughout, so what changes in its list comes from the brand
    // alone.
    for (const BrandCase &c : brands) {
        SCOPED_TRACE(c.typed.toStdString());
        clear(view->inverterBrandField()->lineEdit());
        type(view->inverterBrandField()->lineEdit(), c.typed);
        EXPECT_EQ(view->inverterTypeField()->matches(), c.types);
        // Stored as it stands in the field (with its sentence capital).
        EXPECT_EQ(f.stored(id).inverterBrand(), view->inverterBrandField()->text());
    }
    // Choosing a suggestion stores it too.
    clear(view->inverterBrandField()->lineEdit());
    // "Primo" is just the beginning of the offered "Primo 4.0". The row must hold the five typed
    // letters as they are, so the field takes free text and does not complete it.
    type(view->inverterTypeField()->lineEdit(), "Primo");
    EXPECT_EQ(f.stored(id).inverterType(), "Primo");
}

TEST(SolarInverterDetailViewTest, StoredValuesOutsideTheChoicesShowAsTheyMayAndStayStored)
{
    Fixture f;
    // Both values are missing from the lists, but the two dropdowns treat them differently: the
    // unknown IP value is added as an extra entry and selected, the unknown isolation class leaves
    // the dropdown without a choice.
    const qint64 id = f.addInverter({.inverterIp = "IP65", .inverterIsolationClass = "IV"});
    SolarInverterDetailView *view = f.open(id)->view();
    EXPECT_EQ(view->ipChoice()->entries(), QStringList({"IP44", "IP54", "IP65"}));
    EXPECT_EQ(view->ipChoice()->currentChoice(), "IP65");
    EXPECT_EQ(view->isolationChoice()->currentChoice(), std::nullopt);

    // Typing a name makes the editor write the row. If that write took the isolation class from
    // its empty dropdown, "IV" would be lost, so both values are read back afterwards.
    type(view->nameField()->lineEdit(), "W");
    EXPECT_EQ(f.stored(id).inverterIp(), "IP65");
    EXPECT_EQ(f.stored(id).inverterIsolationClass(), "IV");

    choose(view->isolationChoice(), "II");
    choose(view->ipChoice(), "IP44");
    EXPECT_EQ(f.stored(id).inverterIsolationClass(), "II");
    EXPECT_EQ(f.stored(id).inverterIp(), "IP44");
    // "IP65" was offered only as long as it was the current value. Once "IP44" is chosen the list
    // is back to its two defaults.
    EXPECT_EQ(view->ipChoice()->entries(), QStringList({"IP44", "IP54"}));
}

TEST(SolarInverterDetailViewTest, FreeTextNoteShowsUntilAStructuredFieldOfItsGroupIsFilled)
{
    // One inverter with its two old free texts, the note they should give, and what is left of the
    // note after typing in one structured field.
    struct Case
    {
        QString protection, cable;
        QString note;
        // The field typed into, and the note after one letter there.
        std::function<AutocompleteTextField *(SolarInverterDetailView *)> field;
        QString after;
    };
    // "C 16 A " is shown without its trailing blank, and an empty cable text adds no second part.
    // In the second case typing a cable length drops the "Leiding" part while "Beveiliging" stays.
    // A text of blanks alone counts as empty and gives no note.
    const std::vector<Case> cases = {
        {"C 16 A ", "", "Eerder ingevuld (vrije tekst) — Beveiliging: C 16 A",
         [](SolarInverterDetailView *v) { return v->cableFields()->protectionCharacteristicField(); }, ""},
        {"C16", " YMvK 3x2,5", "Eerder ingevuld (vrije tekst) — Beveiliging: C16 · Leiding: YMvK 3x2,5",
         [](SolarInverterDetailView *v) { return v->cableFields()->cableLengthField(); },
         "Eerder ingevuld (vrije tekst) — Beveiliging: C16"},
        {"  ", "", "", [](SolarInverterDetailView *v) { return v->cableFields()->cableTypeField(); }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.note.toStdString());
        Fixture f;
        // The old texts go in through the column map. The row is inserted blank first, and its new
        // id is then added to the map so that the update reaches that same row.
        RowMap row = SolarInverter(f.installationId).toMap();
        row.insert("protection", c.protection);
        row.insert("cable", c.cable);
        const qint64 id = f.addInverter();
        RowMap withId = row;
        withId.insert("id", id);
        db().stores().solar().updateSolarInverter(SolarInverter::fromMap(withId));
        SolarInverterDetailView *view = f.open(id)->view();
        EXPECT_EQ(view->cableFields()->freeTextNote()->isVisible(), !c.note.isEmpty());
        EXPECT_EQ(view->cableFields()->freeTextNote()->text(), c.note);
        // One letter is enough to count as filled; the field need not hold a value from its list.
        type(c.field(view)->lineEdit(), "x");
        EXPECT_EQ(view->cableFields()->freeTextNote()->text(), c.after);
        EXPECT_EQ(view->cableFields()->freeTextNote()->isVisible(), !c.after.isEmpty());
        // Typing affects the note and not the old columns: they keep their exact text, including
        // the outer blanks that the note leaves out.
        EXPECT_EQ(f.stored(id).protection(), c.protection);
        EXPECT_EQ(f.stored(id).cable(), c.cable);
        f.close();
    }
}

TEST(SolarInverterDetailViewTest, VerborgenHidesItsGroupKeepsTheValuesAndSurvivesReopening)
{
    Fixture f;
    // One value is stored in each group, to show later that hiding a group does not empty it.
    const qint64 id = f.addInverter({.inverterMaxVdc = "600", .panelType = "JAM60"});
    auto *view = f.open(id)->view();
    EXPECT_TRUE(view->maxVdcField()->isVisible());
    EXPECT_EQ(view->inverterSwitchLabel()->text(), "Zichtbaar");

    QTest::mouseClick(view->inverterSwitch(), Qt::LeftButton);
    QTest::mouseClick(view->panelSwitch(), Qt::LeftButton);
    EXPECT_EQ(view->inverterSwitchLabel()->text(), "Verborgen");
    EXPECT_EQ(view->panelSwitchLabel()->text(), "Verborgen");
    // Qt reports a widget as visible even when it is scrolled out of sight, so a false here means
    // it or a parent was really hidden, whatever the scroll position.
    for (QWidget *w : std::vector<QWidget *>{view->ipChoice(), view->isolationChoice(), view->maxVdcField(),
                                             view->maxIdcField(), view->iscPvField(), view->inomField(),
                                             view->panelBrandField(), view->panelTypeField(),
                                             view->panelShortCircuitField(), view->panelOpenCircuitField()})
        EXPECT_FALSE(w->isVisible());
    // The name and the photo belong to neither switch and must stay when both groups are hidden.
    EXPECT_TRUE(view->nameField()->isVisible());
    EXPECT_TRUE(view->photoSlot()->isVisible());
    if (auto *scroll = view->findChild<QScrollArea *>("solarInverterScroll"))
        scroll->ensureWidgetVisible(view->inverterSwitch(), 0, 350);
    pagetest::screenshot(f.root.get(), "solar_inverter_hidden_nl");
    f.close();

    // The flags are read after the page has gone and without pressing "Opslaan", so the switches
    // themselves must have led to the write.
    EXPECT_FALSE(f.stored(id).showInverterFields());
    EXPECT_FALSE(f.stored(id).showPanelFields());
    EXPECT_EQ(f.stored(id).inverterMaxVdc(), "600");
    EXPECT_EQ(f.stored(id).panelType(), "JAM60");
    view = f.open(id)->view();
    EXPECT_FALSE(view->inverterSwitch()->isChecked());
    EXPECT_FALSE(view->maxVdcField()->isVisible());
    // Switching the group on again after reopening must show "600" from the row. The panel switch
    // is left alone.
    QTest::mouseClick(view->inverterSwitch(), Qt::LeftButton);
    EXPECT_TRUE(view->maxVdcField()->isVisible());
    EXPECT_EQ(view->maxVdcField()->text(), "600");
    EXPECT_TRUE(f.stored(id).showInverterFields());
}

TEST(SolarInverterDetailViewTest, GebrekAanmakenStoresFirstInsertsTheDefectAndOpensIt)
{
    Fixture f;
    const qint64 id = f.addInverter({.location = "Dak", .locationA = "Noord", .locationB = "Veld 2"});
    auto *page = f.open(id);
    // The name is typed right before the button is pressed. The new defect must already carry
    // "WR-1", so the typed text may not lag behind the stored inverter.
    type(page->view()->nameField()->lineEdit(), "WR-1");
    const int depth = f.root->navigator()->depth();
    QTest::mouseClick(page->view()->defectButton(), Qt::LeftButton);
    // The wait is an ASSERT because the checks below make no sense until the defect page has been
    // pushed on top of this one.
    ASSERT_TRUE(uitest::waitUntil([&] { return f.root->navigator()->depth() == depth + 1; }));
    EXPECT_NE(f.root->navigator()->topPage(), page);

    const auto defects = db().stores().defects().getDefects(f.inspectionId);
    ASSERT_EQ(defects.size(), 1u);
    const RowMap row = defects[0].toMap();
    // The locations and the name come from the inverter; the other values are what a new defect
    // starts with. An empty text and SqlValue() are different expectations: the notes are stored
    // as empty text, the photo paths and the number as null.
    const std::vector<std::pair<QString, SqlValue>> expected = {
        {"inspection_id", f.inspectionId},
        {"location", "Dak"},
        {"location_a", "Noord"},
        {"location_b", "Veld 2"},
        {"installation_component", "Omvormer"},
        {"naam_code", "WR-1"},
        {"classification", "Ge"},
        {"description", ""},
        {"toelichting", ""},
        {"interne_opmerking", ""},
        {"melding_naam_klant", ""},
        {"melding_handtekening_klant", ""},
        {"photo1_path", SqlValue()},
        {"photo2_path", SqlValue()},
        {"scope8", 0},
        {"scope10", 0},
        {"scope12", 0},
        {"scope_eos", 0},
        {"sort_order", 0},
        {"defect_number", SqlValue()},
        {"is_gemarkeerd", 0},
    };
    for (const auto &[column, value] : expected)
        EXPECT_EQ(row.value(column), value) << column.toStdString();
    EXPECT_EQ(f.stored(id).inverterName(), "WR-1");
}

TEST(SolarInverterDetailViewTest, AMissingInverterClosesThePageOrCallsOnMissing)
{
    Fixture f;
    const qint64 id = f.addInverter();
    // Inserting and then deleting gives an id that certainly has no row any more.
    db().stores().solar().deleteSolarInverter(id);

    const int depth = f.root->navigator()->depth();
    // Fixture::open is not used here: it waits on the page's loading state, and this page closes
    // itself, so its pointer must not be used after the push.
    auto *page = new SolarInverterDetailPage(id, f.inspectionId, menutest::services());
    f.root->navigator()->push(page);
    EXPECT_TRUE(uitest::waitUntil([&] { return f.root->navigator()->depth() == depth; }));

    int missing = 0;
    // Without a page around it the view reports the missing row through the callback, exactly
    // once, and stays in its loading state. It has no parent, so the test deletes it, and the
    // navigator's depth must not have changed.
    auto *view = new SolarInverterDetailView(id, f.inspectionId, menutest::services(),
                                             {.onMissing = [&] { ++missing; }});
    EXPECT_TRUE(uitest::waitUntil([&] { return missing == 1; }));
    EXPECT_TRUE(view->isLoading());
    delete view;
    EXPECT_EQ(f.root->navigator()->depth(), depth);
}

TEST(SolarInverterDetailViewTest, OpslaanWritesEveryRowAndLocationPicksStoreAtOnce)
{
    Fixture f;
    f.standard("location", "Kelder");
    f.standard("location", "Zolder");
    const qint64 id = f.addInverter();
    // The measurement is stored before the page opens, so it is among the rows the table loads and
    // rowFields(row1) can find it.
    const qint64 row1 = db().stores().solar().insertSolarStringMeasurement(SolarStringMeasurement(id));
    auto *page = f.open(id);
    SolarInverterDetailView *view = page->view();

    // A pick button works only with a list; a pick is stored at once.
    EXPECT_TRUE(view->locationRow(0)->pickButton()->isEnabled());
    // Only the "location" category was given standards, so the second row has nothing to pick from
    // and its button is disabled.
    EXPECT_FALSE(view->locationRow(1)->pickButton()->isEnabled());
    EXPECT_EQ(view->locationRow(0)->pickButton()->toolTip(), "Kies Locatie");
    // The handler is set before the click that opens the picker. It looks the item up by its text,
    // so the test does not depend on the order of the list.
    uitest::whenShown<LocationPickerDialog>([](LocationPickerDialog *dialog) {
        QListWidget *list = dialog->resultList();
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == "Zolder")
                emit list->itemClicked(list->item(i));
    });
    QTest::mouseClick(view->locationRow(0)->pickButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return f.stored(id).location() == "Zolder"; }));
    EXPECT_EQ(view->locationRow(0)->text(), "Zolder");

    // Writing a row behind the editor's back: "Opslaan" writes the fields again.
    type(view->stringTable()->rowFields(row1)->fields[0]->lineEdit(), "S1");
    // Both rows are overwritten with blank ones under the same ids, which wipes "S1" and "Zolder"
    // from the database while the editor still shows them. Finding them again after "Opslaan"
    // proves that every row is written, not just the changed ones.
    db().stores().solar().updateSolarStringMeasurement(SolarStringMeasurement(id, row1));
    db().stores().solar().updateSolarInverter(SolarInverter(f.installationId, id));
    const int depth = f.root->navigator()->depth();
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    // The message is looked up on the root window because the save also closes the page; it has to
    // outlast the page it came from.
    ASSERT_NE(SnackBar::current(f.root.get()), nullptr);
    EXPECT_EQ(SnackBar::current(f.root.get())->text(), "Opgeslagen");
    EXPECT_EQ(SnackBar::current(f.root.get())->duration(), std::chrono::milliseconds(4000));
    EXPECT_EQ(f.root->navigator()->depth(), depth - 1);
    EXPECT_EQ(db().stores().solar().getSolarStringMeasurements(id).at(0).strang(), "S1");
    EXPECT_EQ(f.stored(id).location(), "Zolder");

    // Embedded, "Opslaan" calls onClose instead.
    int closed = 0;
    auto *embedded =
        new SolarInverterDetailView(id, f.inspectionId, menutest::services(), {.onClose = [&] { ++closed; }});
    embedded->resize(800, 600);
    ASSERT_TRUE(uitest::waitUntil([&] { return !embedded->isLoading(); }));
    // This view is never shown, so the button is pressed with click(), which needs no visible
    // widget, instead of a mouse event.
    embedded->saveButton()->click();
    EXPECT_EQ(closed, 1);
    delete embedded;
}

TEST(SolarInverterDetailViewTest, StringRowsAreAddedCopiedUnderTheirSourceAndDeletedAfterAsking)
{
    Fixture f;
    const qint64 id = f.addInverter();
    auto *view = f.open(id)->view();
    SolarStringTable *table = view->stringTable();
    EXPECT_TRUE(table->emptyLabel()->isVisible());
    EXPECT_EQ(table->emptyLabel()->text(), "Nog geen strengmetingen.");
    EXPECT_FALSE(table->header()->isVisible());
    EXPECT_EQ(table->addButton()->text(), "Streng toevoegen");

    // Both lambdas hold the table pointer by reference. When the page is reopened and the pointer
    // is set anew, they read the new table without being changed.
    auto ids = [&] {
        std::vector<qint64> out;
        for (const SolarStringMeasurement &m : table->measurements())
            out.push_back(*m.id());
        return out;
    };
    // Every stored row stands whole in the table, none under "Streng toevoegen".
    auto rowsSeen = [&] {
        // New rows get their final place only after a layout pass; measured earlier, a row could
        // still have its old geometry.
        uitest::settleLayouts();
        std::vector<QWidget *> widgets;
        // The ids come from the database and the widgets from the table. A stored row without a
        // copy button is left out, so the count falls short and the test fails.
        for (const SolarStringMeasurement &m : db().stores().solar().getSolarStringMeasurements(id))
            if (QToolButton *copy = table->copyButton(*m.id()))
                widgets.push_back(copy->parentWidget());
        return size_t(uitest::rowsSeenWhole(widgets, table->addButton()));
    };
    // After the n-th click exactly n rows must be fully in view, so a table that fails to grow
    // with its rows is caught at the first row that does not fit.
    for (size_t i = 1; i <= 3; ++i) {
        QTest::mouseClick(table->addButton(), Qt::LeftButton);
        EXPECT_EQ(rowsSeen(), i);
    }
    EXPECT_FALSE(table->emptyLabel()->isVisible());
    EXPECT_TRUE(table->header()->isVisible());
    const std::vector<qint64> made = ids();
    ASSERT_EQ(made.size(), 3u);

    // Two fields of one row typed one after the other: both stay.
    type(table->rowFields(made[0])->fields[0]->lineEdit(), "  Streng 1 ");
    type(table->rowFields(made[0])->fields[4]->lineEdit(), "420");
    type(table->rowFields(made[1])->fields[6]->lineEdit(), ">200");
    // The name is stored with its outer blanks, as typed. The readback also shows which position
    // is which column: 0 is strang, 4 is uoc and 6 is riso.
    const auto storedRows = db().stores().solar().getSolarStringMeasurements(id);
    EXPECT_EQ(storedRows[0].strang(), "  Streng 1 ");
    EXPECT_EQ(storedRows[0].uoc(), "420");
    EXPECT_EQ(storedRows[1].riso(), ">200");

    // A copy stands under its source now, last after reopening.
    QTest::mouseClick(table->copyButton(made[0]), Qt::LeftButton);
    // The table now reads first row, copy, second row, third row. The copy has a new id of its own
    // at index 1, and the old second row has moved to index 2.
    const std::vector<qint64> withCopy = ids();
    ASSERT_EQ(withCopy.size(), 4u);
    EXPECT_EQ(rowsSeen(), 4u);
    pagetest::screenshotOfEnd(f.root.get(), f.root.get(), "solar_strings_rows_added");
    EXPECT_EQ(withCopy[0], made[0]);
    EXPECT_EQ(withCopy[2], made[1]);
    EXPECT_EQ(table->rowFields(withCopy[1])->fields[0]->text(), "  Streng 1 ");
    EXPECT_EQ(table->rowFields(withCopy[1])->fields[4]->text(), "420");
    f.close();
    view = f.open(id)->view();
    table = view->stringTable();
    // The position under the source is not kept: reading the rows again puts the copy behind the
    // three older ones.
    EXPECT_EQ(ids(), (std::vector<qint64>{made[0], made[1], made[2], withCopy[1]}));

    // Delete asks with the trimmed name in quotes, or the general question.
    struct DeleteCase
    {
        qint64 row;
        QString question;
    };
    // The first row was named "  Streng 1 " and is asked about by its trimmed name. The third
    // never got a name, so its question mentions none.
    const std::vector<DeleteCase> deletes = {
        {made[0], "Weet je zeker dat je strengmeting \"Streng 1\" definitief wilt verwijderen?"},
        {made[2], "Weet je zeker dat je deze strengmeting definitief wilt verwijderen?"},
    };
    for (const DeleteCase &c : deletes) {
        QString asked;
        confirmNext(&asked);
        QTest::mouseClick(table->deleteButton(c.row), Qt::LeftButton);
        // The question is compared directly after the click, without waiting: the dialog is shown
        // and answered before mouseClick returns.
        EXPECT_EQ(asked, c.question);
    }
    // "Annuleren" keeps the row.
    uitest::whenShown<ConfirmDialog>([](ConfirmDialog *d) { d->cancelButton()->click(); });
    QTest::mouseClick(table->deleteButton(made[1]), Qt::LeftButton);
    EXPECT_EQ(ids(), (std::vector<qint64>{made[1], withCopy[1]}));
    // Table and database are compared separately, so a row that left only one of the two would be
    // noticed.
    std::vector<qint64> storedIds;
    for (const SolarStringMeasurement &m : db().stores().solar().getSolarStringMeasurements(id))
        storedIds.push_back(*m.id());
    EXPECT_EQ(storedIds, (std::vector<qint64>{made[1], withCopy[1]}));
    EXPECT_EQ(rowsSeen(), 2u);
}

TEST(SolarInverterDetailViewTest, RemovingAPhotoKeepsAFileThatACopyStillNames)
{
    Fixture f;
    const QString shared = f.photo("photos/0/gedeeld.png");
    const QString own = f.photo("photos/0/eigen.png");
    const QString outside = f.photo("elders/buiten.png");
    // Two inverters name the same photo file, as happens after copying one. The type plate photos
    // differ: one lies in the photos folder, the other outside it.
    const qint64 source = f.addInverter({.photoPath = shared, .typePlaatjePath = own});
    const qint64 copy = f.addInverter({.photoPath = shared, .typePlaatjePath = outside});

    struct Case
    {
        qint64 inverter;
        bool typePlaatje;
        QString path;
        bool fileStays;
    };
    // The order of the cases matters. Removing the shared photo from the source leaves the copy as
    // its last user, so the file stays; removing it from the copy then deletes the file. Swapped,
    // both expectations would be wrong.
    const std::vector<Case> cases = {
        {source, false, shared, true}, // the copy still names it
        {copy, false, shared, false},  // now nobody does
        {source, true, own, false},
        {copy, true, outside, true}, // not one of the application's own files
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        std::vector<SolarInverter> saved;
        auto *view =
            new SolarInverterDetailView(c.inverter, f.inspectionId, menutest::services(),
                                        {.onSaved = [&](const SolarInverter &i) { saved.push_back(i); }});
        // The view stands alone here, so the test gives it a size and shows it; the remove button
        // has to be visible to be clicked with the mouse.
        view->resize(900, 1400);
        view->show();
        ASSERT_TRUE(uitest::waitUntil([&] { return !view->isLoading(); }));
        PhotoContainer *slot = c.typePlaatje ? view->typePlaatjeSlot() : view->photoSlot();
        ASSERT_TRUE(slot->isFilled());
        ASSERT_TRUE(slot->removeButton()->isVisible());
        QString asked;
        confirmNext(&asked);
        QTest::mouseClick(slot->removeButton(), Qt::LeftButton);
        EXPECT_EQ(asked, "Weet je zeker dat je deze foto wilt verwijderen?");
        const SolarInverter after = f.stored(c.inverter);
        // The path must be gone from the row in every case, even where the file itself stays on
        // disk.
        EXPECT_EQ(c.typePlaatje ? after.typePlaatjePath() : after.photoPath(), std::nullopt);
        EXPECT_EQ(QFile::exists(c.path), c.fileStays);
        EXPECT_FALSE(slot->isFilled());
        // back() on an empty vector is undefined, so the test stops here when no save was
        // reported. The last reported inverter must already be without the path.
        ASSERT_FALSE(saved.empty());
        EXPECT_EQ(c.typePlaatje ? saved.back().typePlaatjePath() : saved.back().photoPath(), std::nullopt);
        delete view;
    }
}

TEST(SolarInverterDetailViewTest, Screenshots)
{
    for (const QString language : {"nl", "en"}) {
        Fixture f;
        // The language is set before the page is built, so its texts are made in that language.
        // The fixture's destructor sets Dutch again at the end of each round.
        AppLocalizations::setCurrentLanguage(language);
        f.standard("location", "Kelder");
        const qint64 id = f.addInverter({.location = "Dak",
                                         .inverterName = "WR-1",
                                         .inverterBrand = "SMA",
                                         .inverterType = "Sunny Boy 5.0",
                                         .inverterIp = "IP65",
                                         .inverterIsolationClass = "II",
                                         .inverterMaxVdc = "600",
                                         .panelBrand = "JA Solar",
                                         .cableType = "YMvK"});
        // As in the note test, the old protection text goes in through the column map. The filled
        // cable type belongs to the other group and does not hide this part of the note.
        RowMap row = f.stored(id).toMap();
        row.insert("protection", "C 16 A");
        db().stores().solar().updateSolarInverter(SolarInverter::fromMap(row));
        for (int i = 1; i <= 2; ++i)
            db().stores().solar().insertSolarStringMeasurement(SolarStringMeasurement(id).copyWith(
                {.strang = QString("S%1").arg(i), .panelCount = "12", .uoc = "420", .riso = ">200"}));
        SolarInverterDetailPage *page = f.open(id);
        EXPECT_FALSE(page->view()->cableFields()->freeTextNote()->text().isEmpty());
        pagetest::screenshot(f.root.get(), "solar_inverter_" + language);
        pagetest::screenshotOfEnd(f.root.get(), page, "solar_inverter_end_" + language);
        if (language == "en") {
            // The handler is prepared here but runs at the remove click further down, when the
            // dialog opens.
            uitest::whenShown<ConfirmDialog>([&](ConfirmDialog *d) {
                EXPECT_EQ(d->windowTitle(), "Remove photo");
                EXPECT_EQ(d->message(), "Are you sure you want to remove this photo?");
                EXPECT_EQ(d->confirmButton()->text(), "Delete");
                d->cancelButton()->click();
            });
            // The page is closed before the photo is written to the row and opened again
            // afterwards, so the editor loads the row with its photo and its remove button can be
            // used.
            f.close();
            db().stores().solar().updateSolarInverter(
                f.stored(id).copyWith({.photoPath = f.photo("photos/0/x.png")}));
            page = f.open(id);
            QTest::mouseClick(page->view()->photoSlot()->removeButton(), Qt::LeftButton);
            // Cancelling must leave the stored path in place.
            EXPECT_TRUE(f.stored(id).photoPath().has_value());
        }
    }
}
