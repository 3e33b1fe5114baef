// The thermography pages, made with the make_report tool from seeded rows and read back with
// poppler-utils; the label widths measured in process.
#include <gtest/gtest.h>

#include "models/company_details.h"
#include "models/thermogram.h"
#include "services/database/company_store.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/report/pdf_export_service.h"
#include "services/report/pdf_fonts.h"
#include "services/report/report_thermogram_pages.h"
#include "support/pdf_probe.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

#include <cmath>

namespace {

// One image as embedded in the PDF: its page, counted from 1, and its size in pixels, not its
// printed size.
struct Beeld
{
    int page = 0;
    QSize size;
};

// pdfimages -list with the page of every image.
std::vector<Beeld> beelden(const QString &pdf)
{
    const QStringList lines = pdfprobe::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::vector<Beeld> out;
    // The first two lines of the listing are the column titles and a rule, so the data starts at
    // index 2.
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList cols = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Columns 0, 2, 3 and 4 hold the page, type, width and height. Testing the type keeps out
        // soft masks, which pdfimages lists as separate entries and which would otherwise raise
        // the image counts.
        if (cols.size() > 4 && cols[2] == QLatin1String("image"))
            out.push_back({cols[0].toInt(), QSize(cols[3].toInt(), cols[4].toInt())});
    }
    return out;
}

// Writes a test picture of the given size and returns its path, so the call can be assigned
// straight to a field. The format is passed explicitly and does not depend on the extension.
QString gradient(const QString &path, QSize size, const char *format = "PNG")
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(20, 0, 80));
    g.setColorAt(0.6, QColor(220, 60, 0));
    g.setColorAt(1, QColor(255, 240, 120));
    p.fillRect(image.rect(), g);
    // The painter must be finished before the image it paints on is saved.
    p.end();
    // An ASSERT is not possible in a function that returns a value, so a failed save is recorded
    // here and the path is returned all the same.
    EXPECT_TRUE(image.save(path, format, 90));
    return path;
}

class PdfThermografieTest : public ::testing::Test
{
protected:
    PdfThermografieTest() : db(AppPaths::databasePath()) {}

    // The common starting point for a thermogram: location, class and description, but no images,
    // readings or spots. Tests add only the fields they are about.
    static ThermogramFields velden(const QString &locatie)
    {
        ThermogramFields f;
        f.location = locatie;
        f.locationA = QStringLiteral("Kast 2");
        f.classification = QStringLiteral("Or");
        f.description = QStringLiteral("Warme aansluiting");
        return f;
    }

    qint64 thermogram(qint64 inspection, const ThermogramFields &f)
    {
        return db.stores().drawings().insertThermogram(Thermogram(inspection, f));
    }

    // Runs make_report; the path it printed, or an empty path with the error.
    QString make(qint64 id, const QString &soort, QString *error = nullptr)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the child process at the same home directory as this test, so that it reads the
        // database seeded here.
        environment.insert(QStringLiteral("ROVELIN_HOME"), env.path());
        process.setProcessEnvironment(environment);
        QStringList args{QString::number(id)};
        // An empty kind passes no option at all, only the inspection's id.
        if (!soort.isEmpty())
            args << soort;
        process.start(QStringLiteral(ROVELIN_MAKE_REPORT), args);
        process.waitForFinished(180000);
        const QString err = QString::fromUtf8(process.readAllStandardError()).trimmed();
        // Filled on success as well as on failure, because the tool may write to standard error in
        // both cases; the exit code alone decides the outcome.
        if (error)
            *error = err;
        if (process.exitCode() != 0)
            return QString();
        const QString path = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        // When this variable names a directory, each PDF is also copied there under the name of
        // the running test, to be looked at afterwards. QFile::copy does not overwrite, so a copy
        // from an earlier run stays in place.
        const QString keep = qEnvironmentVariable("ROVELIN_KEEP_PDF");
        if (!keep.isEmpty())
            QFile::copy(path, keep + QLatin1Char('/') +
                                  QString::fromLatin1(
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                  QLatin1Char('_') + QFileInfo(path).fileName());
        return path;
    }

