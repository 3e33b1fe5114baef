// The layout settings page driven as a user drives it: typing in the texts tab, searching,
// restoring, the preview and leaving the page; the database read back after each step.
#include "models/general_data.h"
#include "screens/pdf_opmaak_page.h"
#include "screens/pdf_preview_page.h"
#include "support/page_test_support.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/snack_bar.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::db;
using Screen = pagetest::PageScreen<PdfOpmaakPage>;

namespace {

// Drives the layout and texts settings page with simulated keys and mouse clicks, and compares
// what the page shows, what it still holds as pending and what the database has. Each test begins
// with cleanSlate because they share one database, and saves whatever the page must show at
// opening before the Screen is built. Edits wait for a pause before they are written, so a test
// either sits it out with waitStored or takes a step that ends it: restoring, previewing, leaving
// or saving directly. Handlers for dialogs and menus are registered before the step that opens
// them, because that step may not return until they are answered.
const QString kPaginanummer = QStringLiteral("algemeen.paginanummer");
const QString kJa = QStringLiteral("algemeen.ja");
const QString kNee = QStringLiteral("algemeen.nee");

// Reads the overrides anew from the database at each call, so an assertion sees what was written
// and not what the page holds. A missing key gives an empty string from value(), which is why
// removals are checked with contains().
QMap<QString, QString> storedTexts()
{
    return db().getPdfTeksten().aangepast();
}

// Resets the text overrides and the layout settings. Inspections stay, so a test that depends on
// their number deletes them itself.
void cleanSlate()
{
    db().resetPdfTeksten();
    db().resetPdfOpmaak();
}

void openGroup(PdfOpmaakPage &page, const QString &group)
{
    // The click is made only for a closed group, so calling this for a group that is already open
    // leaves it open.
    if (!page.isGroupExpanded(group))
        QTest::mouseClick(page.groupHeader(group), Qt::LeftButton);
    // Lets the events posted by the click run, so the fields have their place before a test types
    // in them.
    QCoreApplication::processEvents();
}

// Replaces a field's text as a user does.
void type(CustomTextField *field, const QString &text)
{
    QLineEdit *edit = field->lineEdit();
    edit->setFocus();
    edit->selectAll();
    // With an empty text keyClicks would send no key and the selected old text would stay;
    // Backspace deletes the selection instead.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// An empty list of pending keys is taken as the sign that the writes are done. The result is false
// on a timeout, so callers assert it before they read the database.
bool waitStored(PdfOpmaakPage &page)
{
    return uitest::waitUntil([&] { return page.pendingTextKeys().isEmpty(); });
}

} // namespace

TEST(PdfOpmaakPageTest, TextsAreStoredAfterAPausePerKey)
{
    cleanSlate();
    Screen screen(new PdfOpmaakPage);
    PdfOpmaakPage &page = *screen.page;
    EXPECT_EQ(page.appBar()->title(), QStringLiteral("PDF-opmaak en teksten"));
    EXPECT_EQ(page.tabs()->tabText(0), QStringLiteral("Teksten"));
    EXPECT_EQ(page.tabs()->tabText(1), QStringLiteral("Opmaak"));
    // isVisible() is also false when a parent widget is hidden, so the group has to be open for
    // the checks on the restore button to mean something.
    openGroup(page, QStringLiteral("Algemeen"));
    type(page.field(kPaginanummer), QStringLiteral("Blad {pagina}"));
    type(page.field(kJa), QStringLiteral("Jazeker"));
    // Two fields typed within the pause both wait for it; nothing is written yet.
    EXPECT_EQ(page.pendingTextKeys(), QStringList({kPaginanummer, kJa}));
    // Read before the event loop gets time to run out the pause; a wait above this line would let
    // the saves happen and break the check.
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
    // The first two keys carry the overrides stored above, so these cases remove something. The
    // third key has none: typing its own default "Nee" must not create one.
    for (const Case &c : std::vector<Case>{
             {"empty", kPaginanummer, ""}, {"spaces", kJa, "   "}, {"the default", kNee, "Nee"}}) {
        type(page.field(c.key), c.typed);
        // Button and note are checked before the wait, because they follow the typed text at once
        // and not the save.
        EXPECT_FALSE(page.restoreButton(c.key)->isVisible()) << c.name;
        EXPECT_FALSE(page.noteLabel(c.key)->text().contains(QStringLiteral("Aangepast"))) << c.name;
        ASSERT_TRUE(waitStored(page)) << c.name;
        EXPECT_FALSE(storedTexts().contains(c.key)) << c.name;
    }
    // The three cases have left no override at all, and the count line is hidden at zero instead
    // of showing a 0.
    EXPECT_FALSE(page.countLabel()->isVisible());
}

TEST(PdfOpmaakPageTest, RestoringOneTextWhileItsSaveWaitsStoresOnlyTheRemoval)
{
    cleanSlate();
    // Saved before the page exists, so the page opens with the override instead of making it by an
    // edit.
    db().savePdfTekst(kPaginanummer, QStringLiteral("Blad {pagina}"));
    Screen screen(new PdfOpmaakPage);
    PdfOpmaakPage &page = *screen.page;
    openGroup(page, QStringLiteral("Algemeen"));
    EXPECT_EQ(page.field(kPaginanummer)->text(), QStringLiteral("Blad {pagina}"));
    EXPECT_EQ(page.noteLabel(kPaginanummer)->text(),
              QStringLiteral("Aangepast · Plaatshouders: {pagina}, {totaal}"));
    // The three texts are the page number, the yes and the no; the part after the dot appears only
    // while something in the group is overridden.
    EXPECT_EQ(page.groupSubtitle(QStringLiteral("Algemeen")), QStringLiteral("3 teksten · 1 aangepast"));
    EXPECT_EQ(page.countLabel()->text(), QStringLiteral("1 tekst(en) aangepast"));
    // Typed without selecting first, so the text is extended and differs from both the stored
    // override and the default.
    QTest::keyClicks(page.field(kPaginanummer)->lineEdit(), QStringLiteral(" van {totaal}"));
    // Without a waiting save the click below would test an ordinary restore, so the test stops
    // here if there is none.
    ASSERT_EQ(page.pendingTextKeys(), QStringList({kPaginanummer}));
    QCoreApplication::processEvents();
    EXPECT_EQ(page.restoreButton(kPaginanummer)->toolTip(), QStringLiteral("Standaardtekst herstellen"));
    QTest::mouseClick(page.restoreButton(kPaginanummer), Qt::LeftButton);
    // No wait comes before this check: the click itself has to drop the waiting key. Were it left
    // pending, its save could put the typed text back after the removal.
    EXPECT_TRUE(page.pendingTextKeys().isEmpty());
    EXPECT_EQ(page.field(kPaginanummer)->text(), QStringLiteral("Pagina {pagina} van {totaal}"));
    EXPECT_EQ(page.noteLabel(kPaginanummer)->text(), QStringLiteral("Plaatshouders: {pagina}, {totaal}"));
    EXPECT_EQ(page.groupSubtitle(QStringLiteral("Algemeen")), QStringLiteral("3 teksten"));
    EXPECT_FALSE(storedTexts().contains(kPaginanummer));
}

TEST(PdfOpmaakPageTest, LeavingRightAfterTypingStoresTextAndLayout)
{
    cleanSlate();
    Screen screen(new PdfOpmaakPage);
    openGroup(*screen.page, QStringLiteral("Titelpagina"));
    type(screen.page->field(QStringLiteral("titel.datum")), QStringLiteral("Datum van inspectie: {datum}"));
    PdfOpmaakChanges change;
    change.marge = 55;
    // Calls the page's own change method, so no widget of the layout tab is needed. The change
    // object names just the margin; copyWith keeps the other settings as the page has them.
    screen.page->_wijzigOpmaak(screen.page->opmaak().copyWith(change));
    EXPECT_TRUE(screen.page->isOpmaakPending());
    // No wait here: closing must write both the waiting text and the waiting layout. The checks
    // after it read the database and leave the page alone, as it may be gone by then.
    screen.close();
    EXPECT_EQ(storedTexts().value(QStringLiteral("titel.datum")),
              QStringLiteral("Datum van inspectie: {datum}"));
    EXPECT_DOUBLE_EQ(db().getPdfOpmaak().marge(), 55);
}

TEST(PdfOpmaakPageTest, SearchFindsLabelsDefaultsAndOverridesNotKeys)
{
    cleanSlate();
    // "voorw" occurs in this override, so the search case for it shows that the user's own text is
    // searched, and in lower case too.
    db().savePdfTekst(QStringLiteral("inleiding.titel"), QStringLiteral("Voorwoord"));
    Screen screen(new PdfOpmaakPage);
    PdfOpmaakPage &page = *screen.page;
    pagetest::screenshot(screen.root.get(), "pdf_opmaak_teksten");
    EXPECT_FALSE(page.isGroupExpanded(QStringLiteral("Algemeen")));
    EXPECT_EQ(page.countLabel()->text(), QStringLiteral("1 tekst(en) aangepast"));
    struct Case
    {
        const char *name;
        QString search;
        QStringList shown;  // keys that show
        QStringList hidden; // keys of open groups that do not
    };
    // "PAGINA" meets the default "Pagina {pagina} van {totaal}" despite its capitals. "voettekst"
    // is not in that default, so that hit has to come from the label.
    const std::vector<Case> cases = {
        {"a default in any case", "PAGINA", {kPaginanummer}, {kJa}},
        {"a label", "voettekst", {kPaginanummer}, {kNee}},
        {"an override", "voorw", {QStringLiteral("inleiding.titel")}, {}},
    };
    for (const Case &c : cases) {
        // The new search replaces the previous one without clearing it first, so each case also
        // shows that the earlier filter leaves nothing behind.
        type(page.searchField(), c.search);
        for (const QString &key : c.shown) {
            // Stops before the pointer is used in the next line, where a null field would end the
            // whole run.
            ASSERT_NE(page.field(key), nullptr) << c.name;
            EXPECT_TRUE(page.field(key)->isVisible()) << c.name << " " << key.toStdString();
        }
        for (const QString &key : c.hidden) {
            EXPECT_FALSE(page.field(key)->isVisible()) << c.name << " " << key.toStdString();
        }
    }
    type(page.searchField(), QStringLiteral("pagina"));
    // No header has been clicked in this test, so it is the search that opened the group.
    EXPECT_TRUE(page.isGroupExpanded(QStringLiteral("Algemeen")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.field(QStringLiteral("ag.titel"))->isVisible());
    pagetest::screenshot(screen.root.get(), "pdf_opmaak_teksten_gezocht");
    // A part of a key only: no card at all, the count line stays.
    type(page.searchField(), QStringLiteral("iv_titel"));
    for (const PdfTekstGroep &groep : pdfTekstGroepen()) {
        EXPECT_FALSE(page.groupCard(groep.groepNaam())->isVisible()) << groep.groepNaam().toStdString();
    }
    // The stored "Voorwoord" still counts as one override: the line counts what is changed, not
    // what the search shows.
    EXPECT_TRUE(page.countLabel()->isVisible());
    // Clearing the search closes every card again.
    type(page.searchField(), QString());
    for (const PdfTekstGroep &groep : pdfTekstGroepen()) {
        EXPECT_TRUE(page.groupCard(groep.groepNaam())->isVisible());
        EXPECT_FALSE(page.isGroupExpanded(groep.groepNaam()));
    }
    // From here on the steps just prepare a picture with two open groups and a changed text;
    // nothing is asserted.
    openGroup(page, QStringLiteral("Inleiding"));
    openGroup(page, QStringLiteral("Algemeen"));
    type(page.field(kJa), QStringLiteral("Zeker"));
    pagetest::screenshot(screen.root.get(), "pdf_opmaak_teksten_aangepast");
}

TEST(PdfOpmaakPageTest, PreviewWithoutInspectionsSaysSoAndStillStores)
{
    cleanSlate();
    // Earlier tests may have left inspections in the shared database, and a single one would bring
    // up the choice dialog instead of the message.
    for (const Inspection &inspection : db().getInspections())
        db().deleteInspection(*inspection.id());
    Screen screen(new PdfOpmaakPage);
    PdfOpmaakPage &page = *screen.page;
    openGroup(page, QStringLiteral("Algemeen"));
    type(page.field(kJa), QStringLiteral("Jawel"));
    QTest::mouseClick(page.previewAction(), Qt::LeftButton);
    SnackBar *snack = SnackBar::current(&page);
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), QStringLiteral("Maak eerst een inspectie aan voor een voorbeeld."));
    // Read without waiting for the pause: the preview action stores the pending text first, even
    // when no preview can be made.
    EXPECT_EQ(storedTexts().value(kJa), QStringLiteral("Jawel"));
    // The page still stands on the one below it; a preview page would have made the depth 3.
    EXPECT_EQ(screen.navigator()->depth(), 2);
}

