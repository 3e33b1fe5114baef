// The standards page driven like a user on a real database file: the 26 categories in both
// languages, the add dialog, clearing everything, and the workbook export and import.
#include "l10n/app_localizations.h"
#include "models/standard.h"
#include "screens/library/standards_page.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "services/readers/xlsx_workbook.h"
#include "services/workbooks/standards_export_service.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Shows the standards page in a navigator on a test database, in a language chosen per fixture.
// The language is set before open() builds the page, so its texts come out in that language.
struct Fixture
{
    explicit Fixture(const QString &language = "nl")
        : db(env.databasePath()), platform(env.filePath("documents"))
    {
        AppLocalizations::setCurrentLanguage(language);
        AppTheme::apply(*qApp);
        QDir().mkpath(env.filePath("documents"));
        navigator.resize(1000, 700);
        navigator.show();
    }
    // The language is a global setting, so it is put back to Dutch for the tests that run after an
    // English one.
    ~Fixture() { AppLocalizations::setCurrentLanguage("nl"); }

    StandardsPage *open()
    {
        auto *page = new StandardsPage(db);
        navigator.push(page);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        return page;
    }

    // Gives an empty string when no message is showing, so a comparison fails with a readable
    // difference where a null pointer would crash.
    QString snackText()
    {
        return SnackBar::current(&navigator) ? SnackBar::current(&navigator)->text() : QString();
    }

    // Declared first because the database and the fake platform take their paths from it; the
    // navigator comes last and is destroyed first, before the database its page uses.
    TestEnv env;
    TestDatabase db;
    ScopedFakePlatform platform;
    Navigator navigator;
};

QStringList categoryTexts(StandardsPage *page)
{
    QStringList out;
    for (int i = 0; i < page->categoryList()->count(); ++i)
        out.append(page->categoryList()->item(i)->text());
    return out;
}

// Adds to what the field already holds, without clearing it, and works for single-line fields
// only. The dialogs here open with empty fields, so the typed text is the whole value.
void typeInto(CustomTextField *field, const QString &text)
{
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), text);
}

} // namespace

TEST(StandardsPageTest, CategoriesInBothLanguagesAndTheAddDialog)
{
    // Each language gets its own fixture and page. The labels come from the export service, so the
    // page and the workbook have to use the same names in the same order.
    for (const auto &[language, labels] :
         {std::pair{QString("nl"), StandardsExportService::dutchLabels()},
          std::pair{QString("en"), StandardsExportService::englishLabels()}}) {
        SCOPED_TRACE(language.toStdString());
        Fixture f(language);
        auto *page = f.open();
        EXPECT_EQ(page->appBar()->title(), language == "nl" ? "Standaarden" : "Standards");
        EXPECT_EQ(categoryTexts(page), labels);
        EXPECT_EQ(page->selectedIndex(), 0);
        pagetest::screenshot(&f.navigator, "standards_page_" + language);
        EXPECT_EQ(page->importButton()->toolTip(),
                  language == "nl" ? "Importeren uit Excel" : "Import from Excel");
    }

    Fixture f;
    // Clears the table first, so the list shows its empty text and the delete button has nothing
    // to act on.
    f.db.stores().standards().deleteAllStandardsEverywhere();
    auto *page = f.open();
    EXPECT_EQ(page->list(0)->emptyText(), "Geen items");
    EXPECT_FALSE(page->list(0)->deleteAllButton()->isEnabled());

    // Selecting "Locatie A" shows its list; adding "Kelder" with an empty display name stores the
    // value as display name; an empty value stores nothing.
    QListWidget *categories = page->categoryList();
    // A list widget receives its mouse events on the viewport, and visualItemRect() is in viewport
    // coordinates, so the click is sent there.
    QTest::mouseClick(categories->viewport(), Qt::LeftButton, {},
                      categories->visualItemRect(categories->item(10)).center());
    EXPECT_EQ(page->selectedIndex(), 10);
    StandardsList *list = page->list(10);
    EXPECT_TRUE(list->isVisible());
    // The handler is registered before the button is clicked, as the dialog is filled in and
    // closed during that click.
    uitest::whenShown<QDialog>([](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), "Locatie A toevoegen");
        typeInto(d->findChild<CustomTextField *>("valueField"), " Kelder");
        QTest::mouseClick(d->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
    });
    QTest::mouseClick(list->addButton(), Qt::LeftButton);
    // Only the display name is filled in here. Without a value nothing is stored, which is why the
    // two clicks leave a single row.
    uitest::whenShown<QDialog>([](QDialog *d) {
        typeInto(d->findChild<CustomTextField *>("displayNameField"), "Zonder waarde");
        QTest::mouseClick(d->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
    });
    QTest::mouseClick(list->addButton(), Qt::LeftButton);
    ASSERT_EQ(f.db.stores().standards().getStandards("location_a").size(), 1u);
    // The leading space is kept in the value, and the display name left empty takes over the same
    // text, space included.
    EXPECT_EQ(f.db.stores().standards().getStandards("location_a").front().value(), " Kelder");
    EXPECT_EQ(f.db.stores().standards().getStandards("location_a").front().displayName(), " Kelder");
    // A row reads as the display name, then "Waarde: " and the value. The second space after the
    // colon is the one typed before Kelder.
    EXPECT_EQ(list->rowTexts(), QStringList{" Kelder|Waarde:  Kelder"});
    EXPECT_TRUE(list->deleteAllButton()->isEnabled());

    page->grab().save("/tmp/standards_page.png");
}