    // Page 0 means the whole document. simplified() turns each run of spaces and line breaks into
    // one space, so expected texts can be written on one line regardless of how the page wraps
    // them.
    static QString flat(const QString &pdf, int page = 0) { return pdfprobe::text(pdf, page).simplified(); }

    static QString spots(const QList<FlirSpot> &lijst) { return Thermogram::encodeSpots(lijst); }

    // Must stay declared before db: members are constructed in this order, and the environment has
    // to exist when the constructor asks AppPaths for the database path.
    TestEnv env;
    TestDatabase db;
};

} // namespace

TEST_F(PdfThermografieTest, NoThermogramsAddNothingAndThermogramsAloneMakeTheSiblingReports)
{
    PdfFonts::laad();
    pdf::Document leeg;
    // Called directly with an empty list, because a report without pages is refused and so could
    // not show that nothing was added.
    report::_addThermografiePages(ReportContext::laad(&db.service()), leeg, {}, std::nullopt);
    EXPECT_EQ(leeg.pageCount(), 0) << "not even the section title";

    CompanyDetailsChanges company;
    // The logo is 200 by 80, a ratio of 2.5. The last check recognises it by that ratio, which
    // differs from the 64 by 48 rendering's 1.33.
    company.logoPath = gradient(env.filePath("logo.png"), QSize(200, 80));
    db.stores().company().saveCompanyDetails(CompanyDetails().copyWith(company));

    const qint64 zonder = db.stores().inspections().createInspection();
    const qint64 met = db.stores().inspections().createInspection();
    ThermogramFields f = velden(QStringLiteral("Hal 1"));
    f.renderPath = gradient(env.filePath("r.png"), QSize(64, 48));
    thermogram(met, f);
    for (const char *soort : {"--constatering", "--herstel", "--schakelv"}) {
        SCOPED_TRACE(soort);
        QString error;
        // The same option is tried on both inspections: without a thermogram the tool must fail
        // with a message, with one it must succeed.
        EXPECT_TRUE(make(zonder, QString::fromLatin1(soort), &error).isEmpty());
        EXPECT_FALSE(error.isEmpty()) << "a report without pages is still refused";

        const QString path = make(met, QString::fromLatin1(soort), &error);
        ASSERT_FALSE(path.isEmpty()) << error.toStdString();
        // One page for the overview table and one for the single block.
        EXPECT_EQ(pdfprobe::pageCount(path), 2);
        EXPECT_TRUE(flat(path, 1).startsWith(
            QString::fromUtf8("Thermografie # Locatie Klasse T max ΔT Omschrijving")))
            << flat(path, 1).toStdString();
        const std::vector<Beeld> b = beelden(path);
        // The logo is already saved at this point, so finding just one image shows that these
        // reports leave it out.
        ASSERT_EQ(b.size(), 1u) << "the rendering, no logo";
        EXPECT_EQ(b[0].page, 2);
        EXPECT_EQ(b[0].size, QSize(64, 48));
    }

    // The full report carries the logo on the thermography pages too.
    const QString vol = make(met, QStringLiteral("--no-mark"));
    ASSERT_FALSE(vol.isEmpty());
    int paginaMetTitel = 0;
    // Only a word taller than 14 counts as the section title; smaller occurrences elsewhere in the
    // report are passed over.
    for (const auto &w : pdfprobe::words(vol))
        if (w.text == QLatin1String("Thermografie") && w.box.height() > 14)
            paginaMetTitel = w.page;
    ASSERT_GT(paginaMetTitel, 0);
    bool logoOpSectie = false;
    // Compares the aspect ratio, since the logo may be embedded at another resolution. The height
    // is tested first, so that an image of height 0 does not lead to a division by zero.
    for (const Beeld &b : beelden(vol))
        logoOpSectie = logoOpSectie || (b.page == paginaMetTitel && b.size.height() > 0 &&
                                        std::abs(double(b.size.width()) / b.size.height() - 2.5) < 0.05);
    EXPECT_TRUE(logoOpSectie);
}

