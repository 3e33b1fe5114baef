// The solar installations in the full report, made with the make_report tool from seeded
// rows and read back with poppler-utils.
#include <gtest/gtest.h>

#include "models/pdf_opmaak.h"
#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/report/pdf_export_service.h"
#include "support/pdf_probe.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

// Seeds solar installations with inverters and string measurements, has the make_report tool write
// the full report in a separate process, and checks the words, their positions and the images in
// the PDF. The rows form a chain in which each insert returns the id the next level needs:
// inspection, installation, inverter, string. They must all be stored before make() runs, since
// the tool reads them from the shared home folder. Content is checked on text put back in reading
// order by installaties(), while layout is checked on the word boxes or lines themselves.
QString flatPhoto(const QString &path, QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(path, "JPEG", 95));
    return path;
}

class PdfZonnestroomTest : public ::testing::Test
{
protected:
    // Relies on env being declared before db: the test's folder has to exist before the database
    // path is asked for.
    PdfZonnestroomTest() : db(AppPaths::databasePath()) {}

    qint64 installatie(qint64 inspection, const SolarInstallationChanges &c)
    {
        // Fields that are not set in the changes keep the value of a new installation, so a test
        // names only what it needs.
        return db.stores().solar().insertSolarInstallation(SolarInstallation(inspection).copyWith(c));
    }
    qint64 omvormer(qint64 installatieId, const SolarInverterChanges &c)
    {
        return db.stores().solar().insertSolarInverter(SolarInverter(installatieId).copyWith(c));
    }
    // Only the name differs between strings, so each row reads as the name followed by "12 800
    // 35/20 480 9,1 >200".
    void streng(qint64 omvormerId, const QString &naam)
    {
        SolarStringMeasurementChanges c;
        c.strang = naam;
        c.panelCount = QStringLiteral("12");
        c.irradiation = QStringLiteral("800");
        c.cellTemp = QStringLiteral("35/20");
        c.uoc = QStringLiteral("480");
        c.isc = QStringLiteral("9,1");
        c.riso = QStringLiteral(">200");
        db.stores().solar().insertSolarStringMeasurement(SolarStringMeasurement(omvormerId).copyWith(c));
    }

    QString make(qint64 id, QString *error = nullptr)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Makes the tool open this test's database in place of the user's own.
        environment.insert(QStringLiteral("ROVELIN_HOME"), env.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ROVELIN_MAKE_REPORT),
                      {QString::number(id), QStringLiteral("--no-mark")});
        process.waitForFinished(180000);
        // Set whether or not the run succeeds; the empty path is what tells a failure.
        if (error)
            *error = QString::fromUtf8(process.readAllStandardError()).trimmed();
        if (process.exitCode() != 0)
            return QString();
        const QString path = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        // Names an existing folder in which to keep a copy of each PDF for viewing; left unset,
        // nothing is copied.
        const QString keep = qEnvironmentVariable("ROVELIN_KEEP_PDF");
        if (!keep.isEmpty())
            QFile::copy(path, keep + QLatin1Char('/') +
                                  QString::fromLatin1(
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                  QLatin1Char('_') + QFileInfo(path).fileName());
        return path;
    }
    // The words of each page of the solar section (a page that begins with the section
    // title starts an installation), one space apart.
    static std::vector<QString> installaties(const QString &pdf)
    {
        // In reading order: by line (tops within 2 pt), then from left to right.
        std::vector<pdfprobe::Word> woordenLijst = pdfprobe::words(pdf);
        // The order of drawing is not the order of reading: cells side by side may be drawn column
        // by column. Two words whose bottoms lie at 100 and 101.5 pt count as one line and are
        // ordered by their left edge; at 100 and 103 pt the upper one comes first.
        std::stable_sort(woordenLijst.begin(), woordenLijst.end(), [](const auto &x, const auto &y) {
            if (x.page != y.page)
                return x.page < y.page;
            if (std::abs(x.box.bottom() - y.box.bottom()) > 2)
                return x.box.bottom() < y.box.bottom();
            return x.box.left() < y.box.left();
        });
        // A map keeps the pages in ascending order, which the loop below needs to join a following
        // page to the right installation.
        std::map<int, QStringList> perPagina;
        for (const auto &w : woordenLijst)
            perPagina[w.page] << w.text;
        std::vector<QString> out;
        // True while the pages read belong to the installation last added to out, so out.back() is
        // only used when there is one.
        bool binnen = false;
        for (const auto &[pagina, woorden] : perPagina) {
            const QString tekst = woorden.join(QLatin1Char(' '));
            if (tekst.startsWith(QStringLiteral("Zonnestroom-installatie Locatie:"))) {
                out.push_back(tekst);
                binnen = true;
            } else if (binnen && tekst.contains(QStringLiteral("Omvormer:")) &&
                       !tekst.contains(QStringLiteral("Verdeler:"))) {
                // Joined to the same entry, so that an index in the result stays the number of the
                // installation however many pages it takes.
                out.back() += QLatin1Char('\n') + tekst;
            } else {
                // Any other page closes the section; a later page that happens to hold "Omvormer:"
                // is then not added to an installation.
                binnen = false;
            }
        }
        return out;
    }

    TestEnv env;
    TestDatabase db;
};

