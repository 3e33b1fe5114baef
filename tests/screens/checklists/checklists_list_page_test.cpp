// The checklists of an inspection driven like a user on a real database file, narrow and wide.
#include "screens/checklists/checklist_detail_page.h"
#include "screens/checklists/checklist_template_picker_dialog.h"
#include "screens/checklists/checklists_list_page.h"
#include "screens/module_pages.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "support/card_list_ui.h"
#include "support/checklist_ui.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/qt_print.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/checklist_item.h"
#include "widgets/confirm_dialog.h"
#include "widgets/floating_action_button.h"
#include "widgets/list_row_card.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the list of an inspection's checklists with mouse and keys, in the wide layout with an
// editor pane beside the list and in the narrow one where a checklist opens as its own page. A
// Fixture makes an inspection in a database file and a Navigator of a chosen width. Tests put
// checklists or templates in the store before open(), act on the cards, then compare the cards
// with the stored names and sort orders. Helpers find a card by its row and pass its id on to the
// card list support. Answers to dialogs are set up before the click or key that brings the dialog
// up.
struct Fixture
{
    // The default width of 1100 gives the split layout, which starts at 800. Tests of the narrow
    // layout pass a smaller width.
    explicit Fixture(int width = 1100) : db(env.databasePath()), platform(env.filePath("documents"))
    {
        AppTheme::apply(*qApp);
        inspectionId = db.stores().inspections().createInspection();
        navigator.resize(width, 700);
        navigator.show();
    }

    ChecklistsListPage *open()
    {
        auto *page = new ChecklistsListPage(inspectionId, db);
        navigator.push(page);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        QCoreApplication::processEvents();
        return page;
    }

    // Makes one item for each value. Without a sort order each checklist gets 0, so tests that
    // depend on distinct positions pass their own.
    qint64 checklist(const QString &name, const QStringList &values = {}, qint64 sortOrder = 0)
    {
        QList<ChecklistItemEntry> items;
        // The size is read before the append, so ids and labels count from 1: the first value
        // becomes item 1, "Item 1".
        for (const QString &value : values)
            items.append(
                ChecklistItemEntry(items.size() + 1, QStringLiteral("Item %1").arg(items.size() + 1), value));
        return db.stores().findingsChecklists().insertChecklist(
            Checklist(inspectionId, name, sortOrder, std::nullopt, items));
    }

    // "name:sort_order" in stored order.
    QStringList stored()
    {
        QStringList out;
        for (const Checklist &c : db.stores().findingsChecklists().getChecklists(inspectionId))
            out.append(QStringLiteral("%1:%2").arg(c.name()).arg(c.sortOrder()));
        return out;
    }

    // Built in this order and destroyed in reverse: db and platform need the paths of env, and
    // navigator goes before the database its pages use.
    TestEnv env;
    TestDatabase db;
    ScopedFakePlatform platform;
    Navigator navigator;
    qint64 inspectionId = 0;
};

CardListView *listOf(const ChecklistsListPage *page)
{
    return page->findChild<CardListView *>("checklistsList");
}

QStringList cardTexts(const ChecklistsListPage *page)
{
    return cardlist::cardTexts(listOf(page));
}

// Translates a row to an id at the moment of the call. After a reorder or a delete the same row
// number can mean another checklist.
qint64 idAt(const ChecklistsListPage *page, int row)
{
    return page->cards()->shownIds().at(std::size_t(row));
}

void tapAt(const ChecklistsListPage *page, int row)
{
    cardlist::clickCard(listOf(page), idAt(page, row));
}

bool tintedAt(const ChecklistsListPage *page, int row)
{
    return cardlist::isTinted(listOf(page), idAt(page, row));
}

QStringList actionsAt(const ChecklistsListPage *page, int row)
{
    return cardlist::actions(listOf(page), idAt(page, row));
}

void clickDeleteAt(const ChecklistsListPage *page, int row)
{
    // ASSERT leaves only this helper. The test itself goes on after a failed click, with the
    // failure recorded.
    ASSERT_TRUE(cardlist::clickAction(listOf(page), idAt(page, row), "deleteButton"));
}