TEST_F(PdfThermografieTest, OverviewNumbersByPositionWithDecimalCommas)
{
    const qint64 id = db.stores().inspections().createInspection();
    ThermogramFields a = velden(QStringLiteral("Hal 1"));
    // Rounding is visible here: 45.26 prints as 45,3, and the difference with 30 is 15.26, which
    // prints as 15,3.
    a.tMax = 45.26;
    a.tRef = 30;
    // Sort orders 3 and 1 leave a gap and reverse the insertion order. The printed numbers must
    // still be 1 and 2, so they come from the position after sorting and not from the stored
    // value.
    a.sortOrder = 3;
    ThermogramFields b = velden(QStringLiteral("Hal 2"));
    // With the first sublocation empty and the second filled, the block's title must read "Hal 2 -
    // Groep 4", without a stray separator.
    b.locationA.clear();
    b.locationB = QStringLiteral("Groep 4");
    b.classification = QStringLiteral("Gr");
    b.tMax = 61.04;
    b.description = QStringLiteral("Zonder referentie");
    b.sortOrder = 1;
    thermogram(id, a);
    thermogram(id, b);

    const QString path = make(id, QStringLiteral("--herstel"));
    // The page footer is cut from the extracted text below, so the comparison covers the full
    // remaining content of each page, in order.
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(pdfprobe::pageCount(path), 2) << "the first block begins on a new page";
    // Sorted by sort order: b first; ΔT empty without T ref.
    EXPECT_EQ(flat(path, 1).remove(QStringLiteral(" Pagina 1 van 2")),
              QStringLiteral("Thermografie # Locatie Klasse T max ΔT Omschrijving 1 Hal 2 Groep 4 Gr 61,0 °C "
                             "Zonder referentie 2 Hal 1 Kast 2 Or 45,3 °C 15,3 K Warme aansluiting"));
    // Not const, because remove() changes the string in place.
    QString blokken = flat(path, 2);
    EXPECT_EQ(blokken.remove(QStringLiteral(" Pagina 2 van 2")),
              QStringLiteral("1. Gr Hal 2 - Groep 4 T max: 61,0 °C Zonder referentie 2. Or Hal 1 - Kast 2 "
                             "T max: 45,3 °C T referentie: 30,0 °C ΔT: 15,3 K Warme aansluiting"));
}

