// The editor of one standard checklist driven like a user on a real database file.
#include "screens/checklists/checklist_template_detail_page.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/stores.h"
#include "support/checklist_ui.h"
#include "support/platform_fakes.h"
#include "support/qt_print.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/floating_action_button.h"
#include "widgets/navigator.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the editor of a stored checklist template with mouse and keys, and checks after each
// action that the page and the database agree. A Fixture sets up a database file, a fake platform
// and a visible Navigator. A test inserts a template through the stores, opens its page by id,
// acts on it, then compares what the page shows with what the store returns. The page must have
// finished loading before a test touches its rows, which open() takes care of.
struct Fixture
{
    Fixture() : db(env.databasePath()), platform(env.filePath("documents"))
    {
        AppTheme::apply(*qApp);
        navigator.resize(800, 700);
        navigator.show();
    }

    ChecklistTemplateDetailPage *open(qint64 id)
    {
        // The page gets only the id and reads the template itself, so an id that is no longer
        // stored can be opened too.
        auto *page = new ChecklistTemplateDetailPage(id, db);
        navigator.push(page);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        // Rows and labels count only once loading is over. The extra round of events after it
        // handles what the loading left in the queue.
        EXPECT_TRUE(uitest::waitUntil([page] { return !page->isLoading(); }));
        QCoreApplication::processEvents();
        return page;
    }

    ChecklistTemplate stored(qint64 id)
    {
        // Reads from the store again on each call, so a check sees what was written and not what
        // the page holds. An unknown id throws, which fails the test.
        for (const ChecklistTemplate &t : db.stores().findingsChecklists().getChecklistTemplates())
            if (t.id() == id)
                return t;
        throw std::runtime_error("no such template");
    }

    // Members are built in this order and destroyed in reverse. db and platform take their paths
    // from env, and navigator goes before the database that its pages were given.
    TestEnv env;
    TestDatabase db;
    ScopedFakePlatform platform;
    Navigator navigator;
};

QToolButton *button(ChecklistTemplateDetailPage *page, int row, const char *name)
{
    // The row counts from 0 and must exist, since the index is not checked here.
    return page->itemRows()[row]->findChild<QToolButton *>(name);
}

} // namespace

TEST(ChecklistTemplateDetailPageTest, EditsKeepTextsOnBlanksAndTrimAddedOnes)
{
    struct Case
    {
        const char *what;
        std::function<void(ChecklistTemplateDetailPage *)> act;
        QStringList after;
    };
    // Returns the action instead of doing it: it runs later, once a page exists, so row and text
    // are captured by value. The answer is set up before the click, because the click brings up
    // the dialog. nullopt stands for cancelling.
    const auto edit = [](int row, std::optional<QString> text) {
        return [row, text](ChecklistTemplateDetailPage *page) {
            checklistui::answerTextDialog(text);
            QTest::mouseClick(button(page, row, "editItemButton"), Qt::LeftButton);
        };
    };
    const auto add = [](std::optional<QString> text) {
        return [text](ChecklistTemplateDetailPage *page) {
            checklistui::answerTextDialog(text);
            QTest::mouseClick(page->addButton(), Qt::LeftButton);
        };
    };
    const std::vector<Case> cases = {
        {"edited to blanks", edit(1, QString("   ")), {"Deksel", "Labels", "Kabels"}},
        {"edit cancelled", edit(1, std::nullopt), {"Deksel", "Labels", "Kabels"}},
        {"edited with spaces", edit(1, QString("  Nieuw  ")), {"Deksel", "Nieuw", "Kabels"}},
        {"added with spaces", add(QString("  Rand  ")), {"Deksel", "Labels", "Kabels", "Rand"}},
        {"added blanks", add(QString("  ")), {"Deksel", "Labels", "Kabels"}},
        {"an equal text twice", add(QString("Deksel")), {"Deksel", "Labels", "Kabels", "Deksel"}},
        {"deleted without a question",
         [](ChecklistTemplateDetailPage *page) {
             QTest::mouseClick(button(page, 0, "deleteItemButton"), Qt::LeftButton);
         },
         {"Labels", "Kabels"}},
        {"the first to the end",
         [](ChecklistTemplateDetailPage *page) {
             // Gap 3 lies below the last of three rows. With the dragged row taken out, it lands
             // at index 2.
             checklistui::dragRow(page->findChild<ReorderableColumn *>("itemList"), 0, 3);
         },
         {"Labels", "Kabels", "Deksel"}},
        {"a tap on the row edits it",
         [](ChecklistTemplateDetailPage *page) {
             checklistui::answerTextDialog(QString("Getikt"));
             QTest::mouseClick(page->itemRows()[2], Qt::LeftButton, {}, QPoint(20, 10));
             // Waits until the new text shows. value(2) gives an empty string if there is no such
             // row, so polling cannot go out of range.
             uitest::waitUntil([page] { return page->itemTexts().value(2) == "Getikt"; });
         },
         {"Deksel", "Labels", "Getikt"}},
    };
    for (const Case &c : cases) {
        // A new Fixture for each case, so no case sees the edits of another.
        Fixture f;
        // Sort order 4 instead of 0 makes it visible if saving the items were to reset the order.
        const qint64 id = f.db.stores().findingsChecklists().insertChecklistTemplate(
            ChecklistTemplate("Meterkast", 4, std::nullopt, {"Deksel", "Labels", "Kabels"}));
        ChecklistTemplateDetailPage *page = f.open(id);
        c.act(page);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.stored(id).items(), c.after) << c.what;
        EXPECT_EQ(page->itemTexts(), c.after) << c.what;
        EXPECT_EQ(f.stored(id).sortOrder(), 4) << c.what;
    }
}

TEST(ChecklistTemplateDetailPageTest, TheTitleFollowsTheNameAndAMissingTemplateSaysSo)
{
    Fixture f;
    const qint64 id =
        f.db.stores().findingsChecklists().insertChecklistTemplate(ChecklistTemplate("Kast", 0));
    ChecklistTemplateDetailPage *page = f.open(id);
    EXPECT_EQ(page->appBar()->title(), "Kast");
    EXPECT_TRUE(page->noItemsLabel()->isVisible());
    EXPECT_EQ(page->noItemsLabel()->text(), "Nog geen items toegevoegd.");
    EXPECT_EQ(page->addButton()->text(), "Item toevoegen");
    QLineEdit *name = page->nameField()->lineEdit();
    // Puts the cursor behind the text without selecting it, so typing adds to the name: "Kast"
    // becomes "Kastje".
    name->end(false);
    QTest::keyClicks(name, "je");
    EXPECT_EQ(page->appBar()->title(), "Kastje");
    // There is no save step: the store is read straight after typing and must already have the new
    // name.
    EXPECT_EQ(f.stored(id).name(), "Kastje");
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    // An empty name is stored as it is. Only the title falls back to a general text.
    EXPECT_EQ(page->appBar()->title(), "Standaard checklijst");
    EXPECT_EQ(f.stored(id).name(), "");

    // Removed behind the back of the page that is still open; the second page is then opened with
    // an id that no longer exists.
    f.db.stores().findingsChecklists().deleteChecklistTemplate(id);
    ChecklistTemplateDetailPage *gone = f.open(id);
    EXPECT_TRUE(gone->showsNotFound());
    EXPECT_EQ(gone->appBar()->title(), "Standaard checklijst");
    EXPECT_EQ(gone->findChild<QLabel *>("notFoundText")->text(), "Checklijst niet gevonden.");
}
