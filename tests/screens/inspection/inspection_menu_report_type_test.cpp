/*
 * Checks what choosing a report type in the inspection menu does to the stored inspection. A test
 * first replaces the stored templates, creates an inspection with the rows it needs, and only then
 * opens the menu page, which reads them while loading. It picks an entry through the combo box,
 * answers or forbids the confirmation dialog, and reads the rows back from the same stores.
 * Results are checked in the detail, title page, hidden modules and final assessment rows, and in
 * what the screen shows afterwards. Stored data must therefore be in place before the screen
 * object is built.
 */
#include <gtest/gtest.h>

#include "models/final_assessment.h"
#include "models/general_data.h"
#include "models/herstel.h"
#include "models/inspection.h"
#include "models/inspection_detail.h"
#include "models/title_page.h"
#include "screens/inspection/inspection_menu_page.h"
#include "screens/inspection/menu_card.h"
#include "screens/inspection/type_rapport_card.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "support/menu_test_support.h"
#include "widgets/confirm_dialog.h"
#include "widgets/snack_bar.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QWheelEvent>

using menutest::db;
using menutest::DialogAnswerer;

namespace {

// A template that fills the detail texts, the title page, the hidden modules and both
// final-assessment texts, so one choice exercises every write. Its title differs from its type,
// which lets tests tell the text shown in the list from the value stored.
ReportTemplate nen3140()
{
    ReportTemplateFields f;
    f.typeRapport = "NEN3140";
    f.rapporttitel = "Inspectierapport NEN 3140";
    f.subtitel = "Periodieke inspectie";
    // The three bracketed placeholders are replaced when the template is applied. With the data
    // from inspectionWithGeneralData() they become "Acme BV", "3511 AB Utrecht" and "P-17".
    f.inleiding = "In opdracht van [OPDRACHTGEVER] te [PLAATS INSPECTIE ADRES] (project [PROJECTNR]).";
    f.tekstRapportVerklaring = "De installatie voldoet.";
    f.herstelVerklaring = "Herstel verklaard.";
    f.visueleInspectie = "Visueel";
    f.metingen = "Metingen";
    f.aanvullendOnderzoek = "Aanvullend";
    f.vinklijstAfkeuringscriteria = "Criteria";
    f.inspectieUitgevoerdVolgens = "NEN 3140";
    f.elektrischMaterieelGetoetst = "NEN 1010";
    f.inleidingToelichting = "Toelichting";
    f.volgendInspectie = "5 jaar";
    f.hiddenModules = "solar,battery";
    // Not copied into the inspection.
    f.visueleInspectieTitel = "Titel visueel";
    f.eindbeoordelingOke = "Oke";
    f.meldingGevaarlijkeSituatie = "Gevaar";
    return ReportTemplate(f);
}

// Empty texts empty the inspection's fields; no final-assessment texts, nothing hidden.
ReportTemplate zadur()
{
    // The empty title means the list shows this template under its type, so tests pick it as
    // "ZADUR" although the other template is picked by title.
    ReportTemplateFields f;
    f.typeRapport = "ZADUR";
    f.rapporttitel = "";
    f.inleiding = "Zadur [OPDRACHTGEVER]";
    f.metingen = "Zadur metingen";
    return ReportTemplate(f);
}

// Carries one of the two final-assessment texts and leaves the other empty, to show that an empty
// one does not wipe what the inspection already holds.
ReportTemplate onlyNextInspection()
{
    ReportTemplateFields f;
    f.typeRapport = "Scope 10";
    f.rapporttitel = "Scope 10 rapport";
    f.volgendInspectie = "3 jaar";
    return ReportTemplate(f);
}

// Deleting first leaves exactly the given templates stored, so list positions and item texts do
// not depend on rows inserted earlier. Call it before building a MenuScreen.
void useTemplates(const std::vector<ReportTemplate> &templates)
{
    db().stores().reportSettings().deleteAllReportTemplates();
    for (const ReportTemplate &t : templates)
        db().stores().reportSettings().insertReportTemplate(t);
}

// Opens the menu page for one inspection inside an app root and waits until it has loaded. The
// root is owned here, while the page is a plain pointer that this struct never deletes, so use it
// only while the root lives and the page has not been destroyed.
struct MenuScreen
{
    std::unique_ptr<VidurirApp> root;
    InspectionMenuPage *page = nullptr;