TEST_F(PdfThermografieTest, BlocksShowReadingsSpotsCurrentsAndTexts)
{
    const qint64 id = db.stores().inspections().createInspection();
    // The three pictures differ in size, so the size found in the PDF tells which of them was
    // used.
    const QString render = gradient(env.filePath("render.png"), QSize(640, 480));
    const QString radiometrisch = gradient(env.filePath("ir.jpg"), QSize(320, 240), "JPEG");
    const QString foto = gradient(env.filePath("foto.jpg"), QSize(800, 600), "JPEG");

    // One set of spots and currents with the texts that must and must not appear in the block. The
    // currents are keyed by the spot's id, not by its place in the list.
    struct Case
    {
        const char *naam;
        bool metRender;
        QList<FlirSpot> spots;
        SpotCurrents stromen;
        QStringList verwacht;
        QStringList nietVerwacht;
        QSize beeld; // the thermal image printed
    };
    // Only a spot whose last argument is 1 is shown; 0 and 2 both hide it. A marker on the image
    // reads "Sp3 - 45,0 °C", its table row "Sp3 45,0 °C", so the dash tells the two apart. In the
    // first case spot 3 has no current, so its row runs straight into the next text, "Afstand",
    // while spot 4 shows "12,0 A". The size at the end is that of the embedded picture: 640 by 480
    // with markers, 320 by 240 for the radiometric file.
    const Case cases[] = {
        {"a spot without label is Sp and its id; the current column with an empty cell",
         true,
         {FlirSpot(3, QString(), 100, 100, 45.04, 1),
          FlirSpot(4, QStringLiteral("Klem L1"), 300, 200, 38.26, 1),
          FlirSpot(5, QStringLiteral("Weg"), 200, 200, 99, 0)},
         {{4, 12}},
         {QStringLiteral("Meetpunt Temperatuur Stroom"), QStringLiteral("Sp3 45,0 °C Afstand"),
          QStringLiteral("Klem L1 38,3 °C 12,0 A"), QStringLiteral("Sp3 - 45,0 °C"),
          QStringLiteral("Klem L1 - 38,3 °C")},
         {QStringLiteral("Weg"), QStringLiteral("99,0")},
         QSize(640, 480)},
        {"a current of an invisible spot shows no current column",
         true,
         {FlirSpot(1, QStringLiteral("A"), 100, 100, 40, 1),
          FlirSpot(2, QStringLiteral("B"), 300, 300, 50, 2)},
         {{2, 7}},
         {QStringLiteral("Meetpunt Temperatuur Emissiviteit"), QStringLiteral("A 40,0 °C")},
         {QStringLiteral("Stroom"), QStringLiteral("7,0 A")},
         QSize(640, 480)},
        {"a missing rendering gives the radiometric image without markers",
         false,
         {FlirSpot(1, QString(), 100, 100, 45, 1)},
         {},
         {QStringLiteral("Meetpunt Temperatuur Emissiviteit"), QStringLiteral("Sp1 45,0 °C")},
         {QStringLiteral("Sp1 - 45,0 °C")},
         QSize(320, 240)},
        // A plain picture is decoded at twice its printed size (240 x 180 pt).
        {"no visible spot: no table, no markers",
         true,
         {FlirSpot(1, QStringLiteral("Uit"), 100, 100, 45, 0)},
         {},
         {QStringLiteral("T max: 45,0 °C")},
         {QStringLiteral("Meetpunt"), QStringLiteral("Uit")},
         QSize(480, 360)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.naam);
        // Each case gets its own inspection, so its block is the first one and stands on page 2.
        const qint64 insp = db.stores().inspections().createInspection();
        ThermogramFields f = velden(QStringLiteral("Hal 1"));
        f.installationComponent = QStringLiteral("Hoofdverdeler");
        f.naamCode = QStringLiteral("HV-1");
        f.toelichting = QStringLiteral("Nameten na herstel");
        f.tMax = 45;
        f.emissivity = 0.95;
        f.objectDistance = 1.5;
        f.cameraModel = QStringLiteral("K2");
        // No file of the name weg.png is written, so the path is set but leads nowhere; this is
        // what makes the report turn to the radiometric image.
        f.renderPath = k.metRender ? render : env.filePath("weg.png");
        f.radiometricPath = radiometrisch;
        f.photoPath = foto;
        f.imageWidth = 640;
        f.imageHeight = 480;
        f.spotsJson = spots(k.spots);
        f.spotCurrentsJson = Thermogram::encodeCurrents(k.stromen);
        thermogram(insp, f);
        const QString path = make(insp, QStringLiteral("--herstel"));
        ASSERT_FALSE(path.isEmpty());
        const QString blok = flat(path, 2);
        for (const QString &tekst : k.verwacht)
            EXPECT_TRUE(blok.contains(tekst)) << tekst.toStdString() << "\n" << blok.toStdString();
        for (const QString &tekst : k.nietVerwacht)
            EXPECT_FALSE(blok.contains(tekst)) << tekst.toStdString() << "\n" << blok.toStdString();
        // These texts do not depend on the spots and must appear in every case. They also fix the
        // formatting: 0.95 prints as 0,95 and 1.5 as "1,5 m".
        for (const char *vast : {"Installatie onderdeel: Hoofdverdeler", "Naam/code: HV-1", "T max: 45,0 °C",
                                 "Emissiviteit: 0,95", "Afstand: 1,5 m", "Camera: K2", "Warme aansluiting",
                                 "Toelichting: Nameten na herstel"})
            EXPECT_TRUE(blok.contains(QString::fromUtf8(vast))) << vast;
        const std::vector<Beeld> b = beelden(path);
        // The thermal image and the photo. The thermal image comes first, which the index below
        // relies on.
        ASSERT_EQ(b.size(), 2u);
        EXPECT_EQ(b[0].size, k.beeld);
    }
    (void)id;
}

