// The report-text templates list and editor driven like a user on a real database file.
#include "l10n/app_localizations.h"
#include "screens/library/report_template_detail_page.h"
#include "screens/library/report_templates_page.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "support/card_list_ui.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "utils/row_map.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/floating_action_button.h"
#include "widgets/module_tick_list.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace {

// Puts a navigator window on top of a test database and a fake platform. A test prepares its rows
// through db, calls open() to push the list, and asks editor() for the detail page after an action
// that should have opened one.
struct Fixture
{
    Fixture() : db(env.databasePath()), platform(env.filePath("documents"))
    {
        // The tests compare titles, messages and tool tips with literal Dutch texts, so the
        // language is set before a page is built.
        AppLocalizations::setCurrentLanguage("nl");
        AppTheme::apply(*qApp);
        // The fake platform already got this path in the initialiser list; the directory itself is
        // made here, before a test can export into it.
        QDir().mkpath(env.filePath("documents"));
        navigator.resize(1000, 760);
        navigator.show();
    }

    // Waits until the window is exposed, because visibility checks and simulated clicks need a
    // window that is really shown. EXPECT is used since the ASSERT macros cannot stand in a
    // function that returns a value.
    ReportTemplatesPage *open()
    {
        auto *page = new ReportTemplatesPage(db, PhotoService::instance());
        navigator.push(page);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        return page;
    }

    // The cast gives null while another page is on top, so the result serves both as a check that
    // the editor opened and as a condition to wait for.
    ReportTemplateDetailPage *editor()
    {
        return qobject_cast<ReportTemplateDetailPage *>(navigator.topPage());
    }

    // The order of these members matters: env comes first because db and platform take their paths
    // from it. Destruction runs the other way, so the navigator goes while the database that its
    // pages were given still exists.
    TestEnv env;
    TestDatabase db;
    ScopedFakePlatform platform;
    Navigator navigator;
};

// Replaces the whole content of a field, whether it is single-line or multi-line; a null
// lineEdit() means the multi-line kind. The text goes in key by key, so the field handles it as
// typed input and not as a value set from code.
void typeInto(CustomTextField *field, const QString &text)
{
    QWidget *editor = field->editor();
    if (auto *line = field->lineEdit())
        line->selectAll();
    else
        field->plainTextEdit()->selectAll();
    // Deletes the selection made above; in an empty field this key changes nothing.
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
}

// Clicks a tick box on its box, at its left end, as a user does.
void tick(QCheckBox *box)
{
    // A check box takes its clickable area from the style, so the style is applied before the
    // click is aimed.
    box->ensurePolished();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(14, box->height() / 2));
}

// A checked header is an open section. Only the unchecked ones are clicked, because a click on an
// open one would close it; calling this twice therefore changes nothing the second time.
void expandAll(ReportTemplateDetailPage *page)
{
    for (QToolButton *header : page->sectionHeaders())
        if (!header->isChecked())
            QTest::mouseClick(header, Qt::LeftButton);
}

CardListView *listOf(const ReportTemplatesPage *page)
{
    return page->findChild<CardListView *>("templatesList");
}

QStringList cardTexts(const ReportTemplatesPage *page)
{
    return cardlist::cardTexts(listOf(page));
}

// The id of the card with that title, or 0.
qint64 cardOf(const ReportTemplatesPage *page, const QString &title)
{
    // Looks in the order shown, so of two cards with the same title the first one is returned.
    for (const qint64 id : page->cards()->shownIds())
        if (cardlist::title(listOf(page), id) == title)
            return id;
    return 0;
}

// The ASSERT leaves only this helper, not the test that called it. After a failure the test goes
// on with its own checks, and the action name in the message tells which click was missed.
void clickAction(const ReportTemplatesPage *page, const QString &title, const QString &name)
{
    ASSERT_TRUE(cardlist::clickAction(listOf(page), cardOf(page, title), name)) << name.toStdString();
}

// A missing child is reported by its object name and null is returned, which a caller has to
// expect. The failure is recorded before the caller uses the pointer.
template <typename W> W *named(const QWidget *page, const char *name)
{
    W *widget = page->findChild<W *>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// The empty text when it shows, else an empty string.
QString shownEmptyText(const ReportTemplatesPage *page)
{
    // isVisible() is true only when the label and all its ancestors are shown, so a label on a
    // page that is not on screen counts as not showing.
    auto *label = named<QLabel>(page, "emptyText");
    return label && label->isVisible() ? label->text() : QString();
}

} // namespace

