/*
 * Drives the switchboard list page through simulated taps, drags, typing and resizes, then
 * compares what the page shows with what the database holds. A test fills the store with a new
 * inspection first, opens the page on it, and acts through helpers that turn a row number into the
 * record id shown there at that moment. The database and the current language outlive a single
 * test, so records are kept apart by inspection and openList sets the language again on opening.
 * Beside the list the editor loads after the tap returns, so tests wait for it before they type.
 * The ASSERT macros inside helpers end the helper alone: the calling test records the failure and
 * runs on.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "models/measurement.h"
#include "screens/switchboards/switchboard_detail_page.h"
#include "screens/switchboards/switchboard_detail_view.h"
#include "screens/switchboards/switchboards_list_page.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "support/card_list_ui.h"
#include "support/menu_test_support.h"
#include "support/mouse_drag.h"
#include "support/page_test_support.h"
#include "support/switchboard_test_support.h"
#include "support/ui_wait.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/floating_action_button.h"
#include "widgets/outlined_frame.h"
#include "widgets/snack_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using menutest::db;
using menutest::DialogAnswerer;
using namespace switchboardtest;

namespace {

using Screen = pagetest::PageScreen<SwitchboardsListPage>;

// The language is set inside the factory, before the page is constructed, so texts looked up
// during construction already come out in it. The lambda captures by copy and so does not depend
// on the arguments staying alive. The default "nl" is why most tests expect Dutch texts.
std::unique_ptr<Screen> openList(qint64 inspectionId, const QString &language = "nl")
{
    return std::make_unique<Screen>([=] {
        AppLocalizations::setCurrentLanguage(language);
        return new SwitchboardsListPage(inspectionId, menutest::services());
    });
}

// Resizes the window until the page's content area has the given width.
void setContentWidth(Screen &screen, int width)
{
    // The difference between window and content width is measured again in each round, because a
    // resize can change the layout around the content. With a window of 1000 and a content area of
    // 940, around is 60 and a target of 800 asks for a window of 860. Four rounds bound the loop
    // if the width never settles.
    for (int i = 0; i < 4 && screen.page->contentArea()->width() != width; ++i) {
        const int around = screen.root->width() - screen.page->contentArea()->width();
        screen.root->resize(width + around, screen.root->height());
        QCoreApplication::processEvents();
    }
    // Guards the tests at the 800 pixel boundary: being one pixel off would put the page in the
    // other layout and make later failures misleading.
    ASSERT_EQ(screen.page->contentArea()->width(), width);
}

// Returns the ids in the order of the names, so ids[i] belongs to names[i]. Sort orders count from
// 0 on every call, whatever the inspection already holds. The records go straight into the store,
// which is why tests call this before openList. An empty name is allowed and gives a card titled
// by number.
std::vector<qint64> makeSwitchboards(qint64 inspectionId, const QStringList &names)
{
    std::vector<qint64> ids;
    for (int i = 0; i < names.size(); ++i) {
        SwitchboardFields fields;
        fields.name = names[i];
        fields.sortOrder = i;
        ids.push_back(db().stores().switchboards().insertSwitchboard(Switchboard(inspectionId, fields)));
    }
    return ids;
}

// Finds the list by its object name. findChild gives null when no such child exists, so renaming
// the widget breaks the helpers built on this.
CardListView *listOf(const SwitchboardsListPage *page)
{
    return page->findChild<CardListView *>("switchboardsList");
}

// Reads the shown order at the time of the call, so after a drag or a delete the same row can give
// another id. A row outside the list, negative ones included, makes at() throw instead of reading
// past the end.
qint64 idAt(const SwitchboardsListPage *page, int row)
{
    return page->cards()->shownIds().at(std::size_t(row));
}

// The click goes to a card by id, so the row is translated first.
void tapAt(const SwitchboardsListPage *page, int row)
{
    cardlist::clickCard(listOf(page), idAt(page, row));
}

// The name is that of the action on the card, such as "deleteButton". A card without that action
// fails here, before the test looks for the effect of the click.
void clickActionAt(const SwitchboardsListPage *page, int row, const QString &name)
{
    ASSERT_TRUE(cardlist::clickAction(listOf(page), idAt(page, row), name));
}

// The titles as the cards display them, top to bottom. Together with storedOrder this tells a
// change on screen apart from a change that reached the database.
QStringList titles(const SwitchboardsListPage *page)
{
    QStringList out;
    for (const qint64 id : page->cards()->shownIds())
        out << cardlist::title(listOf(page), id);
    return out;
}

// Keeps the order in which the store returns the records and pairs each name with its sort order,
// so one comparison checks both the sequence and the numbers written.
std::vector<std::pair<QString, qint64>> storedOrder(qint64 inspectionId)
{
    std::vector<std::pair<QString, qint64>> out;
    for (const Switchboard &s : db().stores().switchboards().getSwitchboards(inspectionId))
        out.emplace_back(s.name(), s.sortOrder());
    return out;
}

// Drags a card by its handle and drops it between the cards, before the card at dropIndex.
void dragCard(SwitchboardsListPage *page, int from, int dropIndex)
{
    // The drop index counts the gaps of the list as it stands before the drag: with four cards, 0
    // is above the first and 4 is below the last.
    ASSERT_TRUE(cardlist::dragCard(listOf(page), from, dropIndex));
}

// Runs as the callback of a DialogAnswerer, while the dialog is open. If another kind of dialog
// appears, the check returns before a button is clicked, so the dialog is not answered here.
void answerConfirm(QDialog *dialog, bool yes)
{
    auto *confirm = qobject_cast<ConfirmDialog *>(dialog);
    ASSERT_NE(confirm, nullptr);
    (yes ? confirm->confirmButton() : confirm->cancelButton())->click();
}

// The view is null while no editor stands beside the list, so that is tested first. Used as a wait
// condition, it covers both the creation of the editor and the end of its loading.
bool editorLoaded(const SwitchboardsListPage *page)
{
    return page->detailView() && !page->detailView()->isLoading();
}

} // namespace

TEST(SwitchboardsListPageTest, ContentWidthOf800SplitsAnd799DoesNot)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    const auto ids = makeSwitchboards(inspection, {"V1", "V2"});
    auto screen = openList(inspection);
    // Exactly 800 must split and 799 further down must not, which pins the boundary itself and not
    // just some wide and some narrow size.
    setContentWidth(*screen, 800);
    EXPECT_TRUE(screen->page->isSplit());
    EXPECT_EQ(screen->page->cards()->listColumn()->width(), 380);
    EXPECT_TRUE(screen->page->placeholderLabel()->isVisible());
    EXPECT_EQ(screen->page->placeholderLabel()->text(), "Selecteer een verdeler om de details te bekijken.");
    EXPECT_TRUE(cardlist::actions(listOf(screen->page), idAt(screen->page, 0)).contains("chevron"));

    tapAt(screen->page, 1);
    EXPECT_EQ(screen->page->selectedId(), ids[1]);
    EXPECT_TRUE(cardlist::isTinted(listOf(screen->page), idAt(screen->page, 1)));
    ASSERT_TRUE(uitest::waitUntil([&] { return editorLoaded(screen->page); }));
    EXPECT_EQ(screen->page->detailView()->switchboardId(), ids[1]);

    // Enter on the current card selects it as a tap does.
    listOf(screen->page)->setFocus();
    listOf(screen->page)->setCurrentIndex(cardlist::indexOf(listOf(screen->page), ids[0]));
    QTest::keyClick(listOf(screen->page), Qt::Key_Return);
    EXPECT_EQ(screen->page->selectedId(), ids[0]);
    // Moves the selection back to V2, because the typing and the narrow checks below rely on
    // ids[1] being selected.
    tapAt(screen->page, 1);
    ASSERT_TRUE(uitest::waitUntil([&] { return editorLoaded(screen->page); }));

    // The name typed beside the list follows in its card without a reload.
    QTest::keyClicks(screen->page->detailView()->nameField()->lineEdit(), "-a");
    // The typed characters land behind the loaded name: "V2" plus "-a". No wait is needed, as the
    // card follows within the key events.
    EXPECT_EQ(cardlist::title(listOf(screen->page), ids[1]), "V2-a");

    setContentWidth(*screen, 799);
    EXPECT_FALSE(screen->page->isSplit());
    EXPECT_FALSE(screen->page->detailPane()->isVisible());
    // Going narrow removes the editor altogether instead of hiding it, so pointers to the old view
    // must not be kept across the resize. Widening again builds a view for the kept selection.
    EXPECT_EQ(screen->page->detailView(), nullptr);
    EXPECT_EQ(screen->page->cards()->listColumn()->width(), 799);
    EXPECT_FALSE(cardlist::isTinted(listOf(screen->page), idAt(screen->page, 1)));
    // The selection stays while narrow and shows again when wide.
    EXPECT_EQ(screen->page->selectedId(), ids[1]);
    setContentWidth(*screen, 1000);
    EXPECT_TRUE(cardlist::isTinted(listOf(screen->page), idAt(screen->page, 1)));
    ASSERT_NE(screen->page->detailView(), nullptr);

    // Narrow: a tap opens the editor page, and closing it reads the list again.
    setContentWidth(*screen, 600);
    // Depth is compared with this starting value, so the test does not depend on how many pages
    // the screen begins with.
    const int depth = screen->navigator()->depth();
    tapAt(screen->page, 0);
    ASSERT_EQ(screen->navigator()->depth(), depth + 1);
    auto *editor = qobject_cast<SwitchboardDetailPage *>(screen->navigator()->topPage());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->switchboardId(), ids[0]);
    ASSERT_TRUE(uitest::waitUntil([&] { return !editor->isLoading(); }));
    QTest::keyClicks(editor->view()->nameField()->lineEdit(), "b");
    screen->navigator()->pop();
    QCoreApplication::processEvents();
    // No save button was pressed for either name. "V1b" was typed on the editor page and "V2-a"
    // beside the list before it went narrow, and both are still there after the list has been read
    // again.
    EXPECT_EQ(titles(screen->page), QStringList({"V1b", "V2-a"}));
}

TEST(SwitchboardsListPageTest, CreatingSelectsBesideTheListOrOpensThePage)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    makeSwitchboards(inspection, {"V1", "V2"});
    auto screen = openList(inspection);
    // The screen's initial size is already wide enough to split, so no resize comes first.
    ASSERT_TRUE(screen->page->isSplit());
    EXPECT_EQ(screen->page->addButton()->text(), "Nieuwe Verdeler");
    QTest::mouseClick(screen->page->addButton(), Qt::LeftButton);
    ASSERT_EQ(screen->page->switchboards().size(), 3u);
    const Switchboard made = screen->page->switchboards().back();
    // The two existing records hold 0 and 1, so the new one is placed at the end with 2.
    EXPECT_EQ(made.sortOrder(), 2);
    EXPECT_EQ(screen->page->selectedId(), made.id());
    ASSERT_TRUE(uitest::waitUntil([&] { return editorLoaded(screen->page); }));
    EXPECT_EQ(screen->page->detailView()->switchboardId(), *made.id());
    EXPECT_EQ(made.system(), "TN-S");
    EXPECT_EQ(made.protectionClass(), "IP54");
    EXPECT_EQ(screen->page->cards()->shownIds().back(), *made.id());
    // An unnamed record is titled by its database id, not by its row: id 17 on the third row would
    // read "Verdeler #17".
    EXPECT_EQ(cardlist::title(listOf(screen->page), *made.id()),
              QStringLiteral("Verdeler #%1").arg(*made.id()));
    EXPECT_TRUE(cardlist::subtitle(listOf(screen->page), *made.id()).isEmpty());

    // The content cannot be wider than a 700 pixel window, which keeps it under the 800 needed for
    // the split.
    screen->root->resize(700, 768);
    QCoreApplication::processEvents();
    const int depth = screen->navigator()->depth();
    QTest::mouseClick(screen->page->addButton(), Qt::LeftButton);
    ASSERT_EQ(screen->navigator()->depth(), depth + 1);
    auto *editor = qobject_cast<SwitchboardDetailPage *>(screen->navigator()->topPage());
    ASSERT_NE(editor, nullptr);
    // While the editor page is open the list behind it still holds three records. The fourth
    // appears once the page has closed.
    EXPECT_EQ(screen->page->switchboards().size(), 3u);
    // Taken before the pop, so that the editor is not touched after its page has been closed.
    const qint64 opened = editor->switchboardId();
    screen->navigator()->pop();
    QCoreApplication::processEvents();
    ASSERT_EQ(screen->page->switchboards().size(), 4u);
    EXPECT_EQ(screen->page->switchboards().back().id(), opened);
    EXPECT_EQ(screen->page->switchboards().back().sortOrder(), 3);
}

TEST(SwitchboardsListPageTest, DraggingRowOneToDropPositionThreeLeavesItAtTwo)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    makeSwitchboards(inspection, {"A", "B", "C", "D"});
    auto screen = openList(inspection);
    dragCard(screen->page, 1, 3);
    // The drop returns before the new order is shown, so the test waits for the titles before it
    // looks at the store. B leaves row 1, the gap at 3 moves up by one, and B ends at 3 - 1 = 2.
    ASSERT_TRUE(uitest::waitUntil([&] { return titles(screen->page) == QStringList({"A", "C", "B", "D"}); }));
    // All rows are renumbered from 0 without gaps, not just the dragged one: C goes from 2 to 1
    // and B from 1 to 2.
    const std::vector<std::pair<QString, qint64>> expected = {{"A", 0}, {"C", 1}, {"B", 2}, {"D", 3}};
    EXPECT_EQ(storedOrder(inspection), expected);

    // Upwards, and to the end.
    dragCard(screen->page, 3, 0);
    // Moving up needs no correction for the removed card: D goes from row 3 to gap 0 and lands on
    // row 0.
    ASSERT_TRUE(uitest::waitUntil([&] { return titles(screen->page) == QStringList({"D", "A", "C", "B"}); }));
    dragCard(screen->page, 0, 4);
    ASSERT_TRUE(uitest::waitUntil([&] { return titles(screen->page) == QStringList({"A", "C", "B", "D"}); }));
    // The last two drags cancel each other out, D going up to the top and then through gap 4 to
    // row 4 - 1 = 3, so the list expected after the first drag applies again.
    EXPECT_EQ(storedOrder(inspection), expected);
}

TEST(SwitchboardsListPageTest, ADragSurvivesTypingInTheEditorBesideIt)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    const auto ids = makeSwitchboards(inspection, {"A", "B", "C"});
    auto screen = openList(inspection);
    tapAt(screen->page, 0);
    ASSERT_TRUE(uitest::waitUntil([&] { return editorLoaded(screen->page); }));
    // The editor loaded A while its sort order was 0, and the drag changes that to 2. Storing the
    // whole record as loaded would put the old 0 back, which the checks after the typing would
    // show.
    dragCard(screen->page, 0, 3);
    ASSERT_TRUE(uitest::waitUntil([&] { return titles(screen->page) == QStringList({"B", "C", "A"}); }));
    QTest::keyClicks(screen->page->detailView()->nameField()->lineEdit(), "1");
    EXPECT_EQ(titles(screen->page), QStringList({"B", "C", "A1"}));
    const std::vector<std::pair<QString, qint64>> expected = {{"B", 0}, {"C", 1}, {"A1", 2}};
    EXPECT_EQ(storedOrder(inspection), expected);
    // Also the store of a going editor keeps the order.
    tapAt(screen->page, 0);
    // Row 0 holds B after the drag, so the tap replaces the editor of A. Whatever that editor
    // stores on leaving must keep A at 2.
    EXPECT_EQ(storedOrder(inspection), expected);
    EXPECT_EQ(switchboardColumn(ids[0], "sort_order"), "2");
}

TEST(SwitchboardsListPageTest, DeletingAsksThenTakesTheGroupsAndReadings)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    const auto ids = makeSwitchboards(inspection, {"A", "B", "C"});
    MeasurementGroup::Fields group;
    // The group hangs under B and the reading below under the group, so deleting B has two levels
    // of dependent records to take along.
    group.switchboardId = ids[1];
    group.omschrijving = "Groep 1";
    const qint64 groupId =
        db().stores().switchboards().insertMeasurementGroup(MeasurementGroup(inspection, group));
    db().stores().switchboards().insertMeasurementReading(MeasurementReading(groupId));
    auto screen = openList(inspection);
    tapAt(screen->page, 1);
    ASSERT_TRUE(uitest::waitUntil([&] { return editorLoaded(screen->page); }));

    {
        // The answerer is set up before the click and lives just for this block, so each answer
        // applies to one deletion. By the time the click helper returns the dialog has been dealt
        // with, and asked() can be checked without waiting.
        DialogAnswerer no([](QDialog *d) { answerConfirm(d, false); });
        clickActionAt(screen->page, 2, "deleteButton");
        EXPECT_TRUE(no.asked());
        EXPECT_EQ(no.title(), "Verdeler verwijderen");
    }
    // Counted in the store and not on the page, so a deletion that ignored the answer would show
    // even if the list had not been refreshed.
    EXPECT_EQ(db().stores().switchboards().getSwitchboards(inspection).size(), 3u);

    // Another one goes: the selection stays.
    {
        DialogAnswerer yes([](QDialog *d) { answerConfirm(d, true); });
        clickActionAt(screen->page, 2, "deleteButton");
        EXPECT_TRUE(yes.asked());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(titles(screen->page), QStringList({"A", "B"}));
    // C was deleted from row 2 while B was selected, so B and its open editor must be left alone.
    EXPECT_EQ(screen->page->selectedId(), ids[1]);
    EXPECT_NE(screen->page->detailView(), nullptr);

    // The selected one goes with its groups and readings: the placeholder shows again.
    {
        DialogAnswerer yes([](QDialog *d) { answerConfirm(d, true); });
        clickActionAt(screen->page, 1, "deleteButton");
        EXPECT_TRUE(yes.asked());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(titles(screen->page), QStringList({"A"}));
    EXPECT_EQ(screen->page->selectedId(), std::nullopt);
    EXPECT_EQ(screen->page->detailView(), nullptr);
    EXPECT_TRUE(screen->page->placeholderLabel()->isVisible());
    // B and its group can no longer be reached from the page, so their remembered ids are used to
    // ask the store at all three levels.
    EXPECT_FALSE(db().stores().switchboards().getSwitchboard(ids[1]).has_value());
    EXPECT_TRUE(db().stores().switchboards().getMeasurementGroupsForSwitchboard(ids[1]).empty());
    EXPECT_TRUE(db().stores().switchboards().getMeasurementReadings(groupId).empty());
}

TEST(SwitchboardsListPageTest, CardsShowNameOrNumberLocationAndTheDuplicateMark)
{
    struct Case
    {
        const char *language;
        const char *prefix;
    };
    // A new inspection per language keeps the list at two cards; with a shared one the second pass
    // would find four.
    for (const Case &c : {Case{"nl", "Verdeler #"}, Case{"en", "Switchboard #"}}) {
        SCOPED_TRACE(c.language);
        const qint64 inspection = db().stores().inspections().createInspection();
        SwitchboardFields named;
        named.name = "HV";
        named.location = "Hal";
        named.locationB = "Rek 2";
        named.isGemarkeerd = true;
        const qint64 first = db().stores().switchboards().insertSwitchboard(Switchboard(inspection, named));
        const qint64 second = db().stores().switchboards().insertSwitchboard(Switchboard(inspection));
        auto screen = openList(inspection, c.language);
        ASSERT_EQ(screen->page->cards()->shownIds().size(), 2u);
        CardListView *list = listOf(screen->page);
        EXPECT_EQ(cardlist::title(list, first), "HV");
        // The middle part, locationA, is left empty here. It must leave no extra space between
        // "Hal" and "Rek 2".
        EXPECT_EQ(cardlist::subtitle(list, first), "Hal Rek 2");
        EXPECT_TRUE(cardlist::actions(list, first).contains("duplicateIcon"));
        // The tooltip is expected in Dutch in both passes, unlike the title prefix, which follows
        // the language.
        EXPECT_EQ(cardlist::actionToolTip(list, "duplicateIcon"), "Overgenomen als duplicaat");
        EXPECT_EQ(cardlist::title(list, second), QString::fromUtf8(c.prefix) + QString::number(second));
        EXPECT_TRUE(cardlist::subtitle(list, second).isEmpty());
        EXPECT_FALSE(cardlist::actions(list, second).contains("duplicateIcon"));
        pagetest::screenshot(screen->root.get(), QStringLiteral("switchboards_list_%1").arg(c.language));
    }

    // The loop ended in English, but openList without a language sets Dutch again, so the text for
    // an empty list is expected in Dutch.
    const qint64 empty = db().stores().inspections().createInspection();
    auto screen = openList(empty);
    EXPECT_TRUE(screen->page->cards()->emptyLabel()->isVisible());
    EXPECT_EQ(screen->page->cards()->emptyLabel()->text(), "Geen verdelers.\nVoeg een nieuwe verdeler toe.");
}

TEST(SwitchboardsListPageTest, SaveBesideTheListConfirmsAndClearsTheSelection)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    const auto ids = makeSwitchboards(inspection, {"A", "B"});
    auto screen = openList(inspection);
    tapAt(screen->page, 0);
    ASSERT_TRUE(uitest::waitUntil([&] { return editorLoaded(screen->page); }));
    // Remembered to show that saving beside the list closes no page: there the editor is part of
    // the list page, and a pop would take the list away.
    const int depth = screen->navigator()->depth();
    QTest::keyClicks(screen->page->detailView()->nameField()->lineEdit(), "x");
    QTest::mouseClick(screen->page->detailView()->saveButton(), Qt::LeftButton);
    // Saving finishes after the click returns. The cleared selection marks its end, so the checks
    // on the message and the stored name come after it.
    ASSERT_TRUE(uitest::waitUntil([&] { return !screen->page->selectedId(); }));
    EXPECT_EQ(screen->navigator()->depth(), depth);
    EXPECT_EQ(screen->page->detailView(), nullptr);
    EXPECT_TRUE(screen->page->placeholderLabel()->isVisible());
    ASSERT_NE(SnackBar::current(screen->root.get()), nullptr);
    EXPECT_EQ(SnackBar::current(screen->root.get())->text(), "Opgeslagen");
    EXPECT_EQ(switchboardColumn(ids[0], "name"), "Ax");

    // A switchboard that went away meanwhile: the editor asks the list, which clears the selection.
    db().stores().switchboards().deleteSwitchboard(ids[1]);
    tapAt(screen->page, 1);
    // The record was deleted behind the page's back, so its card is still there to tap. The
    // selection is set first and dropped again once the editor finds nothing to load.
    EXPECT_EQ(screen->page->selectedId(), ids[1]);
    ASSERT_TRUE(uitest::waitUntil([&] { return !screen->page->selectedId(); }));
    EXPECT_TRUE(screen->page->placeholderLabel()->isVisible());
}

// Pictures for a person to look at (with ROVELIN_SCREENSHOTS set): wide with the editor beside
// the list and narrow with the editor page, in Dutch and in English.
TEST(SwitchboardsListPageTest, WideAndNarrowInBothLanguages)
{
    for (const QString language : {"nl", "en"}) {
        const qint64 inspection = db().stores().inspections().createInspection();
        SwitchboardFields fields;
        fields.name = "HV-1";
        fields.location = "Kelder";
        fields.locationA = "Technische ruimte";
        // With measurements filled in, the electrical section is expected to be open once the
        // record has loaded, which is checked below.
        fields.electricalMeasurements = {{"un_l1_n", "230"}, {"zcir_l1_n", "0,35"}};
        fields.isGemarkeerd = true;
        db().stores().switchboards().insertSwitchboard(Switchboard(inspection, fields));
        makeSwitchboards(inspection, {"OV-2", ""});
        auto screen = openList(inspection, language);
        tapAt(screen->page, 0);
        ASSERT_TRUE(uitest::waitUntil([&] { return editorLoaded(screen->page); }));
        EXPECT_TRUE(screen->page->detailView()->electricalOpen());
        pagetest::screenshot(screen->root.get(), "switchboards_wide_" + language);
        if (auto *scroll = screen->page->detailView()->findChild<QScrollArea *>("switchboardScroll")) {
            // The multiplication comes first on purpose: a maximum of 1000 gives 2000 / 5 = 400,
            // whereas 2 / 5 on its own is 0 in integer arithmetic and would leave the view at the
            // top.
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() * 2 / 5);
            pagetest::screenshot(screen->root.get(), "switchboards_wide_middle_" + language);
        }
        pagetest::screenshotOfEnd(screen->root.get(), screen->page->detailView(),
                                  "switchboards_wide_end_" + language);

        // Below the split width the editor beside the list is gone, so the next tap opens the same
        // record as a page of its own.
        screen->root->resize(600, 900);
        QCoreApplication::processEvents();
        EXPECT_FALSE(screen->page->isSplit());
        pagetest::screenshot(screen->root.get(), "switchboards_narrow_" + language);
        tapAt(screen->page, 0);
        auto *editor = qobject_cast<SwitchboardDetailPage *>(screen->navigator()->topPage());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(uitest::waitUntil([&] { return !editor->isLoading(); }));
        pagetest::screenshot(screen->root.get(), "switchboard_page_narrow_" + language);
        pagetest::screenshotOfEnd(screen->root.get(), editor, "switchboard_page_narrow_end_" + language);
    }
}

// Beside the list at 900 and 1366 pixels the editor shows every label whole, and the new-record
// button stands in the list's corner, over none of the editor's fields.
TEST(SwitchboardsListPageTest, TheEditorBesideTheListFitsItsLabelsAndNothingCoversIt)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    const qint64 id = makeSwitchboards(inspection, {"V1"}).front();
    auto screen = openList(inspection);
    cardlist::clickCard(listOf(screen->page), id);
    ASSERT_TRUE(uitest::waitUntil([&] { return editorLoaded(screen->page); }));
    for (const int width : {900, 1366}) {
        SCOPED_TRACE(width);
        screen->root->resize(width, 768);
        QCoreApplication::processEvents();
        ASSERT_TRUE(screen->page->isSplit());
        // Fetched again for each width, since a resize can replace the view.
        SwitchboardDetailView *view = screen->page->detailView();
        QStringList cut;
        // A frame whose shown label differs from its full label has had it shortened. Hidden
        // frames are skipped, and the shortened texts are collected so that one failure names them
        // all.
        for (const OutlinedFrame *frame : view->findChildren<OutlinedFrame *>())
            if (frame->isVisible() && frame->shownLabel() != frame->label())
                cut << frame->shownLabel();
        EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
        // Every label stands inside the editor's width: nothing runs off to the right.
        for (const OutlinedFrame *frame : view->findChildren<OutlinedFrame *>())
            if (frame->isVisible())
                EXPECT_LE(frame->mapTo(view, QPoint(frame->width(), 0)).x(), view->width())
                    << frame->label().toStdString();
        FloatingActionButton *button = screen->page->addButton();
        // Both rectangles are mapped to the window, because the button and the editor have
        // different parents and their own coordinates cannot be compared directly.
        const QRect buttonRect(button->mapTo(screen->root.get(), QPoint(0, 0)), button->size());
        const QRect editorRect(view->mapTo(screen->root.get(), QPoint(0, 0)), view->size());
        EXPECT_FALSE(buttonRect.intersects(editorRect));
        QWidget *list = screen->page->cards()->listColumn();
        // The list column is mapped to the page, while geometry() is relative to the button's
        // parent. The comparison therefore relies on the button being placed in the page's
        // coordinates.
        EXPECT_TRUE(
            QRect(list->mapTo(screen->page, QPoint(0, 0)), list->size()).contains(button->geometry()));
        pagetest::screenshot(screen->root.get(), QStringLiteral("switchboard_editor_%1").arg(width));
    }
}
