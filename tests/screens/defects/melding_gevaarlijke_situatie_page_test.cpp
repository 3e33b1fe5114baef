// The dangerous-situation notice page, driven as a user drives it, with the database and the
// written PDF read back.
#include "models/final_assessment.h"
#include "models/general_data.h"
#include "models/inspection.h"
#include "models/inspection_detail.h"
#include "models/report_template.h"
#include "screens/defects/melding_gevaarlijke_situatie_page.h"
#include "screens/screen_targets.h"
#include "screens/shared/pdf_preview_page.h"
#include "services/database/company_store.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "support/page_test_support.h"
#include "support/pdf_probe.h"
#include "support/platform_fakes.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/custom_text_field.h"
#include "widgets/signature_pad.h"
#include "widgets/snack_bar.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using menutest::db;
using Screen = pagetest::PageScreen<MeldingGevaarlijkeSituatiePage>;

namespace {

// Checks what the notice page fills in by itself, what it stores and which PDF it hands on.
// MeldingPageTest makes an inspection with one defect, and its helpers add general data, a
// template or inspectors before the page opens, since the page composes its fields from them. The
// client's name and signature are saved with the defect, while other input lasts as long as the
// page. PDFs are made in the background, so tests wait up to 60000 ms for the page, the preview or
// the exports folder. Signatures travel as the base64 text of a PNG.
QString signatureText(const QColor &color)
{
    QImage image(40, 12, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Presses at the first point, sends one move for each of the two later points and releases at the
// last, which gives the pad a line of two segments.
void drawStroke(SignaturePad *pad)
{
    const std::vector<QPoint> points = {{20, 20}, {60, 50}, {120, 30}};
    QTest::mousePress(pad, Qt::LeftButton, {}, points.front());
    for (size_t i = 1; i < points.size(); ++i) {
        // The event is built by hand so that it reports the left button as held, which marks it as
        // a drag. The button argument is NoButton because a move is not caused by pressing or
        // releasing one.
        QMouseEvent move(QEvent::MouseMove, QPointF(points[i]), pad->mapToGlobal(QPointF(points[i])),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the event before it returns and does not take ownership, so an event
        // on the stack will do.
        QApplication::sendEvent(pad, &move);
    }
    QTest::mouseRelease(pad, Qt::LeftButton, {}, points.back());
}

// Makes the stored inspectors exactly the given list by deleting those present first; an empty
// list leaves none. Stored rows have an id, which is why it is dereferenced without a check.
void useInspectors(const std::vector<CompanyInspector> &inspectors)
{
    for (const CompanyInspector &i : db().stores().company().getCompanyInspectors())
        db().stores().company().deleteCompanyInspector(*i.id());
    for (const CompanyInspector &i : inspectors)
        db().stores().company().insertCompanyInspector(i);
}

// Gives each test a fresh inspection with one defect of classification Rd. The helpers work on the
// current id, so a test that changes it must do so before calling them.
class MeldingPageTest : public ::testing::Test
{
protected:
    MeldingPageTest()
    {
        db();
        id = db().stores().inspections().createInspection();
        DefectFields f;
        f.classification = QStringLiteral("Rd");
        f.description = QStringLiteral("Open aansluitkast");
        defectId = db().stores().defects().insertDefect(Defect(id, f));
    }

    // Reads the row again at every call, so a check made after an edit sees what the page wrote
    // and not an earlier copy.
    Defect defect() { return *db().stores().defects().getDefect(defectId); }

    // Street and company vary per case, empty strings included, while postal code and city are
    // fixed. The place in a notice is therefore "1234 AB Utrecht" wherever general data exists.
    void generalData(const QString &street, const QString &company)
    {
        GeneralDataChanges c;
        c.inspectionAddressStreet = street;
        c.inspectionAddressPostalCode = QStringLiteral("1234 AB");
        c.inspectionAddressCity = QStringLiteral("Utrecht");
        c.inspectorCompany = company;
        db().stores().generalSections().insertGeneralData(GeneralData(id).copyWith(c));
    }

    // Links the inspection to a notice text by storing the same report type in its details and in
    // the template. Existing templates are deleted first, so no other template of that type can be
    // picked.
    void reportType(const QString &type, const QString &text)
    {
        InspectionDetailChanges c;
        c.typeRapport = type;
        db().stores().generalSections().insertInspectionDetail(InspectionDetail(id).copyWith(c));
        for (const ReportTemplate &t : db().stores().reportSettings().getReportTemplates())
            db().stores().reportSettings().deleteReportTemplate(*t.id());
        ReportTemplateFields f;
        f.typeRapport = type;
        f.meldingGevaarlijkeSituatie = text;
        db().stores().reportSettings().insertReportTemplate(ReportTemplate(f));
    }

    // The PDFs of the exports folder.
    QStringList exports() const
    {
        // Gives file names without their folder, which is enough for comparing how many there are
        // before and after.
        return QDir(PhotoService::instance().getExportsDir())
            .entryList({QStringLiteral("*.pdf")}, QDir::Files);
    }

    // Declared before platform, because the platform is built with this folder's path and members
    // are initialised in this order.
    QTemporaryDir documents;
    ScopedFakePlatform platform{documents.path()};
    qint64 id = 0;
    qint64 defectId = 0;
};

} // namespace

// The page composes the text at each opening from a template or, failing that, from the built-in
// sentence, and does not keep what was typed. Each case opens the page twice to show both.
TEST_F(MeldingPageTest, TheNoticeTextIsComposedAnew)
{
    const QString d = QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"));
    // Begins with a space because it follows either the address or, when there is no address, the
    // word "inspecteur".
    const QString midden = QStringLiteral(" de onderstaande gevaarlijke situatie geconstateerd.\n\nDe "
                                          "contactpersoon neemt ter kennisgeving aan en "
                                          "is verantwoordelijke voor opvolging van de bovengenoemde "
                                          "gevaarlijke situatie zodat de situatie wordt "
                                          "opgelost.");
    // This closing sentence names the inspecting company, so it is expected just in cases that use
    // the built-in text and have a company.
    const QString mail = QStringLiteral(
        "\n\nMail direct naar Keur BV t.a.v. de inspectieverantwoordelijke en naar de contactpersoon.");
    struct Case
    {
        const char *name;
        QString street, company;
        // Without a value the inspection gets no report type either. A template left from an
        // earlier case then does not apply and the built-in text is used.
        std::optional<std::pair<QString, QString>> template_; // report type and its notice text
        // False means that no general data row exists at all, which is not the same as a row with
        // empty fields.
        bool withGeneralData;
        QString expected;
    };
    // The first case repeats each tag, so replacing just the first occurrence would fail. In the
    // last case both tags become empty and the "|" between them is what remains. An empty template
    // text counts as no template, while missing general data does not switch to the built-in
    // sentence.
    const std::vector<Case> cases = {
        {"template, every tag twice", "Dorpsstraat 1", "Keur BV",
         std::pair<QString, QString>("NEN 3140",
                                     "[HUIDIGE DATUM] [INSPECTIE ADRES], [INSPECTIE PLAATS]: "
                                     "[INSPECTIE BEDRIJF] / [INSPECTIE BEDRIJF] [INSPECTIE PLAATS] "
                                     "[INSPECTIE ADRES] [HUIDIGE DATUM]"),
         true, d + " Dorpsstraat 1, 1234 AB Utrecht: Keur BV / Keur BV 1234 AB Utrecht Dorpsstraat 1 " + d},
        {"empty template text: the built-in text", "Dorpsstraat 1", "Keur BV",
         std::pair<QString, QString>("NEN 3140", ""), true,
         "Op d.d. " + d + " heeft onze inspecteur op de locatie Dorpsstraat 1" + midden + mail},
        {"no address", "", "Keur BV", std::nullopt, true,
         "Op d.d. " + d + " heeft onze inspecteur" + midden + mail},
        {"no inspecting company", "Dorpsstraat 1", "", std::nullopt, true,
         "Op d.d. " + d + " heeft onze inspecteur op de locatie Dorpsstraat 1" + midden},
        {"no general data: tags empty", "", "",
         std::pair<QString, QString>("T", "[INSPECTIE ADRES]|[INSPECTIE BEDRIJF]"), false, "|"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // General data and details belong to an inspection, so a new one keeps the cases apart.
        // The defect remains the one made in the constructor.
        id = db().stores().inspections().createInspection();
        if (k.withGeneralData)
            generalData(k.street, k.company);
        if (k.template_)
            reportType(k.template_->first, k.template_->second);
        Screen screen(new MeldingGevaarlijkeSituatiePage(id, defect(), 1, menutest::services()));
        EXPECT_EQ(screen.page->meldingstekstField()->text(), k.expected);
        // A typed text is gone at the next opening.
        QTest::keyClicks(screen.page->meldingstekstField()->plainTextEdit(), " extra");
        // Closed before the second opening, so that a save on closing, if it kept the text, would
        // show in the next comparison.
        screen.close();
        Screen again(new MeldingGevaarlijkeSituatiePage(id, defect(), 1, menutest::services()));
        EXPECT_EQ(again.page->meldingstekstField()->text(), k.expected);
    }
}

// The inspector's name and signature come from one signatory of the final assessment.
TEST_F(MeldingPageTest, TheInspectorIsPrefilledFromOneSignatory)
{
    // Two colours give two different PNG texts, so a signature taken from the wrong signatory is
    // noticed.
    const QString sig1 = signatureText(Qt::darkBlue), sig2 = signatureText(Qt::darkGreen);
    struct Case
    {
        const char *name;
        std::optional<FinalAssessmentChanges> assessment;
        QString naam, sig;
    };
    // Name and signature must belong to the same person. In the third case Anna has no signature,
    // and the page leaves it empty instead of placing Bert's under her name; signatory 2 is used
    // when signatory 1 has no name.
    const std::vector<Case> cases = {
        {"signatory 1",
         FinalAssessmentChanges{
             .naam1 = "Anna", .handtekening1 = sig1, .naam2 = "Bert", .handtekening2 = sig2},
         "Anna", sig1},
        {"only signatory 2", FinalAssessmentChanges{.naam2 = "Bert", .handtekening2 = sig2}, "Bert", sig2},
        {"name 1 with only signature 2", FinalAssessmentChanges{.naam1 = "Anna", .handtekening2 = sig2},
         "Anna", ""},
        {"no final assessment", std::nullopt, "", ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        id = db().stores().inspections().createInspection();
        // The first two arguments stay empty, so copyWith changes just the fields set in the case.
        // Without an assessment nothing is inserted and the page starts blank.
        if (k.assessment)
            db().stores().generalSections().insertFinalAssessment(
                FinalAssessment(id).copyWith(std::nullopt, std::nullopt, *k.assessment));
        Screen screen(new MeldingGevaarlijkeSituatiePage(id, defect(), 1, menutest::services()));
        EXPECT_EQ(screen.page->naamInspecteurField()->text(), k.naam);
        EXPECT_EQ(screen.page->handtekeningInspecteur(), k.sig);
        // The saved-signature view must appear exactly when there is a signature, so an empty one
        // leaves the pad ready for drawing.
        EXPECT_EQ(screen.page->inspecteurSig()->showsSavedSignature(), !k.sig.isEmpty());
    }
}

TEST_F(MeldingPageTest, TheClientsNameAndSignatureStayWithTheDefect)
{
    // The editor's copy is older than the stored row: the page shows the stored one.
    const Defect handedIn = defect();
    // copyWith returns a changed copy, so handedIn itself keeps its empty name while the row now
    // holds "Eerder". The page receives the old object and has to look past it.
    db().stores().defects().updateDefect(handedIn.copyWith({.meldingNaamKlant = QStringLiteral("Eerder")}));
    {
        // The inner block destroys this page before the next one is built, so what the second
        // shows can come from the database alone.
        Screen screen(new MeldingGevaarlijkeSituatiePage(id, handedIn, 4, menutest::services()));
        pagetest::screenshot(screen.root.get(), "melding_gevaarlijke_situatie");
        EXPECT_EQ(screen.page->appBar()->title(), "Melding gevaarlijke situatie");
        EXPECT_EQ(screen.page->banner()->text(), QStringLiteral("Gevaarlijke situatie — classificatie Rd"));
        EXPECT_EQ(screen.page->naamKlantField()->text(), "Eerder");
        EXPECT_TRUE(screen.page->ivNaamField()->text().isEmpty());
        EXPECT_FALSE(screen.page->klantSig()->showsSavedSignature());

        screen.page->naamKlantField()->lineEdit()->clear();
        // Typed in lower case and stored as "Karel klant": the field raises the first letter of
        // the text and not that of each word.
        QTest::keyClicks(screen.page->naamKlantField()->lineEdit(), "karel klant");
        EXPECT_EQ(defect().meldingNaamKlant(), "Karel klant") << "written at every change";
        // A signature takes two steps: a stroke on the pad and then the save button, which turns
        // it into text and stores it with the defect.
        drawStroke(screen.page->klantSig()->pad);
        QTest::mouseClick(screen.page->klantSig()->padSaveButton, Qt::LeftButton);
        EXPECT_TRUE(screen.page->klantSig()->showsSavedSignature());
        EXPECT_FALSE(defect().meldingHandtekeningKlant().isEmpty());
        // Page and database must hold the same text, because the PDF is expected to show the
        // signature that was stored.
        EXPECT_EQ(defect().meldingHandtekeningKlant(), screen.page->handtekeningKlant());

        // The other fields and the inspector's signature are the page's own.
        QTest::keyClicks(screen.page->ivNaamField()->lineEdit(), "jan");
        QTest::keyClicks(screen.page->opmerkingenField()->plainTextEdit(), "kabel los");
        QTest::keyClicks(screen.page->naamInspecteurField()->lineEdit(), "ingrid");
        drawStroke(screen.page->inspecteurSig()->pad);
        QTest::mouseClick(screen.page->inspecteurSig()->padSaveButton, Qt::LeftButton);
        EXPECT_TRUE(screen.page->inspecteurSig()->showsSavedSignature());
        // Even after the inspector's signature is saved on the pad no final assessment row
        // appears; the page reads that record for its proposal but does not write to it.
        EXPECT_FALSE(db().stores().generalSections().getFinalAssessment(id).has_value())
            << "nothing stored for the inspector";
        pagetest::screenshotOfEnd(screen.root.get(), screen.page, "melding_gevaarlijke_situatie_einde");
        screen.close();
    }
    const QString stored = defect().meldingHandtekeningKlant();
    {
        // handedIn still has neither the name nor the signature, so both must come from the stored
        // row. The fields that belong to the page itself start empty again.
        Screen again(new MeldingGevaarlijkeSituatiePage(id, handedIn, 4, menutest::services()));
        EXPECT_EQ(again.page->naamKlantField()->text(), "Karel klant");
        EXPECT_EQ(again.page->handtekeningKlant(), stored);
        EXPECT_TRUE(again.page->klantSig()->showsSavedSignature());
        EXPECT_TRUE(again.page->ivNaamField()->text().isEmpty());
        EXPECT_TRUE(again.page->opmerkingenField()->text().isEmpty());
        EXPECT_TRUE(again.page->naamInspecteurField()->text().isEmpty());
        EXPECT_FALSE(again.page->inspecteurSig()->showsSavedSignature());

        // Clearing is stored at once and removes just the signature; the client's name stays.
        QTest::mouseClick(again.page->klantSig()->clearSignatureButton, Qt::LeftButton);
        EXPECT_FALSE(again.page->klantSig()->showsSavedSignature());
        EXPECT_TRUE(defect().meldingHandtekeningKlant().isEmpty());
        EXPECT_EQ(defect().meldingNaamKlant(), "Karel klant");
        // An empty pad saves nothing.
        QTest::mouseClick(again.page->klantSig()->padSaveButton, Qt::LeftButton);
        EXPECT_FALSE(again.page->klantSig()->showsSavedSignature());
    }
}

// The choice dialog copies a company inspector into the page's fields, without storing anything,
// and gives way to a message when there is nobody to choose.
TEST_F(MeldingPageTest, KiesFillsTheInspectorFromTheCompanyInspectors)
{
    const QString sigA = signatureText(Qt::black);
    // The ids are left empty because the rows are new. An has a signature and Bo has none, which
    // makes the order of choosing matter below.
    useInspectors({CompanyInspector(std::nullopt, "An", "Inspecteur", sigA),
                   CompanyInspector(std::nullopt, "Bo", "", "")});
    Screen screen(new MeldingGevaarlijkeSituatiePage(id, defect(), 1, menutest::services()));
    // Registers the handler first and clicks afterwards, so that it is in place when the dialog
    // opens. The row is matched by how it begins, since it may show more than the name.
    auto choose = [&](const QString &name) {
        uitest::whenShown<QDialog>([&](QDialog *dialog) {
            auto *list = dialog->findChild<QListWidget *>("inspectorList");
            // Without this list the dialog is not the expected one and is left alone.
            if (!list)
                return;
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().startsWith(name)) {
                    list->setCurrentRow(i);
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                      list->visualItemRect(list->item(i)).center());
                    // The click may close the dialog, so the loop stops and does not touch the
                    // list again.
                    break;
                }
        });
        QTest::mouseClick(screen.page->kiesButton(), Qt::LeftButton);
    };
    choose("An");
    EXPECT_EQ(screen.page->naamInspecteurField()->text(), "An");
    EXPECT_EQ(screen.page->handtekeningInspecteur(), sigA);
    EXPECT_TRUE(screen.page->inspecteurSig()->showsSavedSignature());
    choose("Bo");
    EXPECT_EQ(screen.page->naamInspecteurField()->text(), "Bo");
    // Bo brings no signature, so the name changes while An's signature stays on the page.
    EXPECT_EQ(screen.page->handtekeningInspecteur(), sigA)
        << "an inspector without signature keeps the one shown";
    EXPECT_TRUE(db().stores().company().getCompanyInspectors().size() == 2 &&
                !db().stores().generalSections().getFinalAssessment(id))
        << "nothing saved";

    useInspectors({});
    // A new page is opened after the table has been emptied, and its button reports where
    // inspectors can be added instead of showing an empty list.
    Screen empty(new MeldingGevaarlijkeSituatiePage(id, defect(), 1, menutest::services()));
    QTest::mouseClick(empty.page->kiesButton(), Qt::LeftButton);
    SnackBar *snack = SnackBar::current(empty.page);
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(),
              "Geen inspecteurs beschikbaar. Voeg eerst een inspecteur toe in Bedrijfsgegevens.");
}

// Follows the mail button from the click to the request at the share sheet, then reads the PDF to
// see that the typed fields and the defect reached it.
TEST_F(MeldingPageTest, MailPdfHandsTheNoticeToTheShareSheet)
{
    // Given a known status first, so that the later check can show that mailing the notice leaves
    // the inspection's status alone.
    db().stores().inspections().updateInspectionStatus(id, QStringLiteral("draft"));
    Screen screen(new MeldingGevaarlijkeSituatiePage(id, defect(), 9, menutest::services()));
    QTest::keyClicks(screen.page->ivNaamField()->lineEdit(), "jan jansen");
    QTest::keyClicks(screen.page->opmerkingenField()->plainTextEdit(), "kabel los");
    QTest::mouseClick(screen.page->mailButton(), Qt::LeftButton);
    // Checked before events are processed: the page must be busy as soon as the click returns, or
    // a second click could start the work again.
    EXPECT_TRUE(screen.page->isBusy());
    EXPECT_FALSE(screen.page->mailButton()->isVisible()) << "a progress indicator in the buttons' place";
    ASSERT_TRUE(uitest::waitUntil([&] { return !screen.page->isBusy(); }, 60000));
    // An assertion and not an expectation, because the next line takes the first request and would
    // be invalid on an empty list.
    ASSERT_EQ(platform.shareSheet().requests.size(), 1u);
    const ShareRequest &request = platform.shareSheet().requests.front();
    EXPECT_EQ(request.subject, "Melding gevaarlijke situatie");
    ASSERT_EQ(request.files.size(), 1);
    const QFileInfo file(request.files.front());
    EXPECT_TRUE(file.exists());
    // For inspection 7 and defect 12 a name such as 7_melding_12_100.pdf matches. The ids tell
    // whose notice it is, and the closing digits must be present.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1_melding_%2_\\d+\\.pdf$").arg(id).arg(defectId))
                    .match(file.fileName())
                    .hasMatch());
    EXPECT_EQ(db().stores().inspections().getInspection(id)->status(), "draft");
    // Collapses line breaks and repeated spaces from the PDF, so that a phrase of several words is
    // found even when it was wrapped.
    const QString text = pdfprobe::text(file.absoluteFilePath()).simplified();
    for (const char *m : {"Installatieverantwoordelijke", "Jan jansen", "Kabel los", "Open aansluitkast"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(m))) << m;
    EXPECT_TRUE(screen.page->mailButton()->isVisible());
}

// The other button makes the same kind of file but opens it in a preview and leaves the share
// sheet unused.
TEST_F(MeldingPageTest, GenereerPdfOpensThePreview)
{
    Screen screen(new MeldingGevaarlijkeSituatiePage(id, defect(), 2, menutest::services()));
    QTest::mouseClick(screen.page->genereerButton(), Qt::LeftButton);
    PdfPreviewPage *preview = nullptr;
    // The condition also stores the page it finds, so preview is set once the wait succeeds. The
    // top page is polled because the preview arrives there when the work is done.
    ASSERT_TRUE(uitest::waitUntil(
        [&] { return (preview = qobject_cast<PdfPreviewPage *>(screen.navigator()->topPage())) != nullptr; },
        60000));
    EXPECT_EQ(preview->pageTitle(), "Melding gevaarlijke situatie");
    EXPECT_TRUE(QFileInfo(preview->filePath())
                    .fileName()
                    .startsWith(QStringLiteral("%1_melding_%2_").arg(id).arg(defectId)));
    EXPECT_TRUE(platform.shareSheet().requests.empty());
}

// Makes the PDF fail on the client's signature and checks that the user gets the cause and can try
// again.
TEST_F(MeldingPageTest, AFailureShowsOnRedAndTheButtonsReturn)
{
    // Written straight to the defect, because the pad would store a real PNG. This text cannot be
    // read as an image.
    db().stores().defects().updateDefect(
        defect().copyWith({.meldingHandtekeningKlant = QStringLiteral("@@geen png@@")}));
    // The number 3 passed here returns in the error message, so the user can tell which notice is
    // meant.
    Screen screen(new MeldingGevaarlijkeSituatiePage(id, defect(), 3, menutest::services()));
    QTest::mouseClick(screen.page->mailButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return !screen.page->isBusy(); }, 60000));
    SnackBar *snack = SnackBar::current(screen.page);
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(),
              "PDF genereren mislukt: Handtekening van de klant bij melding 3 kan niet worden gelezen.");
    EXPECT_EQ(snack->kind(), SnackBar::Kind::Error);
    // No file may be offered for sharing after a failure, and the buttons must come back in the
    // place of the progress indicator.
    EXPECT_TRUE(platform.shareSheet().requests.empty());
    EXPECT_TRUE(screen.page->mailButton()->isVisible());
    EXPECT_EQ(screen.page->naamKlantField()->text(), "");
}

