/*
 * Drives a real DefectsListPage on top of the test database and checks both what the user sees and
 * what gets stored. A page test creates an inspection, inserts its rows, opens the page through
 * openList and then clicks, types or drags as a user would. The helper shown reads the cards back
 * in display order, while stored reads the database rows, so a change that reaches one side but
 * not the other fails. Rows go in before the page opens, because the list does not follow later
 * database changes by itself: it has to be read again. Dialogs are answered by a DialogAnswerer
 * that is set up before the click that opens them.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "models/herstel.h"
#include "screens/defects/defect_detail_page.h"
#include "screens/defects/defect_detail_view.h"
#include "screens/defects/defects_list_page.h"
#include "screens/defects/herstel_page.h"
#include "screens/shared/location_row.h"
#include "services/database/defects_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "support/card_list_ui.h"
#include "support/menu_test_support.h"
#include "support/mouse_drag.h"
#include "support/page_test_support.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/card_list_view.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/floating_action_button.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>

using menutest::db;
using menutest::DialogAnswerer;

namespace {

using Screen = pagetest::PageScreen<DefectsListPage>;

// The language is set inside the factory, just before the page is constructed, because the tests
// compare literal texts such as "Nieuw Gebrek" and those must be in force when the widgets are
// built. Both arguments are captured by copy, so the factory holds no reference to the caller's
// variables.
std::unique_ptr<Screen> openList(qint64 inspectionId, const QString &language = "nl")
{
    return std::make_unique<Screen>([=] {
        AppLocalizations::setCurrentLanguage(language);
        return new DefectsListPage(inspectionId, menutest::services());
    });
}

// Resizes the window until the page's content area has the given width.
void setContentWidth(Screen &screen, int width)
{
    // The window is wider than the content area by whatever surrounds it, so that difference is
    // added to the wanted width: with a window of 1280 and a content area of 1200, asking for 800
    // resizes the window to 880. A resize can change the surroundings themselves, hence the new
    // measurement on each round, with four rounds at most. Events are processed in between so the
    // layout is up to date before measuring again.
    for (int i = 0; i < 4 && screen.page->contentArea()->width() != width; ++i) {
        const int around = screen.root->width() - screen.page->contentArea()->width();
        screen.root->resize(width + around, screen.root->height());
        QCoreApplication::processEvents();
    }
    // A failed ASSERT returns from this helper and not from the calling test, which carries on
    // with the wrong width after the failure is recorded.
    ASSERT_EQ(screen.page->contentArea()->width(), width);
}

// One defect to insert, cut down to the fields that influence order, numbering and card text.
struct Row
{
    QString classification;
    QString location;
    QString naamCode;
    QString tag; // the description, which names the defect in the expectations
};

// Inserts the rows with their index as sort order and without a defect number. The returned ids
// are in the same order as the rows, so ids[i] belongs to rows[i] in every test.
std::vector<qint64> makeDefects(qint64 inspectionId, const std::vector<Row> &rows)
{
    std::vector<qint64> ids;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        DefectFields f;
        f.classification = rows[i].classification;
        f.location = rows[i].location;
        f.naamCode = rows[i].naamCode;
        f.description = rows[i].tag;
        f.sortOrder = qint64(i);
        ids.push_back(db().stores().defects().insertDefect(Defect(inspectionId, f)));
    }
    return ids;
}

// The list is found by its object name, so renaming "defectsList" in the page breaks nearly every
// helper here.
CardListView *listOf(const DefectsListPage *page)
{
    return page->findChild<CardListView *>("defectsList");
}

// The cards as shown: "<number> <tag>", top to bottom.
QStringList shown(const DefectsListPage *page)
{
    // A card title starts with the number and a dot, and the subtitle is the description. From the
    // title "3. Zolder" the part before the first dot is "3", which with the description a gives
    // "3 a".
    QStringList out;
    for (const qint64 id : page->cards()->shownIds())
        out << cardlist::title(listOf(page), id).section(QLatin1Char('.'), 0, 0) + QLatin1Char(' ') +
                   cardlist::subtitle(listOf(page), id);
    return out;
}

// An id without a card gives an invalid index, so this tells whether the defect is in the list at
// all, not whether it is scrolled into view.
bool listed(const DefectsListPage *page, qint64 id)
{
    return cardlist::indexOf(listOf(page), id).isValid();
}

void tapCard(const DefectsListPage *page, qint64 id)
{
    // Checked first so that a missing card is reported as such, not as a click that had no effect.
    ASSERT_TRUE(listed(page, id));
    cardlist::clickCard(listOf(page), id);
}

// Looks the action up by name among those the card currently offers. The set changes with the
// state of the page: the drag handle goes away while sorting or selecting, and the chevron depends
// on the split layout.
bool cardShows(const DefectsListPage *page, qint64 id, const QString &action)
{
    return cardlist::actions(listOf(page), id).contains(action);
}

// The stored rows in stored order: "<tag> <sort order> <number or ->".
QStringList stored(qint64 inspectionId)
{
    // A defect without a frozen number ends in a dash, so "a 2 -" means description a, sort order
    // 2, and a number that is not stored but counted from the position.
    QStringList out;
    for (const Defect &d : db().stores().defects().getDefects(inspectionId))
        out << QStringLiteral("%1 %2 %3")
                   .arg(d.description())
                   .arg(d.sortOrder())
                   .arg(d.defectNumber() ? QString::number(*d.defectNumber()) : QStringLiteral("-"));
    return out;
}

// Meant to run from a DialogAnswerer callback. The cast makes the test fail if some other kind of
// dialog appears, instead of pressing a button that is not there.
void answerConfirm(QDialog *dialog, bool yes)
{
    auto *confirm = qobject_cast<ConfirmDialog *>(dialog);
    ASSERT_NE(confirm, nullptr);
    (yes ? confirm->confirmButton() : confirm->cancelButton())->click();
}

// This is a click and therefore a toggle: a second call for the same field unticks it. The order
// of the calls matters too, since the field ticked first gets the highest rank in the sort.
void tickField(DefectsListPage *page, DefectSortField field)
{
    page->bars()->sortFieldsEntry()->checkBox(field)->click();
    QCoreApplication::processEvents();
}

// The editor beside the list exists only while a defect is shown there, and it loads after it is
// created. Typing into it has to wait until both conditions hold.
bool editorLoaded(const DefectsListPage *page)
{
    return page->detailView() && !page->detailView()->isLoading();
}

} // namespace

// Every case runs the same route: insert rows, optionally freeze numbers, open the page, perform
// one action, then compare the cards and, where given, the stored rows.
TEST(DefectsListPageTest, NumbersAndOrderFollowKindSortModeAndRenumbering)
{
    // Renumbering needs a sorted list to start from, so its two variants also say which sort is
    // switched on beforehand.
    enum class Act { none, classification, fields, renumberByClassification, renumberByLocation };
    struct Case
    {
        const char *name;
        std::vector<Row> rows;
        bool freeze; // complete the inspection once first: its non-internal defects get numbers
        // May be shorter than rows or empty; rows beyond its end keep no number.
        std::vector<int> frozenByHand; // a number set on the row of that index, -1 for none
        Act act;
        // Ticked in this order, so the first entry is the main sort key. Used by Act::fields
        // alone.
        std::vector<DefectSortField> fields;
        QStringList expectedShown;
        QStringList expectedStored; // empty: not checked
    };
    const std::vector<Case> cases = {
        {"position numbers are counted per kind; a frozen number stays",
         {{"Rd", "K1", "", "a"},
          {"I", "K2", "", "b"},
          {"Ge", "K3", "", "c"},
          {"I", "K4", "", "d"},
          {"Or", "K5", "", "e"}},
         false,
         {-1, -1, -1, -1, 7},
         Act::none,
         {},
         {"1 a", "1 b", "2 c", "2 d", "7 e"},
         {}},
        {"classification order puts an unknown code first and keeps the numbers",
         {{"Rd", "", "", "a"},
          {"I", "", "", "b"},
          {"Ge", "", "", "c"},
          {"I", "", "", "d"},
          {"Xx", "", "", "e"}},
         false,
         {},
         Act::classification,
         {},
         {"3 e", "1 a", "2 c", "1 b", "2 d"},
         {}},
        {"location order: Kast 2 before Kast 10, empty last, equal texts in stored order",
         {{"Ge", "Kast 10", "", "a"},
          {"Ge", "", "", "b"},
          {"Ge", "kast 2", "", "c"},
          {"Ge", " Kast 2 ", "", "d"},
          {"Ge", "Kast", "", "e"}},
         false,
         {},
         Act::fields,
         {DefectSortField::location},
         {"5 e", "3 c", "4 d", "1 a", "2 b"},
         {}},
        {"two fields: naam/code first, then location",
         {{"Ge", "B", "V2", "a"}, {"Ge", "A", "V10", "b"}, {"Ge", "A", "V2", "c"}, {"Ge", "A", "", "d"}},
         false,
         {},
         Act::fields,
         {DefectSortField::naamCode, DefectSortField::location},
         {"3 c", "1 a", "2 b", "4 d"},
         {}},
        {"renumbering without frozen numbers stores the shown order and no numbers",
         {{"Ge", "", "", "a"}, {"I", "", "", "b"}, {"Rd", "", "", "c"}},
         false,
         {},
         Act::renumberByClassification,
         {},
         {"1 c", "2 a", "1 b"},
         {"c 0 -", "a 1 -", "b 2 -"}},
        {"renumbering with frozen numbers numbers the non-internal ones in shown order",
         {{"Ge", "Kast 3", "", "a"},
          {"I", "Kast 1", "", "b"},
          {"Rd", "Kast 2", "", "c"},
          {"Ge", "Kast 0", "", "d"}},
         true,
         {},
         Act::renumberByLocation,
         {},
         {"1 d", "1 b", "2 c", "3 a"},
         {"d 0 1", "b 1 -", "c 2 2", "a 3 3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new inspection for every case keeps the rows of earlier cases, which are still in the
        // shared database, out of this list.
        const qint64 inspection = db().stores().inspections().createInspection();
        const std::vector<qint64> ids = makeDefects(inspection, c.rows);
        for (std::size_t i = 0; i < c.frozenByHand.size(); ++i) {
            if (c.frozenByHand[i] >= 0) {
                // Written straight into the table so that one row can carry a chosen number, such
                // as 7, while its neighbours have none. This has to happen before the page opens
                // and reads the rows.
                db().update(QStringLiteral("defects"),
                            {{QStringLiteral("defect_number"), qint64(c.frozenByHand[i])}},
                            QStringLiteral("id = ?"), {ids[i]});
            }
        }
        // Gives numbers to the rows that are not internal, in stored order: in the last case a, c
        // and d get 1, 2 and 3 and b gets none. Renumbering by location then turns them into d 1,
        // c 2 and a 3.
        if (c.freeze) {
            db().stores().defects().freezeDefectNumbers(inspection);
        }
        auto screen = openList(inspection);
        DefectsListPage *page = screen->page;
        switch (c.act) {
        case Act::none:
            break;
        case Act::classification:
            page->bars()->classificationAction()->trigger();
            break;
        case Act::fields:
            for (DefectSortField field : c.fields)
                tickField(page, field);
            break;
        case Act::renumberByClassification:
        case Act::renumberByLocation: {
            if (c.act == Act::renumberByClassification)
                page->bars()->classificationAction()->trigger();
            else
                tickField(page, DefectSortField::location);
            // Has to exist before the click, because the confirmation opens during that click and
            // the outcome is checked right after it.
            DialogAnswerer answer([](QDialog *d) { answerConfirm(d, true); });
            page->bars()->renumberButton()->click();
            ASSERT_TRUE(answer.asked());
            // The sorted order has become the stored order, so the page drops the sort and its
            // fields and returns to manual mode without the cards moving.
            EXPECT_EQ(page->sortMode(), DefectSortMode::manual);
            EXPECT_TRUE(page->sortFields().empty());
            EXPECT_EQ(page->editorGeneration(), 1);
            break;
        }
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(shown(page), c.expectedShown);
        if (!c.expectedStored.isEmpty()) {
            EXPECT_EQ(stored(inspection), c.expectedStored);
        }
    }
}

// The comparison returns exactly -1, 0 or 1, which lets the reversed call be checked against the
// negated value.
TEST(DefectsListPageTest, NaturalComparisonOfThisList)
{
    struct Case
    {
        QString a;
        QString b;
        int expected;
    };
    // Runs of digits count as numbers, so 2 comes before 10 although the character "2" sorts after
    // "1", and leading zeros make no difference. A text that is the beginning of the other comes
    // first. Twenty nines do not fit in 64 bits, so such a run falls back to text comparison; the
    // pair ending in 99 and 98 shows that the fallback still tells two long runs apart.
    const std::vector<Case> cases = {
        {"Kast 2", "Kast 10", -1},
        {"kast 2", "KAST 2", 0},
        {"kast", "kast 1", -1},
        {"a1b", "a01b", 0},                   // both run out together: equal
        {"x99999999999999999999", "x100", 1}, // too long for a number: compared as text ("9" > "1")
        {"x99999999999999999999", "x99999999999999999998", 1}, // as text too
        {"b", "a10", 1},
        {"", "", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DefectsListPage::_compareNatural(c.a, c.b), c.expected)
            << c.a.toStdString() << " / " << c.b.toStdString();
        // Swapping the arguments must mirror the result; an order that fails this would make
        // sorting with it unreliable.
        EXPECT_EQ(DefectsListPage::_compareNatural(c.b, c.a), -c.expected)
            << c.b.toStdString() << " / " << c.a.toStdString();
    }
}

// Follows one list through several additions, first with the editor beside it and then with the
// window too narrow for that. Later counts and sort orders build on earlier steps, so inserting a
// step in between shifts the numbers expected further down.
TEST(DefectsListPageTest, NewDefectAppendsAndOpensBesideOrOnTop_FieldsMenuRanks)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    makeDefects(inspection, {{"Rd", "Kelder", "V1", "a"}, {"Ge", "Gang", "V2", "b"}});
    auto screen = openList(inspection);
    DefectsListPage *page = screen->page;
    ASSERT_TRUE(page->isSplit());
    EXPECT_EQ(page->placeholderLabel()->text(), "Selecteer een gebrek om de details te bekijken.");
    EXPECT_EQ(page->addButton()->text(), "Nieuw Gebrek");

    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    ASSERT_EQ(page->defects().size(), 3u);
    // A copy, not a reference, because the page reads its list again further on while made is
    // still in use.
    const Defect made = page->defects().back();
    // The existing rows have sort orders 0 and 1, so appending gives 2. The same value is then
    // read from the database to show that it was stored and not just set on the page.
    EXPECT_EQ(made.sortOrder(), 2);
    EXPECT_EQ(made.classification(), "Ge");
    EXPECT_EQ(db().stores().defects().getDefect(*made.id())->sortOrder(), 2);
    EXPECT_EQ(page->shownId(), made.id());
    ASSERT_TRUE(uitest::waitUntil([&] { return editorLoaded(page); }));
    EXPECT_EQ(page->detailView()->defectId(), *made.id());
    EXPECT_TRUE(cardlist::isTinted(listOf(page), *made.id()));
    // Without a location the title falls back to the defect's id. The leading 3 is its position
    // among the defects that are not internal.
    EXPECT_EQ(cardlist::title(listOf(page), *made.id()), QStringLiteral("3. Gebrek #%1").arg(*made.id()));

    // Typing in the editor beside the list shows in the card at once, the database follows.
    QTest::keyClicks(page->detailView()->locationRow(0)->textField()->lineEdit(), "Zolder");
    EXPECT_EQ(cardlist::title(listOf(page), *made.id()), "3. Zolder");
    EXPECT_EQ(db().stores().defects().getDefect(*made.id())->location(), "Zolder");

    // "Nieuw gebrek" in the editor beside the list: the list is read again and shows the new one.
    page->detailView()->newDefectButton()->click();
    // Two things finish separately here: the list grows to four and the editor loads the new
    // defect. Waiting for just one of them could leave the checks below looking at the previous
    // defect.
    ASSERT_TRUE(uitest::waitUntil([&] { return page->defects().size() == 4u && editorLoaded(page); }));
    ASSERT_TRUE(page->shownId().has_value());
    EXPECT_NE(page->shownId(), made.id());
    EXPECT_EQ(page->detailView()->defectId(), *page->shownId());
    const Defect similar = *db().stores().defects().getDefect(*page->shownId());
    // Unlike the add button, which appends, this button gives the new defect sort order 0 and
    // takes the location over from the defect that was open.
    EXPECT_EQ(similar.sortOrder(), 0);
    EXPECT_EQ(similar.location(), "Zolder");
    // Removed directly in the store, so the page does not know about it until _loadData runs. This
    // brings the list back to three defects, which the counts in the narrow part start from.
    db().stores().defects().deleteDefect(*similar.id());
    page->_loadData();
    ASSERT_EQ(page->defects().size(), 3u);

    // Narrow: the new defect's page goes on top, and the list is read again when it closes.
    screen->root->resize(700, 768);
    QCoreApplication::processEvents();
    ASSERT_FALSE(page->isSplit());
    const int depth = screen->navigator()->depth();
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    ASSERT_EQ(screen->navigator()->depth(), depth + 1);
    auto *editor = qobject_cast<DefectDetailPage *>(screen->navigator()->topPage());
    ASSERT_NE(editor, nullptr);
    // Sort orders 0, 1 and 2 are taken, so the appended defect gets 3. The list underneath still
    // holds three defects, because it is not read again until the page on top closes.
    EXPECT_EQ(db().stores().defects().getDefect(editor->defectId())->sortOrder(), 3);
    EXPECT_EQ(page->defects().size(), 3u);
    // Kept as a plain id because the next click replaces this page, after which the editor pointer
    // may no longer be used.
    const qint64 opened = editor->defectId();
    // "Nieuw gebrek" there puts the next defect's page in its place; closing that one still
    // reads the list again.
    ASSERT_TRUE(uitest::waitUntil([&] { return !editor->isLoading(); }));
    editor->view()->newDefectButton()->click();
    // Looks the top page up afresh on each try and recognises the replacement by its different
    // defect id.
    ASSERT_TRUE(uitest::waitUntil([&] {
        auto *top = qobject_cast<DefectDetailPage *>(screen->navigator()->topPage());
        return top && top->defectId() != opened;
    }));
    // The depth has not grown, so the new page took the place of the old one and a single pop
    // leads back to the list.
    EXPECT_EQ(screen->navigator()->depth(), depth + 1);
    screen->navigator()->pop();
    QCoreApplication::processEvents();
    // Three known defects, the one added by the button and the one made in its editor. The opened
    // one has the highest sort order, 3, and so comes last.
    ASSERT_EQ(page->defects().size(), 5u);
    EXPECT_EQ(page->defects().back().id(), opened);
    // The one made by "Nieuw gebrek" on the page has sort order 0.
    const auto atZero = std::count_if(page->defects().begin(), page->defects().end(),
                                      [](const Defect &d) { return d.sortOrder() == 0; });
    // The original first row a and the defect made in the editor share sort order 0.
    EXPECT_EQ(atZero, 2);

    // The fields menu: two ticks rank 1 and 2, no drag handles; unticking both returns to manual order.
    tickField(page, DefectSortField::naamCode);
    tickField(page, DefectSortField::location);
    DefectSortFieldsEntry *entry = page->bars()->sortFieldsEntry();
    EXPECT_EQ(page->sortMode(), DefectSortMode::fields);
    EXPECT_TRUE(entry->checkBox(DefectSortField::naamCode)->isChecked());
    EXPECT_TRUE(entry->checkBox(DefectSortField::location)->isChecked());
    EXPECT_FALSE(entry->checkBox(DefectSortField::locationA)->isChecked());
    EXPECT_EQ(entry->rankBadge(DefectSortField::naamCode)->text(), "1");
    EXPECT_EQ(entry->rankBadge(DefectSortField::location)->text(), "2");
    // Asked relative to the entry, because the menu is closed at this point and isVisible would be
    // false for a badge whatever its own state.
    EXPECT_FALSE(entry->rankBadge(DefectSortField::locationB)->isVisibleTo(entry));
    EXPECT_FALSE(cardShows(page, page->cards()->shownIds().front(), "dragHandle"));
    EXPECT_FALSE(listOf(page)->isReorderable());
    // Unticking the first field moves the remaining one up from rank 2 to rank 1, and sorting by
    // fields goes on until the last tick is gone.
    tickField(page, DefectSortField::naamCode);
    EXPECT_EQ(entry->rankBadge(DefectSortField::location)->text(), "1");
    EXPECT_EQ(page->sortMode(), DefectSortMode::fields);
    tickField(page, DefectSortField::location);
    EXPECT_EQ(page->sortMode(), DefectSortMode::manual);
    EXPECT_FALSE(page->bars()->manualAction()->isChecked() &&
                 page->bars()->classificationAction()->isChecked());
    EXPECT_TRUE(page->bars()->manualAction()->isChecked());
    EXPECT_TRUE(cardShows(page, page->cards()->shownIds().front(), "dragHandle"));
    EXPECT_TRUE(listOf(page)->isReorderable());
}

// The steps share one inspection of five defects. Their sort orders after the drag are the
// starting point for the deletions, so the parts cannot be reordered freely.
TEST(DefectsListPageTest, DragLongPressAndDeletesThatAskFirst)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    const auto ids = makeDefects(inspection, {{"Ge", "A", "", "a"},
                                              {"Ge", "B", "", "b"},
                                              {"Ge", "C", "", "c"},
                                              {"Ge", "D", "", "d"},
                                              {"Ge", "E", "", "e"}});
    auto screen = openList(inspection);
    DefectsListPage *page = screen->page;

    // The first card, open in the editor beside the list, dragged to the third place; what is
    // typed afterwards keeps the new place.
    tapCard(page, ids[0]);
    ASSERT_TRUE(uitest::waitUntil([&] { return editorLoaded(page); }));
    {
        CardListView *list = listOf(page);
        const QRect grip = list->actionRect(cardlist::indexOf(list, ids[0]), "dragHandle");
        ASSERT_FALSE(grip.isEmpty());
        // Two pixels below the top edge of the fourth card, which is the gap between c and d. Once
        // a has left the first place, dropping it there makes it third.
        const int target = list->visualRect(cardlist::indexOf(list, ids[3])).top() + 2;
        mousedrag::drag(list->viewport(), grip.center(), QPoint(0, target - grip.center().y()), 8);
    }
    ASSERT_TRUE(uitest::waitUntil([&] { return shown(page).value(2) == "3 a"; }));
    EXPECT_EQ(shown(page), QStringList({"1 b", "2 c", "3 a", "4 d", "5 e"}));
    // Typing makes the editor save a defect it loaded before the drag, when a still had sort order
    // 0. The stored rows must nevertheless show a at 2, so the save may not put the old position
    // back.
    QTest::keyClicks(page->detailView()->interneOpmerkingField()->plainTextEdit(), "x");
    EXPECT_EQ(stored(inspection), QStringList({"b 0 -", "c 1 -", "a 2 -", "d 3 -", "e 4 -"}));

    // Show a defect beside the list, then a long press starts selecting with that card.
    tapCard(page, ids[3]);
    ASSERT_TRUE(uitest::waitUntil([&] { return editorLoaded(page); }));
    // Held as a user holds it: the release reaches the window.
    CardListView *list = listOf(page);
    QWindow *window = list->window()->windowHandle();
    // The events go to the native window, so the point in the card is converted from viewport to
    // window coordinates.
    const QPoint at = list->viewport()->mapTo(list->window(), cardlist::cardPoint(list, ids[1]));
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    // Keeps the button down long enough to count as a long press; a shorter hold would be an
    // ordinary tap and open the editor.
    QTest::qWait(700);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    ASSERT_TRUE(uitest::waitUntil([&] { return page->inSelectionMode(); }));
    EXPECT_EQ(page->selection(), std::set<qint64>({ids[1]}));
    // Entering selection mode also closes the editor beside the list, although the card pressed is
    // a different one from the defect shown there.
    EXPECT_FALSE(page->shownId().has_value());
    EXPECT_EQ(page->detailView(), nullptr);
    EXPECT_TRUE(page->bars()->selectionBar()->isVisible());
    EXPECT_EQ(page->bars()->selectionBar()->title(), "1 geselecteerd");
    EXPECT_FALSE(page->addButton()->isVisible());
    EXPECT_FALSE(cardShows(page, ids[0], "dragHandle"));
    EXPECT_FALSE(cardShows(page, ids[0], "deleteButton"));
    EXPECT_TRUE(list->cardDelegate()->isCheckable());
    EXPECT_TRUE(cardlist::value(list, ids[1], CardRole::Checked).toBool());
    // Taps toggle; "Alles deselecteren" disables the delete.
    tapCard(page, ids[2]);
    EXPECT_EQ(page->selection(), std::set<qint64>({ids[1], ids[2]}));
    page->bars()->deselectAllButton()->click();
    EXPECT_FALSE(page->bars()->deleteSelectedButton()->isEnabled());
    page->bars()->selectAllButton()->click();
    EXPECT_EQ(page->selection().size(), 5u);
    page->bars()->deselectAllButton()->click();
    tapCard(page, ids[0]);
    tapCard(page, ids[4]);
    EXPECT_EQ(page->selection(), std::set<qint64>({ids[0], ids[4]}));

    // Deleting the selection asks first: no keeps everything, yes deletes those two.
    {
        // The block ends the life of this answerer before the next one is set up, so the second
        // dialog gets just the answer meant for it.
        DialogAnswerer no([](QDialog *d) { answerConfirm(d, false); });
        page->bars()->deleteSelectedButton()->click();
        ASSERT_TRUE(no.asked());
        EXPECT_EQ(db().stores().defects().getDefects(inspection).size(), 5u);
    }
    {
        DialogAnswerer yes([](QDialog *d) { answerConfirm(d, true); });
        page->bars()->deleteSelectedButton()->click();
        ASSERT_TRUE(yes.asked());
        EXPECT_EQ(yes.title(), "Selectie verwijderen");
    }
    EXPECT_FALSE(page->inSelectionMode());
    // After the drag the order was b, c, a, d, e. Deleting a and e leaves sort orders 0, 1 and 3:
    // the gap stays, since deleting does not renumber the rest.
    EXPECT_EQ(stored(inspection), QStringList({"b 0 -", "c 1 -", "d 3 -"}));

    // Deleting the defect shown beside the list brings back the placeholder.
    tapCard(page, ids[2]);
    ASSERT_TRUE(uitest::waitUntil([&] { return editorLoaded(page); }));
    EXPECT_FALSE(page->placeholderLabel()->isVisible());
    {
        DialogAnswerer yes([](QDialog *d) { answerConfirm(d, true); });
        ASSERT_TRUE(cardlist::clickAction(list, ids[2], "deleteButton"));
        // For the button on a card the test waits until the dialog has been answered, and then
        // waits again for the list to shrink.
        ASSERT_TRUE(uitest::waitUntil([&] { return yes.asked(); }));
        EXPECT_EQ(yes.title(), "Gebrek verwijderen");
    }
    ASSERT_TRUE(uitest::waitUntil([&] { return page->defects().size() == 2; }));
    EXPECT_FALSE(page->shownId().has_value());
    EXPECT_EQ(page->detailView(), nullptr);
    EXPECT_TRUE(page->placeholderLabel()->isVisible());
    EXPECT_EQ(page->placeholderLabel()->text(), "Selecteer een gebrek om de details te bekijken.");

    // Deleting all asks first; afterwards only the sort button and the empty text remain.
    {
        DialogAnswerer no([](QDialog *d) { answerConfirm(d, false); });
        page->bars()->deleteAllButton()->click();
        ASSERT_TRUE(no.asked());
        EXPECT_EQ(db().stores().defects().getDefects(inspection).size(), 2u);
    }
    {
        DialogAnswerer yes([](QDialog *d) { answerConfirm(d, true); });
        page->bars()->deleteAllButton()->click();
        ASSERT_TRUE(yes.asked());
        EXPECT_EQ(yes.title(), "Alle gebreken verwijderen");
    }
    EXPECT_TRUE(db().stores().defects().getDefects(inspection).empty());
    EXPECT_TRUE(page->cards()->emptyLabel()->isVisible());
    EXPECT_EQ(page->cards()->emptyLabel()->text(), "Geen gebreken.\nVoeg een nieuw gebrek toe.");
    // Sorting stays available on an empty list, while the buttons that need at least one defect
    // are hidden.
    EXPECT_TRUE(page->bars()->sortButton()->isVisible());
    EXPECT_FALSE(page->bars()->selectButton()->isVisible());
    EXPECT_FALSE(page->bars()->renumberButton()->isVisible());
    EXPECT_FALSE(page->bars()->deleteAllButton()->isVisible());
}

// The select button of the app bar and the close button of the selection bar switch between
// the two bars; selecting this way starts with nothing chosen.
TEST(DefectsListPageTest, SelectAndCloseSwitchTheBars)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    const auto ids = makeDefects(inspection, {{"Ge", "A", "", "a"}, {"Rd", "B", "", "b"}});
    auto screen = openList(inspection);
    DefectsListPage *page = screen->page;
    ASSERT_TRUE(uitest::waitUntil([&] { return page->defects().size() == 2; }));
    DefectsListBars *bars = page->bars();
    EXPECT_TRUE(bars->appBar()->isVisible());
    EXPECT_FALSE(bars->selectionBar()->isVisible());

    bars->selectButton()->click();
    EXPECT_TRUE(page->inSelectionMode());
    EXPECT_TRUE(page->selection().empty());
    EXPECT_FALSE(bars->appBar()->isVisible());
    EXPECT_TRUE(bars->selectionBar()->isVisible());
    EXPECT_EQ(bars->selectionBar()->title(), "0 geselecteerd");
    // Deleting needs a selection, so the button is disabled at zero chosen and becomes enabled
    // with the first card tapped.
    EXPECT_FALSE(bars->deleteSelectedButton()->isEnabled());
    EXPECT_FALSE(page->addButton()->isVisible());
    tapCard(page, ids[1]);
    EXPECT_EQ(bars->selectionBar()->title(), "1 geselecteerd");
    EXPECT_TRUE(bars->deleteSelectedButton()->isEnabled());

    bars->closeSelectionButton()->click();
    EXPECT_FALSE(page->inSelectionMode());
    EXPECT_TRUE(bars->appBar()->isVisible());
    EXPECT_FALSE(bars->selectionBar()->isVisible());
    EXPECT_TRUE(page->addButton()->isVisible());
    // Leaving selection mode with a card still chosen deletes nothing.
    EXPECT_EQ(db().stores().defects().getDefects(inspection).size(), 2u);
}

// The switch between one and two columns goes by the width of the content area, not of the window,
// which is why setContentWidth is used and both sides of the limit are tried: 800 splits, 799 does
// not.
TEST(DefectsListPageTest, SplitFromContentWidth800_RepairedChipOpensRepairAndReloads)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    const auto ids = makeDefects(inspection, {{"Rd", "Kelder", "", "a"}, {"Ge", "", "", "b"}});
    Herstel::Fields hf;
    hf.isHersteld = true;
    // Stored before the page opens, because the chip is decided from the repair data read along
    // with the list.
    db().stores().herstel().insertHerstel(Herstel(ids[0], hf));
    auto screen = openList(inspection);
    DefectsListPage *page = screen->page;
    setContentWidth(*screen, 800);
    EXPECT_TRUE(page->isSplit());
    EXPECT_EQ(page->cards()->listColumn()->width(), 380);
    EXPECT_TRUE(cardShows(page, ids[0], "chevron"));
    setContentWidth(*screen, 799);
    EXPECT_FALSE(page->isSplit());
    EXPECT_FALSE(cardShows(page, ids[0], "chevron"));

    CardListView *list = listOf(page);
    ASSERT_TRUE(cardShows(page, ids[0], "hersteldChip"));
    // Goes through the actions defined on the delegate to check the chip's text. The assertion
    // just above already established that the card offers this action, so the loop does not need
    // to prove it exists.
    for (const CardDelegate::Action &action : list->cardDelegate()->cardActions())
        if (action.name == "hersteldChip") {
            EXPECT_EQ(action.text, "Hersteld");
        }
    EXPECT_FALSE(cardShows(page, ids[1], "hersteldChip"));
    EXPECT_EQ(cardlist::title(list, ids[1]), QStringLiteral("2. Gebrek #%1").arg(ids[1]));
    const int depth = screen->navigator()->depth();
    ASSERT_TRUE(cardlist::clickAction(list, ids[0], "hersteldChip"));
    ASSERT_EQ(screen->navigator()->depth(), depth + 1);
    ASSERT_NE(qobject_cast<HerstelPage *>(screen->navigator()->topPage()), nullptr);
    // The repair is withdrawn meanwhile: the list read on return drops the chip.
    Herstel h = *db().stores().herstel().getHerstel(ids[0]);
    db().stores().herstel().updateHerstel(h.copyWith({.isHersteld = false}));
    screen->navigator()->pop();
    QCoreApplication::processEvents();
    // Also requires the card to be listed, so that a moment without the card during the reload
    // does not pass for a card without the chip.
    ASSERT_TRUE(
        uitest::waitUntil([&] { return listed(page, ids[0]) && !cardShows(page, ids[0], "hersteldChip"); }));

    // Narrow: a tap opens the editor's page.
    tapCard(page, ids[1]);
    // With 799 pixels there is no room beside the list, so the same tap that would fill the side
    // editor pushes a page instead.
    auto *editor = qobject_cast<DefectDetailPage *>(screen->navigator()->topPage());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->defectId(), ids[1]);
    pagetest::screenshot(screen->root.get(), "defects_list_narrow_editor");
}

// Pictures for a person to look at (with ROVELIN_SCREENSHOTS set): the list with the editor
// beside it at 1280 pixels, and the list alone and the editor's page at 700.
TEST(DefectsListPageTest, Screenshots)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    // A mixture chosen for the pictures: an internal defect, one without a description, one
    // without a location, a long text and an unknown classification code.
    const auto ids =
        makeDefects(inspection, {{"Rd", "Kelder", "V1", "Afdekking van de verdeler ontbreekt"},
                                 {"I", "Kelder", "V1", "Interne notitie over de kast"},
                                 {"Ge", "Gang", "V2", ""},
                                 {"Or", "", "", "Aardlekschakelaar schakelt niet af binnen de gestelde tijd"},
                                 {"Xx", "Zolder", "", "Onbekende code"}});
    Herstel::Fields hf;
    hf.isHersteld = true;
    db().stores().herstel().insertHerstel(Herstel(ids[2], hf));
    DefectFields marked;
    marked.location = "Dak";
    marked.description = "Overgenomen";
    marked.isGemarkeerd = true;
    // Follows the orders 0 to 4 given by makeDefects, so the marked defect comes last.
    marked.sortOrder = 5;
    db().stores().defects().insertDefect(Defect(inspection, marked));
    auto screen = openList(inspection);
    screen->root->resize(1280, 800);
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen->page->isSplit());
    tapCard(screen->page, ids[0]);
    ASSERT_TRUE(uitest::waitUntil([&] { return editorLoaded(screen->page); }));
    pagetest::screenshot(screen->root.get(), "defects_list_1280");
    pagetest::screenshotOfEnd(screen->root.get(), screen->page->detailView(), "defects_list_1280_end");
    tickField(screen->page, DefectSortField::location);
    pagetest::screenshot(screen->root.get(), "defects_list_1280_sorted");
    // popup returns at once, unlike exec, so the test can go on and photograph the open menu. It
    // is hidden again before the next click, since an open popup would take the mouse input.
    screen->page->bars()->sortMenu()->popup(screen->page->bars()->sortButton()->mapToGlobal(QPoint(0, 40)));
    QCoreApplication::processEvents();
    pagetest::screenshot(screen->page->bars()->sortMenu(), "defects_sort_menu");
    screen->page->bars()->sortMenu()->hide();
    screen->page->bars()->selectButton()->click();
    QCoreApplication::processEvents();
    tapCard(screen->page, ids[1]);
    pagetest::screenshot(screen->root.get(), "defects_list_1280_selecting");
    // Selection mode has to end before the narrow part, where the tap on the first card must open
    // the editor's page and not tick the card.
    screen->page->bars()->closeSelectionButton()->click();

    screen->root->resize(700, 800);
    QCoreApplication::processEvents();
    ASSERT_FALSE(screen->page->isSplit());
    pagetest::screenshot(screen->root.get(), "defects_list_700");
    tapCard(screen->page, ids[0]);
    auto *editor = qobject_cast<DefectDetailPage *>(screen->navigator()->topPage());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(uitest::waitUntil([&] { return !editor->isLoading(); }));
    pagetest::screenshot(screen->root.get(), "defect_page_700");
    pagetest::screenshotOfEnd(screen->root.get(), editor, "defect_page_700_end");
}

// Uses far more rows than fit on one screen, so a list that stopped after the visible cards would
// come up short in the counts below.
TEST(DefectsListPageTest, ALongListShowsEveryCardAfterTheFirstScreenful)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    std::vector<Row> rows;
    // Every fifth row, starting with d0, is internal: 14 of the 70, which leaves 56 of the other
    // kind. The last row, d69, is therefore number 56 of its kind.
    for (int i = 0; i < 70; ++i)
        rows.push_back(
            {i % 5 == 0 ? "I" : "Ge", QStringLiteral("Kast %1").arg(i), "", QStringLiteral("d%1").arg(i)});
    makeDefects(inspection, rows);
    auto screen = openList(inspection);
    DefectsListPage *page = screen->page;
    ASSERT_EQ(page->cards()->shownIds().size(), 70u);
    EXPECT_EQ(shown(page).back(), "56 d69");
    // Sorting to and fro shows every card once, in the new order.
    page->bars()->classificationAction()->trigger();
    page->bars()->manualAction()->trigger();
    page->bars()->classificationAction()->trigger();
    // Checked before the first and last entry are read, because front and back on an empty list
    // are not allowed.
    ASSERT_EQ(page->cards()->shownIds().size(), 70u);
    EXPECT_EQ(shown(page).front(), "1 d1");
    EXPECT_EQ(shown(page).back(), "14 d65");
}
