// The layout settings page driven as a user drives it: typing in the texts tab, searching,
// restoring, the preview and leaving the page; the database read back after each step.
#include "models/general_data.h"
#include "models/inspection.h"
#include "screens/report_layout/pdf_opmaak_page.h"
#include "screens/report_layout/pdf_opmaak_teksten_tab.h"
#include "screens/shared/pdf_preview_page.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/readers/xlsx_workbook.h"
#include "services/report/pdf_opmaak_export_service.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/snack_bar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::db;
using Screen = pagetest::PageScreen<PdfOpmaakPage>;

namespace {

// These three keys make up the group "Algemeen", which is why its subtitle counts "3 teksten"
// further on. Their defaults are "Pagina {pagina} van {totaal}", "Ja" and "Nee"; tests compare
// against those words, so a changed default breaks them.
const QString kPaginanummer = QStringLiteral("algemeen.paginanummer");
const QString kJa = QStringLiteral("algemeen.ja");
const QString kNee = QStringLiteral("algemeen.nee");

// Reads the overrides from the database, not from the page, so a text still waiting for its save
// is absent. A key that is missing from the map has its default text.
QMap<QString, QString> storedTexts()
{
    return db().stores().reportSettings().getPdfTeksten().aangepast();
}

// The tests share one database, so each starts here to shed what an earlier one stored.
// Inspections are left alone; a test that depends on how many there are deletes them itself.
void cleanSlate()
{
    db().stores().reportSettings().resetPdfTeksten();
    db().stores().reportSettings().resetPdfOpmaak();
}

// A click on the header toggles the group, so an open group must not be clicked or it would close.
// Afterwards the fields of the group can be typed into.
void openGroup(PdfOpmaakPage &page, const QString &group)
{
    if (!page.tekstenTab()->isGroupExpanded(group))
        QTest::mouseClick(page.tekstenTab()->groupHeader(group), Qt::LeftButton);
    // Lets the widgets that the click revealed be laid out before a caller types in them or asks
    // whether they are visible.
    QCoreApplication::processEvents();
}

// Replaces a field's text as a user does.
void type(CustomTextField *field, const QString &text)
{
    QLineEdit *edit = field->lineEdit();
    edit->setFocus();
    // With everything selected, the first key replaces the old text instead of adding to it.
    edit->selectAll();
    // keyClicks with an empty string sends no key at all, so the field would keep its text.
    // Backspace removes the selection and gives the page a real edit to react to.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// Opens a toolbar menu and picks the item of that value, as a user does.
void pickFromMenu(QToolButton *button, const QString &value)
{
    // The handler is armed before the click because an open menu can run its own event loop, and
    // then the click does not return until the menu closes. The value must be the data of one of
    // the items, since picking the item is also what closes the menu.
    uitest::whenShown<QMenu>([value](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            if (action->data().toString() == value) {
                action->trigger();
                // Triggering an action from code does not close its menu, so that takes a step of
                // its own.
                menu->close();
            }
        }
    });
    QTest::mouseClick(button, Qt::LeftButton);
}

// A layout workbook made from what the database holds now, copied to a file of that name.
QString workbookFile(const QString &dir, const QString &name, const QStringList &keepSheets = {})
{
    // The export service itself makes the file, so the tests import exactly what the application
    // exports. Whatever the workbook must contain has to be in the database before this call.
    const QString made = PdfOpmaakExportService(db()).generateExcel();
    QFile in(made);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    XlsxWorkbook workbook = XlsxWorkbook::decode(in.readAll());
    // An empty list keeps the whole workbook. With {"Teksten"} every other sheet is dropped, which
    // gives a file without layout settings.
    if (!keepSheets.isEmpty()) {
        for (const QString &sheet : workbook.sheetNames()) {
            if (!keepSheets.contains(sheet))
                workbook.deleteSheet(sheet);
        }
    }
    const QString path = QDir(dir).filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    // The file is flushed and closed when `out` goes out of scope at the return, so the caller
    // gets a path to a complete workbook.
    out.write(workbook.encode());
    return path;
}

// Waits until no text is pending any more. It gives false when the wait runs out, so callers
// assert on it before they read the database.
bool waitStored(PdfOpmaakPage &page)
{
    return uitest::waitUntil([&] { return page.pendingTextKeys().isEmpty(); });
}

} // namespace

