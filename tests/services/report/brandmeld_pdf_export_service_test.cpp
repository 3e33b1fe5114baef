/*
 * Produces brandmeld reports as PDF from data in a test database and judges the finished files
 * from outside. A test stores an inspection with one or more installations, has the report made
 * through maak, and reads it back with programs such as pdfinfo, pdfimages, pdffonts and qpdf or
 * with the text helpers of the test support. Images are recognised by their pixel size, so the
 * pictures made here have sizes that tell them apart. Failing runs are checked for their message
 * and for leaving no file in the export directory.
 */
#include "data/bmi_test_printers.h"
#include "services/database/brandmeld_store.h"
#include "services/database/company_store.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/report/brandmeld_pdf_export_service.h"
#include "support/report_test_support.h"
#include "utils/errors.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Returns an encoded image of one colour. The pixel size is what matters to the tests: it comes
// back in the list of pdfimages and shows which picture was placed.
QByteArray png(int w, int h, const QColor &kleur)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kleur);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A failing ASSERT leaves this function and not the calling test, which goes on without the file.
// The data is on disk at the return, as the destructor closes the file.
void schrijf(const QString &pad, const QByteArray &bytes)
{
    QFile file(pad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The image sizes that pdfimages lists, per page.
std::vector<std::pair<int, QSize>> beelden(const QString &pdf)
{
    std::vector<std::pair<int, QSize>> out;
    const QStringList regels =
        pdfprobe::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    // Skips the heading and the dashed line. A row such as "1 0 image 60 30 ..." gives page 1 and
    // size 60 x 30; rows of another type, such as the smask of a transparent picture, are left out
    // so that one picture does not count twice.
    for (const QString &regel : regels.mid(2)) {
        const QStringList v = regel.simplified().split(QLatin1Char(' '));
        if (v.size() > 5 && v[2] == QLatin1String("image"))
            out.push_back({v[0].toInt(), QSize(v[3].toInt(), v[4].toInt())});
    }
    return out;
}

} // namespace

class BrandmeldPdfTest : public ReportTest
{
protected:
    // Without an installation id the report covers the installations of the whole inspection. An
    // AppException from the service passes through to the test, before a copy is made.
    QString maak(qint64 id, std::optional<qint64> installatie = std::nullopt)
    {
        BrandmeldPdfExportService service(&db.service());
        const QString path = service.generatePdf(id, installatie);
        const QString keep = qEnvironmentVariable("ROVELIN_KEEP_PDF");
        // With ROVELIN_KEEP_PDF set to an existing directory, the report is kept there under the
        // name of the test. QFile::copy does not overwrite, hence the removal first; a test that
        // makes several reports keeps the last one.
        if (!keep.isEmpty()) {
            const QString naam =
                keep + QLatin1Char('/') +
                QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                QStringLiteral(".pdf");
            QFile::remove(naam);
            QFile::copy(path, naam);
        }
        return path;
    }

    // Stores an installation and returns its database id. The defaults leave out fields, supplies,
    // photos, judgements and lists, so a test names just what it is about.
    qint64 installatie(qint64 inspectie, const QString &naam, const BmiVelden &velden = {},
                       const QList<BmiVelden> &voedingen = {}, const QStringList &fotos = {},
                       const OrderedMap<BmiBeoordeling> &oordelen = {},
                       const OrderedMap<QStringList> &lijsten = {})
    {
        BrandmeldInstallatie b = BrandmeldInstallatie(inspectie, std::nullopt, naam)
                                     .copyWith({.velden = velden,
                                                .beoordelingen = oordelen,
                                                .lijsten = lijsten,
                                                .voedingen = voedingen,
                                                .fotoPaden = fotos});
        return db.stores().brandmeld().insertBrandmeldInstallatie(b);
    }

    // Gives 0 when pdfinfo shows no page count, because an empty capture converts to 0; the page
    // checks then fail instead of passing over an unreadable file.
    static int paginas(const QString &pdf)
    {
        const QString info = pdfprobe::run(QStringLiteral("pdfinfo"), {pdf});
        const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
        return re.match(info).captured(1).toInt();
    }

    // Read anew from disk at each call, so a test can compare the files before and after a run.
    QStringList exports() { return QDir(PhotoService::instance().getExportsDir()).entryList(QDir::Files); }
};

TEST_F(BrandmeldPdfTest, FootersAndPageNumbersRunOverAllInstallations)
{
    const QString logo = env.path() + QStringLiteral("/logo.png");
    schrijf(logo, png(60, 30, Qt::darkGreen));
    db.stores().company().saveCompanyDetails(
        CompanyDetails().copyWith({.companyName = QStringLiteral("Firma"), .logoPath = logo}));
    db.stores().reportSettings().saveBrandmeldTekst(QStringLiteral("tekst.rapport_subtitel"),
                                                    QStringLiteral("Eigen ondertitel van de firma"));
    const qint64 id = db.stores().inspections().createInspection(QStringLiteral("brandmeld"));
    // The first installation has a document number and the second has none, so both forms of the
    // left footer occur in one report.
    installatie(id, QStringLiteral("BMC 1"), {{QStringLiteral("documentnummer"), QStringLiteral("D-1")}});
    installatie(id, QStringLiteral("BMC 2"));

    const QString pdf = maak(id);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1_rapport_van_onderhoud_bmi_\\d+\\.pdf$").arg(id))
                    .match(QFileInfo(pdf).fileName())
                    .hasMatch())
        << pdf.toStdString();
    const int totaal = paginas(pdf);
    ASSERT_GE(totaal, 4);
    ASSERT_EQ(totaal % 2, 0); // two installations with the same content
    // The pages are numbered through the whole report while the left side follows the
    // installation. With six pages, 1 to 3 carry "BMC 1 · D-1" and 4 to 6 carry "BMC 2", so page 4
    // ends in "BMC 2 Pagina 4 van 6". The split in halves relies on both installations filling
    // equally many pages.
    for (int p = 1; p <= totaal; ++p) {
        const QStringList regels = lines(pdf, p);
        const QString voet = regels.last();
        const QString links = p <= totaal / 2 ? QStringLiteral("BMC 1 · D-1") : QStringLiteral("BMC 2");
        EXPECT_EQ(voet, QStringLiteral("%1 Pagina %2 van %3").arg(links).arg(p).arg(totaal)) << p;
        EXPECT_EQ(regels.first(), QStringLiteral("Rapport van Onderhoud - Eigen ondertitel van de firma"))
            << p;
    }
    // The logo stands in every header.
    std::set<int> metLogo;
    // A set of page numbers, so a logo listed twice on one page cannot make up for a page without
    // one.
    for (const auto &[pagina, grootte] : beelden(pdf))
        if (grootte == QSize(60, 30))
            metLogo.insert(pagina);
    EXPECT_EQ(int(metLogo.size()), totaal);

    EXPECT_TRUE(pdfprobe::run(QStringLiteral("pdfinfo"), {pdf})
                    .contains(QRegularExpression("Title:\\s+Rapport van Onderhoud\n")));
    const QString fonts = pdfprobe::run(QStringLiteral("pdffonts"), {pdf});
    // Counts the fonts that were checked; with an empty list the loop would pass without having
    // looked at one.
    int fontRegels = 0;
    for (const QString &regel : fonts.split(QLatin1Char('\n')).mid(2)) {
        if (regel.trimmed().isEmpty())
            continue;
        ++fontRegels;
        EXPECT_TRUE(regel.contains(QLatin1String("Liberation")) || regel.contains(QLatin1String("Noto")))
            << regel.toStdString();
        // Matches the end of a pdffonts row: embedded, subset, unicode, then the two numbers of
        // the object. The first of the three has to be "yes"; the other two may be either.
        EXPECT_TRUE(regel.contains(
            QRegularExpression(QStringLiteral("\\s(yes)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"))))
            << regel.toStdString(); // embedded
    }
    EXPECT_GT(fontRegels, 0);
    // qpdf gives a non-zero exit code for warnings too, so the structure of the file has to pass
    // without them.
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    qpdf.waitForFinished(60000);
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardOutput().toStdString()
                                  << qpdf.readAllStandardError().toStdString();
}