    explicit MenuScreen(qint64 inspectionId)
    {
        root = menutest::makeRoot();
        page = new InspectionMenuPage(inspectionId, menutest::services());
        root->navigator()->push(page);
        // Loading finishes through the event loop, so this keeps processing events until the page
        // is ready. Without the wait, the combo box could be read before its items and stored
        // selection are in place.
        QTRY_VERIFY(!page->isLoading());
    }
    QComboBox *combo() const { return page->typeRapportCard()->comboBox(); }
    // Picks the list item with the given text, as a user does.
    void choose(const QString &text) const
    {
        // Tests name an entry by its visible text. A text that is not in the list gives -1, and
        // the assertion then leaves only choose(), not the calling test.
        const int index = combo()->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo()->setCurrentIndex(index);
        // Changing the index from code does not emit activated(), which Qt reserves for user
        // choices, so it is emitted by hand. It also fires when the index was already current,
        // which lets a test pick the entry that is showing.
        emit combo()->activated(index);
        QCoreApplication::processEvents();
    }
};

// Gives an inspection a client, an address and a project number for the placeholders, plus an old
// title that reveals whether the title page was overwritten. It adds no detail row and no final
// assessment; tests that need those insert them.
qint64 inspectionWithGeneralData()
{
    const qint64 id = db().stores().inspections().createInspection();
    GeneralDataChanges g;
    g.clientCompany = "Acme BV";
    g.inspectionAddressPostalCode = "3511 AB";
    g.inspectionAddressCity = "Utrecht";
    db().stores().generalSections().insertGeneralData(GeneralData(id).copyWith(g));
    TitlePageChanges t;
    t.projectNumber = "P-17";
    t.title = "Oude titel";
    db().stores().generalSections().updateTitlePage(
        db().stores().generalSections().getOrCreateTitlePage(id).copyWith(t));
    return id;
}

} // namespace

// Covers the order of the entries, the fallback to the type for a template without a title, and
// the difference between no stored type and a stored type that is unknown.
TEST(InspectionMenuReportTypeTest, ListShowsNoTypeThenTemplatesInNaturalOrder)
{
    ReportTemplateFields f10;
    f10.typeRapport = "T10";
    f10.rapporttitel = "Rapport 10";
    ReportTemplateFields f2;
    f2.typeRapport = "T2";
    f2.rapporttitel = "rapport 2";
    ReportTemplateFields untitled;
    untitled.typeRapport = "Algemeen";
    useTemplates({ReportTemplate(f10), ReportTemplate(f2), ReportTemplate(untitled)});

    const qint64 id = db().stores().inspections().createInspection();
    MenuScreen screen(id);
    QStringList items;
    for (int i = 0; i < screen.combo()->count(); ++i)
        items << screen.combo()->itemText(i);
    // Case is ignored and digits compare as numbers: "rapport 2" comes before "Rapport 10", while
    // a plain character sort would reverse them. "Algemeen" is the type of the untitled template,
    // and the no-type entry stays on top outside the sorting.
    EXPECT_EQ(items, QStringList({"Geen rapport type geselecteerd", "Algemeen", "rapport 2", "Rapport 10"}));
    EXPECT_EQ(screen.combo()->currentIndex(), 0);
    EXPECT_FALSE(screen.page->typeRapportCard()->hintShown());

    // A stored type that no template has any more marks nothing; the hint still shows.
    db().stores().generalSections().updateInspectionDetail([&] {
        // The row has to exist before it can be read back and changed. The lambda runs while the
        // argument is evaluated, so the insert happens before the outer update.
        db().stores().generalSections().insertInspectionDetail(InspectionDetail(id));
        InspectionDetailChanges c;
        c.typeRapport = "Verdwenen";
        return db().stores().generalSections().getInspectionDetail(id)->copyWith(c);
    }());
    MenuScreen again(id);
    // Index -1 means a type is stored but not listed, whereas index 0 would wrongly claim that no
    // type was chosen.
    EXPECT_EQ(again.combo()->currentIndex(), -1);
    EXPECT_TRUE(again.page->typeRapportCard()->hintShown());
    EXPECT_EQ(again.page->selectedReportType(), QString("Verdwenen"));
}

