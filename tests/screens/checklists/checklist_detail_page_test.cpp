// The checklist editor driven like a user on a real database file.
#include "screens/checklists/checklist_detail_page.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "support/checklist_ui.h"
#include "support/platform_fakes.h"
#include "support/qt_print.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/checklist_item.h"
#include "widgets/navigator.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the checklist editor with mouse and key events and compares what it shows with what the
// database holds. The fixture creates one inspection and a visible navigator; checklist() stores a
// starting checklist, open() shows it and waits until it has loaded, and stored() reads it back
// from the database, so that checks do not rely on the view's own copy. Member order matters: the
// database and the platform fake take their paths from env, and the navigator is destroyed before
// the database its pages were given.
struct Fixture
{
    Fixture() : db(env.databasePath()), platform(env.filePath("documents"))
    {
        AppTheme::apply(*qApp);
        inspectionId = db.stores().inspections().createInspection();
        navigator.resize(700, 700);
        navigator.show();
    }

    qint64 checklist(const QString &name, const QList<ChecklistItemEntry> &items = {})
    {
        return db.stores().findingsChecklists().insertChecklist(
            Checklist(inspectionId, name, 0, std::nullopt, items));
    }

    ChecklistDetailView *open(qint64 checklistId, ChecklistDetailView::OnChanged onChanged = {},
                              std::function<void()> onNotFound = {})
    {
        auto *view = new ChecklistDetailView(inspectionId, checklistId, db, std::move(onChanged),
                                             std::move(onNotFound));
        navigator.push(view);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(uitest::waitUntil([view] { return !view->isLoading(); }));
        QCoreApplication::processEvents();
        return view;
    }

    // Searches only the fixture's own inspection. A missing checklist throws, which GoogleTest
    // reports as a failure of the running test.
    Checklist stored(qint64 id)
    {
        for (const Checklist &c : db.stores().findingsChecklists().getChecklists(inspectionId))
            if (c.id() == id)
                return c;
        throw std::runtime_error("no such checklist");
    }

    TestEnv env;
    TestDatabase db;
    ScopedFakePlatform platform;
    Navigator navigator;
    qint64 inspectionId = 0;
};

// Writes each item as "id:label:value", for instance "2:Item 2:Ja", so that one list comparison
// covers order, ids, labels and answers.
QStringList itemsOf(const Checklist &c)
{
    QStringList out;
    // Label and value are filled in by one arg() call, so a "%3" inside a label would not be taken
    // for a placeholder.
    for (const ChecklistItemEntry &item : c.items())
        out.append(QStringLiteral("%1:%2:%3").arg(item.id()).arg(item.label(), item.value()));
    return out;
}

// Sets no answer; the tests expect such items to read back as "N.v.t.". The ids may have gaps: {1,
// 2, 5} gives "Item 1", "Item 2" and "Item 5".
QList<ChecklistItemEntry> entries(const QList<qint64> &ids)
{
    QList<ChecklistItemEntry> out;
    for (qint64 id : ids)
        out.append(ChecklistItemEntry(id, QStringLiteral("Item %1").arg(id)));
    return out;
}

} // namespace