TEST_F(BrandmeldPdfTest, NothingToReportWritesNoFile)
{
    const qint64 leeg = db.stores().inspections().createInspection(QStringLiteral("brandmeld"));
    const qint64 ander = db.stores().inspections().createInspection(QStringLiteral("brandmeld"));
    const qint64 vreemd = installatie(ander, QStringLiteral("BMC X"));
    // The first case has an inspection without installations. The second names an installation
    // that exists but belongs to another inspection, and must give the same error instead of a
    // report on the wrong data.
    const std::vector<std::pair<qint64, std::optional<qint64>>> gevallen = {{leeg, std::nullopt},
                                                                            {leeg, vreemd}};
    for (const auto &[inspectie, inst] : gevallen) {
        try {
            maak(inspectie, inst);
            ADD_FAILURE() << "no error";
        } catch (const AppException &e) {
            EXPECT_EQ(errorText(e), QStringLiteral("Geen brandmeldinstallaties in deze inspectie."));
        }
    }
    EXPECT_TRUE(exports().isEmpty());
    // With its own inspection the one installation is reported.
    const QString pdf = maak(ander, vreemd);
    EXPECT_TRUE(lines(pdf, 1).last().startsWith(QStringLiteral("BMC X Pagina 1 van ")));
}

TEST_F(BrandmeldPdfTest, BodyShowsJudgementsListsSuppliesCalculationsAndPhotos)
{
    const qint64 id = db.stores().inspections().createInspection(QStringLiteral("brandmeld"));
    const QString foto = env.path() + QStringLiteral("/foto%1.png");
    // Of the four photo paths, 1 and 4 are images, 2 is not written and 3 holds text, which gives
    // a missing and an undecodable file between good ones.
    schrijf(foto.arg(1), png(40, 30, Qt::blue));
    schrijf(foto.arg(3), QByteArray("geen afbeelding"));
    schrijf(foto.arg(4), png(30, 40, Qt::yellow));
    // Input for the calculations below: 200 detectors x 8760 hours in a year is the 1752000 from
    // which the 6000 hours are taken.
    BmiVelden velden{{QStringLiteral("contract_uren"), QStringLiteral("72")},
                     {QStringLiteral("aantal_automatische_melders"), QStringLiteral("200")},
                     {QStringLiteral("melduren_buiten_werking"), QStringLiteral("6000")},
                     {QStringLiteral("risico_2010_intern"), QStringLiteral("b")},
                     {QStringLiteral("bmi_opsteller_naam"), QStringLiteral("JAN JANSEN")}};
    QList<BmiVelden> voedingen;
    // Gives currents but no stored minimum, so the capacity must be computed. With the formula
    // given below and 23,5 hours at rest, that is (23,5 x 0,1 + 0,5 x 0,5) x 1,25 = 3,25 Ah for 24
    // hours.
    voedingen.append(BmiVelden{{QStringLiteral("naam"), QStringLiteral("Node A")},
                               {QStringLiteral("ruststroom"), QStringLiteral("100")},
                               {QStringLiteral("alarmstroom"), QStringLiteral("500")},
                               {QStringLiteral("accu_type"), QStringLiteral("2")}});
    // Adds Node 2 to Node 6 with a stored minimum, which brings the number of supplies to six,
    // more than one table takes.
    for (int i = 0; i < 5; ++i)
        voedingen.append(BmiVelden{{QStringLiteral("naam"), QStringLiteral("Node %1").arg(i + 2)},
                                   {QStringLiteral("min_cap_24"), QStringLiteral("4")}});
    const BmiEisenSectie deelA = BmiTeksten().bmiDeelA();
    OrderedMap<BmiBeoordeling> oordelen;
    oordelen.insert(deelA.eisen.at(0).sleutel,
                    BmiBeoordeling(QStringLiteral("Nee"), QStringLiteral("Melder defect"), {}));
    OrderedMap<QStringList> lijsten;
    // An empty entry and one of blanks come before the real one, so numbering by position would
    // give 03 where 01 is expected.
    lijsten.insert(BmiTeksten().bmiRestpunten().sleutel,
                   {QString(), QStringLiteral("  "), QStringLiteral("Lekkende accu")});
    // This name and the next both become "jan jansen" once trimmed and lower-cased, as does the
    // name in the installation. The signatures differ in size, 11 x 7 and 13 x 9, which shows
    // which one was placed. The third inspector has a signature that is no base64 and must not
    // disturb the report.
    db.stores().company().insertCompanyInspector(CompanyInspector(
        std::nullopt, QStringLiteral("Jan Jansen"), {}, QString::fromLatin1(png(11, 7, Qt::red).toBase64())));
    db.stores().company().insertCompanyInspector(
        CompanyInspector(std::nullopt, QStringLiteral(" jan jansen "), {},
                         QString::fromLatin1(png(13, 9, Qt::black).toBase64())));
    db.stores().company().insertCompanyInspector(
        CompanyInspector(std::nullopt, QStringLiteral("Piet"), {}, QStringLiteral("geen base64!")));
    installatie(id, QStringLiteral("BMC 1"), velden, voedingen,
                {foto.arg(1), foto.arg(2), foto.arg(3), foto.arg(4)}, oordelen, lijsten);

    const QString pdf = maak(id);
    // The text in alles keeps its line ends, on which some patterns below rely; the phrases are
    // looked up in woorden.
    const QString alles = pdfprobe::text(pdf);
    const QString woorden = words(pdf);
    // The remark of a "Nee"; the free list skips empty entries and numbers from 01.
    EXPECT_TRUE(woorden.contains(QStringLiteral("Melder defect")));
    EXPECT_TRUE(alles.contains(QRegularExpression(QStringLiteral("01\\s+Lekkende accu"))));
    // Searches the whole report, so test data that puts "02" before a blank or a line end
    // elsewhere would break this check.
    EXPECT_FALSE(alles.contains(QRegularExpression(QStringLiteral("02\\s"))));
    // Supplies: the computed minimum with its unit, a stored one as stored; two tables of
    // four columns for six supplies.
    EXPECT_TRUE(woorden.contains(QStringLiteral("3,25 Ah"))) << "computed 24-hour capacity";
    EXPECT_TRUE(woorden.contains(QStringLiteral("4 Ah")));
    EXPECT_TRUE(woorden.contains(QStringLiteral("Node 4")) && woorden.contains(QStringLiteral("Node 6")));
    // Calculations: battery (71,5 x 0,1 + 0,5 x 0,5) x 1,25 = 9,25 Ah needed, 2 Ah installed: "Nee";
    // availability (1752000 - 6000) / 1752000 = 99,6575 %: "Nee"; class b: 1,4 + 1,4 = 2,8.
    EXPECT_TRUE(alles.contains(QRegularExpression(QStringLiteral("9,25 Ah\\n.*\\n.*2 Ah\\n.*\\n.*Nee\\n"))));
    EXPECT_TRUE(woorden.contains(QStringLiteral("99,6575 %")));
    EXPECT_TRUE(alles.contains(QRegularExpression(QStringLiteral("\\bb\\n"))) ||
                woorden.contains(QStringLiteral(" b ")));
    EXPECT_TRUE(woorden.contains(QStringLiteral("2,8")));
    // Photos: numbered by their place in the list; a missing file is left out, a file that
    // does not decode keeps its caption.
    EXPECT_TRUE(woorden.contains(QStringLiteral("Foto 1")));
    EXPECT_FALSE(woorden.contains(QStringLiteral("Foto 2")));
    EXPECT_TRUE(woorden.contains(QStringLiteral("Foto 3")));
    EXPECT_TRUE(woorden.contains(QStringLiteral("Foto 4")));
    // The signature of the later inspector whose trimmed, lower-cased name matches.
    int handtekeningen = 0;
    for (const auto &[pagina, grootte] : beelden(pdf)) {
        EXPECT_NE(grootte, QSize(11, 7));
        if (grootte == QSize(13, 9))
            ++handtekeningen;
    }
    // One signature means that the match was found and placed once, and that the earlier inspector
    // did not get a place as well.
    EXPECT_EQ(handtekeningen, 1);
    // Annex D's footnote line stands also without judgements.
    EXPECT_TRUE(alles.contains(QStringLiteral("(**) ")));
}