// Follows a full template into each row it touches. A filled introduction or scope alone must not
// raise the question, even though the introduction is replaced.
TEST(InspectionMenuReportTypeTest, TemplateWritesExactlyItsFieldsWithoutAskingOverEmptyTexts)
{
    useTemplates({nen3140(), zadur()});
    const qint64 id = inspectionWithGeneralData();
    // Only the introduction and the scope are filled in: no question.
    db().stores().generalSections().insertInspectionDetail([&] {
        InspectionDetailChanges c;
        c.inleiding = "Eigen inleiding";
        c.scopeDescription = "Hele gebouw";
        c.bouwjaar = "1990";
        return InspectionDetail(id).copyWith(c);
    }());
    db().stores().inspections().updateInspectionHiddenModules(id, {"tekeningen"});
    MenuScreen screen(id);

    // No dialog is expected. Should one open, it is rejected and asked() reports it below.
    DialogAnswerer unexpected([](QDialog *d) { d->reject(); });
    screen.choose("Inspectierapport NEN 3140");
    EXPECT_FALSE(unexpected.asked());

    const InspectionDetail d = *db().stores().generalSections().getInspectionDetail(id);
    EXPECT_EQ(d.typeRapport(), "NEN3140");
    // Postal code and city are joined for the address placeholder, and the project number comes
    // from the title page. The inspection's own introduction is gone.
    EXPECT_EQ(d.inleiding(), "In opdracht van Acme BV te 3511 AB Utrecht (project P-17).");
    EXPECT_EQ(d.performedAccordingTo(), "NEN 3140");
    EXPECT_EQ(d.testedAgainst(), "NEN 1010");
    EXPECT_EQ(d.inleidingToelichting(), "Toelichting");
    EXPECT_EQ(d.methodeVisueleInspectie(), "Visueel");
    EXPECT_EQ(d.methodeMetingen(), "Metingen");
    EXPECT_EQ(d.methodeAanvullendOnderzoek(), "Aanvullend");
    EXPECT_EQ(d.methodeCriteria(), "Criteria");
    EXPECT_EQ(d.herstelVerklaring(), "Herstel verklaard.");
    // Scope and building year have no counterpart in the template, so they must survive the
    // choice, as the project number does on the title page.
    EXPECT_EQ(d.scopeDescription(), "Hele gebouw");
    EXPECT_EQ(d.bouwjaar(), "1990");

    const TitlePage tp = *db().stores().generalSections().getTitlePage(id);
    EXPECT_EQ(tp.title(), "Inspectierapport NEN 3140");
    EXPECT_EQ(tp.subtitle(), "Periodieke inspectie");
    EXPECT_EQ(tp.projectNumber(), "P-17");

    // The template's list replaces the earlier one instead of being merged with it: "tekeningen"
    // was hidden before and is visible again, while "solar" has lost its card.
    EXPECT_EQ(db().stores().inspections().getInspection(id)->hiddenModules(), "solar,battery");
    EXPECT_EQ(screen.page->card("solar"), nullptr);
    EXPECT_NE(screen.page->card("tekeningen"), nullptr);

    // No final assessment existed before; the template's two texts cause one to be created.
    const FinalAssessment fa = *db().stores().generalSections().getFinalAssessment(id);
    EXPECT_EQ(fa.eindbeoordeling(), "De installatie voldoet.");
    EXPECT_EQ(fa.volgendInspectie(), "5 jaar");

    SnackBar *snack = SnackBar::current(screen.page);
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), "Rapport teksten ingeladen: NEN3140");
    EXPECT_EQ(snack->duration(), std::chrono::milliseconds(2000));
    EXPECT_TRUE(screen.page->typeRapportCard()->hintShown());
}