TEST(ChecklistDetailPageTest, AddingTakesTheHighestIdPlusOneAndTrims)
{
    struct Case
    {
        QList<qint64> ids;
        std::optional<QString> typed; // none: cancelled
        QString added;                // empty: nothing added
    };
    // The first case tells the highest id from the count: ids 1, 2 and 5 must give 6, not 4. An
    // empty list starts at 1, and text of spaces only counts as nothing, just like cancelling.
    const std::vector<Case> cases = {
        {{1, 2, 5}, QString("Nieuw"), "6:Nieuw:N.v.t."},
        {{}, QString("Eerste"), "1:Eerste:N.v.t."},
        {{3}, QString("   "), ""},
        {{3}, std::nullopt, ""},
        {{1}, QString("  Rand  "), "2:Rand:N.v.t."},
    };
    for (const Case &c : cases) {
        // A new fixture for each case, so no items or ids carry over from the one before.
        Fixture f;
        const qint64 id = f.checklist("Meterkast", entries(c.ids));
        ChecklistDetailView *view = f.open(id);
        const QStringList before = itemsOf(f.stored(id));
        QString title;
        QString label;
        // The answer has to be arranged before the click that opens the dialog. Title and label
        // are filled in by the time the click returns, which the checks below rely on.
        checklistui::answerTextDialog(c.typed, &title, &label);
        QTest::mouseClick(view->addItemButton(), Qt::LeftButton);
        EXPECT_EQ(title, "Item toevoegen");
        EXPECT_EQ(label, "Omschrijving");
        QStringList expected = before;
        if (!c.added.isEmpty())
            expected.append(c.added);
        EXPECT_EQ(itemsOf(f.stored(id)), expected);
        // Checked for the rejected inputs too: the view must not show a row that was not stored.
        EXPECT_EQ(view->itemControls().size(), expected.size());
    }

    // Deleting the item with the highest id asks nothing, and its id is given out again.
    Fixture f;
    const qint64 id = f.checklist("Meterkast", entries({1, 2, 5}));
    ChecklistDetailView *view = f.open(id);
    // Index 2 is the item with id 5. With it gone the highest id left is 2, so the next item added
    // gets 3.
    QTest::mouseClick(view->deleteButtons()[2], Qt::LeftButton);
    EXPECT_EQ(itemsOf(f.stored(id)), QStringList({"1:Item 1:N.v.t.", "2:Item 2:N.v.t."}));
    checklistui::answerTextDialog(QString("Terug"));
    QTest::mouseClick(view->addItemButton(), Qt::LeftButton);
    EXPECT_EQ(itemsOf(f.stored(id)), QStringList({"1:Item 1:N.v.t.", "2:Item 2:N.v.t.", "3:Terug:N.v.t."}));
}

TEST(ChecklistDetailPageTest, AnAnswerStoresOnlyThatItemAndTellsTheListOnce)
{
    Fixture f;
    const qint64 id = f.checklist("Meterkast", entries({1, 2, 3}));
    std::vector<Checklist> told;
    ChecklistDetailView *view = f.open(id, [&told](const Checklist &c) { told.push_back(c); });
    // Controls are indexed by row and ids start at 1 here, so index 1 is the item with id 2.
    QTest::mouseClick(view->itemControls()[1]->choiceButton("Ja"), Qt::LeftButton);
    EXPECT_EQ(itemsOf(f.stored(id)), QStringList({"1:Item 1:N.v.t.", "2:Item 2:Ja", "3:Item 3:N.v.t."}));
    // An assertion that stops the test, because told[0] is read next.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(itemsOf(told[0]), itemsOf(f.stored(id)));
    EXPECT_EQ(view->itemControls()[1]->markedChoice(), "Ja");

    // The same answer again stores the checklist again, unchanged.
    QTest::mouseClick(view->itemControls()[1]->choiceButton("Ja"), Qt::LeftButton);
    // Counts the callback, not a difference in content: clicking the marked answer again still
    // reports a store.
    EXPECT_EQ(told.size(), 2u);
    QTest::mouseClick(view->itemControls()[2]->choiceButton("Nee"), Qt::LeftButton);
    EXPECT_EQ(itemsOf(f.stored(id)), QStringList({"1:Item 1:N.v.t.", "2:Item 2:Ja", "3:Item 3:Nee"}));
}

TEST(ChecklistDetailPageTest, TheNameIsStoredOnEveryKeystrokeUntrimmed)
{
    Fixture f;
    const qint64 id = f.checklist("Oud");
    int stores = 0;
    ChecklistDetailView *view = f.open(id, [&stores](const Checklist &) { ++stores; });
    QLineEdit *name = view->nameField()->lineEdit();
    EXPECT_EQ(name->text(), "Oud");
    // Selecting everything first makes the deletion a single edit, so it counts as one store and
    // leaves an empty name, which is accepted. The count of 1 also shows that loading the name
    // stored nothing.
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    EXPECT_EQ(f.stored(id).name(), "");
    EXPECT_EQ(stores, 1);
    QTest::keyClicks(name, "Kast ");
    // One store from the deletion plus five for the characters of "Kast ", the trailing space
    // included, makes 6.
    EXPECT_EQ(stores, 6);
    EXPECT_EQ(f.stored(id).name(), "Kast ");
}