TEST_F(BrandmeldPdfTest, MakeReportWritesTheReportOrSaysWhyNot)
{
    const qint64 id = db.stores().inspections().createInspection(QStringLiteral("brandmeld"));
    const qint64 inst = installatie(id, QStringLiteral("BMC 1"));
    // Starts the report program as a separate process and returns its exit code; out and err are
    // replaced at each run. The environment is a copy of the current one with ROVELIN_HOME
    // pointing to the directory of the test, so that the program works on the data stored here.
    const auto run = [&](const QStringList &args, QString *out, QString *err) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ROVELIN_HOME"), env.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ROVELIN_MAKE_REPORT), args);
        process.waitForFinished(180000);
        *out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        *err = QString::fromUtf8(process.readAllStandardError()).trimmed();
        return process.exitCode();
    };
    QString out, err;
    EXPECT_EQ(run({QString::number(id), QStringLiteral("--brandmeld"), QString::number(inst)}, &out, &err), 0)
        << err.toStdString();
    // On success the standard output is the path of the report and nothing more, so it can be used
    // as a file name directly.
    EXPECT_TRUE(QFileInfo(out).isFile()) << out.toStdString();
    EXPECT_TRUE(lines(out, 1).last().startsWith(QStringLiteral("BMC 1 Pagina 1 van ")));
    // One installation was stored, so the next id does not exist. The program must then exit with
    // 1, put the message on the error output and leave the standard output empty, so that a caller
    // does not take a message for a path.
    EXPECT_EQ(
        run({QString::number(id), QStringLiteral("--brandmeld"), QString::number(inst + 1)}, &out, &err), 1);
    EXPECT_EQ(err, QStringLiteral("Geen brandmeldinstallaties in deze inspectie."));
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(BrandmeldPdfTest, AnEmptyInstallationShowsItsPlaceholdersOnce)
{
    const qint64 id = db.stores().inspections().createInspection(QStringLiteral("brandmeld"));
    installatie(id, QString());
    const QString pdf = maak(id);
    const QString woorden = words(pdf);
    // Repeated subjects of a grouped section show once; empty lists and tables say so.
    EXPECT_EQ(woorden.count(QStringLiteral("Beschikbare documenten BMI")), 1);
    EXPECT_TRUE(woorden.contains(QStringLiteral("Geen voedingen ingevuld.")));
    EXPECT_TRUE(woorden.contains(QStringLiteral("Geen draadloze componenten")));
    EXPECT_GE(woorden.count(QStringLiteral(" Geen ")), 4) << "one row per empty free list";
    EXPECT_FALSE(woorden.contains(QStringLiteral("Foto's"))) << "no photo page without photos";
    // Without name and document number the left footer is empty.
    EXPECT_EQ(lines(pdf, 1).last(), QStringLiteral("Pagina 1 van %1").arg(paginas(pdf)));
    EXPECT_TRUE(beelden(pdf).empty()) << "no logo, no signature";
}