TEST(ReportTemplatesPageTest, ListOrderCardsAndDeleteAllUntilTheNextStart)
{
    Fixture f;
    // Counted before anything is deleted, as the number that the next start has to bring back at
    // the end of the test.
    const size_t defaults = f.db.stores().reportSettings().getReportTemplates().size();
    ASSERT_GT(defaults, 0u) << "the defaults are seeded into an empty table";
    f.db.stores().reportSettings().deleteAllReportTemplates();
    // Beta goes in before Alfa, and two rows have no rapporttitel, so the expected order below
    // cannot come from insertion order alone.
    f.db.stores().reportSettings().insertReportTemplate(
        ReportTemplate({.typeRapport = "T2", .rapporttitel = "Beta"}));
    f.db.stores().reportSettings().insertReportTemplate(
        ReportTemplate({.typeRapport = "T1", .rapporttitel = "Alfa"}));
    f.db.stores().reportSettings().insertReportTemplate(ReportTemplate({.typeRapport = "Zonder titel"}));
    f.db.stores().reportSettings().insertReportTemplate(ReportTemplate({}));
    auto *page = f.open();
    EXPECT_EQ(page->findChild<AppBar *>()->title(), "Rapport teksten");
    // The two rows without a rapporttitel come first, in the order they were inserted, then Alfa
    // before Beta. A card without a rapporttitel uses its typeRapport as title, which gives
    // "Zonder titel" twice; with neither filled in, both halves stay empty.
    EXPECT_EQ(cardTexts(page), QStringList({"Zonder titel | Zonder titel", " | ", "Alfa | T1", "Beta | T2"}));
    // isVisibleTo() asks whether the button would show when the page does, which leaves the state
    // of the window itself out of the check.
    EXPECT_TRUE(named<QToolButton>(page, "exportAction")->isVisibleTo(page));
    EXPECT_TRUE(named<QToolButton>(page, "deleteAllAction")->isVisibleTo(page));
    EXPECT_EQ(cardlist::actions(listOf(page), cardOf(page, "Alfa")),
              QStringList({"editButton", "deleteButton"}));
    EXPECT_EQ(cardlist::actionToolTip(listOf(page), "editButton"), "Rapport tekst wijzigen");
    EXPECT_EQ(cardlist::actionToolTip(listOf(page), "deleteButton"), "Rapport tekst verwijderen");
    EXPECT_EQ(page->newButton()->toolTip(), "Rapport tekst toevoegen");
    EXPECT_TRUE(page->newButton()->text().isEmpty());

    // Deleting one asks first; "Annuleren" keeps it.
    for (bool confirm : {false, true}) {
        // The answer is registered before the click, because the dialog is opened and answered
        // during the click and its message is compared directly after it.
        QString message;
        uitest::whenShown<ConfirmDialog>([&](ConfirmDialog *d) {
            message = d->message();
            QTest::mouseClick(confirm ? d->confirmButton() : d->cancelButton(), Qt::LeftButton);
        });
        clickAction(page, "Beta", "deleteButton");
        EXPECT_EQ(message, "Weet u zeker dat u \"Beta\" wilt verwijderen?");
        // The cancel round runs first and has to leave all 4 rows, so that Beta is still there for
        // the confirm round, which leaves 3.
        EXPECT_EQ(f.db.stores().reportSettings().getReportTemplates().size(), confirm ? 3u : 4u);
    }

    QString message;
    uitest::whenShown<ConfirmDialog>([&](ConfirmDialog *d) {
        message = d->message();
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    });
    QTest::mouseClick(named<QToolButton>(page, "deleteAllAction"), Qt::LeftButton);
    // The number in the question is the count of rows at that moment: 4 inserted, less Beta.
    EXPECT_EQ(message,
              "Weet u zeker dat u alle 3 rapport teksten wilt verwijderen? Dit kan niet ongedaan worden "
              "gemaakt.");
    EXPECT_EQ(shownEmptyText(page), "Geen rapport teksten gevonden.");
    EXPECT_FALSE(named<QToolButton>(page, "exportAction")->isVisibleTo(page));
    EXPECT_FALSE(named<QToolButton>(page, "deleteAllAction")->isVisibleTo(page));
    // A new page on the same open database reads the table again. It has to stay empty, as opening
    // the page must not seed the defaults.
    f.navigator.pop();
    page = f.open();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownEmptyText(page), "Geen rapport teksten gevonden.") << "empty for the rest of the run";

    // The next start seeds the defaults again.
    TestDatabase nextRun(f.env.databasePath());
    // The second TestDatabase opens the same file while f.db is still open. It finds the table
    // empty and seeds it, so the count equals the one taken at the start.
    EXPECT_EQ(nextRun.stores().reportSettings().getReportTemplates().size(), defaults);
}