// A filled method text makes the page ask before it overwrites. The same choice is made twice,
// first declined and then accepted, so the second half starts from the untouched data that the
// first half verified.
TEST(InspectionMenuReportTypeTest, FilledTextsAskFirstAndDecliningWritesNothing)
{
    useTemplates({nen3140(), zadur()});
    const qint64 id = inspectionWithGeneralData();
    db().stores().generalSections().insertInspectionDetail([&] {
        InspectionDetailChanges c;
        c.typeRapport = "NEN3140";
        c.methodeMetingen = "Eigen metingen";
        return InspectionDetail(id).copyWith(c);
    }());
    db().stores().inspections().updateInspectionHiddenModules(id, {"checklists"});
    MenuScreen screen(id);
    ASSERT_EQ(screen.combo()->currentText(), "Inspectierapport NEN 3140");

    {
        // The surrounding block ends this answerer's life before the accepting one is created, so
        // the two never overlap.
        DialogAnswerer decline([](QDialog *d) {
            auto *confirm = qobject_cast<ConfirmDialog *>(d);
            ASSERT_NE(confirm, nullptr);
            EXPECT_EQ(
                confirm->message(),
                "Het selecteren van een rapport type overschrijft de bestaande gegevens in de methode- en "
                "uitgangspuntenvelden. Weet u het zeker?");
            EXPECT_EQ(confirm->confirmButton()->text(), "Ja, overschrijven");
            EXPECT_EQ(confirm->cancelButton()->text(), "Annuleren");
            QTest::mouseClick(confirm->cancelButton(), Qt::LeftButton);
        });
        // choose() has already moved the combo box to ZADUR when the question appears, so
        // declining must also move the selection back, which is checked below.
        screen.choose("ZADUR");
        EXPECT_TRUE(decline.asked());
        EXPECT_EQ(decline.title(), "Rapport type wijzigen");
    }
    EXPECT_EQ(db().stores().generalSections().getInspectionDetail(id)->typeRapport(), "NEN3140");
    EXPECT_EQ(db().stores().generalSections().getInspectionDetail(id)->methodeMetingen(), "Eigen metingen");
    EXPECT_EQ(db().stores().generalSections().getTitlePage(id)->title(), "Oude titel");
    EXPECT_FALSE(db().stores().generalSections().getFinalAssessment(id).has_value());
    // The stored type shows again.
    EXPECT_EQ(screen.combo()->currentText(), "Inspectierapport NEN 3140");
    EXPECT_EQ(screen.page->selectedReportType(), QString("NEN3140"));

    {
        DialogAnswerer accept([](QDialog *d) {
            QTest::mouseClick(qobject_cast<ConfirmDialog *>(d)->confirmButton(), Qt::LeftButton);
        });
        screen.choose("ZADUR");
        EXPECT_TRUE(accept.asked());
    }
    const InspectionDetail d = *db().stores().generalSections().getInspectionDetail(id);
    EXPECT_EQ(d.typeRapport(), "ZADUR");
    EXPECT_EQ(d.methodeMetingen(), "Zadur metingen");
    EXPECT_EQ(d.inleiding(), "Zadur Acme BV");
    EXPECT_EQ(d.performedAccordingTo(), "");
    // An empty title and an empty hidden-module text are written too (every module shows again);
    // no final assessment is made.
    EXPECT_EQ(db().stores().generalSections().getTitlePage(id)->title(), "");
    // "checklists" was hidden at the start, so the empty text is a real change and its card has to
    // come back.
    EXPECT_EQ(db().stores().inspections().getInspection(id)->hiddenModules(), "");
    EXPECT_NE(screen.page->card("checklists"), nullptr);
    EXPECT_FALSE(db().stores().generalSections().getFinalAssessment(id).has_value());
}

// The counterpart of declining with a stored type: with nothing stored, the selection returns to
// the no-type entry at index 0, not to -1. The filled repair declaration is what triggers the
// question here.
TEST(InspectionMenuReportTypeTest, DecliningWithoutStoredTypeShowsNoType)
{
    useTemplates({nen3140()});
    const qint64 id = db().stores().inspections().createInspection();
    db().stores().generalSections().insertInspectionDetail([&] {
        InspectionDetailChanges c;
        c.herstelVerklaring = "Eigen";
        return InspectionDetail(id).copyWith(c);
    }());
    MenuScreen screen(id);
    DialogAnswerer decline([](QDialog *d) { d->reject(); });
    screen.choose("Inspectierapport NEN 3140");
    EXPECT_TRUE(decline.asked());
    EXPECT_EQ(screen.combo()->currentIndex(), 0);
    EXPECT_EQ(screen.page->selectedReportType(), std::nullopt);
    EXPECT_FALSE(screen.page->typeRapportCard()->hintShown());
    EXPECT_EQ(db().stores().generalSections().getInspectionDetail(id)->typeRapport(), "");
}