TEST_F(BrandmeldPdfTest, OnlyALogoThatExistsButDoesNotDecodeFailsTheRun)
{
    const qint64 id = db.stores().inspections().createInspection(QStringLiteral("brandmeld"));
    installatie(id, QStringLiteral("BMC 1"));
    const QString kapot = env.path() + QStringLiteral("/kapot.png");
    schrijf(kapot, QByteArray("geen afbeelding"));
    // A logo path with the expected outcome: no path and a path without a file still give a
    // report, an existing file that is no image does not.
    struct Geval
    {
        QString logo;
        bool faalt;
    };
    for (const Geval &g : std::vector<Geval>{
             {QString(), false}, {env.path() + QStringLiteral("/weg.png"), false}, {kapot, true}}) {
        db.stores().company().saveCompanyDetails(CompanyDetails().copyWith({.logoPath = g.logo}));
        // Counted before each run, because the earlier cases that succeed leave their reports in
        // the same directory.
        const int voor = int(exports().size());
        try {
            const QString pdf = maak(id);
            // Both outcomes are checked against faalt: a report where an error was due fails here,
            // an error where a report was due fails in the handler.
            EXPECT_FALSE(g.faalt) << g.logo.toStdString();
            EXPECT_TRUE(beelden(pdf).empty());
        } catch (const AppException &e) {
            EXPECT_TRUE(g.faalt) << errorText(e).toStdString();
            EXPECT_TRUE(errorText(e).contains(QStringLiteral("kapot.png")));
            EXPECT_EQ(int(exports().size()), voor);
        }
    }
}