TEST_F(PdfThermografieTest, BlocksAreNumberedAndKeptWhole)
{
    const qint64 id = db.stores().inspections().createInspection();
    const QString render = gradient(env.filePath("render.png"), QSize(640, 480));
    for (int i = 1; i <= 4; ++i) {
        ThermogramFields f = velden(QStringLiteral("Ruimte %1").arg(i));
        f.renderPath = render;
        // Gives the readings 41 to 44, a different one for each block, so a reading found in the
        // PDF identifies its block.
        f.tMax = 40 + i;
        thermogram(id, f);
    }
    const QString path = make(id, QStringLiteral("--herstel"));
    ASSERT_FALSE(path.isEmpty());
    // A block never splits: every subtitle's page also holds that block's reading.
    for (int i = 1; i <= 4; ++i) {
        // Zero means not found, as page numbers start at 1.
        int kop = 0, lezing = 0;
        const QString getal = QStringLiteral("%1,0").arg(40 + i);
        const auto words = pdfprobe::words(path);
        for (size_t w = 0; w + 1 < words.size(); ++w) {
            // The number with a full stop occurs in the block's subtitle; the overview prints its
            // numbers without one.
            if (words[w].text == QStringLiteral("%1.").arg(i))
                kop = words[w].page;
            // Page 1 is skipped because the overview there lists the same readings.
            if (words[w].page > 1 && words[w].text == getal)
                lezing = words[w].page;
        }
        // Also guards the next check: if neither text were found, both pages would be 0 and would
        // compare as equal.
        EXPECT_GT(kop, 1) << i;
        EXPECT_EQ(kop, lezing) << i;
    }
}

TEST_F(PdfThermografieTest, UndecodableImagesEndTheReportNamingTheThermogramAndFile)
{
    QFile kapot(env.filePath("kapot.png"));
    ASSERT_TRUE(kapot.open(QIODevice::WriteOnly));
    // A correct PNG signature followed by text: the file exists and looks like a PNG, but decoding
    // it fails. That is a different case from a missing file, which does not stop the report.
    kapot.write("\x89PNG\r\n\x1a\n this is no picture");
    kapot.close();
    const QString goed = gradient(env.filePath("goed.png"), QSize(64, 48));
    // Each case puts the broken file in one of the two image fields and a good one in the other,
    // so the message must name the right kind of image.
    struct Case
    {
        const char *naam;
        QString render;
        QString foto;
        const char *melding;
    };
    const Case cases[] = {
        {"thermal image", kapot.fileName(), goed,
         "Warmtebeeld van thermogram 2 kan niet worden gelezen: kapot.png"},
        {"photo", goed, kapot.fileName(), "Foto van thermogram 2 kan niet worden gelezen: kapot.png"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.naam);
        const qint64 id = db.stores().inspections().createInspection();
        // A good thermogram goes first so that the failing one is number 2. Both cases expect that
        // number although the second adds two more rows, so the message counts within the
        // inspection and does not use the row's id.
        ThermogramFields eerst = velden(QStringLiteral("Hal 1"));
        eerst.renderPath = goed;
        thermogram(id, eerst);
        ThermogramFields f = velden(QStringLiteral("Hal 2"));
        f.renderPath = k.render;
        f.photoPath = k.foto;
        f.imageWidth = 64;
        f.imageHeight = 48;
        // A visible spot, so that the thermal image has a marker to carry and is not just a plain
        // picture.
        f.spotsJson = spots({FlirSpot(1, QString(), 10, 10, 40, 1)});
        thermogram(id, f);
        QString error;
        EXPECT_TRUE(make(id, QStringLiteral("--herstel"), &error).isEmpty());
        // The last line: the image library may have written its own complaint before.
        EXPECT_EQ(error.split(QLatin1Char('\n')).last(), QLatin1String(k.melding)) << error.toStdString();
    }
}