template <typename W> W *named(const QWidget *page, const char *name)
{
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. A missing widget
    // is reported by name and the null goes back to the caller.
    W *widget = page->findChild<W *>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

} // namespace

TEST(ChecklistsListPageTest, RowsCountAnsweredItemsAndNameTheNameless)
{
    Fixture f;
    // "N.v.t." does not count as answered: Ja, Nee and Ja out of five give "3/5 ingevuld", and two
    // times "N.v.t." gives "0/2".
    f.checklist("Meterkast", {"Ja", "Nee", "N.v.t.", "Ja", "N.v.t."});
    f.checklist("Zonder items");
    f.checklist("Niets ingevuld", {"N.v.t.", "N.v.t."});
    f.checklist("", {"Nee"});
    ChecklistsListPage *page = f.open();
    EXPECT_EQ(page->findChild<AppBar *>()->title(), "Checklijsten");
    EXPECT_EQ(named<QToolButton>(page, "fromTemplateAction")->toolTip(), "Standaard checklijst laden");
    EXPECT_EQ(named<QToolButton>(page, "addAction")->toolTip(), "Checklijst toevoegen");
    EXPECT_EQ(actionsAt(page, 0), QStringList({"deleteButton", "chevron", "dragHandle"}));
    EXPECT_EQ(cardlist::actionToolTip(listOf(page), "deleteButton"), "Verwijderen");
    EXPECT_FALSE(page->newButton()->isVisible()) << "the app bar makes checklists";
    EXPECT_EQ(cardTexts(page), QStringList({"Meterkast | 3/5 ingevuld", "Zonder items | Geen items",
                                            "Niets ingevuld | 0/2 ingevuld", "(naamloos) | 1/1 ingevuld"}));

    // The nameless one is asked about with empty quotation marks; "Annuleren" keeps it.
    for (bool confirm : {false, true}) {
        QString title;
        QString message;
        // The texts are copied while the dialog is open and checked after the click. confirm is
        // captured by value, the strings by reference.
        uitest::whenShown<ConfirmDialog>([&, confirm](ConfirmDialog *d) {
            title = d->windowTitle();
            message = d->message();
            QTest::mouseClick(confirm ? d->confirmButton() : d->cancelButton(), Qt::LeftButton);
        });
        // Row 3 is the nameless checklist in both rounds, because the first round cancels. With
        // the rounds swapped it would be gone before the second.
        clickDeleteAt(page, 3);
        EXPECT_EQ(title, "Checklijst verwijderen");
        EXPECT_EQ(message, "Weet u zeker dat u \"\" wilt verwijderen?");
        EXPECT_EQ(f.stored().size(), confirm ? 3 : 4);
    }
    // The others keep their sort order; a new one takes the number of checklists left.
    checklistui::answerTextDialog(QString("Nieuw"));
    QTest::mouseClick(named<QToolButton>(page, "addAction"), Qt::LeftButton);
    // Three are left after the delete, so the new one gets 3. The highest sort order plus one
    // would have given 1, as the others are all 0.
    EXPECT_EQ(f.stored(), QStringList({"Meterkast:0", "Zonder items:0", "Niets ingevuld:0", "Nieuw:3"}));
}

TEST(ChecklistsListPageTest, WithoutTemplatesOnlyTheSnackBarShows)
{
    Fixture f;
    ChecklistsListPage *page = f.open();
    ASSERT_TRUE(named<QWidget>(page, "emptyView")->isVisible());
    EXPECT_EQ(named<QLabel>(page, "emptyLine")->text(), "Nog geen checklijsten aangemaakt.");
    EXPECT_EQ(named<QLabel>(page, "emptyHint")->text(),
              "Maak eigen checklijsten met vrij in te vullen items,\nte beantwoorden met Ja, Nee of N.v.t.");
    pagetest::screenshot(&f.navigator, "checklists_list_empty");
    const QList<QPushButton *> buttons = {named<QPushButton>(page, "emptyAdd"),
                                          named<QPushButton>(page, "emptyAction2")};
    EXPECT_EQ(buttons[0]->text(), "Checklijst toevoegen");
    EXPECT_EQ(buttons[1]->text(), "Standaard checklijst laden");
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    SnackBar *snack = SnackBar::current(page);
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(),
              "Nog geen standaard checklijsten. Maak deze aan bij Instellingen > Standaard checklijsten.");
    EXPECT_EQ(snack->duration(), std::chrono::milliseconds(4000));
    // Without templates the picker does not open at all, so no answer to a dialog is set up before
    // the click.
    EXPECT_EQ(uitest::visibleTopLevel<ChecklistTemplatePickerDialog>(), nullptr);
    EXPECT_TRUE(f.stored().isEmpty());
}