// The background work is not stopped by closing the page, so its result arrives when the page is
// gone and must then be dropped.
TEST_F(MeldingPageTest, ClosingWhileThePdfIsMadeOpensNothing)
{
    // Counted beforehand, because a new file is the sign that the work has ended once there is no
    // page left to ask.
    const QStringList before = exports();
    Screen screen(new MeldingGevaarlijkeSituatiePage(id, defect(), 1, menutest::services()));
    // Fetched while the page is open; after closing it is needed to see which page is on top.
    Navigator *navigator = screen.navigator();
    QTest::mouseClick(screen.page->mailButton(), Qt::LeftButton);
    QTest::mouseClick(screen.page->genereerButton(), Qt::LeftButton);
    screen.close();
    // The work runs on; the page that asked for it is gone.
    ASSERT_TRUE(uitest::waitUntil([&] { return exports().size() > before.size(); }, 60000));
    // The file can be there before the completion has been delivered. Twenty rounds of 10 ms give
    // it at least 200 ms of event processing; without them the checks below could pass too early.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_TRUE(platform.shareSheet().requests.empty());
    EXPECT_EQ(qobject_cast<PdfPreviewPage *>(navigator->topPage()), nullptr);
}

// Builds the page through the factory that other screens use, which shows that it is connected to
// the real page and not to another widget.
TEST_F(MeldingPageTest, TheDefectEditorReachesThePage)
{
    // The page has no parent widget here, so the unique_ptr owns it and deletes it at the end of
    // the test.
    std::unique_ptr<QWidget> page(
        ScreenTargets::shell().meldingGevaarlijkeSituatiePage(id, defect(), 5, menutest::services()));
    EXPECT_NE(qobject_cast<MeldingGevaarlijkeSituatiePage *>(page.get()), nullptr);
}