TEST(ReportTemplatesPageTest, EditorTrimsOnlyTheNamedFieldsAndStoresHiddenModules)
{
    Fixture f;
    f.db.stores().reportSettings().deleteAllReportTemplates();
    auto *page = f.open();
    QTest::mouseClick(page->newButton(), Qt::LeftButton);
    ReportTemplateDetailPage *editor = f.editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->appBar()->title(), "Rapport tekst toevoegen");
    expandAll(editor);
    // Each text has a space at both ends, so a trimmed value can be told from an untrimmed one.
    // The first item is the column name by which the editor finds its field.
    const std::vector<std::pair<QString, QString>> typed = {
        {"type_rapport", "  Type X "},
        {"rapporttitel", " Titel "},
        {"subtitel", " Sub "},
        {"visuele_inspectie_titel", " VT "},
        {"metingen_titel", " MT "},
        {"aanvullend_onderzoek_titel", " AT "},
        {"lijst4_titel", " LT "},
        {"volgend_inspectie", " over 5 jaar "},
        {"inleiding", " Inleiding regel 2 "},
        {"melding_gevaarlijke_situatie", " Melding "},
    };
    for (const auto &[column, text] : typed)
        typeInto(editor->field(column), text);
    // A ticked module is one that is shown. Both boxes start ticked in a new template, so one
    // click each unticks them and puts their keys in hiddenModules().
    QCheckBox *solar = editor->moduleList()->checkBox("solar");
    QCheckBox *thermo = editor->moduleList()->checkBox("thermografie");
    ASSERT_TRUE(solar && thermo);
    tick(solar);
    tick(thermo);
    EXPECT_EQ(editor->hiddenModules(), QStringList({"solar", "thermografie"}));
    // This save goes through the button in the app bar; the edit further down uses the editor's
    // other save button, so both are covered.
    QTest::mouseClick(editor->appBarSaveButton(), Qt::LeftButton);
    ASSERT_EQ(f.navigator.topPage(), page);

    // Stops the test when nothing was stored, since front() on an empty vector is undefined.
    ASSERT_EQ(f.db.stores().reportSettings().getReportTemplates().size(), 1u);
    ReportTemplate t = f.db.stores().reportSettings().getReportTemplates().front();
    EXPECT_EQ(t.typeRapport(), "Type X");
    EXPECT_EQ(t.rapporttitel(), "Titel");
    EXPECT_EQ(t.subtitel(), "Sub");
    EXPECT_EQ(t.visueleInspectieTitel(), "VT");
    EXPECT_EQ(t.metingenTitel(), "MT");
    EXPECT_EQ(t.aanvullendOnderzoekTitel(), "AT");
    EXPECT_EQ(t.lijst4Titel(), "LT");
    // The spaces stay in this field, but its first letter becomes a capital: " over 5 jaar " is
    // stored as " Over 5 jaar ". The two fields after it keep their text exactly as typed.
    EXPECT_EQ(t.volgendInspectie(), " Over 5 jaar ");
    EXPECT_EQ(t.inleiding(), " Inleiding regel 2 ");
    EXPECT_EQ(t.meldingGevaarlijkeSituatie(), " Melding ");
    EXPECT_EQ(t.hiddenModules(), "solar,thermografie");
    EXPECT_EQ(cardTexts(page), QStringList({"Titel | Type X"}));

    // Ticking solar again leaves thermografie; an unknown key stays through any save.
    f.db.stores().reportSettings().updateReportTemplate(ReportTemplate::fromMap([&] {
        // Starts from the stored row and replaces one column, so all the other values go back as
        // they were read. "onbekend" is put between the two known keys to show that its place is
        // kept too.
        RowMap m = t.toMap();
        m.insert("hidden_modules", "solar,onbekend,thermografie");
        return m;
    }()));
    // The row was changed directly in the store, so the page has to read it again before its
    // editor is opened.
    page->_load();
    clickAction(page, "Titel", "editButton");
    editor = f.editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->appBar()->title(), "Rapport tekst wijzigen");
    expandAll(editor);
    EXPECT_FALSE(editor->moduleList()->checkBox("solar")->isChecked());
    // Ticking solar makes it shown again and takes only that key out:
    // "solar,onbekend,thermografie" becomes "onbekend,thermografie".
    tick(editor->moduleList()->checkBox("solar"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(f.db.stores().reportSettings().getReportTemplates().front().hiddenModules(),
              "onbekend,thermografie");

    // Back discards every change.
    const RowMap before = f.db.stores().reportSettings().getReportTemplates().front().toMap();
    cardlist::clickCard(listOf(page), cardOf(page, "Titel"));
    // A click on the card is waited for, while the edit button above had opened the editor by the
    // time its click returned.
    ASSERT_TRUE(uitest::waitUntil([&] { return f.editor() != nullptr; }));
    editor = f.editor();
    expandAll(editor);
    typeInto(editor->field("rapporttitel"), "Anders");
    tick(editor->moduleList()->checkBox("solar"));
    QTest::mouseClick(editor->appBar()->backButton(), Qt::LeftButton);
    EXPECT_EQ(f.navigator.topPage(), page);
    EXPECT_EQ(f.db.stores().reportSettings().getReportTemplates().front().toMap(), before);
}

TEST(ReportTemplatesPageTest, ExportSharesOneFileAndItsDropReimports)
{
    Fixture f;
    auto *page = f.open();
    // The seeded defaults are the data here; they are not cleared, so the export has rows to
    // write.
    const auto before = f.db.stores().reportSettings().getReportTemplates();
    ASSERT_FALSE(before.empty());
    QTest::mouseClick(named<QToolButton>(page, "exportAction"), Qt::LeftButton);
    // The export goes on after the click has returned, so the share request is read only once the
    // page says it has finished.
    ASSERT_TRUE(uitest::waitUntil([&] { return !page->isExporting(); }));
    ASSERT_EQ(f.platform.shareSheet().requests.size(), 1u);
    const QStringList files = f.platform.shareSheet().requests.front().files;
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QFileInfo(files.front()).fileName().startsWith("rapport_teksten_"));

    // Both drag events below keep only a pointer to this object, so it has to live until the drop
    // has been handled.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(files.front())});
    // The events are sent straight to the parent of the drop layer, the widget that handles the
    // drag, because no real drag takes place.
    QWidget *body = page->findChild<QWidget *>("dropLayer")->parentWidget();
    QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(body, &enter);
    EXPECT_TRUE(page->isDragging());
    QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(body, &drop);
    // Assigned inside the wait condition, so the dialog found by the last poll is the one examined
    // afterwards.
    QDialog *result = nullptr;
    ASSERT_TRUE(
        uitest::waitUntil([&] { return (result = page->findChild<QDialog *>("importResultDialog")); }));
    // The rows being imported are the ones just exported, so each matches an existing template:
    // none is new, all are counted as updated, and the table does not grow.
    EXPECT_EQ(result->findChild<QLabel *>("importResultText")->text(),
              QString("0 nieuwe template(s) toegevoegd\n%1 template(s) bijgewerkt").arg(before.size()));
    EXPECT_EQ(f.db.stores().reportSettings().getReportTemplates().size(), before.size());

    // A .xls file is refused; an upper-case .XLSX that is no workbook is read and fails.
    for (const auto &[name, message] : std::vector<std::pair<QString, QString>>{
             {"oud.xls", "Selecteer een .xlsx-bestand."}, {"kapot.XLSX", "Import mislukt: "}}) {
        QFile file(f.env.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Both files have the same content, so only the name decides which message appears. The
        // second expected text ends at the colon because the reason after it is not compared.
        file.write("geen werkmap");
        file.close();
        // Without this, the message left by the previous round would satisfy the wait below before
        // the new import had reported anything.
        SnackBar::hideCurrent(&f.navigator);
        // The fake file dialog answers with this path, so no real dialog opens.
        f.platform.fileDialogs().answers = {file.fileName()};
        QTest::mouseClick(named<QToolButton>(page, "importAction"), Qt::LeftButton);
        ASSERT_TRUE(
            uitest::waitUntil([&] { return !page->isImporting() && SnackBar::current(&f.navigator); }));
        EXPECT_TRUE(SnackBar::current(&f.navigator)->text().startsWith(message));
    }
}

// The keyboard alone: the arrows move, Enter opens the editor of the current card, Delete asks
// before it deletes.
TEST(ReportTemplatesPageTest, TheKeyboardOpensAndDeletes)
{
    Fixture f;
    f.db.stores().reportSettings().deleteAllReportTemplates();
    f.db.stores().reportSettings().insertReportTemplate(
        ReportTemplate({.typeRapport = "T1", .rapporttitel = "Alfa"}));
    f.db.stores().reportSettings().insertReportTemplate(
        ReportTemplate({.typeRapport = "T2", .rapporttitel = "Beta"}));
    auto *page = f.open();
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->detailPane()->isVisible()) << "no editor beside the list at any width";
    CardListView *list = listOf(page);
    // A widget has the focus only inside the active window, so the hasFocus() check below depends
    // on this.
    f.navigator.activateWindow();
    QToolButton *deleteAll = named<QToolButton>(page, "deleteAllAction");
    deleteAll->setFocus();
    QTest::keyClick(deleteAll, Qt::Key_Tab);
    EXPECT_TRUE(list->hasFocus()) << "Tab goes from the app bar to the cards";
    // The start row is set explicitly. Down then moves from row 0 to row 1, and Return opens the
    // editor for Beta.
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ReportTemplateDetailPage *editor = f.editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->appBar()->title(), "Rapport tekst wijzigen");
    QTest::mouseClick(editor->appBar()->backButton(), Qt::LeftButton);
    ASSERT_EQ(f.navigator.topPage(), page);

    QString message;
    uitest::whenShown<ConfirmDialog>([&](ConfirmDialog *d) {
        message = d->message();
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    });
    // The editor has been open in between, so the focus is given back to the list before the next
    // key.
    list->setFocus();
    // Row 1 is Beta, as the cards are ordered by title.
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(message, "Weet u zeker dat u \"Beta\" wilt verwijderen?");
    EXPECT_EQ(cardTexts(page), QStringList({"Alfa | T1"}));
}

