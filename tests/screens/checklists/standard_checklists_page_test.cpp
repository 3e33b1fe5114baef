// The standard checklists page driven like a user on a real database file, with its workbook
// export read back by openpyxl and imported again.
#include "screens/checklists/checklist_template_detail_page.h"
#include "screens/checklists/standard_checklists_page.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/workbooks/checklist_template_export_service.h"
#include "support/card_list_ui.h"
#include "support/checklist_ui.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/qt_print.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/floating_action_button.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The members are built in the order they are declared, whatever the initializer list says: the
// environment first, because the database and the fake platform both take their paths from it.
// They are destroyed in reverse, so the navigator the pages were pushed on goes before the
// database those pages work with.
struct Fixture
{
    Fixture() : db(env.databasePath()), platform(env.filePath("documents"))
    {
        AppTheme::apply(*qApp);
        // The fake platform was given this path in the initializer list, before the folder
        // existed. It is made here, before a page can export into it.
        QDir().mkpath(env.filePath("documents"));
        navigator.resize(1000, 700);
        navigator.show();
    }

    // Each call pushes a fresh page. It returns only after the window is exposed and the queued
    // events have run, so that clicks land on a shown, laid out page.
    StandardChecklistsPage *open()
    {
        auto *page = new StandardChecklistsPage(db);
        navigator.push(page);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        QCoreApplication::processEvents();
        return page;
    }

    // "name:sort_order:item/item" in stored order.
    QStringList stored()
    {
        // Read through the store and not from the cards, so it proves what was saved. "Leeg" at
        // order 1 without items gives "Leeg:1:", and a nameless template at order 0 gives ":0:".
        QStringList out;
        for (const ChecklistTemplate &t : db.stores().findingsChecklists().getChecklistTemplates())
            out.append(QStringLiteral("%1:%2:%3").arg(t.name()).arg(t.sortOrder()).arg(t.items().join('/')));
        return out;
    }

    TestEnv env;
    TestDatabase db;
    ScopedFakePlatform platform;
    Navigator navigator;
};

CardListView *listOf(const StandardChecklistsPage *page)
{
    return page->findChild<CardListView *>("templatesList");
}

QStringList cardTexts(const StandardChecklistsPage *page)
{
    return cardlist::cardTexts(listOf(page));
}

// ASSERT_NE cannot be used in a function that returns a value. A missing widget is therefore
// recorded under its object name and null is returned to the caller.
template <typename W> W *named(const QWidget *page, const char *name)
{
    W *widget = page->findChild<W *>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

QToolButton *importButton(const QWidget *page)
{
    return named<QToolButton>(page, "importAction");
}

QToolButton *exportButton(const QWidget *page)
{
    return named<QToolButton>(page, "exportAction");
}

QWidget *importSpinner(const QWidget *page)
{
    return named<BusySpinner>(page, "importSpinner");
}

QWidget *exportSpinner(const QWidget *page)
{
    return named<BusySpinner>(page, "exportSpinner");
}

// Answers the import result dialog with OK; gives its text.
QString answerImportResult()
{
    QString text;
    // The import goes on after the click that started it, so the dialog has to be waited for. The
    // object name is compared too, so that some other open dialog is not taken for the result.
    EXPECT_TRUE(uitest::waitUntil([] {
        auto *d = uitest::visibleTopLevel<QDialog>();
        return d && d->objectName() == "importResultDialog";
    }));
    // Looked up again because the waiting lambda hands nothing out. After a timeout this can be
    // null, and the empty text returned then fails the caller's comparison instead of crashing
    // here.
    auto *dialog = uitest::visibleTopLevel<QDialog>();
    if (!dialog)
        return text;
    // Read before the click, since the dialog may be gone once OK has closed it.
    text = dialog->findChild<QLabel *>("importResultText")->text();
    QTest::mouseClick(dialog->findChild<QPushButton *>("importResultOk"), Qt::LeftButton);
    return text;
}

} // namespace