TEST(PdfOpmaakPageTest, PreviewListsTheInspectionsAndLeavesTheStatus)
{
    cleanSlate();
    for (const Inspection &inspection : db().getInspections())
        db().deleteInspection(*inspection.id());
    // Three inspections with ever more to name them by: nothing, a project number, and an address
    // with a project number. Their labels come out newest first, and the bare one falls back on
    // its id.
    const qint64 none = db().createInspection();
    const qint64 project = db().createInspection();
    const qint64 both = db().createInspection();
    TitlePageChanges p;
    p.projectNumber = QStringLiteral("P-9");
    db().updateTitlePage(db().getOrCreateTitlePage(project).copyWith(p));
    p.projectNumber = QStringLiteral("P-7");
    db().updateTitlePage(db().getOrCreateTitlePage(both).copyWith(p));
    GeneralDataChanges g;
    g.inspectionAddressName = QStringLiteral("Kerkstraat 1");
    db().insertGeneralData(GeneralData(both).copyWith(g));
    // Set to completed beforehand, so that a status changed by making the report would show up
    // below.
    db().updateInspectionStatus(both, QStringLiteral("completed"));

    Screen screen(new PdfOpmaakPage);
    PdfOpmaakPage &page = *screen.page;
    PdfOpmaakChanges change;
    change.marge = 60;
    page._wijzigOpmaak(page.opmaak().copyWith(change));
    QStringList labels;
    QString title;
    // The dialog runs inside the click on the preview action, so its contents are gathered here
    // and checked after the click has returned.
    uitest::whenShown<QDialog>([&](QDialog *dialog) {
        title = dialog->windowTitle();
        QList<QPushButton *> choices =
            dialog->findChildren<QPushButton *>(QStringLiteral("voorbeeldKeuzeItem"));
        for (QPushButton *choice : choices)
            labels << choice->text();
        pagetest::screenshot(dialog, "pdf_opmaak_voorbeeld_keuze");
        // The first choice is the newest inspection, the completed one whose status is read back
        // further on.
        QTest::mouseClick(choices.front(), Qt::LeftButton);
    });
    QTest::mouseClick(page.previewAction(), Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Voorbeeld van inspectie"));
    EXPECT_EQ(labels, QStringList({QStringLiteral("Kerkstraat 1 · P-7"), QStringLiteral("P-9"),
                                   QStringLiteral("Inspectie %1").arg(none)}));
    // Making the report takes time, so up to 60 seconds are allowed. The assertion guards the use
    // of the preview pointer below.
    ASSERT_TRUE(uitest::waitUntil(
        [&] { return qobject_cast<PdfPreviewPage *>(screen.navigator()->topPage()); }, 60000));
    auto *preview = qobject_cast<PdfPreviewPage *>(screen.navigator()->topPage());
    EXPECT_EQ(preview->findChild<AppBar *>()->title(), QStringLiteral("Voorbeeld"));
    EXPECT_EQ(db().getInspection(both)->status(), QStringLiteral("completed"));
    // The pending change was stored before the report was made.
    EXPECT_DOUBLE_EQ(db().getPdfOpmaak().marge(), 60);
    EXPECT_FALSE(page.isOpmaakPending());
}

TEST(PdfOpmaakPageTest, RestoringTheLayoutWithinThePauseStoresTheDefaults)
{
    cleanSlate();
    TitlePageChanges moved;
    // A title page position away from its default, so the restore has something to undo in both
    // places where layout is kept.
    moved.titleY = 0.4;
    db().saveTitlePageLayoutDefaults(TitlePage(0).copyWith(moved));
    Screen screen(new PdfOpmaakPage);
    PdfOpmaakPage &page = *screen.page;
    PdfOpmaakChanges change;
    change.marge = 70;
    page._wijzigOpmaak(page.opmaak().copyWith(change));
    // Through the restore menu, as a user does; the confirmation is answered, once with no.
    for (bool confirm : {false, true}) {
        // Both handlers are in place before the button is clicked, as the menu leads straight on
        // to the confirmation. The entry is found by its data, not by its caption.
        uitest::whenShown<QMenu>([](QMenu *menu) {
            for (QAction *action : menu->actions()) {
                if (action->data().toString() == QLatin1String("opmaak")) {
                    action->trigger();
                    // QAction::trigger() does not close the menu, so it is closed by hand.
                    menu->close();
                }
            }
        });
        // Declared anew in each round, so an empty title means that this round's dialog has not
        // come yet.
        QString title;
        uitest::whenShown<ConfirmDialog>([&title, confirm](ConfirmDialog *d) {
            title = d->windowTitle();
            QTest::mouseClick(confirm ? d->confirmButton() : d->cancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(page.restoreMenuButton(), Qt::LeftButton);
        ASSERT_TRUE(uitest::waitUntil([&] { return !title.isEmpty(); }));
        EXPECT_EQ(title, QStringLiteral("Standaardopmaak herstellen"));
        QCoreApplication::processEvents();
        // After a no, the change to 70 is still waiting and the stored title position is
        // untouched: nothing may be reset before the answer.
        if (!confirm) {
            EXPECT_TRUE(page.isOpmaakPending());
            EXPECT_DOUBLE_EQ(db().getTitlePageLayout().titleY(), 0.4);
        }
    }
    EXPECT_FALSE(page.isOpmaakPending());
    EXPECT_EQ(db().getPdfOpmaak(), PdfOpmaak());
    EXPECT_EQ(page.opmaak(), PdfOpmaak());
    // Compared as whole maps, so a leftover in another field than titleY would fail as well.
    EXPECT_EQ(db().getTitlePageLayout().toMap(), TitlePage(0).toMap());
}

TEST(PdfOpmaakPageTest, AFailedTitlePageWriteBringsNoOldSettingsBack)
{
    cleanSlate();
    PdfOpmaakChanges old;
    old.marge = 55;
    db().savePdfOpmaak(PdfOpmaak().copyWith(old));
    Screen screen(new PdfOpmaakPage);
    PdfOpmaakPage &page = *screen.page;
    ASSERT_DOUBLE_EQ(page.opmaak().marge(), 55);
    // With its table renamed, a write of the title page defaults fails, while the layout settings
    // can still be written.
    db().database().execute(
        QStringLiteral("ALTER TABLE title_page_defaults RENAME TO title_page_defaults_away"));
    uitest::whenShown<ConfirmDialog>(
        [](ConfirmDialog *d) { QTest::mouseClick(d->confirmButton(), Qt::LeftButton); });
    page._herstelOpmaak();
    // Put back before the first check that follows, so the rest of this test and later ones find
    // the table again.
    db().database().execute(
        QStringLiteral("ALTER TABLE title_page_defaults_away RENAME TO title_page_defaults"));
    // The settings were reset before the title page failed: the next change builds on the reset.
    EXPECT_DOUBLE_EQ(page.opmaak().marge(), 40);
    // The change is built on the settings the page holds. Had it kept the 55 after the failed
    // restore, this save would write 55 back along with the text size of 12.
    PdfOpmaakChanges next;
    next.tekstGrootte = 12;
    page._wijzigOpmaak(page.opmaak().copyWith(next));
    page._slaAllesOp();
    EXPECT_DOUBLE_EQ(db().getPdfOpmaak().marge(), 40);
    EXPECT_DOUBLE_EQ(db().getPdfOpmaak().tekstGrootte(), 12);
}

TEST(PdfOpmaakPageTest, RestoringAllTextsAsksFirst)
{
    cleanSlate();
    // Two overrides stored in different groups and one text still waiting: the restore has to
    // clear both kinds.
    db().savePdfTekst(kJa, QStringLiteral("Jazeker"));
    db().savePdfTekst(QStringLiteral("inleiding.titel"), QStringLiteral("Voorwoord"));
    Screen screen(new PdfOpmaakPage);
    PdfOpmaakPage &page = *screen.page;
    openGroup(page, QStringLiteral("Algemeen"));
    type(page.field(kNee), QStringLiteral("Neen"));
    for (bool confirm : {false, true}) {
        QString title, message;
        uitest::whenShown<ConfirmDialog>([&, confirm](ConfirmDialog *d) {
            title = d->windowTitle();
            message = d->message();
            QTest::mouseClick(confirm ? d->confirmButton() : d->cancelButton(), Qt::LeftButton);
        });
        page._herstelAlleTeksten();
        EXPECT_EQ(title, QStringLiteral("Standaardteksten herstellen"));
        EXPECT_EQ(
            message,
            QStringLiteral(
                "Alle aangepaste PDF-teksten worden teruggezet naar de standaardtekst. Weet u het zeker?"));
        if (!confirm) {
            // Still two, not three: "Neen" has not been written and waits on as before the
            // question.
            EXPECT_EQ(storedTexts().size(), 2);
            EXPECT_EQ(page.pendingTextKeys(), QStringList({kNee}));
        }
    }
    EXPECT_TRUE(storedTexts().isEmpty());
    EXPECT_TRUE(page.pendingTextKeys().isEmpty());
    // The open fields show the defaults at once, without the page being opened again.
    EXPECT_EQ(page.field(kJa)->text(), QStringLiteral("Ja"));
    EXPECT_EQ(page.field(kNee)->text(), QStringLiteral("Nee"));
    EXPECT_FALSE(page.countLabel()->isVisible());
}

TEST(PdfOpmaakPageTest, AFailedPreviewSaysWhy)
{
    cleanSlate();
    // With no inspection at all the page would show its other message and never try to make a
    // report.
    db().createInspection();
    // The exports folder cannot be made: a file stands where it belongs.
    const QDir documents(AppPaths::documentsDir());
    QDir().mkpath(documents.path());
    // An existing folder is moved aside and put back at the end, so the exports already in it
    // survive this test.
    const bool hadExports = documents.exists(QStringLiteral("exports"));
    if (hadExports) {
        ASSERT_TRUE(QDir(documents).rename(QStringLiteral("exports"), QStringLiteral("exports_away")));
    }
    // A directory cannot be created under a name that a file already has, so an empty file is
    // enough to make the export fail.
    QFile blocker(documents.filePath(QStringLiteral("exports")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Screen screen(new PdfOpmaakPage);
    uitest::whenShown<QDialog>([](QDialog *dialog) {
        QTest::mouseClick(dialog->findChildren<QPushButton *>(QStringLiteral("voorbeeldKeuzeItem")).front(),
                          Qt::LeftButton);
    });
    QTest::mouseClick(screen.page->previewAction(), Qt::LeftButton);
    SnackBar *snack = SnackBar::current(screen.page);
    ASSERT_NE(snack, nullptr);
    EXPECT_TRUE(snack->text().startsWith(QStringLiteral("Voorbeeld maken mislukt: ")))
        << snack->text().toStdString();
    // Longer than the prefix means that a reason follows; its wording is not checked.
    EXPECT_GT(snack->text().size(), QStringLiteral("Voorbeeld maken mislukt: ").size());
    EXPECT_EQ(screen.navigator()->topPage(), screen.page);

    // The blocking file has to go first, since a rename to a name that exists would fail.
    QFile::remove(documents.filePath(QStringLiteral("exports")));
    if (hadExports)
        QDir(documents).rename(QStringLiteral("exports_away"), QStringLiteral("exports"));
}