// Writes the list and the editor to ROVELIN_SCREENSHOT_DIR; skipped without it.
TEST(ReportTemplatesPageTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR");
    // Skips before the fixture exists, so a normal run creates neither a window nor a database
    // here.
    if (dir.isEmpty())
        GTEST_SKIP() << "set ROVELIN_SCREENSHOT_DIR to write the screenshots";
    Fixture f;
    f.navigator.resize(1366, 768);
    auto *page = f.open();
    QTest::qWait(100);
    // The directory has to exist already, because QPixmap::save does not create it.
    f.navigator.grab().save(dir + "/rapport_teksten.png");
    ASSERT_TRUE(cardlist::clickAction(listOf(page), page->cards()->shownIds().front(), "editButton"));
    QTest::mouseClick(f.editor()->sectionHeaders().last(), Qt::LeftButton);
    QTest::qWait(100);
    f.navigator.grab().save(dir + "/rapport_tekst_editor.png");
    // Back to the list first, so the narrow picture shows the cards and not the editor.
    f.navigator.pop();
    f.navigator.resize(700, 768);
    QTest::qWait(100);
    f.navigator.grab().save(dir + "/rapport_teksten_700.png");
    f.db.stores().reportSettings().deleteAllReportTemplates();
    // The table was emptied through the store, so the page is reloaded to show its empty text in
    // the last picture.
    page->_load();
    f.navigator.resize(1366, 768);
    QTest::qWait(100);
    f.navigator.grab().save(dir + "/rapport_teksten_leeg.png");
}