TEST(StandardChecklistsPageTest, EmptyStateCreateOpensTheEditorAndRowsFollowOnReturn)
{
    Fixture f;
    StandardChecklistsPage *page = f.open();
    EXPECT_EQ(page->findChild<AppBar *>()->title(), "Standaard checklijsten");
    EXPECT_TRUE(named<QWidget>(page, "emptyView")->isVisible());
    pagetest::screenshot(&f.navigator, "standard_checklists_empty");
    // With no templates there is nothing to export, and the floating button stays hidden while the
    // empty view offers its own add button. Both are checked again below once a template exists.
    EXPECT_FALSE(exportButton(page)->isEnabled());
    EXPECT_FALSE(page->newButton()->isVisible());
    EXPECT_EQ(named<QPushButton>(page, "emptyAdd")->text(), "Standaard checklijst toevoegen");
    EXPECT_EQ(named<QPushButton>(page, "emptyAction2")->text(), "Importeren uit Excel");
    EXPECT_EQ(named<QLabel>(page, "emptyLine")->text(), "Nog geen standaard checklijsten aangemaakt.");
    EXPECT_EQ(named<QLabel>(page, "emptyHint")->text(),
              "Maak hier herbruikbare checklijsten die u bij elke\ninspectie kunt inladen bij Checklijsten.");
    EXPECT_EQ(importButton(page)->toolTip(), "Importeren uit Excel");
    EXPECT_EQ(exportButton(page)->toolTip(), "Exporteren naar Excel");
    EXPECT_EQ(named<QToolButton>(page, "addAction")->toolTip(), "Standaard checklijst toevoegen");

    QString title;
    // The answer is set up before the click because the dialog opens and closes within it. The
    // title is captured to show that the dialog did come up; without it, the empty store below
    // could also mean that nothing had opened.
    checklistui::answerTextDialog(QString("  "), &title);
    QTest::mouseClick(named<QPushButton>(page, "emptyAdd"), Qt::LeftButton);
    EXPECT_EQ(title, "Nieuwe standaard checklijst");
    // Two spaces count as no name, so no row is written.
    EXPECT_TRUE(f.stored().isEmpty());

    checklistui::answerTextDialog(QString("  Meterkast  "));
    QTest::mouseClick(named<QToolButton>(page, "addAction"), Qt::LeftButton);
    // The spaces around the name are trimmed. The first template gets sort order 0, and nothing
    // follows the last colon because it has no items yet.
    EXPECT_EQ(f.stored(), QStringList({"Meterkast:0:"}));
    auto *editor = qobject_cast<ChecklistTemplateDetailPage *>(f.navigator.topPage());
    ASSERT_NE(editor, nullptr);
    // The editor loads after it is pushed. Items are added only once that is done, so that they go
    // into the loaded template.
    ASSERT_TRUE(uitest::waitUntil([editor] { return !editor->isLoading(); }));
    for (const char *item : {"Deksel", "Labels", "Kabels"}) {
        // One answer serves one dialog, so each click needs its own, set up just before it.
        checklistui::answerTextDialog(QString(item));
        QTest::mouseClick(editor->addButton(), Qt::LeftButton);
    }
    pagetest::screenshot(&f.navigator, "checklist_template_editor");
    f.navigator.pop();
    // The list loads again when the editor closes; running the queued events lets that finish
    // before the cards are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(cardTexts(page), QStringList({"Meterkast | 3 item(s)"}));
    EXPECT_TRUE(exportButton(page)->isEnabled());
    EXPECT_TRUE(page->newButton()->isVisible());

    // A nameless one, then the first dragged to the end; a delete asks first.
    f.db.stores().findingsChecklists().insertChecklistTemplate(ChecklistTemplate("", 1));
    // std::nullopt cancels the dialog. No editor opens then, which is why the list is still the
    // top page below.
    checklistui::answerTextDialog(std::nullopt);
    QTest::mouseClick(page->newButton(), Qt::LeftButton);
    EXPECT_EQ(f.navigator.topPage(), page);
    // The nameless template went straight into the store, which the page does not notice by
    // itself, so the load is called by hand.
    page->_load();
    EXPECT_EQ(cardTexts(page), QStringList({"Meterkast | 3 item(s)", "(naamloos) | Geen items"}));
    EXPECT_EQ(cardlist::actions(listOf(page), page->cards()->shownIds()[0]),
              QStringList({"deleteButton", "chevron", "dragHandle"}));
    EXPECT_EQ(page->newButton()->toolTip(), "Standaard checklijst toevoegen");
    EXPECT_TRUE(page->newButton()->text().isEmpty());
    // Target 2 is the place after the last of the two cards. The order is numbered again from 0:
    // the nameless one goes from 1 to 0 and "Meterkast" from 0 to 1, with its items untouched.
    cardlist::dragCard(listOf(page), 0, 2);
    EXPECT_EQ(f.stored(), QStringList({":0:", "Meterkast:1:Deksel/Labels/Kabels"}));

    // A checklist made from the template keeps its items when the template goes.
    const qint64 inspection = f.db.stores().inspections().createInspection();
    f.db.stores().findingsChecklists().insertChecklist(
        Checklist(inspection, "Meterkast", 0, std::nullopt, {ChecklistItemEntry(1, "Deksel")}));
    QString message;
    // Must be in place before the delete click, because the confirmation appears during it and the
    // message is checked right after.
    uitest::whenShown<ConfirmDialog>([&message](ConfirmDialog *d) {
        message = d->message();
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    });
    // Index 1 is "Meterkast" now that the drag has put it last.
    ASSERT_TRUE(cardlist::clickAction(listOf(page), page->cards()->shownIds()[1], "deleteButton"));
    EXPECT_EQ(message, "Weet u zeker dat u \"Meterkast\" wilt verwijderen?");
    EXPECT_EQ(f.stored(), QStringList({":0:"}));
    EXPECT_EQ(f.db.stores().findingsChecklists().getChecklists(inspection)[0].items().size(), 1);
}