// Typing first puts a key in the pending list, and the write follows after the pause. The test
// looks at both sides of that moment, then uses the stored overrides to try the three ways of
// getting rid of one.
TEST(PdfOpmaakPageTest, TextsAreStoredAfterAPausePerKey)
{
    cleanSlate();
    Screen screen(new PdfOpmaakPage(db()));
    PdfOpmaakPage &page = *screen.page;
    EXPECT_EQ(page.appBar()->title(), QStringLiteral("PDF-opmaak en teksten"));
    EXPECT_EQ(page.tabs()->tabText(0), QStringLiteral("Teksten"));
    EXPECT_EQ(page.tabs()->tabText(1), QStringLiteral("Opmaak"));
    openGroup(page, QStringLiteral("Algemeen"));
    type(page.tekstenTab()->field(kPaginanummer), QStringLiteral("Blad {pagina}"));
    type(page.tekstenTab()->field(kJa), QStringLiteral("Jazeker"));
    // Two fields typed within the pause both wait for it; nothing is written yet.
    EXPECT_EQ(page.pendingTextKeys(), QStringList({kPaginanummer, kJa}));
    EXPECT_TRUE(storedTexts().isEmpty());
    ASSERT_TRUE(waitStored(page));
    EXPECT_EQ(storedTexts().value(kPaginanummer), QStringLiteral("Blad {pagina}"));
    EXPECT_EQ(storedTexts().value(kJa), QStringLiteral("Jazeker"));

    // A blank text, spaces only, or the default removes the override and shows no marker.
    struct Case
    {
        const char *name;
        QString key, typed;
    };
    // The cases build on the first half: the page number and "ja" have a stored override that must
    // go, while "nee" never had one and must not get one from typing its own default.
    for (const Case &c : std::vector<Case>{
             {"empty", kPaginanummer, ""}, {"spaces", kJa, "   "}, {"the default", kNee, "Nee"}}) {
        type(page.tekstenTab()->field(c.key), c.typed);
        // Checked before the wait on purpose: button and note follow the typed text at once,
        // without waiting for the database.
        EXPECT_FALSE(page.tekstenTab()->restoreButton(c.key)->isVisible()) << c.name;
        EXPECT_FALSE(page.tekstenTab()->noteLabel(c.key)->text().contains(QStringLiteral("Aangepast")))
            << c.name;
        ASSERT_TRUE(waitStored(page)) << c.name;
        EXPECT_FALSE(storedTexts().contains(c.key)) << c.name;
    }
    // With all three texts back at their default there is nothing left to count, so the line is
    // hidden rather than showing a zero.
    EXPECT_FALSE(page.tekstenTab()->countLabel()->isVisible());
}

// A restore has to cancel the waiting save of the same key. If that save survived, it would write
// the typed text again after the override had been removed.
TEST(PdfOpmaakPageTest, RestoringOneTextWhileItsSaveWaitsStoresOnlyTheRemoval)
{
    cleanSlate();
    // Stored before the page is made, so that the page opens with an override and its markers can
    // be checked without typing.
    db().stores().reportSettings().savePdfTekst(kPaginanummer, QStringLiteral("Blad {pagina}"));
    Screen screen(new PdfOpmaakPage(db()));
    PdfOpmaakPage &page = *screen.page;
    openGroup(page, QStringLiteral("Algemeen"));
    EXPECT_EQ(page.tekstenTab()->field(kPaginanummer)->text(), QStringLiteral("Blad {pagina}"));
    // The note joins two parts: the word for an override comes first and the placeholders of the
    // text follow. After the restore only the second part remains.
    EXPECT_EQ(page.tekstenTab()->noteLabel(kPaginanummer)->text(),
              QStringLiteral("Aangepast · Plaatshouders: {pagina}, {totaal}"));
    EXPECT_EQ(page.tekstenTab()->groupSubtitle(QStringLiteral("Algemeen")),
              QStringLiteral("3 teksten · 1 aangepast"));
    EXPECT_EQ(page.tekstenTab()->countLabel()->text(), QStringLiteral("1 tekst(en) aangepast"));
    // Uses keyClicks instead of type() to add to the text and not replace it: the field now reads
    // "Blad {pagina} van {totaal}" and its save is pending.
    QTest::keyClicks(page.tekstenTab()->field(kPaginanummer)->lineEdit(), QStringLiteral(" van {totaal}"));
    ASSERT_EQ(page.pendingTextKeys(), QStringList({kPaginanummer}));
    // Gives the restore button the chance to take its place on the screen before it is clicked.
    QCoreApplication::processEvents();
    EXPECT_EQ(page.tekstenTab()->restoreButton(kPaginanummer)->toolTip(),
              QStringLiteral("Standaardtekst herstellen"));
    QTest::mouseClick(page.tekstenTab()->restoreButton(kPaginanummer), Qt::LeftButton);
    // No wait comes before these checks, so the restore itself must clear the pending key, refresh
    // the field and remove the stored text.
    EXPECT_TRUE(page.pendingTextKeys().isEmpty());
    EXPECT_EQ(page.tekstenTab()->field(kPaginanummer)->text(),
              QStringLiteral("Pagina {pagina} van {totaal}"));
    EXPECT_EQ(page.tekstenTab()->noteLabel(kPaginanummer)->text(),
              QStringLiteral("Plaatshouders: {pagina}, {totaal}"));
    EXPECT_EQ(page.tekstenTab()->groupSubtitle(QStringLiteral("Algemeen")), QStringLiteral("3 teksten"));
    EXPECT_FALSE(storedTexts().contains(kPaginanummer));
}