// The three options of every "Voldoet?" cell stand on one line, in every table that has them.
TEST_F(BrandmeldPdfTest, TheOptionsOfAJudgementStandOnOneLine)
{
    const qint64 id = db.stores().inspections().createInspection(QStringLiteral("brandmeld"));
    const BmiEisenSectie deelA = BmiTeksten().bmiDeelA();
    OrderedMap<BmiBeoordeling> oordelen;
    // One requirement is judged and the others are not, so cells with a chosen option and cells
    // without one are both measured.
    oordelen.insert(deelA.eisen.at(0).sleutel, BmiBeoordeling(QStringLiteral("N.v.t."), QString(), {}));
    installatie(id, QStringLiteral("BMC 1"), {}, {}, {}, oordelen);

    const QString pdf = maak(id);
    const std::vector<pdfprobe::Word> woorden = pdfprobe::words(pdf);
    // Looks for a word on the same page whose vertical centre is less than 2 away and whose left
    // edge lies strictly between the two distances from the given word. For a "NEE" at 300, "JA"
    // must start between 260 and 300 and "NVT" between 300 and 340; an option wrapped to the next
    // line falls outside the vertical margin.
    const auto opDeRegel = [&](const pdfprobe::Word &bij, const char *tekst, double van, double tot) {
        return std::any_of(woorden.begin(), woorden.end(), [&](const pdfprobe::Word &w) {
            const double dx = w.box.left() - bij.box.left();
            return w.page == bij.page && w.text == QLatin1String(tekst) &&
                   std::abs(w.box.center().y() - bij.box.center().y()) < 2 && dx > van && dx < tot;
        });
    };
    int cellen = 0;
    for (const auto &nee : woorden) {
        // The upper-case word marks a judgement cell; "Nee" in other text has a different case and
        // is passed over.
        if (nee.text != QLatin1String("NEE"))
            continue;
        ++cellen;
        EXPECT_TRUE(opDeRegel(nee, "JA", -40, 0)) << "page " << nee.page << " at y " << nee.box.top();
        EXPECT_TRUE(opDeRegel(nee, "NVT", 0, 40)) << "page " << nee.page << " at y " << nee.box.top();
    }
    // Without a minimum the test would also pass on a report in which no such cell was found.
    EXPECT_GT(cellen, 20) << "the report has judgement cells";
}