TEST_F(PdfThermografieTest, LabelWidthsAreThoseOfTheFontThatDrawsThem)
{
    // The fonts must be loaded before anything is measured, and the widths below mean nothing
    // without them, hence an ASSERT.
    ASSERT_TRUE(PdfFonts::laad());
    // Helvetica's widths (1/1000 em): S 667, p 556, digits 556, space 278, - 333, comma 278,
    // degree 400, C 722.
    const double helvetica = 667 + 556 + 556 + 278 + 333 + 278 + 556 + 556 + 278 + 556 + 278 + 400 + 722;
    struct Case
    {
        QString tekst;
        double grootte;
        double breedte;
    };
    // The 13 characters add up to 6014 thousandths of an em: 120.28 at size 20 and 3.007 at size
    // 0.5. The small size would expose a width measured at a font size rounded to whole points.
    const Case cases[] = {
        {QStringLiteral("Sp1 - 65,0 °C"), 20, helvetica * 20 / 1000},
        {QStringLiteral("Sp1 - 65,0 °C"), 0.5, helvetica * 0.5 / 1000},
        // Outside the base and the first fallback: the monospaced fallback, two cells wide there
        // (1200 per em), not the base's width of a missing glyph.
        {QStringLiteral("∅"), 10, 12},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.tekst.toStdString());
        // The tolerance is relative, 0.2 % of the expected width: about 0.24 at size 20 but only
        // 0.006 at size 0.5. A fixed margin would be too loose for the small label.
        EXPECT_NEAR(report::_meetpuntLabelBreedte(k.tekst, k.grootte), k.breedte, k.breedte * 0.002);
    }
}

TEST_F(PdfThermografieTest, FiveCloseSpotsAndATallBlockArePrinted)
{
    const qint64 id = db.stores().inspections().createInspection();
    ThermogramFields f = velden(QStringLiteral("Hal 1"));
    f.renderPath = gradient(env.filePath("render.png"), QSize(640, 480));
    f.photoPath = gradient(env.filePath("foto.jpg"), QSize(1600, 1200), "JPEG");
    // A default annotation and an arrow, the latter with a negative extent. Nothing below looks
    // for them on the photo; they have to get through without stopping the report.
    f.photoAnnotationsJson = Thermogram::encodeAnnotations(
        {DefectAnnotation(1, 2, 0.2, 0.2, 0.3, 0.3, {std::nullopt, QString(), QStringLiteral("Or"), 1}),
         DefectAnnotation(1, 2, 0.6, 0.7, 0.2, -0.2,
                          {std::nullopt, QString(), QStringLiteral("Or"), 2, QStringLiteral("arrow")})});
    f.imageWidth = 640;
    f.imageHeight = 480;
    // Outside the 60 to 64 used for the spots, so this reading does not disturb the counts below.
    f.tMax = 71.2;
    // Five spots in steps of 8 and 5 pixels, from (300, 230) to (332, 250), closer together than
    // their labels are wide. Their temperatures run from 60 to 64, so each label has its own text.
    QList<FlirSpot> lijst;
    for (int i = 0; i < 5; ++i)
        lijst << FlirSpot(i + 1, QString(), 300 + 8 * i, 230 + 5 * i, 60.0 + i, 1);
    f.spotsJson = spots(lijst);
    thermogram(id, f);
    // The explanation has 120 lines and ends in a word used nowhere else, so finding that word
    // shows that the text was printed to its end.
    ThermogramFields lang = velden(QStringLiteral("Hal 2"));
    lang.toelichting =
        QStringLiteral("Regel van een lange toelichting.\n").repeated(120) + QStringLiteral("Slot");
    thermogram(id, lang);

    const QString path = make(id, QStringLiteral("--herstel"));
    ASSERT_FALSE(path.isEmpty());
    // Every spot twice on the block's page: its label on the image and its table row.
    const auto words = pdfprobe::words(path);
    for (int i = 0; i < 5; ++i) {
        int naam = 0, graden = 0;
        for (const auto &w : words) {
            // The comparison yields 0 or 1 and is added as a number, which counts the matching
            // words on page 2.
            naam += w.page == 2 && w.text == QStringLiteral("Sp%1").arg(i + 1);
            graden += w.page == 2 && w.text == QStringLiteral("%1,0").arg(60 + i);
        }
        EXPECT_EQ(naam, 2) << i;
        EXPECT_EQ(graden, 2) << i;
    }
    EXPECT_TRUE(flat(path).contains(QLatin1String("Slot"))) << "a block taller than a page runs on";
    // The overview, the first block, and two pages for the second block.
    EXPECT_EQ(pdfprobe::pageCount(path), 4) << "the long explanation takes two pages at its own size";
}