TEST_F(PdfZonnestroomTest, InstallationsInverterHeadingsGroupsAndRows)
{
    const qint64 id = db.stores().inspections().createInspection();
    SolarInstallationChanges a;
    a.location = QStringLiteral("Dak");
    a.wattPeak = 5000;
    // A single space counts as filled in: the row and its group heading "Opstelling" are expected,
    // while the second installation, without an angle, must not have the group.
    a.tiltAngle = QStringLiteral(" ");
    a.photoRoof2Path = flatPhoto(env.filePath("dak2.jpg"), QSize(400, 300), Qt::red);
    a.photoInverter1Path = flatPhoto(env.filePath("omv1.jpg"), QSize(300, 400), Qt::blue);
    a.photoRoof1Path = env.filePath("weg.jpg"); // gone: left out
    const qint64 ia = installatie(id, a);

    SolarInverterChanges sma;
    // No inverter name is given, so the heading falls back on the brand: "Omvormer: SMA - Dak -
    // Noord".
    sma.inverterBrand = QStringLiteral("SMA");
    sma.location = QStringLiteral("Dak");
    sma.locationB = QStringLiteral("Noord");
    sma.protectionCharacteristic = QStringLiteral("C");
    sma.protectionCurrent = QStringLiteral("16");
    sma.cableType = QStringLiteral("XMvK");
    sma.cableCores = QStringLiteral("3");
    sma.cableCrossSection = QStringLiteral("2,5");
    sma.cableLength = QStringLiteral("10");
    sma.panelBrand = QStringLiteral("Jinko");
    streng(omvormer(ia, sma), QStringLiteral("S1"));

    SolarInverterChanges kaal;
    kaal.inverterName = QStringLiteral("Kaal");
    // Hides the brand set on the next line, but not the heading or the photo, which is still
    // counted among the images at the end.
    kaal.showInverterFields = false;
    kaal.inverterBrand = QStringLiteral("Verborgen merk");
    kaal.photoPath = flatPhoto(env.filePath("kaal.jpg"), QSize(200, 200), Qt::gray);
    omvormer(ia, kaal);

    SolarInstallationChanges b;
    b.panelCount = 20;
    b.cloudCover = QStringLiteral("Licht");
    b.ballastPlan = QStringLiteral("Aanwezig");
    const qint64 ib = installatie(id, b);
    // With neither name nor brand the heading uses the row id, so the id is kept for the expected
    // text.
    const qint64 anoniem = omvormer(ib, SolarInverterChanges{});

    QString error;
    const QString pdf = make(id, &error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const std::vector<QString> pages = installaties(pdf);
    // Stops the test here when the count is wrong, because the cases below index pages 0 and 1
    // directly.
    ASSERT_EQ(pages.size(), 2u) << "each installation begins a page";

    // The installation is counted from 0 in the order of insertion; aanwezig false means the text
    // must be absent.
    struct Case
    {
        int installatie;
        QString tekst;
        bool aanwezig;
    };
    const std::vector<Case> cases = {
        {0, "Locatie: Dak Aantal panelen: - Aantal omvormers: - WattPiek vermogen: 5000 Wp Bouwjaar:", true},
        {0, "Opstelling Hellingshoek (°):", true},
        {0, "Type gebouw", false},
        {0, "Weersomstandigheden", false},
        {0, "Documentatie", false},
        {0, "Omvormer: SMA - Dak - Noord Merk: SMA Type:", true},
        {0, "Paneel Merk: Jinko", true},
        {0, "Beveiliging: C 16 A Leiding: XMvK 3x2,5 mm² 10 m", true},
        {0, "Strengmeting(en) Streng Aantal pan.", true},
        {0, "S1 12 800 35/20 480 9,1 >200", true},
        {0, "Omvormer: Kaal", true},
        {0, "Verborgen merk", false},
        {1, "Locatie: Aantal panelen: 20", true},
        {1, "Weersomstandigheden Bewolking: Licht", true},
        {1, "Documentatie Ballastplan: Aanwezig", true},
        {1, "Opstelling", false},
        {1, QStringLiteral("Omvormer: Omvormer %1 Merk: Type:").arg(anoniem), true},
        {1, "Paneel", false},
        {1, "Beveiliging", false},
        {1, "Strengmeting", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pages[size_t(c.installatie)].contains(c.tekst), c.aanwezig)
            << c.tekst.toStdString() << "\n"
            << pages[size_t(c.installatie)].toStdString();
    // The heading sets the location off with two spaces on each side of its dash, the parts
    // of the location with one.
    std::vector<pdfprobe::Word> kop;
    // Takes the first "Omvormer:" and the five words drawn after it, so kop holds "Omvormer:",
    // "SMA", "-", "Dak", "-", "Noord" at 0 to 5.
    for (const auto &w : pdfprobe::words(pdf))
        if (kop.empty() ? w.text == QLatin1String("Omvormer:") : kop.size() < 6)
            kop.push_back(w);
    ASSERT_EQ(kop.size(), 6u);
    const double breed = kop[2].box.left() - kop[1].box.right(); // "SMA" to "-"
    const double smal = kop[4].box.left() - kop[3].box.right();  // "Dak" to "-"
    // Two spaces are about twice as wide as one; asking for 1.6 times leaves room for rounding in
    // the boxes and still fails when both gaps are equal.
    EXPECT_GT(breed, 1.6 * smal);
    // Two installation photos and the inverter photo; the missing file is left out.
    EXPECT_EQ(pdfprobe::images(pdf).size(), 3u);
}

TEST_F(PdfZonnestroomTest, StringTableStaysAt8PtAndInvertersKeep160PtOnTheirPage)
{
    PdfOpmaakChanges o;
    // Larger than the fixed size of the string table, so a table that followed this setting would
    // have a header taller than the 10 pt allowed below.
    o.tabelGrootte = 12;
    db.stores().reportSettings().savePdfOpmaak(db.stores().reportSettings().getPdfOpmaak().copyWith(o));
    const qint64 id = db.stores().inspections().createInspection();
    const qint64 ia = installatie(id, SolarInstallationChanges{});
    // Eight inverters with three strings each do not fit on one page, which forces the page breaks
    // this test is about.
    for (int i = 1; i <= 8; ++i) {
        SolarInverterChanges c;
        c.inverterName = QStringLiteral("O%1").arg(i);
        // Here o is the id of the inverter and hides the layout changes of the same name above.
        const qint64 o = omvormer(ia, c);
        for (int s = 1; s <= 3; ++s)
            streng(o, QStringLiteral("S%1").arg(s));
    }
    QString error;
    const QString pdf = make(id, &error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    // The lowest point that content may reach, measured from the top of the page. With a page of
    // 842 pt and a margin of 40 pt it is 802, and a heading may then start no lower than 802 - 160
    // + 40 = 682.
    const double bodem =
        pdfprobe::pageSizes(pdf).front().height() - db.stores().reportSettings().getPdfOpmaak().marge();
    std::set<int> paginas;
    int koppen = 0;
    for (const auto &w : pdfprobe::words(pdf)) {
        // The header of a string table.
        if (w.text == QLatin1String("Streng")) {
            EXPECT_LT(w.box.height(), 10.0) << "8 pt, not the table size";
        }
        if (w.text == QLatin1String("Omvormer:")) {
            ++koppen;
            paginas.insert(w.page);
            // The rule and the gaps above the heading take 36 pt of the 160 pt kept free.
            EXPECT_LE(w.box.top(), bodem - 160 + 40) << "page " << w.page;
        }
    }
    // Each inverter has its heading exactly once; it is not repeated where a table runs on.
    EXPECT_EQ(koppen, 8);
    // Without a second page the position check above would say nothing about breaks.
    EXPECT_GE(paginas.size(), 2u);
}

TEST_F(PdfZonnestroomTest, AnInstallationPhotoThatIsNoImageEndsTheReportNamingIt)
{
    const qint64 id = db.stores().inspections().createInspection();
    // The file is there but is no image, which ends the report. A path to a file that does not
    // exist is merely skipped, as the first test shows.
    QFile kapot(env.filePath("dak.jpg"));
    ASSERT_TRUE(kapot.open(QIODevice::WriteOnly));
    kapot.write("geen foto");
    kapot.close();
    SolarInstallationChanges c;
    // The message names the installation by its location, and the photo by its file name without
    // the folder.
    c.location = QStringLiteral("Schuur");
    c.photoRoof1Path = kapot.fileName();
    installatie(id, c);
    QString error;
    EXPECT_TRUE(make(id, &error).isEmpty());
    EXPECT_EQ(error.toStdString(),
              "Foto van zonnestroom-installatie Schuur kan niet worden gelezen: dak.jpg");
}

} // namespace

// A string table that runs over pages starts every following page with its header row, and
// the heading above it never ends a page, however much comes before it.
TEST_F(PdfZonnestroomTest, AContinuedStringTableRepeatsItsHeaderRow)
{
    // The number of inverters in front moves the start of the long table down the page, so its
    // breaks fall at different rows.
    for (int vooraf : {0, 3, 6}) {
        SCOPED_TRACE(vooraf);
        // A new inspection for each pass keeps the rows of the earlier passes out of this report.
        const qint64 id = db.stores().inspections().createInspection();
        const qint64 ia = installatie(id, SolarInstallationChanges{});
        for (int i = 0; i < vooraf; ++i) {
            SolarInverterChanges c;
            c.inverterName = QStringLiteral("V%1").arg(i);
            // The names start with V, so these rows are not counted as rows of the long table.
            streng(omvormer(ia, c), QStringLiteral("V%1S").arg(i));
        }
        SolarInverterChanges c;
        c.inverterName = QStringLiteral("Groot");
        const qint64 groot = omvormer(ia, c);
        // Padded to two digits, R01 to R70, to match the pattern used for counting below.
        for (int s = 1; s <= 70; ++s)
            streng(groot, QStringLiteral("R%1").arg(s, 2, 10, QLatin1Char('0')));
        QString error;
        const QString pdf = make(id, &error);
        ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
        const auto lines = pdfprobe::lines(pdfprobe::words(pdf));
        static const QRegularExpression rij(QStringLiteral("^R\\d\\d "));
        std::set<int> paginas;
        int rijen = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const bool lastOfPage = i + 1 == lines.size() || lines[i + 1].page != lines[i].page;
            if (lastOfPage) {
                EXPECT_NE(lines[i].text, QStringLiteral("Strengmetingen")) << "page " << lines[i].page;
            }
            if (!rij.match(lines[i].text).hasMatch())
                continue;
            ++rijen;
            // insert() tells whether the page is new; later rows on the same page need no header
            // above them.
            if (!paginas.insert(lines[i].page).second)
                continue;
            // The first row on this page: right below the header row (whose texts take two lines).
            bool kop = false;
            for (size_t k = i; k-- > 0 && i - k <= 2 && lines[k].page == lines[i].page;)
                kop = kop || lines[k].text.startsWith(QStringLiteral("Streng Aantal"));
            EXPECT_TRUE(kop) << "page " << lines[i].page << ": " << lines[i - 1].text.toStdString();
        }
        // All rows are printed once: none is lost or doubled at a page break.
        EXPECT_EQ(rijen, 70);
        EXPECT_GE(paginas.size(), 2u);
    }
}