TEST(StandardChecklistsPageTest, AnExportedWorkbookImportsBackUpdatingAllAndAddingNone)
{
    Fixture f;
    // The data holds the cases a round trip could lose: an item that occurs twice, a checklist
    // without items, and more than one checklist in a fixed order.
    f.db.stores().findingsChecklists().insertChecklistTemplate(
        ChecklistTemplate("Meterkast", 0, std::nullopt, {"Deksel", "Labels", "Labels"}));
    f.db.stores().findingsChecklists().insertChecklistTemplate(ChecklistTemplate("Leeg", 1));
    f.db.stores().findingsChecklists().insertChecklistTemplate(
        ChecklistTemplate("Buiten", 2, std::nullopt, {"Lamp"}));
    // Taken before the export, so that names, order and items can be compared as a whole after the
    // import.
    const QStringList before = f.stored();
    StandardChecklistsPage *page = f.open();
    pagetest::screenshot(&f.navigator, "standard_checklists_page");

    QTest::mouseClick(exportButton(page), Qt::LeftButton);
    // Checked straight after the click, while the export still runs. isVisibleTo asks whether the
    // ring is shown within the page, whatever the state of the window around it.
    EXPECT_TRUE(exportSpinner(page)->isVisibleTo(page));
    ASSERT_TRUE(uitest::waitUntil([page] { return !page->isExporting(); }));
    ASSERT_EQ(f.platform.shareSheet().requests.size(), 1u);
    // The export hands its file to the share sheet, so the recorded request is where the test
    // learns the path. The same file is imported further down.
    const QString path = f.platform.shareSheet().requests[0].files.value(0);
    EXPECT_FALSE(exportSpinner(page)->isVisibleTo(page));

    QProcess python;
    // A separate library reads the workbook, so a mistake shared by the app's own writer and
    // reader would still show. Empty cells come back as None, which "v or ''" turns into text that
    // join accepts.
    python.start("/usr/bin/python3", {"-c",
                                      "import sys, openpyxl\n"
                                      "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                      "for row in wb.active.iter_rows(values_only=True):"
                                      " print('|'.join(v or '' for v in row))\n",
                                      path});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // A header and one row for each item: three for "Meterkast" with the double kept, and one for
    // "Buiten". "Leeg" gets a row with a blank item, because without it the checklist would be
    // missing from the workbook.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              QStringList({"Checklijst|Item", "Meterkast|Deksel", "Meterkast|Labels", "Meterkast|Labels",
                           "Leeg|", "Buiten|Lamp"}));

    // No file chosen: nothing happens and the ring never shows.
    f.platform.fileDialogs().answers = {QString()};
    QTest::mouseClick(importButton(page), Qt::LeftButton);
    EXPECT_FALSE(page->isImporting());

    // Two answers although one should be used. If the refused import did ask for a file it would
    // get a valid one, and the call count below would give it away.
    f.platform.fileDialogs().answers = {path, path};
    QTest::mouseClick(importButton(page), Qt::LeftButton);
    // Fatal, because the refusal below can only be tested while the first import is running.
    ASSERT_TRUE(page->isImporting());
    EXPECT_TRUE(importSpinner(page)->isVisibleTo(page));
    // The ring takes the place of the button, so the second import cannot come from a click and is
    // started by calling the page directly.
    EXPECT_FALSE(importButton(page)->isVisibleTo(page));
    // A second import while the first runs is refused.
    page->_pickAndImport();
    SnackBar *snack = SnackBar::current(page);
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), "Er loopt al een import.");
    // The cancelled choice was the first call and the running import the second, so a third would
    // belong to the refused one.
    EXPECT_EQ(f.platform.fileDialogs().calls.size(), 2u) << "no file dialog for the refused import";
    // All three names in the workbook already exist, so each one is updated and none is added.
    EXPECT_EQ(answerImportResult(), "0 nieuwe checklijst(en) toegevoegd\n3 checklijst(en) bijgewerkt");
    EXPECT_FALSE(page->isImporting());
    // Updating replaces the items instead of adding to them: "Labels" is still there twice and not
    // four times.
    EXPECT_EQ(f.stored(), before);
    EXPECT_EQ(cardTexts(page),
              QStringList({"Meterkast | 3 item(s)", "Leeg | Geen items", "Buiten | 1 item(s)"}));
}

