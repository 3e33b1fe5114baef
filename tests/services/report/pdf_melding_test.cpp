// The dangerous-situation notice, in the full report and stand-alone, read back with poppler.
#include <gtest/gtest.h>

#include "models/defect.h"
#include "models/inspection.h"
#include "models/pdf_layout_def.h"
#include "services/database/company_store.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/report/pdf_export_service.h"
#include "services/report/pdf_layout.h"
#include "services/report/report_section.h"
#include "support/pdf_probe.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <optional>
#include <vector>

namespace {

// The section keys that alleenMelding hides. The key "melding_gevaarlijke_situatie" is left out on
// purpose, so the notice is what remains. The tests rely on this for their page numbers: the cover
// is page 1 and the first notice starts on page 2. A section that still printed would shift those
// pages.
const QStringList kAlleSecties = {
    "titelpagina",  "inleiding",         "algemene_gegevens", "inspectie_details", "eindbeoordeling",
    "verdelers",    "zonnestroom",       "tekeningen",        "digitale_schets",   "constateringen",
    "thermografie", "herstelverklaring", "bijlagen"};

// The clock is read at the call, so expectations follow the day the tests run. Callers need two
// forms: "dd-MM-yyyy" inside the notice sentence, and "dd/MM/yyyy" for the print date and the date
// on the closing page.
QString vandaag(const char *formaat)
{
    return QDate::currentDate().toString(QString::fromLatin1(formaat));
}

// A small PNG as Base64, as the signature pads store it.
QString handtekening(QColor kleur = Qt::darkBlue)
{
    // A solid block of ink is enough here, as the tests count the images and do not look at
    // strokes. A different colour gives different PNG bytes, so two signatures can be told apart.
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(kleur);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes, which is declared first and so outlives it. It must
    // be open for writing before save can put anything there.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Writes a JPEG of one colour, so that a single pixel sampled from a rendered page can tell
// whether the photo is there. The path is returned to let the call stand directly in a list of
// cases.
QString flatPhoto(const QString &path, QColor color)
{
    QImage image(QSize(400, 300), QImage::Format_RGB32);
    image.fill(color);
    // EXPECT, since gtest's fatal ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(image.save(path, "JPEG", 95));
    return path;
}

// Each test gets a fresh fixture with its own environment, database and one inspection. The first
// helpers store data and layout in the database, generate turns what is stored at that moment into
// a PDF, and the static helpers and render read that PDF back. Everything a test wants printed
// must therefore be stored before generate is called.
class PdfMeldingTest : public ::testing::Test
{
protected:
    PdfMeldingTest() : db(AppPaths::databasePath()) { id = db.stores().inspections().createInspection(); }

    // Only the notice section of the full report.
    void alleenMelding(PdfOpmaakChanges c = {})
    {
        // Replaces any hidden sections the caller passed. The changes are applied to a default
        // PdfOpmaak, so a test that calls this once per case does not carry layout settings over
        // from the case before.
        c.verborgen = kAlleSecties;
        db.stores().reportSettings().savePdfOpmaak(PdfOpmaak().copyWith(c));
    }
    // For a layout that is already built up with block positions. Only the list of hidden sections
    // is changed; free layouts and positions stay as given.
    void alleenMelding(const PdfOpmaak &opmaak)
    {
        PdfOpmaakChanges c;
        c.verborgen = kAlleSecties;
        db.stores().reportSettings().savePdfOpmaak(opmaak.copyWith(c));
    }

    // The default class "Rd" is the one that gets a notice. Without nummer the report has to
    // number the defect itself. The returned row id is what the stand-alone tests need to fetch
    // the defect again.
    qint64 defect(const QString &omschrijving, const QString &klasse = QStringLiteral("Rd"),
                  std::optional<qint64> nummer = std::nullopt, std::optional<QString> foto1 = std::nullopt,
                  std::optional<QString> foto2 = std::nullopt)
    {
        DefectFields f;
        f.description = omschrijving;
        f.classification = klasse;
        f.defectNumber = nummer;
        f.photo1Path = foto1;
        f.photo2Path = foto2;
        return db.stores().defects().insertDefect(Defect(id, f));
    }

    // Postal code and city are the same for every caller, so expected texts can count on "1234 AB
    // Utrecht" even when straat is empty. The client company is set too, and the stand-alone
    // notice is expected to print it.
    void algemeen(const QString &straat, const QString &bedrijf)
    {
        GeneralDataChanges c;
        c.inspectionAddressStreet = straat;
        c.inspectionAddressPostalCode = QStringLiteral("1234 AB");
        c.inspectionAddressCity = QStringLiteral("Utrecht");
        c.inspectorCompany = bedrijf;
        c.clientCompany = QStringLiteral("Opdrachtgever BV");
        // A test may call this once per case for the same inspection. The first call finds no row
        // and inserts one; later calls update that row.
        if (const auto bestaand = db.stores().generalSections().getGeneralData(id))
            db.stores().generalSections().updateGeneralData(bestaand->copyWith(c));
        else
            db.stores().generalSections().insertGeneralData(GeneralData(id).copyWith(c));
    }

    // All four values are handed over, empty ones too. An empty string thus overwrites what an
    // earlier case stored, so that case's name or signature cannot turn up in the next PDF.
    void eindbeoordeling(const QString &naam1, const QString &sig1, const QString &naam2, const QString &sig2)
    {
        FinalAssessmentChanges c;
        c.naam1 = naam1;
        c.handtekening1 = sig1;
        c.naam2 = naam2;
        c.handtekening2 = sig2;
        if (const auto bestaand = db.stores().generalSections().getFinalAssessment(id))
            db.stores().generalSections().updateFinalAssessment(
                bestaand->copyWith(std::nullopt, std::nullopt, c));
        else
            db.stores().generalSections().insertFinalAssessment(
                FinalAssessment(id).copyWith(std::nullopt, std::nullopt, c));
    }

    // Makes the full report for the fixture's inspection from what is in the database now. A new
    // service is built per call, so cases in a loop share no service object.
    QString generate()
    {
        PdfExportService service(&db.service());
        return keep(service.generatePdf(id, false));
    }

    // ROVELIN_KEEP_PDF=DIR keeps a copy of every PDF to look at.
    QString keep(const QString &path)
    {
        const QString dir = qEnvironmentVariable("ROVELIN_KEEP_PDF");
        // The counter keeps PDFs of one test apart: six cases give names ending in _1 to _6.
        // QFile::copy does not overwrite, so a copy left in the directory by an earlier run stays
        // as it was.
        if (!dir.isEmpty())
            QFile::copy(path, dir + QLatin1Char('/') +
                                  QString::fromLatin1(
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                  QStringLiteral("_%1.pdf").arg(++m_kept));
        return path;
    }

    // Page numbers start at 1. The words are joined by single spaces whatever line they stand on,
    // so a sentence that wraps on the page can still be matched as one string.
    static QString woorden(const QString &pdf, int pagina)
    {
        QStringList out;
        for (const auto &w : pdfprobe::words(pdf))
            if (w.page == pagina)
                out << w.text;
        return out.join(QLatin1Char(' '));
    }

    // The lines of a page as pdftotext -layout gives them, runs of spaces reduced to one.
    static QString regels(const QString &pdf, int pagina)
    {
        QStringList out;
        for (QString regel : pdfprobe::text(pdf, pagina).split(QLatin1Char('\n'))) {
            // Columns are padded with runs of spaces, so "Pagina   :   1 van 2" becomes "Pagina :
            // 1 van 2". Blank lines are dropped as well, which lets a test match two neighbouring
            // lines with one "\n" between them.
            regel = regel.simplified();
            if (!regel.isEmpty())
                out << regel;
        }
        return out.join(QLatin1Char('\n'));
    }

    // Compares the whole word, punctuation included, and gives the first match in the order of the
    // probe. A word that is not on the page gives nullopt, so callers assert on the result before
    // they use its box.
    static std::optional<pdfprobe::Word> woord(const QString &pdf, int pagina, const QString &tekst)
    {
        for (const auto &w : pdfprobe::words(pdf))
            if (w.page == pagina && w.text == tekst)
                return w;
        return std::nullopt;
    }

    // At 36 dots per inch a PDF point, 1/72 inch, is half a pixel; callers convert positions with
    // that factor. The file name depends on the page alone, so a later render of the same page
    // replaces the file.
    QImage render(const QString &pdf, int page)
    {
        const QString prefix = env.filePath(QStringLiteral("page%1").arg(page));
        // execute waits until pdftoppm has ended, so the image is complete when it is loaded. With
        // -singlefile no page number is added to the name, which is why prefix plus ".png" finds
        // it.
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("36"),
                           QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                           QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
        return QImage(prefix + QStringLiteral(".png"));
    }

    // Must stay above db: members are constructed in the order of declaration, so the environment
    // stands before the database path is asked for, and it is destroyed after the database.
    TestEnv env;
    TestDatabase db;
    qint64 id = 0;
    int m_kept = 0;
};

} // namespace

// Six defects of mixed classes, three of them "Rd". The last one is the sixth inserted but must
// print number 5, so the printed number is not simply the place in the list. "Rdvast" must print
// its own number 12.
TEST_F(PdfMeldingTest, ACoverPageThenTwoPagesPerRdDefectInReportOrder)
{
    defect(QStringLiteral("Eerstegebrek"), QStringLiteral("Ge"));
    defect(QStringLiteral("Rdtwee"));
    defect(QStringLiteral("Internrd"), QStringLiteral("I"));
    defect(QStringLiteral("Oranje"), QStringLiteral("Or"));
    defect(QStringLiteral("Rdvast"), QStringLiteral("Rd"), 12);
    defect(QStringLiteral("Rdvijf"));
    algemeen(QStringLiteral("Dorpsstraat 1"), QStringLiteral("Keur BV"));
    PdfOpmaakChanges c;
    // Opaque alpha FF followed by the colour FFE0B2, which the rendered page below must show as
    // "#ffe0b2".
    c.meldingKleur = 0xFFFFE0B2;
    alleenMelding(c);

    const QString pdf = generate();
    // One cover page plus two pages for each of the three "Rd" defects: 1 + 3 * 2 = 7.
    ASSERT_EQ(pdfprobe::pageCount(pdf), 7);
    // Compares the whole page, not a part of it, so any further text on the cover would fail here.
    EXPECT_EQ(woorden(pdf, 1), QStringLiteral("Bijlage Melding gevaarlijke situatie"));

    struct Verwacht
    {
        const char *omschrijving;
        const char *nummer;
    };
    const Verwacht verwacht[] = {{"Rdtwee", "2"}, {"Rdvast", "12"}, {"Rdvijf", "5"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(verwacht[i].omschrijving);
        // Skips the cover and takes pages in pairs: i = 0 gives pages 2 and 3, i = 1 gives 4 and
        // 5, i = 2 gives 6 and 7.
        const int p1 = 2 + 2 * i, p2 = p1 + 1;
        const QString een = woorden(pdf, p1), twee = woorden(pdf, p2);
        const QString kop1 = regels(pdf, p1), kop2 = regels(pdf, p2);
        EXPECT_TRUE(een.startsWith(QLatin1String("Melding gevaarlijke situatie"))) << een.toStdString();
        // The count starts again for each defect: page 4 of the PDF is "1 van 2" of the second
        // notice.
        EXPECT_TRUE(kop1.contains(QLatin1String("Pagina : 1 van 2"))) << kop1.toStdString();
        EXPECT_TRUE(kop2.contains(QLatin1String("Pagina : 2 van 2"))) << kop2.toStdString();
        EXPECT_TRUE(kop1.contains(QStringLiteral("Printdatum : ") + vandaag("dd/MM/yyyy")));
        EXPECT_TRUE(een.contains(QStringLiteral("Op d.d. ") + vandaag("dd-MM-yyyy") +
                                 QStringLiteral(" heeft onze inspecteur op de locatie Dorpsstraat 1")))
            << een.toStdString();
        EXPECT_TRUE(twee.contains(QString::fromLatin1(verwacht[i].omschrijving)));
        // The bar: the number at the left, "rd" at the right, on one line.
        const auto rd = woord(pdf, p2, QStringLiteral("rd"));
        ASSERT_TRUE(rd);
        std::optional<pdfprobe::Word> nummer;
        // Words whose vertical centres differ by less than 1.5 points count as one line. The last
        // such word is kept, so the comparison below also fails when something else follows the
        // number in the bar.
        for (const auto &w : pdfprobe::words(pdf))
            if (w.page == p2 && std::abs(w.box.center().y() - rd->box.center().y()) < 1.5 && w.text != "rd")
                nummer = w;
        ASSERT_TRUE(nummer);
        EXPECT_EQ(nummer->text, QString::fromLatin1(verwacht[i].nummer));
        EXPECT_LT(nummer->box.left(), 60);
        EXPECT_GT(rd->box.right(), 500);
        // The spaces around the code matter: the descriptions "Rdtwee", "Rdvast" and "Rdvijf" all
        // begin with the same two letters and would match without them.
        EXPECT_FALSE(twee.contains(QLatin1String(" Rd "))) << "the code prints in lower case";
        EXPECT_TRUE(twee.contains(QStringLiteral("Datum ") + vandaag("dd/MM/yyyy")));
        EXPECT_FALSE(twee.contains(QLatin1String("Eerstegebrek")) ||
                     twee.contains(QLatin1String("Internrd")));
    }

    // The cover stays white while the notice is coloured. The two points lie two pixels from
    // opposite corners, about 4 points on paper, so an uncoloured margin around the page would be
    // noticed.
    const QImage cover = render(pdf, 1), notice = render(pdf, 2);
    EXPECT_EQ(cover.pixelColor(3, 3), QColor(Qt::white));
    for (const QPoint &p : {QPoint(2, 2), QPoint(notice.width() - 3, notice.height() - 3)})
        EXPECT_EQ(notice.pixelColor(p).name(), QStringLiteral("#ffe0b2")) << "the notice colour at the edges";
}

TEST_F(PdfMeldingTest, NoRdDefectNoSection)
{
    defect(QStringLiteral("Oranje"), QStringLiteral("Or"));
    defect(QStringLiteral("Intern"), QStringLiteral("I"));
    // The class is compared with its case: "rd" in lower case is a different class from "Rd" and
    // gets no notice.
    defect(QStringLiteral("Klein"), QStringLiteral("rd"));
    ReportContext ctx = ReportContext::laad(&db.service(), id);
    // The section is called directly here, without PdfExportService, so the test has to load the
    // report data into the context itself before voegToe runs.
    ctx.rapportData = std::make_shared<PdfRapportData>(report::_laadRapportData(db, id));
    pdf::Document doc;
    report::sectie(QStringLiteral("melding_gevaarlijke_situatie"))->voegToe(doc, ctx);
    // Zero pages means that the cover is left out as well, not just the notices.
    EXPECT_EQ(doc.pageCount(), 0);
}

// The notice text of the section: the report type's template with its tags filled, else the
// report text "mg.standaardtekst" (company overrides apply) with its two trims.
TEST_F(PdfMeldingTest, TheSectionsNoticeText)
{
    defect(QStringLiteral("Gebrek"));
    alleenMelding();
    const QString d = vandaag("dd-MM-yyyy");
    // The middle part of the default text, which is the same with or without an address and a
    // company. The cases put the parts that vary before and after it.
    const QString standaard = QStringLiteral(
        "de onderstaande gevaarlijke situatie geconstateerd. De contactpersoon neemt ter kennisgeving aan en "
        "is "
        "verantwoordelijke voor opvolging van de bovengenoemde gevaarlijke situatie zodat de situatie wordt "
        "opgelost.");
    struct Case
    {
        const char *name;
        QString straat;
        QString bedrijf;
        QString typeRapport;    // of the inspection
        QString templateType;   // of the one template
        QString templateTekst;  // its notice text
        QString eigenStandaard; // override of "mg.standaardtekst"
        QStringList moet;       // in the words of notice page 1
        QStringList mag;        // never in them
    };
    // Without an address the phrase "op de locatie" must go, and without a company the "Mail
    // direct" sentence. In the last case straat is empty while postal code and city remain, so
    // "Eigen tekst [INSPECTIE PLAATS] op de locatie [INSPECTIE ADRES]." becomes "Eigen tekst 1234
    // AB Utrecht."
    const std::vector<Case> cases = {
        {"template, every tag twice",
         "Dorpsstraat 1",
         "Keur BV",
         "NEN 3140",
         "NEN 3140",
         "Melding [HUIDIGE DATUM] te [INSPECTIE ADRES], [INSPECTIE PLAATS] door [INSPECTIE BEDRIJF]; "
         "nogmaals [INSPECTIE ADRES] [INSPECTIE PLAATS] [INSPECTIE BEDRIJF] [HUIDIGE DATUM].",
         "",
         {"Melding " + d +
          " te Dorpsstraat 1, 1234 AB Utrecht door Keur BV; nogmaals Dorpsstraat 1 1234 AB "
          "Utrecht Keur BV " +
          d + "."},
         {"[", "Op d.d."}},
        {"empty template text: the default",
         "Dorpsstraat 1",
         "Keur BV",
         "NEN 3140",
         "NEN 3140",
         "",
         "",
         {"Op d.d. " + d + " heeft onze inspecteur op de locatie Dorpsstraat 1 " + standaard +
          " Mail direct naar Keur BV t.a.v. de inspectieverantwoordelijke en naar de contactpersoon."},
         {}},
        {"template of another type",
         "Dorpsstraat 1",
         "Keur BV",
         "NEN 1010",
         "NEN 3140",
         "Andere tekst",
         "",
         {"Op d.d. " + d + " heeft onze inspecteur op de locatie Dorpsstraat 1"},
         {"Andere tekst"}},
        {"no address",
         "",
         "Keur BV",
         "",
         "",
         "",
         "",
         {"Op d.d. " + d + " heeft onze inspecteur " + standaard, "Mail direct naar Keur BV"},
         {"op de locatie"}},
        {"no inspecting company",
         "Dorpsstraat 1",
         "",
         "",
         "",
         "",
         "",
         {"op de locatie Dorpsstraat 1 " + standaard},
         {"Mail direct"}},
        {"the company's own default",
         "",
         "",
         "",
         "",
         "",
         "Eigen tekst [INSPECTIE PLAATS] op de locatie [INSPECTIE ADRES].",
         {"Eigen tekst 1234 AB Utrecht."},
         {"op de locatie", "Op d.d."}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        algemeen(k.straat, k.bedrijf);
        InspectionDetailChanges dc;
        dc.typeRapport = k.typeRapport;
        if (const auto bestaand = db.stores().generalSections().getInspectionDetail(id))
            db.stores().generalSections().updateInspectionDetail(bestaand->copyWith(dc));
        else
            db.stores().generalSections().insertInspectionDetail(InspectionDetail(id).copyWith(dc));
        // Removes the template of the previous case. Otherwise the filled "NEN 3140" template of
        // the first case would still be there in the second, which needs an empty one of the same
        // type.
        for (const ReportTemplate &t : db.stores().reportSettings().getReportTemplates())
            db.stores().reportSettings().deleteReportTemplate(*t.id());
        // An empty templateType means no template at all, which differs from the second case,
        // where a template exists but its notice text is empty.
        if (!k.templateType.isEmpty()) {
            ReportTemplateFields f;
            f.typeRapport = k.templateType;
            f.meldingGevaarlijkeSituatie = k.templateTekst;
            db.stores().reportSettings().insertReportTemplate(ReportTemplate(f));
        }
        // Saved in every case, also when empty. An empty override counts as none, because those
        // cases still expect the built-in text.
        db.stores().reportSettings().savePdfTekst(QStringLiteral("mg.standaardtekst"), k.eigenStandaard);
        const QString pdf = generate();
        const QString een = woorden(pdf, 2);
        for (const QString &m : k.moet)
            EXPECT_TRUE(een.contains(m)) << m.toStdString() << "\nin: " << een.toStdString();
        // In the first case the forbidden "[" catches a tag that was not filled, including the
        // second occurrence of the same tag.
        for (const QString &m : k.mag)
            EXPECT_FALSE(een.contains(m)) << m.toStdString() << "\nin: " << een.toStdString();
    }
}

// The inspector's name and signature come from one signatory: 1 when its name or signature is
// set, else 2; a signature never stands under the other signatory's name.
TEST_F(PdfMeldingTest, TheInspectorSignsAsOneSignatory)
{
    defect(QStringLiteral("Gebrek"));
    alleenMelding();
    const QString sig = handtekening();
    struct Case
    {
        const char *name;
        QString naam1, sig1, naam2, sig2;
        QString naam;
        // Counts the images of the whole PDF. The defect has no photos and no customer signature,
        // so what is left is the inspector's signature.
        size_t handtekeningen;
    };
    // In the third case the name "Anna" selects signatory 1, who has no signature, so no image may
    // print although signature 2 is stored. In the fourth case signature 1 alone selects signatory
    // 1, so it prints without a name and "Bert" stays away.
    const std::vector<Case> cases = {
        {"signatory 1 complete", "Anna", sig, "Bert", sig, "Anna", 1},
        {"only signatory 2", "", "", "Bert", sig, "Bert", 1},
        {"name 1 with only signature 2", "Anna", "", "", sig, "Anna", 0},
        {"signature 1 without a name", "", sig, "Bert", "", "", 1},
        {"none", "", "", "", "", "", 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        eindbeoordeling(k.naam1, k.sig1, k.naam2, k.sig2);
        const QString pdf = generate();
        const QString twee = woorden(pdf, 3);
        const int start = twee.indexOf(QLatin1String("Naam inspecteur"));
        const int eind = twee.indexOf(QLatin1String("Naam klant"));
        ASSERT_GE(start, 0);
        // Checks that the inspector's title is read before the customer's. Both must be found
        // before the text after them can be cut out.
        ASSERT_GT(eind, start);
        // Both signatories sit side by side: the inspector's name is the word right after
        // both titles.
        const QString na = twee.mid(eind + QStringLiteral("Naam klant").size()).trimmed();
        // With no name to print, the next word after the two titles is the label of the signature
        // box.
        if (k.naam.isEmpty())
            EXPECT_TRUE(na.startsWith(QLatin1String("Handtekening"))) << na.toStdString();
        else
            EXPECT_TRUE(na.startsWith(k.naam)) << na.toStdString();
        // Where "Anna" is expected "Bert" must be absent; in all other cases "Anna" must be. For a
        // signatory without a name, the check above already rules out any name right after the
        // titles.
        EXPECT_FALSE(twee.contains(k.naam == "Anna" ? QStringLiteral("Bert") : QStringLiteral("Anna")));
        EXPECT_EQ(pdfprobe::images(pdf).size(), k.handtekeningen);
    }
}

TEST_F(PdfMeldingTest, FreeLayoutsPlaceTheirBlocks)
{
    const QString foto1 = flatPhoto(env.filePath("een.jpg"), QColor(40, 160, 60));
    const QString foto2 = flatPhoto(env.filePath("twee.jpg"), QColor(200, 60, 160));
    defect(QStringLiteral("Gebrek"), QStringLiteral("Rd"), std::nullopt, foto1, foto2);
    PdfOpmaakChanges vrij;
    vrij.vrijeLayouts = QStringList{QStringLiteral("melding_p1"), QStringLiteral("melding_p2")};
    // Lets the blocks below be written as left, top, width and height in points on an A4 page, the
    // same unit the probe's word boxes are compared in.
    const auto pt = [](double l, double t, double w, double h) {
        return PdfBlokPositie::pt(l, t, w, h, pdf::kA4Width, pdf::kA4Height);
    };
    // The inspector is put at the right and the customer at the left, the reverse of the usual
    // order. The positions checked below can therefore come only from these settings and not from
    // the standard layout.
    PdfOpmaak opmaak = PdfOpmaak()
                           .copyWith(vrij)
                           .metPositie("melding_p1", "opdrachtgever", pt(28, 600, 539, 105))
                           .metPositie("melding_p1", "meldingstekst", pt(28, 300, 539, 100))
                           .metPositie("melding_p2", "inspecteur", pt(307, 620, 259, 140))
                           .metPositie("melding_p2", "klant", pt(28, 620, 259, 140));
    alleenMelding(opmaak);
    QString pdf = generate();
    ASSERT_EQ(pdfprobe::pageCount(pdf), 3);
    const auto opdrachtgever = woord(pdf, 2, QStringLiteral("Opdrachtgever"));
    // "d.d." stands at the start of the default text, "Op d.d. ...", so it lies on the first line
    // and its top marks the top of the text block.
    const auto tekst = woord(pdf, 2, QStringLiteral("d.d."));
    ASSERT_TRUE(opdrachtgever && tekst);
    EXPECT_NEAR(opdrachtgever->box.top(), 600 + 10, 4) << "below the heading's 10 pt space";
    EXPECT_NEAR(tekst->box.top(), 300, 4);
    EXPECT_NEAR(opdrachtgever->box.left(), 28, 2);
    const auto inspecteur = woord(pdf, 3, QStringLiteral("inspecteur"));
    const auto klant = woord(pdf, 3, QStringLiteral("klant"));
    ASSERT_TRUE(inspecteur && klant);
    EXPECT_NEAR(inspecteur->box.top(), 620, 4);
    // The word found is the second one of "Naam inspecteur", so it starts somewhat to the right of
    // the block's left edge at 307.
    EXPECT_GT(inspecteur->box.left(), 307);
    EXPECT_LT(klant->box.left(), 307);
    EXPECT_EQ(pdfprobe::images(pdf).size(), 2u) << "both photos in the default photo block";

    // The photo block hidden: no photo, though both exist.
    alleenMelding(opmaak.metPositie("melding_p2", "fotos",
                                    opmaak.positie("melding_p2", "fotos").copyWith({.zichtbaar = false})));
    pdf = generate();
    EXPECT_EQ(pdfprobe::images(pdf).size(), 0u);
    // Hiding the block takes away the photos alone; the description of the defect still prints.
    EXPECT_TRUE(woorden(pdf, 3).contains(QLatin1String("Gebrek")));
}

TEST_F(PdfMeldingTest, PhotosThatExistArePrinted)
{
    const QString foto = flatPhoto(env.filePath("een.jpg"), QColor(40, 160, 60));
    struct Case
    {
        const char *name;
        std::optional<QString> foto1, foto2;
        size_t fotos;
    };
    // The file "weg.jpg" is never written. The expected number is that of the paths with a file
    // behind them, and the same file given twice counts as two images.
    const std::vector<Case> cases = {
        {"both", foto, foto, 2},
        {"photo 2's file is gone", foto, env.filePath("weg.jpg"), 1},
        {"photo 1's file is gone", env.filePath("weg.jpg"), foto, 1},
        {"none", std::nullopt, std::nullopt, 0},
    };
    for (const bool vrij : {false, true}) {
        PdfOpmaakChanges c;
        if (vrij)
            c.vrijeLayouts = QStringList{QStringLiteral("melding_p2")};
        alleenMelding(c);
        for (const Case &k : cases) {
            SCOPED_TRACE(std::string(k.name) + (vrij ? " (free layout)" : ""));
            // Leaves the new defect as the only one. Otherwise the images of earlier cases would
            // be counted too, and page 3 would belong to an older defect.
            for (const Defect &d : db.stores().defects().getDefects(id))
                db.stores().defects().deleteDefect(*d.id());
            defect(QStringLiteral("Gebrek"), QStringLiteral("Rd"), std::nullopt, k.foto1, k.foto2);
            const QString pdf = generate();
            EXPECT_EQ(pdfprobe::images(pdf).size(), k.fotos);
            EXPECT_TRUE(woorden(pdf, 3).contains(QLatin1String("Gebrek")));
        }
    }
}

TEST_F(PdfMeldingTest, TheStandAloneNoticeCarriesTheScreensValues)
{
    const qint64 defectId = defect(QStringLiteral("Open aansluitkast"));
    algemeen(QStringLiteral("Dorpsstraat 1"), QStringLiteral("Keur BV"));
    TitlePageChanges tc;
    // The project number is not an argument of the stand-alone call, so finding it in the PDF
    // shows that it was read from the stored title page. The client company comes from the
    // database in the same way.
    tc.projectNumber = QStringLiteral("PRJ-77");
    db.stores().generalSections().insertTitlePage(TitlePage(id).copyWith(tc));
    // Gives the inspection a known status, so that the check after the call can show that making a
    // notice leaves it unchanged.
    db.stores().inspections().updateInspectionStatus(id, QStringLiteral("draft"));

    PdfExportService service(&db.service());
    // The number 7 cannot come from counting, as this inspection has one defect. If it prints, the
    // argument was used.
    const QString pdf = keep(service.generateMeldingGevaarlijkeSituatiePdf(
        *db.stores().defects().getDefect(defectId), 7, handtekening(), handtekening(Qt::darkGreen), id,
        QStringLiteral("Jan Jansen"), QStringLiteral("0612345678"),
        QStringLiteral("Eigen meldingstekst van het scherm."), QStringLiteral("Ingrid Inspecteur"),
        QStringLiteral("Karel Klant"), QStringLiteral("Kabel los in kast.")));

    const QFileInfo file(pdf);
    EXPECT_EQ(file.absolutePath(), QFileInfo(PhotoService::instance().getExportsDir()).absoluteFilePath());
    // The name holds the inspection id, "melding", the defect id and thirteen digits. The anchors
    // at both ends refuse anything more.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1_melding_%2_\\d{13}\\.pdf$").arg(id).arg(defectId))
                    .match(file.fileName())
                    .hasMatch())
        << file.fileName().toStdString();
    EXPECT_EQ(db.stores().inspections().getInspection(id)->status(), QStringLiteral("draft"));
    // The stand-alone notice has no cover page, so its own pages are 1 and 2, where the full
    // report has them at 2 and 3.
    ASSERT_EQ(pdfprobe::pageCount(pdf), 2);
    // Page 1 is read by line, since its expectations include label columns and a line break. Page
    // 2 is read as running words, so a heading and its text match even when they stand on
    // different lines.
    const QString een = regels(pdf, 1), twee = woorden(pdf, 2);
    for (const char *m : {"Project-/werkbonnummer : PRJ-77",
                          "Installatieverantwoordelijke\nNaam : Jan Jansen", "Telefoonnummer : 0612345678",
                          "Eigen meldingstekst van het scherm.", "Naam bedrijf : Opdrachtgever BV"})
        EXPECT_TRUE(een.contains(QString::fromUtf8(m))) << m << "\nin: " << een.toStdString();
    for (const char *m :
         {"Opmerkingen Kabel los in kast.", "Ingrid Inspecteur", "Karel Klant", "Open aansluitkast"})
        EXPECT_TRUE(twee.contains(QString::fromUtf8(m))) << m << "\nin: " << twee.toStdString();
    const auto nummer = woord(pdf, 2, QStringLiteral("7"));
    ASSERT_TRUE(nummer.has_value()) << "the number handed in";
    EXPECT_EQ(pdfprobe::images(pdf).size(), 2u) << "both signatures";
}

TEST_F(PdfMeldingTest, AnUnreadableSignatureFailsNamingIt)
{
    const qint64 defectId = defect(QStringLiteral("Gebrek"));
    const QString exports = PhotoService::instance().getExportsDir();
    // Counted before the first case and compared after the last, so a file left behind by any of
    // the failing calls is noticed.
    const int voor = QDir(exports).entryList(QDir::Files).size();
    // A real image that Qt can read, but not a PNG. Its Base64 is valid too, so this case can fail
    // on the image format alone.
    QImage bmp(4, 4, QImage::Format_RGB32);
    QByteArray bmpBytes;
    QBuffer buffer(&bmpBytes);
    buffer.open(QIODevice::WriteOnly);
    bmp.save(&buffer, "BMP");
    struct Case
    {
        const char *name;
        QString inspecteur, klant;
        const char *melding;
    };
    // Qt's default Base64 decoding skips characters that do not belong, so the signature with "*"
    // behind it would decode without complaint. This case demands that such text is refused. In
    // the first case the inspector's signature is good, so the message must name the customer.
    const std::vector<Case> cases = {
        {"not Base64", handtekening(), "@@geen base64@@",
         "Handtekening van de klant bij melding 3 kan niet worden gelezen."},
        {"Base64 with a stray character", handtekening() + "*", "",
         "Handtekening van de inspecteur bij melding 3 kan niet worden gelezen."},
        {"Base64 of no PNG", QString::fromLatin1(bmpBytes.toBase64()), "",
         "Handtekening van de inspecteur bij melding 3 kan niet worden gelezen."},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        PdfExportService service(&db.service());
        try {
            // The number 3 handed in here is the one that must come back in the message.
            service.generateMeldingGevaarlijkeSituatiePdf(*db.stores().defects().getDefect(defectId), 3,
                                                          k.inspecteur, k.klant, id, {}, {},
                                                          QStringLiteral("Tekst"), {}, {}, {});
            // Reached only if the call returns normally. An exception of another type is not
            // caught here and makes gtest fail the test.
            ADD_FAILURE() << "no failure";
        } catch (const AppException &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(k.melding));
        }
    }
    EXPECT_EQ(QDir(exports).entryList(QDir::Files).size(), voor) << "no file written";
}

TEST_F(PdfMeldingTest, TheLogoBoxStandsAtTheRightOnlyWithALogoFile)
{
    const qint64 defectId = defect(QStringLiteral("Gebrek"));
    struct Case
    {
        const char *name;
        std::optional<QString> logo;
        QColor atTheLogo; // in the middle of the logo box
    };
    const std::vector<Case> cases = {
        {"a logo file", flatPhoto(env.filePath("logo.jpg"), QColor(20, 40, 200)), QColor(20, 40, 200)},
        {"the file is gone", env.filePath("weg.jpg"), QColor(0xDC, 0xE9, 0xF5)},
        {"no logo", std::nullopt, QColor(0xDC, 0xE9, 0xF5)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        CompanyDetailsChanges c;
        c.logoPath = k.logo;
        // Starts from empty company details, so a case without a logo really saves none and does
        // not keep the path of the case before.
        db.stores().company().saveCompanyDetails(CompanyDetails().copyWith(c));
        PdfExportService service(&db.service());
        const QString pdf = keep(service.generateMeldingGevaarlijkeSituatiePdf(
            *db.stores().defects().getDefect(defectId), 1, {}, {}, id, {}, {}, QStringLiteral("Tekst"), {},
            {}, {}));
        for (int page : {1, 2}) {
            const QImage image = render(pdf, page); // 0.5 pixel per point
            // Samples 83 points from the right edge and 64 points from the top. At half a pixel
            // per point that is pixel (256, 32).
            const QColor seen = image.pixelColor(qRound((595.28 - 28 - 55) * 0.5), qRound((28 + 36) * 0.5));
            // Adds up the differences of the three channels and leaves room for JPEG rounding. The
            // two possible colours lie 200 + 193 + 45 = 438 apart, so a limit of 40 cannot confuse
            // them.
            EXPECT_LT(std::abs(seen.red() - k.atTheLogo.red()) +
                          std::abs(seen.green() - k.atTheLogo.green()) +
                          std::abs(seen.blue() - k.atTheLogo.blue()),
                      40)
                << "page " << page << ": " << seen.name().toStdString();
        }
    }
}

namespace {

// A description of `aantal` words that each print once: "w0001 w0002 ...".
QString genummerdeWoorden(int aantal)
{
    QStringList woorden;
    // Padding to four digits makes all words equally long up to w9999, so no word is the beginning
    // of another. As each is unique, a missing one can be named exactly.
    for (int i = 1; i <= aantal; ++i)
        woorden << QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0'));
    return woorden.join(QLatin1Char(' '));
}

} // namespace

// However long the description, the notice runs on over pages numbered among themselves, keeps
// every word inside the page, and closes with the remarks, the date and both signatories.
TEST_F(PdfMeldingTest, ALongDescriptionRunsOnAndTheLastPageSigns)
{
    struct Geval
    {
        int woorden;
        bool los; // the stand-alone notice, else the section of the full report
        bool vrij;
    };
    // All eight combinations of long or short description, full report or stand-alone notice, and
    // standard or free layouts.
    const Geval gevallen[] = {{1200, false, false}, {1200, true, false}, {1, false, false}, {1, true, false},
                              {1200, false, true},  {1200, true, true},  {1, false, true},  {1, true, true}};
    for (const Geval &g : gevallen) {
        SCOPED_TRACE(testing::Message() << g.woorden << " words, " << (g.los ? "stand-alone" : "full report")
                                        << (g.vrij ? ", free layouts" : ", fixed"));
        PdfOpmaakChanges c;
        if (g.vrij)
            c.vrijeLayouts = QStringList{QStringLiteral("melding_p1"), QStringLiteral("melding_p2")};
        alleenMelding(c);
        DefectFields f;
        f.description = genummerdeWoorden(g.woorden);
        f.classification = QStringLiteral("Rd");
        // The full report has to take the customer's name and signature from the defect and the
        // inspector's from the final assessment stored below. The stand-alone call gets them as
        // arguments. Both ways must end in the same closing page.
        f.meldingNaamKlant = QStringLiteral("Karel Klant");
        f.meldingHandtekeningKlant = handtekening(Qt::darkGreen);
        for (const Defect &oud : db.stores().defects().getDefects(id))
            db.stores().defects().deleteDefect(*oud.id());
        const qint64 defectId = db.stores().defects().insertDefect(Defect(id, f));
        eindbeoordeling(QStringLiteral("Ingrid Inspecteur"), handtekening(), QString(), QString());

        // Has to exist before the PDF is made: it is not handed to the service, and the texts it
        // recorded are read at the end of the case.
        pdf::PaintLog log;
        QString pdf;
        int eerste = 2; // the first notice page: after the cover page
        if (g.los) {
            PdfExportService service(&db.service());
            pdf = keep(service.generateMeldingGevaarlijkeSituatiePdf(
                *db.stores().defects().getDefect(defectId), 1, handtekening(), handtekening(Qt::darkGreen),
                id, QString(), QString(), QStringLiteral("Meldingstekst."),
                QStringLiteral("Ingrid Inspecteur"), QStringLiteral("Karel Klant"),
                QStringLiteral("Kabel los.")));
            eerste = 1;
        } else {
            pdf = generate();
        }
        const int laatste = pdfprobe::pageCount(pdf);
        // Leaves out the cover: a full report of 3 pages that starts its notice at page 2 has 3 -
        // 2 + 1 = 2 notice pages.
        const int aantal = laatste - eerste + 1;
        if (g.woorden == 1)
            EXPECT_EQ(aantal, 2) << "a short notice keeps its two pages";
        else
            EXPECT_GT(aantal, 2);

        const std::vector<pdfprobe::Word> alle = pdfprobe::words(pdf);
        QSet<QString> gedrukt;
        // One pass both collects the printed words and checks that each box lies within the page,
        // so text that is in the PDF but runs off the paper also fails.
        for (const auto &w : alle) {
            gedrukt.insert(w.text);
            EXPECT_GE(w.box.left(), 0) << w.text.toStdString();
            EXPECT_GE(w.box.top(), 0) << w.text.toStdString();
            EXPECT_LE(w.box.right(), pdf::kA4Width) << w.text.toStdString() << " on page " << w.page;
            EXPECT_LE(w.box.bottom(), pdf::kA4Height) << w.text.toStdString() << " on page " << w.page;
        }
        // ASSERT stops at the first missing word; a lost page would otherwise give hundreds of
        // messages.
        for (int i = 1; i <= g.woorden; ++i)
            ASSERT_TRUE(gedrukt.contains(QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0'))))
                << "word " << i << " is missing";
        for (int p = eerste; p <= laatste; ++p)
            EXPECT_TRUE(
                regels(pdf, p).contains(QStringLiteral("Pagina : %1 van %2").arg(p - eerste + 1).arg(aantal)))
                << "page " << p;

        const QString slot = woorden(pdf, laatste);
        for (const char *m :
             {"Opmerkingen", "Datum", "Naam inspecteur", "Ingrid Inspecteur", "Naam klant", "Karel Klant"})
            EXPECT_TRUE(slot.contains(QString::fromLatin1(m))) << m << "\nin: " << slot.toStdString();
        // Exactly two labels, one per signatory, so a closing part printed twice on the page fails
        // as well.
        EXPECT_EQ(slot.count(QStringLiteral("Handtekening")), 2) << slot.toStdString();
        int handtekeningen = 0;
        // No photos or logo are set in this test, so the images on the last page can only be the
        // signatures.
        for (const auto &beeld : pdfprobe::placedImages(pdf))
            handtekeningen += beeld.page == laatste ? 1 : 0;
        EXPECT_EQ(handtekeningen, 2) << "both signatures on the last page";
        for (int p = eerste; p < laatste; ++p)
            EXPECT_FALSE(woorden(pdf, p).contains(QLatin1String("Handtekening"))) << "page " << p;

        // A long text may shrink a little, but not below kMinScale; beyond that it has to move on
        // to another page. The 1e-6 absorbs floating-point rounding.
        for (const auto &t : log.texts())
            EXPECT_GE(t.scale, pdf::kMinScale - 1e-6) << t.text.left(40).toStdString();
    }
}

// A signature drawn on white (as the pads store it) and one with a transparent background print
// alike: ink alone, the paper transparent, inset in its box.
TEST_F(PdfMeldingTest, BothSignaturesPrintAsInkInsetInTheirBoxes)
{
    // Draws a bar of ink of 260 by 4 pixels on paper of the given colour. The format with an alpha
    // channel is needed, as RGB32 could not hold the transparent paper.
    const auto handtekeningOp = [](QColor papier) {
        QImage image(300, 60, QImage::Format_ARGB32);
        image.fill(papier);
        for (int x = 20; x < 280; ++x)
            for (int y = 28; y < 32; ++y)
                image.setPixelColor(x, y, Qt::darkBlue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return QString::fromLatin1(bytes.toBase64());
    };
    const qint64 defectId = defect(QStringLiteral("Open kast"));
    PdfOpmaakChanges c;
    // A notice colour other than white, so that white paper left behind a signature would stand
    // out.
    c.meldingKleur = 0xFFFFE0B2;
    alleenMelding(c);
    PdfExportService service(&db.service());
    const QString pdf = keep(service.generateMeldingGevaarlijkeSituatiePdf(
        *db.stores().defects().getDefect(defectId), 1, handtekeningOp(Qt::transparent),
        handtekeningOp(Qt::white), id, QString(), QString(), QStringLiteral("Tekst."),
        QStringLiteral("Ingrid Inspecteur"), QStringLiteral("Karel Klant"), QString()));

    const QStringList lijst =
        pdfprobe::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    // Each row of the list starts with page, number and type. The pattern keeps the rows of page 2
    // whose type is "mask" or "smask"; two of them means one for each signature.
    EXPECT_EQ(lijst.filter(QRegularExpression(QStringLiteral("^\\s*2\\s+\\d+\\s+s?mask"))).size(), 2)
        << "both with a transparent paper:\n"
        << lijst.join(QLatin1Char('\n')).toStdString();
    const auto beelden = pdfprobe::placedImages(pdf);
    ASSERT_EQ(beelden.size(), 2u);
    for (const auto &b : beelden) {
        EXPECT_EQ(b.page, 2);
        EXPECT_NEAR(b.points.width(), beelden.front().points.width(), 0.5) << "drawn at the same size";
        // With a page width of 595.28 points this allows at most (595.28 - 76) / 2 - 10, about
        // 249.6 points.
        EXPECT_LE(b.points.width(), (pdf::kA4Width - 56 - 20) / 2 - 10) << "inset from the box's sides";
    }
    // Beside the ink, the notice colour shows through where the paper was.
    const QImage pagina = render(pdf, 2);
    // Counts pixels that are exactly white. The ink is dark blue and the page "#ffe0b2", and no
    // blend of those two is pure white, so smoothed edges of the ink do not count.
    int wit = 0;
    for (int y = pagina.height() / 2; y < pagina.height(); ++y)
        for (int x = 0; x < pagina.width(); ++x)
            wit += pagina.pixelColor(x, y) == QColor(Qt::white) ? 1 : 0;
    EXPECT_EQ(wit, 0) << "no white band behind a signature (the white remarks box lies higher up)";
}