// A description of about 7,400 characters: its overview row and its block run on over the
// following pages at their own size, the overview's header row heads every page it continues
// on, and the section title stays with the start of the table.
TEST_F(PdfThermografieTest, ALongDescriptionRunsOnOverPagesAtItsOwnSize)
{
    const qint64 id = db.stores().inspections().createInspection();
    ThermogramFields f = velden(QStringLiteral("Hal 1"));
    // Every word carries its own number, from omschr0 to omschr1299, so a lost, repeated or
    // misplaced word can be detected.
    QStringList woorden;
    for (int i = 0; i < 1300; ++i)
        woorden << QStringLiteral("omschr%1").arg(i);
    f.description = woorden.join(QLatin1Char(' '));
    thermogram(id, f);
    // A second, short thermogram follows the long one; its description has no word starting with
    // "omschr" and so stays out of the count.
    thermogram(id, velden(QStringLiteral("Hal 2")));

    const QString path = make(id, QStringLiteral("--herstel"));
    ASSERT_FALSE(path.isEmpty());
    const auto words = pdfprobe::words(path);
    // The title also serves as a ruler: its box is taken as 18 pt high, so a word half as tall
    // measures 9 pt. The smallest size accepted below is 0.8 × 9 = 7.2 pt.
    const auto titel = std::find_if(words.begin(), words.end(),
                                    [](const auto &w) { return w.text == QLatin1String("Thermografie"); });
    ASSERT_NE(titel, words.end());
    int gezien = 0;
    int overzichtTot = 0; // the last page of the overview's copy of the text
    int eerste = 0;
    for (const auto &w : words) {
        if (!w.text.startsWith(QLatin1String("omschr")))
            continue;
        // The text is printed twice, first in the overview and then in the block, so the expected
        // number starts again after 1300 words: word 1300 must be omschr0. A word broken over two
        // lines would fail here too.
        EXPECT_EQ(w.text, QStringLiteral("omschr%1").arg(gezien % 1300));
        if (gezien == 0)
            eerste = w.page;
        // Only the first 1300 words belong to the overview; after them the value stays at the page
        // where its copy of the text ended.
        if (gezien < 1300)
            overzichtTot = w.page;
        ++gezien;
        // Table cells are 9 pt and text blocks 10 pt: nothing comes out below 80 % of that.
        EXPECT_GE(w.box.height() / titel->box.height() * 18, 0.8 * 9) << w.text.toStdString();
    }
    EXPECT_EQ(gezien, 2600) << "the overview and the block each print the whole text";
    EXPECT_EQ(eerste, titel->page) << "the title stays with the start of the overview";
    // Makes sure the overview really continues on another page. Otherwise the loop below would
    // have nothing to check and would pass.
    EXPECT_GT(overzichtTot, titel->page);
    const auto lines = pdfprobe::lines(words);
    // Starts at the page after the title, because on the title's own page the section title stands
    // above the header row.
    for (int page = titel->page + 1; page <= overzichtTot; ++page) {
        const auto first =
            std::find_if(lines.begin(), lines.end(), [&](const auto &l) { return l.page == page; });
        // Checked before the iterator is used: a page without any line would leave it at the end.
        ASSERT_NE(first, lines.end());
        EXPECT_TRUE(first->text.startsWith(QLatin1String("# Locatie Klasse")))
            << page << ": " << first->text.toStdString();
    }
}