TEST(StandardChecklistsPageTest, ImportCountsAndFailures)
{
    Fixture f;
    f.db.stores().findingsChecklists().insertChecklistTemplate(
        ChecklistTemplate("Meterkast", 0, std::nullopt, {"Oud"}));
    const QString workbook = f.env.filePath("drie.xlsx");
    {
        // The inner block closes the file, so its bytes are on disk before the page opens it.
        QFile file(workbook);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One name that is already stored, with a different item, and two new ones, of which
        // "Zolder" has no items.
        file.write(ChecklistTemplateExportService::encode(
            {ChecklistTemplate("Meterkast", 0, std::nullopt, {"Nieuw"}),
             ChecklistTemplate("Buiten", 1, std::nullopt, {"Lamp"}), ChecklistTemplate("Zolder", 2)}));
    }
    const QString broken = f.env.filePath("kapot.xlsx");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Plain text under an .xlsx name gets past the file type filter and fails only when it is
        // read as a workbook.
        file.write("geen werkmap");
    }
    StandardChecklistsPage *page = f.open();
    f.platform.fileDialogs().answers = {workbook};
    QTest::mouseClick(importButton(page), Qt::LeftButton);
    // "Meterkast" is matched by its name and counts as updated; "Buiten" and "Zolder" are the two
    // new ones. Together they make the three cards checked below.
    EXPECT_EQ(answerImportResult(), "2 nieuwe checklijst(en) toegevoegd\n1 checklijst(en) bijgewerkt");
    const std::vector<FakeFileDialogs::Call> &calls = f.platform.fileDialogs().calls;
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].types.size(), 1u);
    EXPECT_EQ(calls[0].types[0].label, "Excel");
    EXPECT_EQ(calls[0].types[0].extensions, QStringList({"xlsx"}));
    EXPECT_EQ(page->cards()->shownIds().size(), 3u);

    f.platform.fileDialogs().answers = {broken};
    QTest::mouseClick(importButton(page), Qt::LeftButton);
    // A failed import ends in a snack bar and not in the result dialog, so the end of the import
    // is what to wait for.
    ASSERT_TRUE(uitest::waitUntil([page] { return !page->isImporting(); }));
    SnackBar *snack = SnackBar::current(page);
    ASSERT_NE(snack, nullptr);
    EXPECT_TRUE(snack->text().startsWith("Importeren mislukt: ")) << snack->text().toStdString();
    // Longer than the fixed opening words, so a reason follows them. Its wording is left open.
    EXPECT_GT(snack->text().size(), QString("Importeren mislukt: ").size());
    EXPECT_EQ(snack->kind(), SnackBar::Kind::Error);
    EXPECT_EQ(page->cards()->shownIds().size(), 3u);
}