// Text and layout have separate pending states. Closing the page must write both without waiting
// for the pause.
TEST(PdfOpmaakPageTest, LeavingRightAfterTypingStoresTextAndLayout)
{
    cleanSlate();
    Screen screen(new PdfOpmaakPage(db()));
    openGroup(*screen.page, QStringLiteral("Titelpagina"));
    type(screen.page->tekstenTab()->field(QStringLiteral("titel.datum")),
         QStringLiteral("Datum van inspectie: {datum}"));
    // A change object carries just the fields that are set; copyWith takes the others from the
    // current settings. The margin of 55 differs from the default of 40, so a lost write shows.
    PdfOpmaakChanges change;
    change.marge = 55;
    // Hands the page the new settings directly, without going through the controls of the layout
    // tab.
    screen.page->_wijzigOpmaak(screen.page->opmaak().copyWith(change));
    EXPECT_TRUE(screen.page->isOpmaakPending());
    // Closes while both saves are still waiting. The values read below can therefore only come
    // from the writing done on leaving.
    screen.close();
    EXPECT_EQ(storedTexts().value(QStringLiteral("titel.datum")),
              QStringLiteral("Datum van inspectie: {datum}"));
    EXPECT_DOUBLE_EQ(db().stores().reportSettings().getPdfOpmaak().marge(), 55);
}

// Covers what the search looks at: label, default text and stored override, regardless of case,
// but not the key. It also covers how a search opens the groups and how clearing it closes them.
TEST(PdfOpmaakPageTest, SearchFindsLabelsDefaultsAndOverridesNotKeys)
{
    cleanSlate();
    db().stores().reportSettings().savePdfTekst(QStringLiteral("inleiding.titel"),
                                                QStringLiteral("Voorwoord"));
    Screen screen(new PdfOpmaakPage(db()));
    PdfOpmaakPage &page = *screen.page;
    pagetest::screenshot(screen.root.get(), "pdf_opmaak_teksten");
    EXPECT_FALSE(page.tekstenTab()->isGroupExpanded(QStringLiteral("Algemeen")));
    EXPECT_EQ(page.tekstenTab()->countLabel()->text(), QStringLiteral("1 tekst(en) aangepast"));
    struct Case
    {
        const char *name;
        QString search;
        QStringList shown;  // keys that show
        QStringList hidden; // keys of open groups that do not
    };
    // "PAGINA" finds the default "Pagina {pagina} van {totaal}" and not "Ja". "voettekst" is not
    // in that default, so the label has to match. "voorw" is found in the stored "Voorwoord".
    const std::vector<Case> cases = {
        {"a default in any case", "PAGINA", {kPaginanummer}, {kJa}},
        {"a label", "voettekst", {kPaginanummer}, {kNee}},
        {"an override", "voorw", {QStringLiteral("inleiding.titel")}, {}},
    };
    for (const Case &c : cases) {
        // Each search replaces the one before it, so the cases also show that a field hidden by
        // one search comes back with the next.
        type(page.tekstenTab()->searchField(), c.search);
        for (const QString &key : c.shown) {
            // Asserted, because the next line uses the pointer and a missing field would crash the
            // whole test program.
            ASSERT_NE(page.tekstenTab()->field(key), nullptr) << c.name;
            EXPECT_TRUE(page.tekstenTab()->field(key)->isVisible()) << c.name << " " << key.toStdString();
        }
        for (const QString &key : c.hidden) {
            EXPECT_FALSE(page.tekstenTab()->field(key)->isVisible()) << c.name << " " << key.toStdString();
        }
    }
    type(page.tekstenTab()->searchField(), QStringLiteral("pagina"));
    // Nobody clicked this group; the search opened it to show its match.
    EXPECT_TRUE(page.tekstenTab()->isGroupExpanded(QStringLiteral("Algemeen")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.tekstenTab()->field(QStringLiteral("ag.titel"))->isVisible());
    pagetest::screenshot(screen.root.get(), "pdf_opmaak_teksten_gezocht");
    // A part of a key only: no card at all, the count line stays.
    type(page.tekstenTab()->searchField(), QStringLiteral("iv_titel"));
    for (const PdfTekstGroep &groep : pdfTekstGroepen()) {
        EXPECT_FALSE(page.tekstenTab()->groupCard(groep.groepNaam())->isVisible())
            << groep.groepNaam().toStdString();
    }
    // The line counts overrides, not search results, so a search that finds nothing must not hide
    // it.
    EXPECT_TRUE(page.tekstenTab()->countLabel()->isVisible());
    // Clearing the search closes every card again.
    type(page.tekstenTab()->searchField(), QString());
    for (const PdfTekstGroep &groep : pdfTekstGroepen()) {
        EXPECT_TRUE(page.tekstenTab()->groupCard(groep.groepNaam())->isVisible());
        EXPECT_FALSE(page.tekstenTab()->isGroupExpanded(groep.groepNaam()));
    }
    openGroup(page, QStringLiteral("Inleiding"));
    openGroup(page, QStringLiteral("Algemeen"));
    type(page.tekstenTab()->field(kJa), QStringLiteral("Zeker"));
    pagetest::screenshot(screen.root.get(), "pdf_opmaak_teksten_aangepast");
}

// The preview action stores pending changes before it looks for an inspection, so typed text is
// kept even when no preview can be made.
TEST(PdfOpmaakPageTest, PreviewWithoutInspectionsSaysSoAndStillStores)
{
    cleanSlate();
    // Inspections left by other tests would open the choice dialog instead of the message, and
    // cleanSlate() does not remove them.
    for (const Inspection &inspection : db().stores().inspections().getInspections())
        db().stores().inspections().deleteInspection(*inspection.id());
    Screen screen(new PdfOpmaakPage(db()));
    PdfOpmaakPage &page = *screen.page;
    openGroup(page, QStringLiteral("Algemeen"));
    type(page.tekstenTab()->field(kJa), QStringLiteral("Jawel"));
    // Clicked straight after typing, with no wait for the pause. The stored text below thus comes
    // from the preview action.
    QTest::mouseClick(page.previewAction(), Qt::LeftButton);
    SnackBar *snack = SnackBar::current(&page);
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), QStringLiteral("Maak eerst een inspectie aan voor een voorbeeld."));
    EXPECT_EQ(storedTexts().value(kJa), QStringLiteral("Jawel"));
    // The depth is still that of the opened page, so no preview was put on top of it.
    EXPECT_EQ(screen.navigator()->depth(), 2);
}

