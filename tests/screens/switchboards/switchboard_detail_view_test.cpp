/*
 * Drives the switchboard editor with clicks and keystrokes and then reads the database back, so a
 * test covers what is stored as well as what is shown. A typical test creates an inspection,
 * inserts a switchboard, opens it with openEditor, acts on the widgets under screen->page->view()
 * and reads the row through switchboardColumn or switchboardJson. Edits are stored while the page
 * is open, so many checks need no save; whole-number columns wait until the field is left or
 * Return is pressed. Tests share one database, so each makes its own inspection and clears the
 * pick lists it depends on. Pointers taken from a view end with its page and have to be fetched
 * again after reopening.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "models/defect.h"
#include "models/standard.h"
#include "screens/shared/location_row.h"
#include "screens/shared/photo_container.h"
#include "screens/switchboards/hoofdschakelaar_card.h"
#include "screens/switchboards/hoofdschakelaar_cards.h"
#include "screens/switchboards/switchboard_checklist_block.h"
#include "screens/switchboards/switchboard_checklists.h"
#include "screens/switchboards/switchboard_detail_page.h"
#include "screens/switchboards/switchboard_detail_view.h"
#include "screens/switchboards/switchboard_measurements_section.h"
#include "services/database/defects_store.h"
#include "services/database/inspections_store.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/photos/photo_service.h"
#include "services/platform/platform.h"
#include "services/platform/qt_preferences.h"
#include "support/menu_test_support.h"
#include "support/page_test_support.h"
#include "support/switchboard_test_support.h"
#include "support/ui_wait.h"
#include "widgets/autocomplete_text_field.h"
#include "widgets/checklist_item.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/location_picker_dialog.h"
#include "widgets/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>

using menutest::db;
using menutest::DialogAnswerer;
using namespace switchboardtest;

namespace {

using Screen = pagetest::PageScreen<SwitchboardDetailPage>;

// The editor page on the root window, in the given language.
std::unique_ptr<Screen> openEditor(qint64 switchboardId, qint64 inspectionId, const QString &language = "nl")
{
    // The language is set inside the factory so that it is in force before the page builds its
    // texts. It is a global setting, so a Dutch test sets it too and does not inherit English from
    // an earlier one. The arguments are captured by value.
    return std::make_unique<Screen>([=] {
        AppLocalizations::setCurrentLanguage(language);
        return new SwitchboardDetailPage(switchboardId, inspectionId, menutest::services());
    });
}

// Writes the row without the editor and returns its id. With no fields given, the row has the
// defaults of a new record, such as the "B 40 A" and "TN-S" that tests below expect.
qint64 newSwitchboard(qint64 inspectionId, SwitchboardFields fields = {})
{
    return db().stores().switchboards().insertSwitchboard(Switchboard(inspectionId, std::move(fields)));
}

// The headers in the order of the cards, which is how the tests see the numbering.
QStringList cardHeaders(SwitchboardDetailView *view)
{
    QStringList headers;
    for (HoofdschakelaarCard *card : view->mainSwitches()->cards())
        headers << card->headerLabel()->text();
    return headers;
}

// Finds the field by its shown label, so it works for the Dutch page only. The index counts from 0
// while the headers count from 1. Adding or removing cards shifts the index, so look the line up
// again afterwards instead of keeping the pointer.
QLineEdit *cardLine(SwitchboardDetailView *view, int card, const char *label)
{
    return view->mainSwitches()->cards().at(card)->field(QString::fromUtf8(label))->lineEdit();
}

// The ids in stored order. An entry without an id makes at() throw, which gtest reports as a
// failure.
std::vector<qint64> entryIds(const Json &list)
{
    std::vector<qint64> ids;
    for (const Json &entry : list)
        ids.push_back(entry.at("id").get<qint64>());
    return ids;
}

// Meant for a DialogAnswerer. A dialog of another type fails the assertion, and no button is
// clicked.
void answerConfirm(QDialog *dialog, bool yes)
{
    auto *confirm = qobject_cast<ConfirmDialog *>(dialog);
    ASSERT_NE(confirm, nullptr);
    (yes ? confirm->confirmButton() : confirm->cancelButton())->click();
}

} // namespace

// Ids and card numbers are two separate things: ids are stored and stay with their entry, numbers
// follow the position on screen.
TEST(SwitchboardDetailViewTest, NewSwitchboardGetsOneConvertedCardAndIdsGoOnAfterTheLargest)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    const qint64 id = newSwitchboard(inspection);
    auto screen = openEditor(id, inspection);
    SwitchboardDetailView *view = screen->page->view();

    // "B 40 A" of a new record is something: one card, numbered 1.
    ASSERT_EQ(view->mainSwitches()->cards().size(), 1);
    EXPECT_EQ(cardHeaders(view), QStringList({"Hoofdschakelaar 1"}));
    EXPECT_EQ(cardLine(view, 0, "Voorbeveiliging")->text(), "B 40 A");
    // The other fields stay empty, so the pre-protection is the single value a new record brings
    // into its card.
    for (const char *label : {"Leiding type", "Doorsnede (mm²)", "Aders", "Lengte (m)", "Hoofdschakelaar (A)",
                              "Aantal Polen", "Karakteristiek"})
        EXPECT_EQ(cardLine(view, 0, label)->text(), "") << label;
    QTest::mouseClick(view->mainSwitches()->addEntryButton(), Qt::LeftButton);
    // Adding stores at once, without a save, and writes the converted card along with the new one:
    // ids 1 and 2.
    EXPECT_EQ(entryIds(switchboardJson(id, "hoofdschakelaars_json")), (std::vector<qint64>{1, 2}));
    screen->close();

    // Stored ids 3 and 7: the next is 8; cards are numbered by position.
    SwitchboardFields fields;
    HoofdschakelaarEntry::Fields three;
    three.id = 3;
    three.leidingType = "XGB";
    HoofdschakelaarEntry::Fields seven;
    seven.id = 7;
    seven.leidingType = "VVG";
    fields.hoofdschakelaars = {HoofdschakelaarEntry(three), HoofdschakelaarEntry(seven)};
    const qint64 other = newSwitchboard(inspection, fields);
    // The assignment builds the new screen before it destroys the old one, which is why the old
    // one was closed first. view still points into the old page and is fetched anew.
    screen = openEditor(other, inspection);
    view = screen->page->view();
    EXPECT_EQ(cardHeaders(view), QStringList({"Hoofdschakelaar 1", "Hoofdschakelaar 2"}));
    QTest::mouseClick(view->mainSwitches()->addEntryButton(), Qt::LeftButton);
    EXPECT_EQ(entryIds(switchboardJson(other, "hoofdschakelaars_json")), (std::vector<qint64>{3, 7, 8}));
    // Typed in lower case; the field turns the first letter into a capital, so "Nyy" is what is
    // shown and stored.
    QTest::keyClicks(cardLine(view, 2, "Leiding type"), "nyy");

    // Removing the first of three: the others are 1 and 2 and keep their texts.
    QTest::mouseClick(view->mainSwitches()->cards().at(0)->removeButton(), Qt::LeftButton);
    EXPECT_EQ(cardHeaders(view), QStringList({"Hoofdschakelaar 1", "Hoofdschakelaar 2"}));
    EXPECT_EQ(cardLine(view, 0, "Leiding type")->text(), "VVG");
    EXPECT_EQ(cardLine(view, 1, "Leiding type")->text(), "Nyy");
    const Json stored = switchboardJson(other, "hoofdschakelaars_json");
    // The cards were renumbered to 1 and 2, but the entries keep ids 7 and 8.
    EXPECT_EQ(entryIds(stored), (std::vector<qint64>{7, 8}));
    EXPECT_EQ(stored.at(1).at("leiding_type"), "Nyy");
    // An entry is written with its full set of ten keys, though little more than the cable type
    // was filled in.
    EXPECT_EQ(stored.at(1).size(), 10u);
}

TEST(SwitchboardDetailViewTest, CrossSectionReachesTheSingleColumnOnlyAsAWholeNumber)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    // A row with values in the single columns and no list of entries. The editor has to convert
    // it.
    SwitchboardFields legacy;
    legacy.cableType = "VVG";
    legacy.cableCrossSection = 10;
    legacy.mainSwitchCurrent = 63;
    legacy.protection = "C 40 A";
    const qint64 id = newSwitchboard(inspection, legacy);
    // Inserting converts nothing; the list stays empty until the editor has had the row.
    EXPECT_EQ(switchboardJson(id, "hoofdschakelaars_json").size(), 0u);

    // Opening and closing alone stores the converted entry.
    auto screen = openEditor(id, inspection);
    SwitchboardDetailView *view = screen->page->view();
    EXPECT_EQ(cardLine(view, 0, "Leiding type")->text(), "VVG");
    EXPECT_EQ(cardLine(view, 0, "Doorsnede (mm²)")->text(), "10");
    EXPECT_EQ(cardLine(view, 0, "Hoofdschakelaar (A)")->text(), "63");
    EXPECT_EQ(cardLine(view, 0, "Voorbeveiliging")->text(), "C 40 A");
    // The number of poles was not set in the row, and the conversion leaves it empty instead of
    // making up a value.
    EXPECT_EQ(cardLine(view, 0, "Aantal Polen")->text(), "");
    // The converted entry took id 1, so the next one gets 2.
    EXPECT_EQ(view->mainSwitches()->nextEntryId(), 2);
    screen->close();
    Json stored = switchboardJson(id, "hoofdschakelaars_json");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.at(0).at("id"), 1);
    EXPECT_EQ(stored.at(0).at("leiding_type"), "VVG");
    // The entry keeps the cross section as text, whereas the column holds a whole number. That is
    // why "2,5" can live in the entry but not in the column.
    EXPECT_EQ(stored.at(0).at("leiding_doorsnede"), "10");
    EXPECT_EQ(stored.at(0).at("voorbeveiliging"), "C 40 A");

    // "16" stores 16 once the field is done with; "2,5" leaves 16 while the entry keeps the text
    // as typed.
    screen = openEditor(id, inspection);
    view = screen->page->view();
    replaceAtOnce(cardLine(view, 0, "Doorsnede (mm²)"), "16");
    // Return settles the field. Until then the column would still hold the 10 from the row.
    QTest::keyClick(cardLine(view, 0, "Doorsnede (mm²)"), Qt::Key_Return);
    EXPECT_EQ(switchboardColumn(id, "cable_cross_section"), "16");
    replaceAtOnce(cardLine(view, 0, "Doorsnede (mm²)"), "2,5");
    QTest::keyClick(cardLine(view, 0, "Doorsnede (mm²)"), Qt::Key_Return);
    EXPECT_EQ(switchboardColumn(id, "cable_cross_section"), "16");
    EXPECT_EQ(switchboardJson(id, "hoofdschakelaars_json").at(0).at("leiding_doorsnede"), "2,5");

    // Removing every entry leaves the single columns; the next opening converts them again.
    QTest::mouseClick(view->mainSwitches()->cards().at(0)->removeButton(), Qt::LeftButton);
    // The list is stored as an empty array, which the next opening treats like a row that was
    // never converted.
    EXPECT_EQ(switchboardJson(id, "hoofdschakelaars_json"), Json::array());
    EXPECT_EQ(switchboardColumn(id, "cable_type"), "VVG");
    EXPECT_EQ(switchboardColumn(id, "main_switch_current"), "63");
    screen->close();
    screen = openEditor(id, inspection);
    EXPECT_EQ(screen->page->view()->mainSwitches()->cards().size(), 1);
    // The new entry is built from the column, so it shows 16. The "2,5" existed only in the entry
    // that was removed.
    EXPECT_EQ(cardLine(screen->page->view(), 0, "Doorsnede (mm²)")->text(), "16");
}

// Covers the buttons that answer a whole list at once, then answers to single items, then a row
// without any stored list.
TEST(SwitchboardDetailViewTest, ChecklistAnswersAndSetAllStoreExactlyTheirItems)
{
    struct Case
    {
        bool nl;
        const char *header;
        // Index of the button in the header: 0 for "Ja", 1 for "Nee", 2 for "N.v.t.".
        int button;
        // The word that is stored. It is Dutch for the English page too.
        const char *answer;
    };
    const std::vector<Case> cases = {
        {true, "visual", 1, "Nee"},
        {false, "visual", 1, "Nee"},
        {false, "measurements", 0, "Ja"},
        {true, "measurements", 2, "N.v.t."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.header) + (c.nl ? " nl" : " en"));
        const qint64 inspection = db().stores().inspections().createInspection();
        SwitchboardFields fields;
        // "Oud item" is not on the checklist. Setting all items has to drop it, which the size
        // check below would notice.
        fields.visualInspection = {{"Verdeler toegankelijk", "Ja"}, {"Oud item", "Nee"}};
        fields.measurements = {{"Isolatieweerstand", "ja"}};
        const qint64 id = newSwitchboard(inspection, fields);
        auto screen = openEditor(id, inspection, c.nl ? "nl" : "en");
        SwitchboardDetailView *view = screen->page->view();
        if (!c.nl) {
            // The button says "No" in English, yet the stored answer checked below is "Nee": the
            // translation is for display alone.
            EXPECT_EQ(view->checklistsBlock()->visualHeader()->button(1)->text(), "No");
        }
        const bool visual = QByteArray(c.header) == "visual";
        ChecklistHeader *header =
            visual ? view->checklistsBlock()->visualHeader() : view->checklistsBlock()->measurementsHeader();
        QTest::mouseClick(header->button(c.button), Qt::LeftButton);
        const Json stored = switchboardJson(id, visual ? "visual_inspection_json" : "measurements_json");
        const QStringList &items =
            visual ? Switchboard::visualInspectionItems() : Switchboard::measurementItems();
        // Stops the test on a different count, which keeps items[i] in range in the loop.
        ASSERT_EQ(stored.size(), std::size_t(items.size()));
        int i = 0;
        // Keys are compared by position as well as by name, so the stored object has to keep the
        // order of the item list.
        for (auto it = stored.begin(); it != stored.end(); ++it, ++i) {
            EXPECT_EQ(QString::fromStdString(it.key()), items[i]);
            EXPECT_EQ(it.value(), c.answer);
        }
        // The marked choice is also the Dutch word, not the label on the button, since the English
        // cases compare with the same answer.
        for (ChecklistItem *item :
             visual ? view->checklistsBlock()->visualItems() : view->checklistsBlock()->measurementItems())
            EXPECT_EQ(item->markedChoice(), c.answer);
    }
    // A lacking item shows "N.v.t." and is appended when answered; an unknown answer marks nothing.
    const qint64 inspection = db().stores().inspections().createInspection();
    SwitchboardFields fields;
    // The lower-case "ja" is no known answer, so item 1 marks nothing. Item 3 is not stored at all
    // and shows "N.v.t.".
    fields.measurements = {{"Isolatieweerstand", "ja"}, {"Aardlekbeveiliging", "Nee"}};
    const qint64 id = newSwitchboard(inspection, fields);
    auto screen = openEditor(id, inspection);
    SwitchboardDetailView *view = screen->page->view();
    EXPECT_EQ(view->checklistsBlock()->measurementItems().at(1)->markedChoice(), "");
    EXPECT_EQ(view->checklistsBlock()->measurementItems().at(3)->markedChoice(), "N.v.t.");
    view->checklistsBlock()->measurementItems().at(3)->choiceButton("Ja")->click();
    const Json stored = switchboardJson(id, "measurements_json");
    // Answering one item adds that item at the end and touches nothing else: the unknown "ja" is
    // kept as it is, and other missing items are not filled in with the "N.v.t." they show.
    EXPECT_EQ(jsonEncode(stored),
              R"({"Isolatieweerstand":"ja","Aardlekbeveiliging":"Nee","Thermografie":"Ja"})");
    screen->close();

    // A row from before the checklists (no visual_inspection_json) shows every item at "N.v.t.".
    const qint64 old = newSwitchboard(inspection);
    {
        // A second connection sets the column to null straight in the database file. It is closed
        // again before the editor opens the row.
        sqlite3 *handle = nullptr;
        sqlite3_open(AppPaths::databasePath().toUtf8().constData(), &handle);
        sqlite3_exec(handle,
                     QStringLiteral("UPDATE switchboards SET visual_inspection_json = NULL WHERE id = %1")
                         .arg(old)
                         .toUtf8()
                         .constData(),
                     nullptr, nullptr, nullptr);
        sqlite3_close(handle);
    }
    screen = openEditor(old, inspection);
    // Asserted first, as the loop below would pass without checking anything on an empty list.
    ASSERT_EQ(screen->page->view()->checklistsBlock()->visualItems().size(), 13);
    for (ChecklistItem *item : screen->page->view()->checklistsBlock()->visualItems())
        EXPECT_EQ(item->markedChoice(), "N.v.t.");
}

// The section opens by itself when something is stored. Empty texts do not count as something; a
// chosen unit does.
TEST(SwitchboardDetailViewTest, ElectricalTableStoresCellAndUnitKeysAndOpensWhenAValueIsStored)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    const qint64 id = newSwitchboard(inspection);
    auto screen = openEditor(id, inspection);
    SwitchboardDetailView *view = screen->page->view();
    EXPECT_FALSE(view->electricalOpen());
    // While the section is closed there is no table at all, so electricalTable() has to be asked
    // again after each opening.
    EXPECT_EQ(view->electricalTable(), nullptr);
    QTest::mouseClick(view->electricalHeading(), Qt::LeftButton);
    ElectricalMeasurementsTable *table = view->electricalTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellCount(), 38);
    EXPECT_EQ(table->zcirUnitBox()->currentText(), "Ω");
    EXPECT_EQ(table->ikUnitBox()->currentText(), "kA");
    EXPECT_EQ(table->zcirUnitBox()->count(), 3);

    // Only the first column of "I (A)" and the four "Pe" columns of "Riso (MΩ)" take input.
    for (const QString &column : SwitchboardChecklists::columnKeys()) {
        // A key is the row name plus the column key, as in "i_l1" or "riso_n_pe". For a place
        // without input cell() returns null, which is what these two checks use.
        EXPECT_EQ(table->cell("i_" + column) != nullptr, column == "l1") << column.toStdString();
        EXPECT_EQ(table->cell("riso_" + column) != nullptr, column.endsWith("_pe")) << column.toStdString();
    }

    QTest::keyClicks(table->cell("zcir_l1_n"), "0,35");
    QTest::keyClicks(table->cell("riso_n_pe"), "200");
    QTest::keyClicks(table->cell("i_l1"), "16");
    Json stored = switchboardJson(id, "electrical_measurements_json");
    // Keys appear in the order in which the cells were filled, not in table order. Cells that were
    // not touched are absent, and the text is kept as typed, comma included.
    EXPECT_EQ(jsonEncode(stored), R"({"zcir_l1_n":"0,35","riso_n_pe":"200","i_l1":"16"})");
    clearLine(table->cell("zcir_l1_n"));
    clearLine(table->cell("riso_n_pe"));
    clearLine(table->cell("i_l1"));
    stored = switchboardJson(id, "electrical_measurements_json");
    // Emptying a cell keeps its key with an empty text. The next opening has to see through these
    // and stay closed.
    EXPECT_EQ(jsonEncode(stored), R"({"zcir_l1_n":"","riso_n_pe":"","i_l1":""})");
    screen->close();

    // Only empty texts stored: closed at the next opening.
    screen = openEditor(id, inspection);
    view = screen->page->view();
    EXPECT_FALSE(view->electricalOpen());
    QTest::mouseClick(view->electricalHeading(), Qt::LeftButton);
    table = view->electricalTable();
    QComboBox *units = table->zcirUnitBox();
    units->setCurrentIndex(units->findText("mΩ"));
    // Setting the index in code does not send activated, so it is sent by hand, as a user's choice
    // would.
    emit units->activated(units->currentIndex());
    EXPECT_EQ(switchboardJson(id, "electrical_measurements_json").at("zcir_unit"), "mΩ");
    // The other unit box shows "kA" without that being stored; a unit is written once it is
    // chosen.
    EXPECT_FALSE(switchboardJson(id, "electrical_measurements_json").contains("ik_unit"));
    QTest::mouseClick(view->electricalHeading(), Qt::LeftButton);
    // Closing the section takes the table away, so table and units are stale from here on.
    EXPECT_EQ(view->electricalTable(), nullptr);
    screen->close();

    // A unit alone counts as a stored value.
    screen = openEditor(id, inspection);
    EXPECT_TRUE(screen->page->view()->electricalOpen());
    ASSERT_NE(screen->page->view()->electricalTable(), nullptr);
    EXPECT_EQ(screen->page->view()->electricalTable()->zcirUnitBox()->currentText(), "mΩ");
}

// Uses an id that no row is expected to have. The page then removes itself, while a view on its
// own tells its owner through onNotFound.
TEST(SwitchboardDetailViewTest, AMissingSwitchboardClosesThePageOrAsksTheOwner)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    auto root = menutest::makeRoot();
    const int depth = root->navigator()->depth();
    root->navigator()->push(new SwitchboardDetailPage(987654, inspection, menutest::services()));
    // The page is still there right after the push, because the row is looked up later. That is
    // why its going away is waited for.
    ASSERT_EQ(root->navigator()->depth(), depth + 1);
    EXPECT_TRUE(uitest::waitUntil([&] { return root->navigator()->depth() == depth; }));

    bool asked = false;
    SwitchboardDetailView::Callbacks callbacks;
    // The flag is declared before the view, so the reference stays valid for as long as the view
    // can call back.
    callbacks.onNotFound = [&] { asked = true; };
    SwitchboardDetailView view(987654, inspection, menutest::services(), callbacks);
    view.show();
    EXPECT_TRUE(uitest::waitUntil([&] { return asked; }));
    // The view stays in its loading state, so no empty form is offered for a row that does not
    // exist.
    EXPECT_TRUE(view.isLoading());
}

TEST(SwitchboardDetailViewTest, ALocationPickStoresAtOnceAndItsButtonWaitsForValues)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    // Both lists are emptied first so that their contents are known: two values for the first row
    // and none for the third, whose pick button is therefore disabled.
    db().stores().standards().deleteAllStandards("location");
    db().stores().standards().deleteAllStandards("location_b");
    db().stores().standards().insertStandard(Standard(std::nullopt, "location", "Kelder", "Kelder"));
    db().stores().standards().insertStandard(Standard(std::nullopt, "location", "Zolder", "Zolder"));
    const qint64 id = newSwitchboard(inspection);
    auto screen = openEditor(id, inspection);
    SwitchboardDetailView *view = screen->page->view();
    EXPECT_TRUE(view->locationRow(0)->pickButton()->isEnabled());
    EXPECT_FALSE(view->locationRow(2)->pickButton()->isEnabled());

    QTest::mouseClick(view->locationRow(0)->pickButton(), Qt::LeftButton);
    // The click returns with the picker still open. It is looked for as a child of the row first
    // and then among the visible top-level windows.
    auto *dialog = view->locationRow(0)->findChild<LocationPickerDialog *>();
    if (!dialog)
        dialog = uitest::visibleTopLevel<LocationPickerDialog>();
    ASSERT_NE(dialog, nullptr);
    QListWidget *list = dialog->resultList();
    // Item 1 is "Zolder", after "Kelder". A list view takes mouse events on its viewport, and
    // visualItemRect gives the position in viewport coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(view->locationRow(0)->text(), "Zolder");
    // Read right after the pick: no save, no Return and no change of focus is needed.
    EXPECT_EQ(switchboardColumn(id, "location"), "Zolder");
}

TEST(SwitchboardDetailViewTest, RemovingAPhotoAsksClearsItsPathAndDeletesOnlyOurOwnFile)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    // The folder belongs to the inspection. Whether a file lies inside it decides whether removing
    // the photo also deletes the file.
    const QString photos = PhotoService::instance().getPhotosDir(inspection);
    const QString own1 = QDir(photos).filePath("een.jpg");
    const QString own2 = QDir(photos).filePath("twee.jpg");
    QTemporaryDir elsewhere;
    const QString foreign = elsewhere.filePath("vakantie.jpg");
    for (const QString &path : {own1, own2, foreign}) {
        // Real images are written, since the photo frame has to load the file before it counts as
        // filled.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(path, "JPEG"));
    }
    SwitchboardFields fields;
    fields.photo1Path = own1;
    fields.photo2Path = own2;
    const qint64 id = newSwitchboard(inspection, fields);
    auto screen = openEditor(id, inspection);
    SwitchboardDetailView *view = screen->page->view();
    ASSERT_TRUE(view->photo(1)->isFilled());

    {
        // The answerer is set up before the click, because the question has been answered by the
        // time the click returns. Cancelling has to leave both the path and the file alone.
        DialogAnswerer cancel([](QDialog *d) { answerConfirm(d, false); });
        QTest::mouseClick(view->photo(1)->removeButton(), Qt::LeftButton);
        EXPECT_TRUE(cancel.asked());
        EXPECT_EQ(cancel.title(), "Foto verwijderen");
    }
    EXPECT_EQ(switchboardColumn(id, "photo1_path"), own1);
    EXPECT_TRUE(QFile::exists(own1));
    {
        DialogAnswerer yes([](QDialog *d) { answerConfirm(d, true); });
        QTest::mouseClick(view->photo(1)->removeButton(), Qt::LeftButton);
        EXPECT_TRUE(yes.asked());
    }
    // The column becomes null, not an empty text. The second photo keeps its path and its file.
    EXPECT_EQ(switchboardColumn(id, "photo1_path"), std::nullopt);
    EXPECT_EQ(switchboardColumn(id, "photo2_path"), own2);
    EXPECT_FALSE(QFile::exists(own1));
    EXPECT_TRUE(QFile::exists(own2));
    EXPECT_FALSE(view->photo(1)->isFilled());
    screen->close();

    // A file outside the photos folder (an imported row) stays on disk; a file already gone is skipped.
    SwitchboardFields imported;
    imported.photo1Path = foreign;
    // This file is never written, so the row points at something that is not there.
    imported.photo2Path = QDir(photos).filePath("weg.jpg");
    const qint64 other = newSwitchboard(inspection, imported);
    screen = openEditor(other, inspection);
    view = screen->page->view();
    {
        DialogAnswerer yes([](QDialog *d) { answerConfirm(d, true); });
        QTest::mouseClick(view->photo(1)->removeButton(), Qt::LeftButton);
        EXPECT_TRUE(yes.asked());
    }
    EXPECT_EQ(switchboardColumn(other, "photo1_path"), std::nullopt);
    EXPECT_TRUE(QFile::exists(foreign));
    {
        DialogAnswerer yes([](QDialog *d) { answerConfirm(d, true); });
        // Called directly and not through a button, and the question is still asked. With no file
        // to delete, the path has to be cleared all the same.
        view->_removePhoto(2);
        EXPECT_TRUE(yes.asked());
    }
    EXPECT_EQ(switchboardColumn(other, "photo2_path"), std::nullopt);
}

TEST(SwitchboardDetailViewTest, PickListsKeepTheirDefaultsAndAnUnknownSystemShowsEmpty)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    // An emptied list falls back on the built-in cable types, which is the list expected below.
    // The system list does have values of its own, so no defaults are mixed into it.
    db().stores().standards().deleteAllStandards("cable_type");
    db().stores().standards().deleteAllStandards("system");
    db().stores().standards().insertStandard(Standard(std::nullopt, "system", "TT", "TT"));
    db().stores().standards().insertStandard(Standard(std::nullopt, "system", "IT", "IT"));
    const qint64 id = newSwitchboard(inspection);
    auto screen = openEditor(id, inspection);
    SwitchboardDetailView *view = screen->page->view();
    EXPECT_EQ(view->pickList("cable_type"),
              QStringList({"NYY", "NAYY", "VVG", "VVGF", "XGB", "AXGB", "FG7", "H07V-U", "H07V-R"}));
    // The entries come out sorted: TT was inserted first, yet IT leads.
    EXPECT_EQ(view->systemDropdown()->entries(), QStringList({"IT", "TT"}));
    // The row holds "TN-S", which is not among the entries, so the dropdown shows no choice.
    EXPECT_EQ(view->systemDropdown()->currentChoice(), std::nullopt);
    EXPECT_EQ(view->beschermingsklasseDropdown()->currentChoice(), std::nullopt);
    QTest::keyClicks(view->nameField()->lineEdit(), "V1");
    // Editing the name stores the row, and the empty dropdown must not wipe the system on the way:
    // "TN-S" is still there.
    EXPECT_EQ(switchboardColumn(id, "system"), "TN-S");
    EXPECT_EQ(switchboardColumn(id, "name"), "V1");
}

TEST(SwitchboardDetailViewTest, HidingTheChecklistsIsRememberedAcrossARestart)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    const qint64 id = newSwitchboard(inspection);
    auto screen = openEditor(id, inspection);
    SwitchboardDetailView *view = screen->page->view();
    // The block shows up once the row is loaded, so it is waited for before the eye button is
    // used.
    ASSERT_TRUE(uitest::waitUntil([&] { return view->checklistsBlock()->isVisible(); }));
    EXPECT_EQ(view->checklistEyeButton()->toolTip(), "Lijst verbergen op scherm");
    QTest::mouseClick(view->checklistEyeButton(), Qt::LeftButton);
    EXPECT_FALSE(view->checklistsBlock()->isVisible());
    EXPECT_EQ(view->checklistEyeButton()->toolTip(), "Lijst tonen op scherm");
    // Answers are still stored while hidden, and the report flag is its own.
    view->checklistsBlock()->visualItems().at(0)->choiceButton("Ja")->click();
    view->includeInPdfSwitch()->click();
    // Hiding on screen is a preference, while the report flag is a column of this switchboard.
    // Switching one does not switch the other.
    EXPECT_EQ(switchboardColumn(id, "include_checklist_in_pdf"), "0");
    screen->close();
    // Lets pending work from the closed page run before the preferences object is replaced.
    QCoreApplication::processEvents();

    // A new preferences store reads the file again, as a new run does.
    Platform::setPreferences(std::make_unique<QtPreferences>());
    EXPECT_EQ(Platform::preferences().getBool(SwitchboardDetailView::showChecklistKey), false);
    const qint64 other = newSwitchboard(db().stores().inspections().createInspection());
    screen = openEditor(other, inspection);
    QCoreApplication::processEvents();
    // A different switchboard starts hidden too, so the choice holds for the editor as a whole and
    // not for one row.
    EXPECT_FALSE(screen->page->view()->checklistShown());
    EXPECT_FALSE(screen->page->view()->checklistsBlock()->isVisible());
    // Confirms that the answer given while the list was hidden reached the first switchboard.
    EXPECT_EQ(switchboardJson(id, "visual_inspection_json").at("Verdeler eenduidig herkenbaar"), "Ja");
}

TEST(SwitchboardDetailViewTest, CreatingADefectStoresFirstAndOpensTheNewDefect)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    SwitchboardFields fields;
    fields.location = "Hal";
    fields.locationA = "Kast 2";
    fields.installationComponent = "Verdeler";
    const qint64 id = newSwitchboard(inspection, fields);
    // A defect that exists already, so the new one has to be told apart from it.
    db().stores().defects().insertDefect(Defect(inspection));
    auto screen = openEditor(id, inspection);
    SwitchboardDetailView *view = screen->page->view();
    const int depth = screen->navigator()->depth();
    // Neither this field nor the location below is settled with Return or Tab. The button has to
    // store them first, or the defect would be made from the old values.
    QTest::keyClicks(view->nameField()->lineEdit(), "hV-1");
    QTest::keyClicks(view->locationRow(2)->textField()->lineEdit(), "rek");
    QTest::mouseClick(view->createDefectButton(), Qt::LeftButton);
    EXPECT_EQ(screen->navigator()->depth(), depth + 1);
    EXPECT_NE(screen->navigator()->topPage(), screen->page);

    const std::vector<Defect> defects = db().stores().defects().getDefects(inspection);
    ASSERT_EQ(defects.size(), 2u);
    // Looked up by its name code, so the order in which defects are returned does not matter. The
    // code is the switchboard's name with its first letter made a capital: "hV-1" gives "HV-1".
    const auto made =
        std::find_if(defects.begin(), defects.end(), [](const Defect &d) { return d.naamCode() == "HV-1"; });
    ASSERT_NE(made, defects.end());
    // A new defect starts with classification "Ge". The component and the three locations are
    // copied from the switchboard, while the description stays empty and no number is given yet.
    EXPECT_EQ(made->classification(), "Ge");
    EXPECT_EQ(made->location(), "Hal");
    EXPECT_EQ(made->locationA(), "Kast 2");
    EXPECT_EQ(made->locationB(), "Rek");
    EXPECT_EQ(made->installationComponent(), "Verdeler");
    EXPECT_EQ(made->sortOrder(), 0);
    EXPECT_EQ(made->description(), "");
    EXPECT_EQ(made->defectNumber(), std::nullopt);
    EXPECT_EQ(switchboardColumn(id, "name"), "HV-1");
}

TEST(SwitchboardDetailViewTest, ShortCircuitCurrentStoresWholeNumbersAndAnEmptiedFieldStoresNull)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    SwitchboardFields fields;
    fields.shortCircuitCurrent = 500;
    const qint64 id = newSwitchboard(inspection, fields);
    auto screen = openEditor(id, inspection);
    QLineEdit *edit = screen->page->view()->shortCircuitField()->lineEdit();
    EXPECT_EQ(edit->text(), "500");
    struct Case
    {
        const char *typed;
        std::optional<QString> stored;
    };
    // The cases run in order on one row. After "630" the next three texts are no whole numbers and
    // leave 630 in place. An empty field stores null, and "400" shows that a number is accepted
    // again after that.
    const std::vector<Case> cases = {
        {"630", "630"}, {"63.5", "630"}, {"1,2", "630"}, {"abc", "630"}, {"", std::nullopt}, {"400", "400"},
    };
    for (const Case &c : cases) {
        replaceAtOnce(edit, QString::fromUtf8(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(switchboardColumn(id, "short_circuit_current"), c.stored) << c.typed;
    }
    // The main-switch entries never carry it into the column.
    EXPECT_EQ(switchboardJson(id, "hoofdschakelaars_json").at(0).at("kortsluitstroom"), "500");
}

TEST(SwitchboardDetailViewTest, SaveStoresConfirmsAndClosesThePage)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    const qint64 id = newSwitchboard(inspection);
    auto screen = openEditor(id, inspection);
    const int depth = screen->navigator()->depth();
    QTest::keyClicks(screen->page->view()->opmerkingField()->plainTextEdit(), "los deksel");
    QTest::mouseClick(screen->page->view()->saveButton(), Qt::LeftButton);
    // depth was taken with the page open, so one less means that it closed. The widgets of the
    // page must not be used after this.
    EXPECT_EQ(screen->navigator()->depth(), depth - 1);
    // The message hangs on the root window, not on the page, and so it outlives the page that
    // caused it.
    ASSERT_NE(SnackBar::current(screen->root.get()), nullptr);
    EXPECT_EQ(SnackBar::current(screen->root.get())->text(), "Opgeslagen");
    EXPECT_EQ(switchboardColumn(id, "opmerking"), "Los deksel");
}

// A number typed key by key reaches its whole-number column only once the user is done with the
// field: "2" of "2,5" never overwrites the stored number, while the entry stores every keystroke.
TEST(SwitchboardDetailViewTest, AHalfTypedNumberNeverOverwritesTheStoredOne)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    // Each tested column starts with a number, so a write that comes too early shows up as a
    // change.
    SwitchboardFields fields;
    fields.cableCrossSection = 16;
    fields.cableLength = 25;
    fields.mainSwitchCurrent = 63;
    fields.mainSwitchPoles = 3;
    fields.shortCircuitCurrent = 500;
    const qint64 id = newSwitchboard(inspection, fields);
    auto screen = openEditor(id, inspection);
    SwitchboardDetailView *view = screen->page->view();
    struct Case
    {
        const char *column;
        const char *stored;
        // A function, so the line edit is looked up when its case runs and not while the table is
        // built.
        std::function<QLineEdit *()> line;
        const char *entryKey; // null: the field is no part of the entry
        const char *typed;
        const char *afterwards; // the column once the field is left
    };
    // The cases share one row and one page, so order matters: the last one still expects 500
    // because "6,3" left that number alone. A text that is no whole number ends with the old
    // value, such as "12,5" with 25; "40" replaces 63.
    const std::vector<Case> cases = {
        {"cable_cross_section", "16", [&] { return cardLine(view, 0, "Doorsnede (mm²)"); },
         "leiding_doorsnede", "2,5", "16"},
        {"cable_length", "25", [&] { return cardLine(view, 0, "Lengte (m)"); }, "leiding_lengte", "12,5",
         "25"},
        {"main_switch_current", "63", [&] { return cardLine(view, 0, "Hoofdschakelaar (A)"); },
         "hoofdschakelaar", "40", "40"},
        {"main_switch_poles", "3", [&] { return cardLine(view, 0, "Aantal Polen"); }, "aantal_polen", "4",
         "4"},
        {"short_circuit_current", "500", [&] { return view->shortCircuitField()->lineEdit(); }, nullptr,
         "6,3", "500"},
        {"short_circuit_current", "500", [&] { return view->shortCircuitField()->lineEdit(); }, nullptr,
         "630", "630"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        QLineEdit *edit = c.line();
        // Emptying the field is itself an unfinished edit. The column keeps its number here,
        // whereas leaving the field empty would store null.
        clearLine(edit);
        EXPECT_EQ(switchboardColumn(id, c.column), QString::fromUtf8(c.stored));
        // For "2,5" this passes through "2", "2," and "2,5". The column reads 16 after each of
        // them, while the entry holds just what is in the field at that moment.
        for (const QChar ch : QString::fromUtf8(c.typed)) {
            QTest::keyClicks(edit, QString(ch));
            EXPECT_EQ(switchboardColumn(id, c.column), QString::fromUtf8(c.stored))
                << edit->text().toStdString();
            if (c.entryKey)
                EXPECT_EQ(switchboardJson(id, "hoofdschakelaars_json").at(0).at(c.entryKey),
                          edit->text().toStdString());
        }
        // Leaving the field with Tab, as the user goes on to the next one.
        QTest::keyClick(edit, Qt::Key_Tab);
        // Makes sure that Tab really left the field. Where the old number is expected, the next
        // check would pass without that as well.
        EXPECT_FALSE(edit->hasFocus());
        EXPECT_EQ(switchboardColumn(id, c.column), QString::fromUtf8(c.afterwards));
    }
    // Closing keeps what was settled.
    screen->close();
    EXPECT_EQ(switchboardColumn(id, "cable_cross_section"), "16");
    EXPECT_EQ(switchboardColumn(id, "main_switch_current"), "40");
    EXPECT_EQ(switchboardColumn(id, "short_circuit_current"), "630");
}