// Choosing no type is not a template with empty texts: only the type is emptied, while the texts
// and hidden modules stay. That is why no question is asked even though a method text is filled.
TEST(InspectionMenuReportTypeTest, NoTypeClearsOnlyTheTypeAndCreatesMissingDetails)
{
    useTemplates({nen3140()});
    // Details missing: created empty at the choice.
    const qint64 fresh = db().stores().inspections().createInspection();
    {
        MenuScreen screen(fresh);
        // This entry is already current on a fresh inspection; the choice still counts because
        // choose() emits activated() regardless.
        screen.choose("Geen rapport type geselecteerd");
        ASSERT_TRUE(db().stores().generalSections().getInspectionDetail(fresh).has_value());
        EXPECT_EQ(db().stores().generalSections().getInspectionDetail(fresh)->typeRapport(), "");
        EXPECT_EQ(SnackBar::current(screen.page), nullptr);
    }

    const qint64 id = db().stores().inspections().createInspection();
    db().stores().generalSections().insertInspectionDetail([&] {
        InspectionDetailChanges c;
        c.typeRapport = "NEN3140";
        c.methodeMetingen = "Eigen metingen";
        c.inleiding = "Eigen inleiding";
        return InspectionDetail(id).copyWith(c);
    }());
    db().stores().inspections().updateInspectionHiddenModules(id, {"solar"});
    MenuScreen screen(id);
    DialogAnswerer unexpected([](QDialog *d) { d->reject(); });
    screen.choose("Geen rapport type geselecteerd");
    EXPECT_FALSE(unexpected.asked());
    const InspectionDetail d = *db().stores().generalSections().getInspectionDetail(id);
    EXPECT_EQ(d.typeRapport(), "");
    EXPECT_EQ(d.methodeMetingen(), "Eigen metingen");
    EXPECT_EQ(d.inleiding(), "Eigen inleiding");
    EXPECT_EQ(db().stores().inspections().getInspection(id)->hiddenModules(), "solar");
    EXPECT_FALSE(db().stores().generalSections().getFinalAssessment(id).has_value());
    EXPECT_FALSE(screen.page->typeRapportCard()->hintShown());
}

// Each final-assessment text is handled on its own: "1 jaar" becomes "3 jaar" because the template
// fills it, while the judgement and the name are kept.
TEST(InspectionMenuReportTypeTest, OnlyTheFilledFinalAssessmentTextIsReplaced)
{
    useTemplates({onlyNextInspection()});
    const qint64 id = db().stores().inspections().createInspection();
    db().stores().generalSections().insertFinalAssessment(
        FinalAssessment(id).copyWith(QString("Eigen oordeel"), QString("1 jaar"), [] {
            // copyWith() takes the two texts first and the remaining changes as a third argument,
            // built here in a lambda that is called on the spot.
            FinalAssessmentChanges c;
            c.naam1 = "J. Jansen";
            return c;
        }()));
    MenuScreen screen(id);
    screen.choose("Scope 10 rapport");
    const FinalAssessment fa = *db().stores().generalSections().getFinalAssessment(id);
    EXPECT_EQ(fa.eindbeoordeling(), "Eigen oordeel");
    EXPECT_EQ(fa.volgendInspectie(), "3 jaar");
    EXPECT_EQ(fa.naam1(), "J. Jansen");
}