// Three inspections cover the three forms of a label in the choice dialog. The first choice is
// then followed to the preview, to see that its status stays and that a waiting layout change is
// stored.
TEST(PdfOpmaakPageTest, PreviewListsTheInspectionsAndLeavesTheStatus)
{
    cleanSlate();
    for (const Inspection &inspection : db().stores().inspections().getInspections())
        db().stores().inspections().deleteInspection(*inspection.id());
    // Named after what each will have: no details, only a project number, or both an address name
    // and a project number.
    const qint64 none = db().stores().inspections().createInspection();
    const qint64 project = db().stores().inspections().createInspection();
    const qint64 both = db().stores().inspections().createInspection();
    TitlePageChanges p;
    p.projectNumber = QStringLiteral("P-9");
    db().stores().generalSections().updateTitlePage(
        db().stores().generalSections().getOrCreateTitlePage(project).copyWith(p));
    // The same change object is used again; only the project number differs between the two title
    // pages.
    p.projectNumber = QStringLiteral("P-7");
    db().stores().generalSections().updateTitlePage(
        db().stores().generalSections().getOrCreateTitlePage(both).copyWith(p));
    GeneralDataChanges g;
    g.inspectionAddressName = QStringLiteral("Kerkstraat 1");
    db().stores().generalSections().insertGeneralData(GeneralData(both).copyWith(g));
    // Given a status other than a new inspection's, so that a preview that touched the status
    // would show up below.
    db().stores().inspections().updateInspectionStatus(both, QStringLiteral("completed"));

    Screen screen(new PdfOpmaakPage(db()));
    PdfOpmaakPage &page = *screen.page;
    PdfOpmaakChanges change;
    change.marge = 60;
    page._wijzigOpmaak(page.opmaak().copyWith(change));
    QStringList labels;
    QString title;
    // The handler runs while the dialog is open and fills `title` and `labels`, which must
    // therefore outlive it. They are compared after the click has returned.
    uitest::whenShown<QDialog>([&](QDialog *dialog) {
        title = dialog->windowTitle();
        QList<QPushButton *> choices =
            dialog->findChildren<QPushButton *>(QStringLiteral("voorbeeldKeuzeItem"));
        for (QPushButton *choice : choices)
            labels << choice->text();
        pagetest::screenshot(dialog, "pdf_opmaak_voorbeeld_keuze");
        // The front choice is the inspection with both details, the one whose status is checked at
        // the end.
        QTest::mouseClick(choices.front(), Qt::LeftButton);
    });
    QTest::mouseClick(page.previewAction(), Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Voorbeeld van inspectie"));
    // Address name and project number are joined when both exist, the project number stands alone
    // otherwise, and without either the id is used. The newest inspection comes first, in reverse
    // order of creation.
    EXPECT_EQ(labels, QStringList({QStringLiteral("Kerkstraat 1 · P-7"), QStringLiteral("P-9"),
                                   QStringLiteral("Inspectie %1").arg(none)}));
    // Making the report takes much longer than a plain screen change, hence the limit of 60
    // seconds.
    ASSERT_TRUE(uitest::waitUntil(
        [&] { return qobject_cast<PdfPreviewPage *>(screen.navigator()->topPage()); }, 60000));
    auto *preview = qobject_cast<PdfPreviewPage *>(screen.navigator()->topPage());
    EXPECT_EQ(preview->findChild<AppBar *>()->title(), QStringLiteral("Voorbeeld"));
    EXPECT_EQ(db().stores().inspections().getInspection(both)->status(), QStringLiteral("completed"));
    // The pending change was stored before the report was made.
    EXPECT_DOUBLE_EQ(db().stores().reportSettings().getPdfOpmaak().marge(), 60);
    EXPECT_FALSE(page.isOpmaakPending());
}

// Restoring the layout covers both the settings and the title page defaults, and must drop a
// waiting change. Otherwise the margin of 70 would be written over the defaults later.
TEST(PdfOpmaakPageTest, RestoringTheLayoutWithinThePauseStoresTheDefaults)
{
    cleanSlate();
    TitlePageChanges moved;
    // Gives the title page layout a stored value that differs from its default, so that it can be
    // seen to stay after a "no" and to go after a "yes".
    moved.titleY = 0.4;
    db().stores().reportSettings().saveTitlePageLayoutDefaults(TitlePage(0).copyWith(moved));
    Screen screen(new PdfOpmaakPage(db()));
    PdfOpmaakPage &page = *screen.page;
    PdfOpmaakChanges change;
    change.marge = 70;
    page._wijzigOpmaak(page.opmaak().copyWith(change));
    // Through the restore menu, as a user does; the confirmation is answered, once with no.
    for (bool confirm : {false, true}) {
        // Both handlers are armed before the click, as the menu item leads directly to the
        // confirmation.
        uitest::whenShown<QMenu>([](QMenu *menu) {
            for (QAction *action : menu->actions()) {
                if (action->data().toString() == QLatin1String("opmaak")) {
                    action->trigger();
                    menu->close();
                }
            }
        });
        QString title;
        uitest::whenShown<ConfirmDialog>([&title, confirm](ConfirmDialog *d) {
            title = d->windowTitle();
            QTest::mouseClick(confirm ? d->confirmButton() : d->cancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(page.restoreMenuButton(), Qt::LeftButton);
        // The captured title doubles as the sign that the dialog was shown and answered. If it
        // never appears, the test stops here.
        ASSERT_TRUE(uitest::waitUntil([&] { return !title.isEmpty(); }));
        EXPECT_EQ(title, QStringLiteral("Standaardopmaak herstellen"));
        // Lets the page finish what follows the answer before its state is read.
        QCoreApplication::processEvents();
        if (!confirm) {
            // After a refusal the margin of 70 is still waiting and the stored title page is
            // untouched.
            EXPECT_TRUE(page.isOpmaakPending());
            EXPECT_DOUBLE_EQ(db().stores().reportSettings().getTitlePageLayout().titleY(), 0.4);
        }
    }
    EXPECT_FALSE(page.isOpmaakPending());
    EXPECT_EQ(db().stores().reportSettings().getPdfOpmaak(), PdfOpmaak());
    EXPECT_EQ(page.opmaak(), PdfOpmaak());
    EXPECT_EQ(db().stores().reportSettings().getTitlePageLayout().toMap(), TitlePage(0).toMap());
}

// The restore does two writes, settings first and title page second. When the second fails, the
// page must already hold the reset settings, or its next save would put the old margin of 55 back.
TEST(PdfOpmaakPageTest, AFailedTitlePageWriteBringsNoOldSettingsBack)
{
    cleanSlate();
    PdfOpmaakChanges old;
    old.marge = 55;
    db().stores().reportSettings().savePdfOpmaak(PdfOpmaak().copyWith(old));
    Screen screen(new PdfOpmaakPage(db()));
    PdfOpmaakPage &page = *screen.page;
    // Must hold before the table is renamed: it proves that the page really started from the old
    // margin.
    ASSERT_DOUBLE_EQ(page.opmaak().marge(), 55);
    // With its table gone by that name the title page write fails, while the table of the settings
    // can still be written.
    db().execute(QStringLiteral("ALTER TABLE title_page_defaults RENAME TO title_page_defaults_away"));
    uitest::whenShown<ConfirmDialog>(
        [](ConfirmDialog *d) { QTest::mouseClick(d->confirmButton(), Qt::LeftButton); });
    page._herstelOpmaak();
    // Put back before anything is checked, since the other tests use the same database.
    db().execute(QStringLiteral("ALTER TABLE title_page_defaults_away RENAME TO title_page_defaults"));
    // The settings were reset before the title page failed: the next change builds on the reset.
    EXPECT_DOUBLE_EQ(page.opmaak().marge(), 40);
    PdfOpmaakChanges next;
    next.tekstGrootte = 12;
    page._wijzigOpmaak(page.opmaak().copyWith(next));
    // Stores the pending change at once. Because copyWith started from the page's settings, the
    // margin is written along with the text size: 40 if the page took over the reset, 55 if it did
    // not.
    page._slaAllesOp();
    EXPECT_DOUBLE_EQ(db().stores().reportSettings().getPdfOpmaak().marge(), 40);
    EXPECT_DOUBLE_EQ(db().stores().reportSettings().getPdfOpmaak().tekstGrootte(), 12);
}

// Restoring all texts concerns stored overrides and a text that is still waiting. A "no" must keep
// both, a "yes" must remove both.
TEST(PdfOpmaakPageTest, RestoringAllTextsAsksFirst)
{
    cleanSlate();
    db().stores().reportSettings().savePdfTekst(kJa, QStringLiteral("Jazeker"));
    db().stores().reportSettings().savePdfTekst(QStringLiteral("inleiding.titel"),
                                                QStringLiteral("Voorwoord"));
    Screen screen(new PdfOpmaakPage(db()));
    PdfOpmaakPage &page = *screen.page;
    openGroup(page, QStringLiteral("Algemeen"));
    // Not waited for, so at the question two texts are stored and a third is pending.
    type(page.tekstenTab()->field(kNee), QStringLiteral("Neen"));
    for (bool confirm : {false, true}) {
        QString title, message;
        uitest::whenShown<ConfirmDialog>([&, confirm](ConfirmDialog *d) {
            title = d->windowTitle();
            message = d->message();
            QTest::mouseClick(confirm ? d->confirmButton() : d->cancelButton(), Qt::LeftButton);
        });
        // The call returns after the question has been answered, so title and message can be
        // compared right away.
        page._herstelAlleTeksten();
        EXPECT_EQ(title, QStringLiteral("Standaardteksten herstellen"));
        EXPECT_EQ(
            message,
            QStringLiteral(
                "Alle aangepaste PDF-teksten worden teruggezet naar de standaardtekst. Weet u het zeker?"));
        if (!confirm) {
            EXPECT_EQ(storedTexts().size(), 2);
            EXPECT_EQ(page.pendingTextKeys(), QStringList({kNee}));
        }
    }
    EXPECT_TRUE(storedTexts().isEmpty());
    // If this key were still pending, "Neen" would be stored after all texts had been restored.
    EXPECT_TRUE(page.pendingTextKeys().isEmpty());
    EXPECT_EQ(page.tekstenTab()->field(kJa)->text(), QStringLiteral("Ja"));
    EXPECT_EQ(page.tekstenTab()->field(kNee)->text(), QStringLiteral("Nee"));
    EXPECT_FALSE(page.tekstenTab()->countLabel()->isVisible());
}

// The report needs the exports folder. With a plain file in its place the folder cannot be made,
// and the page must report the reason and stay where it is.
TEST(PdfOpmaakPageTest, AFailedPreviewSaysWhy)
{
    cleanSlate();
    // At least one inspection is needed, otherwise the action ends with its own message before a
    // report is tried.
    db().stores().inspections().createInspection();
    // The exports folder cannot be made: a file stands where it belongs.
    const QDir documents(AppPaths::documentsDir());
    QDir().mkpath(documents.path());
    const bool hadExports = documents.exists(QStringLiteral("exports"));
    // An existing folder is moved aside and not deleted, so that its contents can return at the
    // end.
    if (hadExports) {
        ASSERT_TRUE(QDir(documents).rename(QStringLiteral("exports"), QStringLiteral("exports_away")));
    }
    QFile blocker(documents.filePath(QStringLiteral("exports")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // Opening for writing and closing again is enough to leave an empty file under that name.
    blocker.close();

    Screen screen(new PdfOpmaakPage(db()));
    uitest::whenShown<QDialog>([](QDialog *dialog) {
        QTest::mouseClick(dialog->findChildren<QPushButton *>(QStringLiteral("voorbeeldKeuzeItem")).front(),
                          Qt::LeftButton);
    });
    QTest::mouseClick(screen.page->previewAction(), Qt::LeftButton);
    SnackBar *snack = SnackBar::current(screen.page);
    ASSERT_NE(snack, nullptr);
    EXPECT_TRUE(snack->text().startsWith(QStringLiteral("Voorbeeld maken mislukt: ")))
        << snack->text().toStdString();
    // The message must be longer than its fixed beginning, which means that an actual cause
    // follows it.
    EXPECT_GT(snack->text().size(), QStringLiteral("Voorbeeld maken mislukt: ").size());
    EXPECT_EQ(screen.navigator()->topPage(), screen.page);

    // The file has to go first, because the folder cannot get its name back while something else
    // holds it.
    QFile::remove(documents.filePath(QStringLiteral("exports")));
    if (hadExports)
        QDir(documents).rename(QStringLiteral("exports_away"), QStringLiteral("exports"));
}

TEST(PdfOpmaakPageTest, ExportHandsOneWorkbookToTheShareSheet)
{
    cleanSlate();
    // Declared before the platform and the screen, so it is destroyed after them and the folder
    // exists as long as they do.
    QTemporaryDir documents;
    ScopedFakePlatform platform(documents.path());
    Screen screen(new PdfOpmaakPage(db()));
    PdfOpmaakPage &page = *screen.page;
    EXPECT_EQ(page.excelMenuButton()->toolTip(), QStringLiteral("Excel"));
    QStringList items;
    for (QAction *action : page.excelMenuButton()->menu()->actions())
        items << action->text() + QLatin1Char('=') + action->data().toString();
    EXPECT_EQ(items, QStringList({QStringLiteral("Exporteren naar Excel=export"),
                                  QStringLiteral("Importeren uit Excel=import")}));
    openGroup(page, QStringLiteral("Algemeen"));
    type(page.tekstenTab()->field(kJa), QStringLiteral("Welzeker"));
    // Chosen right after typing, while the text is still pending, so the export must store it
    // before it reads the database.
    pickFromMenu(page.excelMenuButton(), QStringLiteral("export"));
    // Waiting for busy to begin comes first. A single wait for "not busy" could succeed before the
    // export had started.
    ASSERT_TRUE(uitest::waitUntil([&] { return page.isBusy(); }));
    EXPECT_TRUE(page.excelBusy()->isVisible());
    EXPECT_FALSE(page.excelMenuButton()->isVisible());
    ASSERT_TRUE(uitest::waitUntil([&] { return !page.isBusy(); }, 30000));
    EXPECT_TRUE(page.excelMenuButton()->isVisible());
    EXPECT_TRUE(page.excelMenuButton()->isEnabled());
    // The fake share sheet records the requests instead of opening anything, so the exported file
    // can be found and read here.
    ASSERT_EQ(platform.shareSheet().requests.size(), 1u);
    const QStringList files = platform.shareSheet().requests.front().files;
    ASSERT_EQ(files.size(), 1);
    const QFileInfo file(files.front());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^pdf_opmaak_\\d{13}\\.xlsx$")).match(file.fileName()).hasMatch())
        << file.fileName().toStdString();
    EXPECT_EQ(file.dir().dirName(), QStringLiteral("exports"));
    // What was typed was stored first and is in the workbook.
    EXPECT_EQ(storedTexts().value(kJa), QStringLiteral("Welzeker"));
    QFile in(file.filePath());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const XlsxWorkbook workbook = XlsxWorkbook::decode(in.readAll());
    // Looks through all cells of the sheet, so the check does not depend on the row or column in
    // which a text is written.
    bool found = false;
    for (const auto &row : PdfOpmaakExportService::_rijen(workbook, QStringLiteral("Teksten"))) {
        for (const QString &cell : row)
            found = found || cell == QLatin1String("Welzeker");
    }
    EXPECT_TRUE(found);
}

TEST(PdfOpmaakPageTest, ImportTakesUpperCaseXlsxAndRefusesOtherFiles)
{
    cleanSlate();
    QTemporaryDir documents;
    ScopedFakePlatform platform(documents.path());
    // These values exist only to be written into the workbooks. The cleanSlate() after that puts
    // the database back to defaults, so whatever the page shows later came from a file.
    db().stores().reportSettings().savePdfTekst(kJa, QStringLiteral("Jazeker"));
    db().stores().reportSettings().savePdfTekst(kNee, QStringLiteral("Neen"));
    db().stores().reportSettings().savePdfTekst(kPaginanummer, QStringLiteral("Blad {pagina}"));
    PdfOpmaakChanges wide;
    wide.marge = 50;
    db().stores().reportSettings().savePdfOpmaak(PdfOpmaak().copyWith(wide));
    const QString whole = workbookFile(documents.path(), QStringLiteral("WERKMAP.XLSX"));
    const QString textsOnly =
        workbookFile(documents.path(), QStringLiteral("teksten.Xlsx"), {QStringLiteral("Teksten")});
    // A copy of the complete, readable workbook: the extension is all that can get it refused.
    const QString other = QDir(documents.path()).filePath(QStringLiteral("werkmap.xls"));
    QFile::copy(whole, other);
    cleanSlate();

    Screen screen(new PdfOpmaakPage(db()));
    PdfOpmaakPage &page = *screen.page;
    openGroup(page, QStringLiteral("Algemeen"));
    struct Case
    {
        const char *name;
        QString file;
        QString result; // empty: refused
        double marge;
    };
    // The cases share one page and database, so the order decides the counts. The refused file
    // changes nothing, the second brings in 3 texts and leaves the margin at 40, and the last
    // finds those texts already equal, hence 0, and moves the margin to 50.
    const std::vector<Case> cases{
        {"another extension", other, QString(), 40},
        {"only texts", textsOnly,
         QStringLiteral("3 tekst(en) gewijzigd.\nGeen opmaak gevonden in het bestand."), 40},
        {"the whole workbook in capitals", whole,
         QStringLiteral("0 tekst(en) gewijzigd.\nOpmaak bijgewerkt."), 50},
    };
    for (const Case &c : cases) {
        // A message left from an earlier case would satisfy the wait for the next one at once.
        SnackBar::hideCurrent(&page);
        platform.fileDialogs().answers = {c.file};
        QString shown;
        // A handler is armed only where a result dialog is expected; a refused file must not open
        // one.
        if (!c.result.isEmpty()) {
            uitest::whenShown<QDialog>(
                [&](QDialog *dialog) {
                    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Import voltooid")) << c.name;
                    // The fields show the imported texts while the dialog is open.
                    EXPECT_EQ(page.tekstenTab()->field(kJa)->text(), QStringLiteral("Jazeker")) << c.name;
                    shown = dialog->findChild<QLabel *>(QStringLiteral("importResultaatTekst"))->text();
                    pagetest::screenshot(dialog, "pdf_opmaak_import_resultaat");
                    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("importResultaatOk")),
                                      Qt::LeftButton);
                },
                30000);
        }
        // The fake keeps its calls over all cases, so a new call is recognised by the number going
        // up.
        const size_t calls = platform.fileDialogs().calls.size();
        pickFromMenu(page.excelMenuButton(), QStringLiteral("import"));
        ASSERT_TRUE(uitest::waitUntil([&] { return platform.fileDialogs().calls.size() > calls; })) << c.name;
        const auto &call = platform.fileDialogs().calls.back();
        ASSERT_EQ(call.types.size(), 1u);
        EXPECT_EQ(call.types.front().label, QStringLiteral("Excel"));
        // The dialog offers the extension in small letters, yet the file names in capitals are
        // accepted by the page's own check.
        EXPECT_EQ(call.types.front().extensions, QStringList({QStringLiteral("xlsx")}));
        if (c.result.isEmpty()) {
            ASSERT_TRUE(uitest::waitUntil([&] { return SnackBar::current(&page) != nullptr; })) << c.name;
            EXPECT_EQ(SnackBar::current(&page)->text(), QStringLiteral("Kies een Excel-bestand (.xlsx)."))
                << c.name;
            EXPECT_TRUE(storedTexts().isEmpty()) << c.name;
            EXPECT_FALSE(page.isBusy()) << c.name;
        } else {
            // Both conditions are needed: the text is captured while the dialog is still open, and
            // the page becomes free only after that.
            ASSERT_TRUE(uitest::waitUntil([&] { return !shown.isEmpty() && !page.isBusy(); }, 30000))
                << c.name;
            EXPECT_EQ(shown, c.result) << c.name;
            EXPECT_EQ(page.tekstenTab()->field(kJa)->text(), QStringLiteral("Jazeker")) << c.name;
            EXPECT_EQ(page.tekstenTab()->field(kPaginanummer)->text(), QStringLiteral("Blad {pagina}"))
                << c.name;
            EXPECT_EQ(page.tekstenTab()->groupSubtitle(QStringLiteral("Algemeen")),
                      QStringLiteral("3 teksten · 3 aangepast"))
                << c.name;
        }
        // Page and database are both compared, since a page with old settings would write them
        // back at its next change.
        EXPECT_DOUBLE_EQ(page.opmaak().marge(), c.marge) << c.name;
        EXPECT_DOUBLE_EQ(db().stores().reportSettings().getPdfOpmaak().marge(), c.marge) << c.name;
    }
}

// An import that fails halfway has already stored its texts but not its settings. The page must
// read both again instead of going on with what it held before.
TEST(PdfOpmaakPageTest, AFailedImportReadsTextsAndSettingsAgain)
{
    cleanSlate();
    QTemporaryDir documents;
    ScopedFakePlatform platform(documents.path());
    db().stores().reportSettings().savePdfTekst(kJa, QStringLiteral("Jazeker"));
    PdfOpmaakChanges odd;
    // An unusual size, so that the trigger below can recognise the settings of the workbook by
    // their text and let other settings pass.
    odd.tekstGrootte = 13.5;
    db().stores().reportSettings().savePdfOpmaak(PdfOpmaak().copyWith(odd));
    const QString path = workbookFile(documents.path(), QStringLiteral("werkmap.xlsx"));
    // Done before the trigger is made, so the page starts with neither the text nor the size from
    // the workbook.
    cleanSlate();
    // The settings of the workbook cannot be stored; its texts can.
    db().execute(
        QStringLiteral("CREATE TRIGGER no_odd_size BEFORE INSERT ON pdf_opmaak WHEN NEW.json LIKE '%13.5%' "
                       "BEGIN SELECT RAISE(ABORT, 'opslag geweigerd'); END"));

    {
        Screen screen(new PdfOpmaakPage(db()));
        PdfOpmaakPage &page = *screen.page;
        openGroup(page, QStringLiteral("Algemeen"));
        // Text and margin are both pending when the import starts. The margin must be stored first
        // and survive, while "Eigen" has to give way to the text in the workbook.
        type(page.tekstenTab()->field(kJa), QStringLiteral("Eigen"));
        PdfOpmaakChanges change;
        change.marge = 66;
        page._wijzigOpmaak(page.opmaak().copyWith(change));
        platform.fileDialogs().answers = {path};
        pickFromMenu(page.excelMenuButton(), QStringLiteral("import"));
        ASSERT_TRUE(
            uitest::waitUntil([&] { return SnackBar::current(&page) != nullptr && !page.isBusy(); }, 30000));
        EXPECT_TRUE(SnackBar::current(&page)->text().startsWith(QStringLiteral("Importeren mislukt: ")))
            << SnackBar::current(&page)->text().toStdString();
        // What the workbook stored before the failure is what the page shows and builds on.
        EXPECT_EQ(page.tekstenTab()->field(kJa)->text(), QStringLiteral("Jazeker"));
        // 66 is the user's own change. It was stored with a size of 10, which the trigger does not
        // stop, and the 13.5 from the workbook never arrived.
        EXPECT_DOUBLE_EQ(page.opmaak().marge(), 66);
        EXPECT_DOUBLE_EQ(page.opmaak().tekstGrootte(), 10);
        EXPECT_TRUE(page.pendingTextKeys().isEmpty());
        // Leaving stores what is still waiting. Reading the database after this shows that "Eigen"
        // was not written back over the imported text.
        screen.close();
    }
    // The trigger lives in the shared database and would otherwise go on refusing this size in
    // other tests.
    db().execute(QStringLiteral("DROP TRIGGER no_odd_size"));
    EXPECT_EQ(storedTexts().value(kJa), QStringLiteral("Jazeker"));
    EXPECT_DOUBLE_EQ(db().stores().reportSettings().getPdfOpmaak().marge(), 66);
}