TEST(ChecklistDetailPageTest, AChecklistOfAnotherInspectionIsNotFound)
{
    Fixture f;
    const qint64 other = f.db.stores().inspections().createInspection();
    // The checklist does exist, but under the other inspection, while open() passes the fixture's
    // own. The id alone must therefore not be enough to find it.
    const qint64 id = f.db.stores().findingsChecklists().insertChecklist(Checklist(other, "Elders", 0));
    int notFound = 0;
    // open() waits for loading to end, so this also shows that a failed lookup finishes loading.
    // The callback must come exactly once.
    ChecklistDetailView *view = f.open(id, {}, [&notFound] { ++notFound; });
    EXPECT_TRUE(view->showsNotFound());
    EXPECT_EQ(view->findChild<QLabel *>("notFoundText")->text(), "Checklijst niet gevonden.");
    EXPECT_EQ(notFound, 1);
    EXPECT_FALSE(view->checklist().has_value());
}

TEST(ChecklistDetailPageTest, TitlesStandOverTheMarksOnlyWhileThereAreItemsAndRowsMoveByTheirGrip)
{
    Fixture f;
    const qint64 id = f.checklist("Meterkast");
    // Uses the whole page instead of open(), because the app bar title is checked as well; the
    // wait for loading is therefore repeated here.
    auto *page = new ChecklistDetailPage(f.inspectionId, id, f.db);
    f.navigator.push(page);
    ASSERT_TRUE(uitest::waitUntil([page] { return !page->isLoading(); }));
    EXPECT_EQ(page->appBar()->title(), "Checklijst");
    ChecklistDetailView *view = page->view();
    EXPECT_FALSE(view->columnTitles()->isVisible());
    EXPECT_TRUE(view->noItemsLabel()->isVisible());
    EXPECT_EQ(view->noItemsLabel()->text(), "Nog geen items toegevoegd.");

    for (const char *text : {"Eerste", "Tweede", "Derde"}) {
        checklistui::answerTextDialog(QString(text));
        QTest::mouseClick(view->addItemButton(), Qt::LeftButton);
    }
    QCoreApplication::processEvents();
    // Stops the test if the titles are hidden, since the positions compared below mean something
    // only for a visible, laid-out row.
    ASSERT_TRUE(view->columnTitles()->isVisible());
    // Each title is centred over its column of marks.
    const QList<QLabel *> titles = view->columnTitles()->findChildren<QLabel *>();
    ASSERT_EQ(titles.size(), 3);
    for (QLabel *title : titles) {
        // The title's text doubles as the key of its button, so each title must be spelled exactly
        // like the answer it stands over. Both centres are mapped to the view's coordinates before
        // comparing, with 2 pixels allowed for rounding.
        QAbstractButton *mark = view->itemControls()[0]->choiceButton(title->text());
        const int titleX = title->mapTo(view, title->rect().center()).x();
        const int markX = mark->mapTo(view, mark->rect().center()).x();
        EXPECT_NEAR(titleX, markX, 2) << title->text().toStdString();
        EXPECT_EQ(title->font().pixelSize(), 11);
    }

    // The last of three to the top.
    checklistui::dragRow(view->itemList(), 2, 0);
    // Ids travel with their items: the moved row keeps id 3 in first place, and the new order is
    // in the database.
    EXPECT_EQ(itemsOf(f.stored(id)), QStringList({"3:Derde:N.v.t.", "1:Eerste:N.v.t.", "2:Tweede:N.v.t."}));
    EXPECT_EQ(view->itemControls()[0]->label(), "Derde");
    // Deleting every item brings the hint back and hides the titles.
    for (int i = 0; i < 3; ++i) {
        // Row 0 each time, since the remaining rows move up. The buttons are fetched anew on each
        // pass because the list has changed.
        QTest::mouseClick(view->deleteButtons()[0], Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(f.stored(id).items().isEmpty());
    EXPECT_FALSE(view->columnTitles()->isVisible());
    EXPECT_TRUE(view->noItemsLabel()->isVisible());
}