TEST(ChecklistsListPageTest, AChecklistFromATemplateCopiesItsItemsAndIsSelectedInTheWideLayout)
{
    Fixture f;
    // Two templates: one with a name and three items, and one with neither, to see how the picker
    // names and counts both.
    f.db.stores().findingsChecklists().insertChecklistTemplate(
        ChecklistTemplate("Meterkast", 0, std::nullopt, {"A", "B", "C"}));
    f.db.stores().findingsChecklists().insertChecklistTemplate(ChecklistTemplate("", 1));
    ChecklistsListPage *page = f.open();
    ASSERT_TRUE(page->isSplit());

    QStringList options;
    // Reads the options inside the callback, while the dialog is open. The click on the first
    // option then makes the choice.
    uitest::whenShown<ChecklistTemplatePickerDialog>([&options](ChecklistTemplatePickerDialog *d) {
        for (ListRowCard *option : d->options())
            options.append(option->title() + " | " + option->subtitle());
        QTest::mouseClick(d->options()[0], Qt::LeftButton);
    });
    QTest::mouseClick(named<QToolButton>(page, "fromTemplateAction"), Qt::LeftButton);
    EXPECT_EQ(options, QStringList({"Meterkast | 3 item(s)", "(naamloos) | Geen items"}));
    const std::vector<Checklist> stored = f.db.stores().findingsChecklists().getChecklists(f.inspectionId);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name(), "Meterkast");
    QStringList items;
    for (const ChecklistItemEntry &item : stored[0].items())
        items.append(QStringLiteral("%1:%2:%3").arg(item.id()).arg(item.label(), item.value()));
    // The copied items are numbered from 1 in the order of the template, and each starts at
    // "N.v.t.", so unanswered.
    EXPECT_EQ(items, QStringList({"1:A:N.v.t.", "2:B:N.v.t.", "3:C:N.v.t."}));
    EXPECT_EQ(page->selectedId(), stored[0].id());
    ASSERT_NE(page->detailView(), nullptr);
    // Selecting makes the pane's view, but its items come in later. The controls are counted only
    // when loading is over.
    ASSERT_TRUE(uitest::waitUntil([page] { return !page->detailView()->isLoading(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->detailView()->itemControls().size(), 3);
    EXPECT_TRUE(tintedAt(page, 0));
    // Answers "B" only. This is what turns the card into "1/3 ingevuld" further on.
    QTest::mouseClick(page->detailView()->itemControls()[1]->choiceButton("Nee"), Qt::LeftButton);
    pagetest::screenshot(&f.navigator, "checklists_list_with_editor");

    // The item-less template gives an empty checklist under the template's (empty) name; closing
    // the dialog otherwise makes nothing.
    uitest::whenShown<ChecklistTemplatePickerDialog>(
        [](ChecklistTemplatePickerDialog *d) { QTest::mouseClick(d->options()[1], Qt::LeftButton); });
    QTest::mouseClick(named<QToolButton>(page, "fromTemplateAction"), Qt::LeftButton);
    // Set up only after the second choice has been handled, so that each click meets its own
    // answer.
    uitest::whenShown<ChecklistTemplatePickerDialog>([](ChecklistTemplatePickerDialog *d) { d->reject(); });
    QTest::mouseClick(named<QToolButton>(page, "fromTemplateAction"), Qt::LeftButton);
    // Two checklists from three openings of the picker. The second has an empty name and sort
    // order 1, as one checklist stood before it.
    EXPECT_EQ(f.stored(), QStringList({"Meterkast:0", ":1"}));
    EXPECT_EQ(cardTexts(page), QStringList({"Meterkast | 1/3 ingevuld", "(naamloos) | Geen items"}));
}

TEST(ChecklistsListPageTest, NarrowACreatedChecklistOpensAsAPageAndTheListFollowsOnReturn)
{
    // One pixel below the width where the split starts.
    Fixture f(799);
    ChecklistsListPage *page = f.open();
    EXPECT_FALSE(page->isSplit());
    EXPECT_FALSE(page->detailPane()->isVisible());

    // A name of spaces only makes nothing; a name with spaces around it is trimmed.
    QString title;
    checklistui::answerTextDialog(QString("   "), &title);
    QTest::mouseClick(named<QToolButton>(page, "addAction"), Qt::LeftButton);
    EXPECT_EQ(title, "Nieuwe checklijst");
    EXPECT_TRUE(f.stored().isEmpty());
    EXPECT_EQ(f.navigator.topPage(), page);

    checklistui::answerTextDialog(QString("  Meterkast  "));
    // The button of the empty view is still there to be used, because the blank name made nothing.
    QTest::mouseClick(named<QPushButton>(page, "emptyAdd"), Qt::LeftButton);
    EXPECT_EQ(f.stored(), QStringList({"Meterkast:0"}));
    auto *detail = qobject_cast<ChecklistDetailPage *>(f.navigator.topPage());
    ASSERT_NE(detail, nullptr);
    // The new checklist opens as a page of its own, which loads by itself and must be ready before
    // an item is added.
    ASSERT_TRUE(uitest::waitUntil([detail] { return !detail->isLoading(); }));
    checklistui::answerTextDialog(QString("Deksel"));
    QTest::mouseClick(detail->view()->addItemButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::mouseClick(detail->view()->itemControls()[0]->choiceButton("Ja"), Qt::LeftButton);
    f.navigator.pop();
    QCoreApplication::processEvents();
    // The item was added and answered while the list was covered by the page, so the count shows
    // that the list picks up changes on return.
    EXPECT_EQ(cardTexts(page), QStringList({"Meterkast | 1/1 ingevuld"}));

    // A tap opens the page again; no chevron in this layout.
    EXPECT_EQ(actionsAt(page, 0), QStringList({"deleteButton", "dragHandle"}));
    tapAt(page, 0);
    EXPECT_NE(qobject_cast<ChecklistDetailPage *>(f.navigator.topPage()), nullptr);
}

TEST(ChecklistsListPageTest, TheSplitStandsFrom800PixelsAndKeepsTheSelection)
{
    // The smallest width that splits; at 799 the page is narrow.
    Fixture f(800);
    // Both get sort order 0, so the test relies on them being listed in the order they were made:
    // "Tweede" is row 1.
    f.checklist("Eerste");
    f.checklist("Tweede");
    ChecklistsListPage *page = f.open();
    ASSERT_TRUE(page->isSplit());
    EXPECT_EQ(page->cards()->listColumn()->width(), 380);
    EXPECT_EQ(named<QFrame>(page, "paneDivider")->width(), 1);
    EXPECT_TRUE(page->placeholderLabel()->isVisible());
    EXPECT_EQ(page->placeholderLabel()->text(), "Selecteer een checklijst om de details te bekijken.");
    EXPECT_TRUE(actionsAt(page, 0).contains("chevron"));

    tapAt(page, 1);
    // In the split layout a tap fills the pane and opens no page on top.
    EXPECT_EQ(f.navigator.topPage(), page);
    ASSERT_NE(page->detailView(), nullptr);
    ASSERT_TRUE(uitest::waitUntil([page] { return !page->detailView()->isLoading(); }));
    EXPECT_EQ(page->detailView()->nameField()->text(), "Tweede");
    EXPECT_FALSE(tintedAt(page, 0));
    EXPECT_TRUE(tintedAt(page, 1));

    // Typing in the pane renames the row at once, without a reload: the row changes, the model
    // is not reset.
    QSignalSpy resets(listOf(page)->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(listOf(page)->model(), &QAbstractItemModel::dataChanged);
    QLineEdit *name = page->detailView()->nameField()->lineEdit();
    name->end(false);
    QTest::keyClicks(name, "!");
    EXPECT_EQ(cardlist::title(listOf(page), idAt(page, 1)), "Tweede!");
    EXPECT_EQ(resets.count(), 0);
    // At least one and not exactly one, since one key may lead to more than one signal.
    ASSERT_GE(changes.count(), 1);
    // The first two arguments of dataChanged are the top left and bottom right index. Row 1 in
    // both means that no other row was touched.
    for (const QList<QVariant> &change : changes) {
        EXPECT_EQ(change[0].toModelIndex().row(), 1);
        EXPECT_EQ(change[1].toModelIndex().row(), 1);
    }

    f.navigator.resize(799, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->isSplit());
    EXPECT_FALSE(page->detailPane()->isVisible());
    // The tint goes away together with the pane, but the selection itself is kept: widening to
    // 1000 brings both back.
    EXPECT_FALSE(tintedAt(page, 1));
    f.navigator.resize(1000, 700);
    QCoreApplication::processEvents();
    ASSERT_TRUE(page->isSplit());
    // The id is compared with the store's second checklist, so this checks which one is selected
    // and not merely that something is.
    EXPECT_EQ(page->selectedId(), f.db.stores().findingsChecklists().getChecklists(f.inspectionId)[1].id());
    EXPECT_TRUE(tintedAt(page, 1));

    // Deleting the selected checklist empties the pane.
    uitest::whenShown<ConfirmDialog>(
        [](ConfirmDialog *d) { QTest::mouseClick(d->confirmButton(), Qt::LeftButton); });
    clickDeleteAt(page, 1);
    EXPECT_FALSE(page->selectedId().has_value());
    EXPECT_EQ(page->detailView(), nullptr);
    EXPECT_TRUE(page->placeholderLabel()->isVisible());
}

TEST(ChecklistsListPageTest, AReorderStoresThePositionsAndAnEditInThePaneKeepsThem)
{
    Fixture f;
    // Positions 0, 1 and 2 are given here, so that a changed order is visible in the stored
    // numbers.
    f.checklist("Eerste", {}, 0);
    f.checklist("Tweede", {}, 1);
    f.checklist("Derde", {}, 2);
    ChecklistsListPage *page = f.open();
    tapAt(page, 0);
    // The view may not exist yet right after the tap, so the null check comes before the question
    // whether it is loading.
    ASSERT_TRUE(uitest::waitUntil([page] { return page->detailView() && !page->detailView()->isLoading(); }));
    QCoreApplication::processEvents();

    // The first to the end, by its grip.
    cardlist::dragCard(listOf(page), 0, 3);
    // Gap 3 is below the last row, so "Eerste" lands at index 2 and the other two move up by one.
    // All three sort orders are rewritten.
    EXPECT_EQ(f.stored(), QStringList({"Tweede:0", "Derde:1", "Eerste:2"}));
    EXPECT_EQ(cardTexts(page),
              QStringList({"Tweede | Geen items", "Derde | Geen items", "Eerste | Geen items"}));
    EXPECT_TRUE(tintedAt(page, 2)) << "the selection moves with its row";

    // The pane's editor still holds "Eerste"; an edit there stores the new position.
    checklistui::answerTextDialog(QString("Item"));
    QTest::mouseClick(page->detailView()->addItemButton(), Qt::LeftButton);
    // The editor was loaded when "Eerste" stood at 0. Saving that old number along with the item
    // would give "Eerste:0" here.
    EXPECT_EQ(f.stored(), QStringList({"Tweede:0", "Derde:1", "Eerste:2"}));
    // A newly added item counts as unanswered, hence 0/1.
    EXPECT_EQ(cardTexts(page)[2], "Eerste | 0/1 ingevuld");
    pagetest::screenshot(&f.navigator, "checklists_list_wide");
}

// The keyboard alone: the arrows move, Enter shows the checklist beside the list (narrow: opens
// its page), Ctrl+Down moves it and stores the order, Delete asks before it deletes.
TEST(ChecklistsListPageTest, TheKeyboardMovesOpensReordersAndDeletes)
{
    // One width on each side of the split at 800. The trace puts the width in the message of a
    // failure.
    for (const int width : {1100, 700}) {
        SCOPED_TRACE(width);
        Fixture f(width);
        f.checklist("Eerste", {}, 0);
        f.checklist("Tweede", {}, 1);
        f.checklist("Derde", {}, 2);
        ChecklistsListPage *page = f.open();
        CardListView *list = listOf(page);
        // Focus and current row are set by hand, so that the first Down starts from row 0 and
        // reaches row 1.
        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentIndex().row(), 1);
        QTest::keyClick(list, Qt::Key_Return);
        QCoreApplication::processEvents();
        // The same limit as the split of the page: from here on Enter selects, below it Enter
        // opens a page.
        if (width >= 800) {
            EXPECT_EQ(page->selectedId(), idAt(page, 1));
            EXPECT_EQ(f.navigator.topPage(), page);
            // Tab goes from the app bar's last action to the cards, not to the editor beside them.
            ASSERT_TRUE(
                uitest::waitUntil([page] { return page->detailView() && !page->detailView()->isLoading(); }));
            // A widget has the focus only in the active window; without this the check on hasFocus
            // could fail for a reason outside the page.
            f.navigator.activateWindow();
            QToolButton *add = named<QToolButton>(page, "addAction");
            add->setFocus();
            QTest::keyClick(add, Qt::Key_Tab);
            EXPECT_TRUE(list->hasFocus());
            // Gives the list the focus even when the check above failed, because the keys that
            // follow are meant for it.
            list->setFocus();
        } else {
            auto *detail = qobject_cast<ChecklistDetailPage *>(f.navigator.topPage());
            ASSERT_NE(detail, nullptr);
            // Back to the list with row 1 current, the same state the wide branch ends in, since
            // the steps below are shared by both widths.
            f.navigator.pop();
            QCoreApplication::processEvents();
            list->setFocus();
            list->setCurrentIndex(list->model()->index(1, 0));
        }

        QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
        QCoreApplication::processEvents();
        // "Tweede" moves from row 1 to row 2 and changes places with "Derde"; "Eerste" keeps 0.
        EXPECT_EQ(f.stored(), QStringList({"Eerste:0", "Derde:1", "Tweede:2"}));
        EXPECT_EQ(cardTexts(page),
                  QStringList({"Eerste | Geen items", "Derde | Geen items", "Tweede | Geen items"}));

        // Cancel comes first, so the second round still finds the checklist to delete.
        for (bool confirm : {false, true}) {
            QString message;
            uitest::whenShown<ConfirmDialog>([&, confirm](ConfirmDialog *d) {
                message = d->message();
                QTest::mouseClick(confirm ? d->confirmButton() : d->cancelButton(), Qt::LeftButton);
            });
            list->setFocus();
            // Row 2 is "Tweede" since the move. Focus and row are set in each round, because the
            // dialog of the round before came in between.
            list->setCurrentIndex(list->model()->index(2, 0));
            QTest::keyClick(list, Qt::Key_Delete);
            QCoreApplication::processEvents();
            EXPECT_EQ(message, "Weet u zeker dat u \"Tweede\" wilt verwijderen?");
            EXPECT_EQ(f.stored().size(), confirm ? 2 : 3);
        }
        // When wide, the deleted checklist was the selected one, so the selection must be cleared.
        // When narrow, nothing may be selected either.
        EXPECT_FALSE(page->selectedId().has_value());
    }
}

TEST(ChecklistsListPageTest, TheModuleRegistryOpensTheListPage)
{
    TestEnv env;
    ScopedFakePlatform platform(env.filePath("documents"));
    // Checks only which class the registry makes. The page is never pushed on a Navigator, so the
    // unique_ptr deletes it.
    std::unique_ptr<QWidget> page(createModulePage(ModulePage::checklistsList, 1, menutest::services()));
    EXPECT_NE(qobject_cast<ChecklistsListPage *>(page.get()), nullptr);
}

// Writes the list (wide with and without a chosen checklist, narrow, empty) to ROVELIN_SCREENSHOTS.
TEST(ChecklistsListPageTest, Screenshots)
{
    // Stops before the Fixture is made, so an ordinary run does none of the work.
    if (qEnvironmentVariable("ROVELIN_SCREENSHOTS").isEmpty())
        GTEST_SKIP() << "set ROVELIN_SCREENSHOTS to write the screenshots";
    Fixture f(1366);
    f.navigator.resize(1366, 768);
    ChecklistsListPage *empty = f.open();
    pagetest::screenshot(&f.navigator, "checklists_1366_empty");
    // The empty page is closed before the checklists are stored, and a new one is opened below to
    // show them.
    f.navigator.pop();
    f.checklist("Meterkast", {"Ja", "Nee", "N.v.t.", "Ja", "N.v.t."}, 0);
    f.checklist("Zonder items", {}, 1);
    f.checklist("", {"Nee"}, 2);
    // A long name, to show in the pictures how a card deals with text that may not fit.
    f.checklist("Buitenverlichting en noodverlichting langs de gevel aan de achterzijde", {"N.v.t."}, 3);
    Q_UNUSED(empty);
    ChecklistsListPage *page = f.open();
    pagetest::screenshot(&f.navigator, "checklists_1366");
    tapAt(page, 0);
    ASSERT_TRUE(uitest::waitUntil([page] { return page->detailView() && !page->detailView()->isLoading(); }));
    // Lets the event loop run for a moment, so that the pane is laid out and painted before the
    // picture is taken.
    QTest::qWait(50);
    pagetest::screenshot(&f.navigator, "checklists_1366_chosen");
    f.navigator.resize(700, 768);
    QTest::qWait(50);
    pagetest::screenshot(&f.navigator, "checklists_700");
}

TEST(ChecklistsListPageTest, TheTemplateChoiceGoesByArrowsAndEnterAndHasAnnuleren)
{
    Fixture f;
    f.db.stores().findingsChecklists().insertChecklistTemplate(
        ChecklistTemplate("Meterkast", 0, std::nullopt, {"A"}));
    f.db.stores().findingsChecklists().insertChecklistTemplate(
        ChecklistTemplate("Verdeler", 1, std::nullopt, {"B", "C"}));
    f.db.stores().findingsChecklists().insertChecklistTemplate(
        ChecklistTemplate("Noodverlichting", 2, std::nullopt, {"D"}));
    ChecklistsListPage *page = f.open();

    // Down from the first option (where the focus starts), Down, Enter: the third template.
    QString focusedFirst;
    uitest::whenShown<ChecklistTemplatePickerDialog>([&](ChecklistTemplatePickerDialog *d) {
        // Keys go to the widget that has the focus, so nothing is pressed until the first option
        // has it.
        ASSERT_TRUE(uitest::waitUntil([d] { return d->options()[0]->hasFocus(); }));
        focusedFirst = d->options()[0]->title();
        // The focus widget is looked up for each key, because every move gives the focus to
        // another option. From option 0 the rows are 1, 2, 2, 1, 2, so Enter takes the third.
        // Wrapping round at the ends would finish on option 0 instead.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // stays on the last
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::mouseClick(named<QToolButton>(page, "fromTemplateAction"), Qt::LeftButton);
    EXPECT_EQ(focusedFirst, "Meterkast");
    // The sort order is 0 because there were no checklists yet. The template's own sort order of 2
    // is not copied.
    ASSERT_EQ(f.stored(), QStringList({"Noodverlichting:0"}));

    // "Annuleren" chooses nothing and makes nothing.
    bool hadCancel = false;
    uitest::whenShown<ChecklistTemplatePickerDialog>([&](ChecklistTemplatePickerDialog *d) {
        // Null is tested before the button is used. The result is kept in a variable and checked
        // after the dialog has been closed.
        hadCancel = d->cancelButton() && d->cancelButton()->isVisible() &&
                    d->cancelButton()->text() == QStringLiteral("Annuleren");
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(named<QToolButton>(page, "fromTemplateAction"), Qt::LeftButton);
    EXPECT_TRUE(hadCancel);
    // Still the one checklist from the first choice.
    EXPECT_EQ(f.stored(), QStringList({"Noodverlichting:0"}));
}