// Enter in the last field of the add dialog stores the entry; "Annuleren", which stands first, never
// takes it. Enter in the display name after both fields, and Enter straight from the value field.
TEST(StandardsPageTest, EnterInTheAddDialogStoresTheEntry)
{
    Fixture f;
    f.db.stores().standards().deleteAllStandardsEverywhere();
    auto *page = f.open();
    StandardsList *list = page->list(0);
    struct Case
    {
        QString value;
        QString displayName; // typed into the second field when not empty
    };
    // The first case types in both fields, the second only in the value field, so Enter is pressed
    // once from each of them.
    const std::vector<Case> cases = {{"Kelder", "Kelder oost"}, {"Zolder", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        bool defaultIsConfirm = false;
        uitest::whenShown<QDialog>([&](QDialog *d) {
            auto *confirm = d->findChild<QPushButton *>("confirmButton");
            // Enter in a line edit of a dialog presses the default button. The flag is copied out
            // so that it can be checked after the dialog has closed.
            defaultIsConfirm = confirm->isDefault();
            typeInto(d->findChild<CustomTextField *>("valueField"), c.value);
            // Points to the field that was typed in last, which is the one Enter has to be sent
            // to.
            QWidget *last = d->findChild<CustomTextField *>("valueField")->lineEdit();
            if (!c.displayName.isEmpty()) {
                typeInto(d->findChild<CustomTextField *>("displayNameField"), c.displayName);
                last = d->findChild<CustomTextField *>("displayNameField")->lineEdit();
            }
            QTest::keyClick(last, Qt::Key_Return);
            // Enter that did not confirm leaves the dialog open: closed here, the checks below tell.
            if (d->isVisible())
                d->reject();
        });
        QTest::mouseClick(list->addButton(), Qt::LeftButton);
        EXPECT_TRUE(defaultIsConfirm);
    }
    const std::vector<Standard> stored = f.db.stores().standards().getStandards(list->category());
    ASSERT_EQ(stored.size(), 2u);
    QStringList texts;
    // Value and display name are joined and then sorted, so the check does not depend on the order
    // in which the store returns the rows.
    for (const Standard &standard : stored)
        texts << standard.value() + "|" + standard.displayName();
    texts.sort();
    // Zolder was stored without a typed display name and therefore has its value in both places.
    EXPECT_EQ(texts, QStringList({"Kelder|Kelder oost", "Zolder|Zolder"}));
}

TEST(StandardsPageTest, ClearingAllAsksOnlyWhenThereIsSomethingToClear)
{
    Fixture f;
    f.db.stores().standards().deleteAllStandardsEverywhere();
    auto *page = f.open();
    // An empty table: no question at all (one would be answered "Annuleren" and counted).
    int asked = 0;
    uitest::whenShown<ConfirmDialog>(
        [&](ConfirmDialog *d) {
            ++asked;
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        },
        300);
    QTest::mouseClick(page->clearAllButton(), Qt::LeftButton);
    // The condition is never true, so this simply waits its full time. A question that comes up
    // late is then still counted before the check for 0.
    uitest::waitUntil([] { return false; }, 400);
    EXPECT_EQ(asked, 0);

    // The two rows belong to different categories, so the count of 0 at the end shows that one
    // click clears more than the list on screen.
    f.db.stores().standards().insertStandard(Standard(std::nullopt, "system", "TT", "TT"));
    f.db.stores().standards().insertStandard(Standard(std::nullopt, "panel", "P1", "P1"));
    // The rows went straight into the store, so the first list is told to read them.
    page->list(0)->_loadData();
    uitest::whenShown<ConfirmDialog>([&](ConfirmDialog *d) {
        ++asked;
        EXPECT_EQ(d->windowTitle(), "Alle standaarden verwijderen");
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    });
    QTest::mouseClick(page->clearAllButton(), Qt::LeftButton);
    // The counter runs on from the first half, where it stayed 0, so 1 means exactly one question
    // for both clicks together.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f.db.stores().standards().getStandardsCount(), 0);
    EXPECT_EQ(page->list(0)->emptyText(), "Geen items");
}

TEST(StandardsPageTest, EnglishExportImportsUnderDutchWithSkippedRowsAndOneImportAtATime)
{
    // Declared outside the block, since the English fixture ends there and only the copied
    // workbook is carried over to the Dutch one.
    QString path;
    {
        Fixture f("en");
        f.db.stores().standards().deleteAllStandardsEverywhere();
        f.db.stores().standards().insertStandard(Standard(std::nullopt, "location_b", "Zolder", "Zolder"));
        auto *page = f.open();
        QTest::mouseClick(page->exportButton(), Qt::LeftButton);
        ASSERT_TRUE(uitest::waitUntil([&] { return !page->isExporting(); }));
        ASSERT_EQ(f.platform.shareSheet().requests.size(), 1u);
        const QString exported = f.platform.shareSheet().requests.front().files.front();
        // The copy is made outside the fixture's own directory, so it does not depend on the
        // English environment still being there.
        path = QDir::temp().filePath("standards_page_test_export.xlsx");
        // QFile::copy does not overwrite an existing file, so a copy left by an earlier run has to
        // go first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(exported, path));
    }

    Fixture f;
    f.db.stores().standards().deleteAllStandardsEverywhere();
    auto *page = f.open();
    // The first call returns while its import is still running. The second one finds it busy and
    // only shows the message, so the row is imported once.
    page->_runImport(path);
    page->_runImport(path);
    EXPECT_EQ(f.snackText(), "Er loopt al een import.");
    QDialog *result = nullptr;
    ASSERT_TRUE(
        uitest::waitUntil([&] { return (result = page->findChild<QDialog *>("importResultDialog")); }));
    // The workbook names its category in English, yet the row is recognised under Dutch and lands
    // in list 11, the one for location_b. The table was empty, so it counts as new and not as
    // updated.
    EXPECT_EQ(result->findChild<QLabel *>("importResultText")->text(), "1 nieuw toegevoegd\n0 bijgewerkt");
    EXPECT_EQ(page->list(11)->rowTexts(), QStringList{"Zolder|Waarde: Zolder"});
    QTest::mouseClick(result->findChild<QPushButton *>("importResultOk"), Qt::LeftButton);
    QFile::remove(path);

    // An unknown category counts as skipped and shows the third line.
    XlsxWorkbook workbook;
    XlsxSheet &sheet = workbook.sheet("Standaarden");
    sheet.appendRow(
        {SheetCell::text("Categorie"), SheetCell::text("Weergavenaam"), SheetCell::text("Waarde")});
    sheet.appendRow({SheetCell::text("Foo"), SheetCell::text(""), SheetCell::text("x")});
    // Removed only after the other sheet exists, because a workbook needs at least one sheet.
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    QFile file(f.env.filePath("foo.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(workbook.encode());
    file.close();
    page->_runImport(file.fileName());
    // The closed dialog of the first import may still be a child of the page under the same name.
    // Asking for a visible one prevents its old text from being read.
    ASSERT_TRUE(uitest::waitUntil([&] {
        result = page->findChild<QDialog *>("importResultDialog");
        return result && result->isVisible();
    }));
    EXPECT_EQ(result->findChild<QLabel *>("importResultText")->text(),
              "0 nieuw toegevoegd\n0 bijgewerkt\n1 overgeslagen (onbekende categorie)");
    QTest::mouseClick(result->findChild<QPushButton *>("importResultOk"), Qt::LeftButton);

    // Takes away any earlier message, so the text read below belongs to this import.
    SnackBar::hideCurrent(&f.navigator);
    // This file is never created. The name alone leads to the refusal, and the message is there as
    // soon as the call returns.
    page->_runImport(f.env.filePath("oud.xls"));
    EXPECT_EQ(f.snackText(), "Selecteer een .xlsx-bestand.");
}