// A choice can still reach the page after it has left the navigator. With a filled criteria text
// it would normally ask, but a page that is gone must neither ask nor write.
TEST(InspectionMenuReportTypeTest, MenuGoneBeforeTheQuestionWritesNothingMore)
{
    useTemplates({nen3140()});
    const qint64 id = inspectionWithGeneralData();
    db().stores().generalSections().insertInspectionDetail([&] {
        InspectionDetailChanges c;
        c.methodeCriteria = "Eigen criteria";
        return InspectionDetail(id).copyWith(c);
    }());
    MenuScreen screen(id);
    // The menu has left the stack but is not deleted yet when the choice arrives.
    screen.root->navigator()->pop();
    // Accepts on purpose: if a dialog did open, the overwrite would go ahead and the row checks
    // below would fail as well as asked().
    DialogAnswerer unexpected([](QDialog *d) { d->accept(); });
    // Calls the handler directly with the stored type, not the visible title, so the combo box
    // plays no part.
    screen.page->_onTemplateSelected(QString("NEN3140"));
    EXPECT_FALSE(unexpected.asked());
    const InspectionDetail d = *db().stores().generalSections().getInspectionDetail(id);
    EXPECT_EQ(d.typeRapport(), "");
    EXPECT_EQ(d.methodeCriteria(), "Eigen criteria");
    EXPECT_EQ(db().stores().generalSections().getTitlePage(id)->title(), "Oude titel");
    EXPECT_EQ(db().stores().inspections().getInspection(id)->hiddenModules(), "");
    EXPECT_FALSE(db().stores().generalSections().getFinalAssessment(id).has_value());
}

// A standard QComboBox changes its selection and emits activated() on wheel turns and keys while
// closed. Here that would overwrite report texts by accident, so only a pick from the open list
// may count.
TEST(InspectionMenuReportTypeTest, WheelAndKeysOverTheClosedListWriteNothing)
{
    useTemplates({nen3140(), zadur()});
    const qint64 id = inspectionWithGeneralData();
    MenuScreen screen(id);
    QComboBox *combo = screen.combo();
    ASSERT_EQ(combo->currentIndex(), 0);
    EXPECT_TRUE(screen.page->typeRapportCard()->showsNoTypeInGrey());
    // Saves a picture only when the variable names a directory; otherwise the test runs the same
    // without it.
    if (qEnvironmentVariableIsSet("ROVELIN_SCREENSHOT_DIR"))
        screen.root->grab().save(
            QDir(qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR")).filePath("menu_no_type.png"));

    DialogAnswerer unexpected([](QDialog *d) { d->reject(); });
    // Wheel angles come in steps of 120 per notch, so -3 gives -360. Negative values scroll down
    // towards later entries, and the positive one scrolls back up.
    for (int notches : {-1, -3, 2}) {
        const QPointF at = QRectF(combo->rect()).center();
        QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &wheel);
    }
    combo->setFocus();
    // These keys would move to the next, a later or the last entry, or, for the letter, jump to
    // the title starting with "I".
    for (int key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_I}) {
        QTest::keyClick(combo, Qt::Key(key));
        // A key may open the list, as Key_Down does further on. Closing it makes the next key meet
        // a closed list again.
        combo->hidePopup();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(unexpected.asked());
    EXPECT_EQ(combo->currentIndex(), 0);
    // No detail row at all, which also shows that merely opening the menu does not create one.
    EXPECT_FALSE(db().stores().generalSections().getInspectionDetail(id).has_value());
    EXPECT_EQ(db().stores().generalSections().getTitlePage(id)->title(), "Oude titel");
    EXPECT_EQ(db().stores().inspections().getInspection(id)->hiddenModules(), "");
    EXPECT_EQ(screen.page->selectedReportType(), std::nullopt);

    // A pick from the open list applies the template, as before.
    QTest::keyClick(combo, Qt::Key_Down);
    QAbstractItemView *view = combo->view();
    ASSERT_TRUE(view->isVisible());
    const int row = combo->findText("Inspectierapport NEN 3140");
    // visualRect() gives the row's place in viewport coordinates, so the click has to go to the
    // viewport and not to the view itself.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(row, 0)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(db().stores().generalSections().getInspectionDetail(id)->typeRapport(), "NEN3140");
    EXPECT_EQ(db().stores().generalSections().getTitlePage(id)->title(), "Inspectierapport NEN 3140");
    EXPECT_FALSE(screen.page->typeRapportCard()->showsNoTypeInGrey());
}