// Writes the list and its empty state to ROVELIN_SCREENSHOTS.
TEST(StandardChecklistsPageTest, Screenshots)
{
    if (qEnvironmentVariable("ROVELIN_SCREENSHOTS").isEmpty())
        GTEST_SKIP() << "set ROVELIN_SCREENSHOTS to write the screenshots";
    Fixture f;
    // Resized before the page is opened, so that it is laid out at this width from the start.
    f.navigator.resize(1366, 768);
    f.open();
    pagetest::screenshot(&f.navigator, "standard_checklists_1366_empty");
    // The empty page is dropped and a new one opened after the inserts, which loads the rows
    // without a reload by hand.
    f.navigator.pop();
    f.db.stores().findingsChecklists().insertChecklistTemplate(
        ChecklistTemplate("Meterkast", 0, std::nullopt, {"Deksel", "Labels", "Kabels"}));
    f.db.stores().findingsChecklists().insertChecklistTemplate(ChecklistTemplate("", 1));
    f.db.stores().findingsChecklists().insertChecklistTemplate(
        ChecklistTemplate("Buiten", 2, std::nullopt, {"Lamp"}));
    f.open();
    pagetest::screenshot(&f.navigator, "standard_checklists_1366");
    f.navigator.resize(700, 768);
    // Gives the narrower layout time to settle before the picture is taken.
    QTest::qWait(50);
    pagetest::screenshot(&f.navigator, "standard_checklists_700");
}

// A tap and Enter open the template as a page, which loads the list again when it closes;
// Ctrl+Up moves a card and stores the order; Delete asks first.
TEST(StandardChecklistsPageTest, TapAndKeyboardOpenReorderAndDelete)
{
    Fixture f;
    f.db.stores().findingsChecklists().insertChecklistTemplate(
        ChecklistTemplate("Meterkast", 0, std::nullopt, {"Deksel"}));
    f.db.stores().findingsChecklists().insertChecklistTemplate(ChecklistTemplate("Buiten", 1));
    StandardChecklistsPage *page = f.open();
    CardListView *list = listOf(page);
    EXPECT_FALSE(page->detailPane()->isVisible()) << "no editor beside the list at any width";
    cardlist::clickCard(list, page->cards()->shownIds()[1]);
    auto *editor = qobject_cast<ChecklistTemplateDetailPage *>(f.navigator.topPage());
    ASSERT_NE(editor, nullptr);
    // Added while the editor covers the list. It can only show up below if closing the editor
    // loads the list again.
    f.db.stores().findingsChecklists().insertChecklistTemplate(ChecklistTemplate("Zolder", 2));
    f.navigator.pop();
    QCoreApplication::processEvents();
    EXPECT_EQ(cardTexts(page),
              QStringList({"Meterkast | 1 item(s)", "Buiten | Geen items", "Zolder | Geen items"}));

    // A widget reports focus only in the active window, so the Tab check depends on this.
    f.navigator.activateWindow();
    QToolButton *add = named<QToolButton>(page, "addAction");
    add->setFocus();
    QTest::keyClick(add, Qt::Key_Tab);
    EXPECT_TRUE(list->hasFocus()) << "Tab goes from the app bar to the cards";
    // Starts from a known row: Down then goes from row 0 to row 1, and Return opens that card.
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_NE(qobject_cast<ChecklistTemplateDetailPage *>(f.navigator.topPage()), nullptr);
    f.navigator.pop();
    QCoreApplication::processEvents();

    // The editor had the keyboard in between, so focus and row are set again. Row 2 is "Zolder";
    // one step up gives it order 1 and moves "Buiten" from 1 to 2.
    list->setFocus();
    list->setCurrentIndex(list->model()->index(2, 0));
    QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.stored(), QStringList({"Meterkast:0:Deksel", "Zolder:1:", "Buiten:2:"}));

    QString message;
    uitest::whenShown<ConfirmDialog>([&message](ConfirmDialog *d) {
        message = d->message();
        // Cancelled this time, so the message proves that the question was asked and the three
        // stored rows prove that nothing was deleted.
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    });
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(message, "Weet u zeker dat u \"Meterkast\" wilt verwijderen?");
    EXPECT_EQ(f.stored().size(), 3);
}
