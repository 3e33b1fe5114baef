// The defects reports (customer and internal) and the repair report, made with the
// make_report tool from seeded rows and read back with poppler-utils.
#include <gtest/gtest.h>

#include "models/defect.h"
#include "models/herstel.h"
#include "models/inspection.h"
#include "services/database/company_store.h"
#include "services/database/defects_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/report/pdf_export_service.h"
#include "support/pdf_probe.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <optional>
#include <vector>

namespace {

// One even colour lets a test find the printed photo by looking for pixels of that colour. A
// failed save is recorded as a test failure, but the path is still returned.
QString flatPhoto(const QString &path, QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(path, "JPEG", 95));
    return path;
}

// The tests write rows through db and leave the report to a separate make_report process, which
// finds the same data through ROVELIN_HOME. What they check is therefore what reached the database
// file and the exports directory, not state held in memory.
class PdfConstateringRapportenTest : public ::testing::Test
{
protected:
    PdfConstateringRapportenTest() : db(AppPaths::databasePath()) {}

    // Each defect gets the same location, which the tests look for as "Hal 1 Kast 2" in the
    // overview table and as "Hal 1 - Kast 2" in the heading on the defect page. Class "I" marks an
    // internal defect, which the customer and repair reports leave out.
    qint64 defect(qint64 inspection, const QString &omschrijving, QString klasse = QStringLiteral("Ge"),
                  std::optional<QString> foto = std::nullopt)
    {
        DefectFields f;
        f.description = omschrijving;
        f.location = QStringLiteral("Hal 1");
        f.locationA = QStringLiteral("Kast 2");
        f.classification = klasse;
        f.photo1Path = foto;
        return db.stores().defects().insertDefect(Defect(inspection, f));
    }

    // Runs make_report; the path it printed, or the error with an empty path.
    QString make(qint64 id, const QString &soort, QString *error = nullptr)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Only the child's copy of the environment is changed. Without this entry the tool would
        // not be pointed at the directory that holds this test's rows.
        environment.insert(QStringLiteral("ROVELIN_HOME"), env.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ROVELIN_MAKE_REPORT), {QString::number(id), soort});
        // Blocks for at most three minutes; the exit code and both output streams are read only
        // after this.
        process.waitForFinished(180000);
        // Handed to the caller before the exit code is looked at, so the error text is there for a
        // failed run as well as a good one.
        const QString err = QString::fromUtf8(process.readAllStandardError()).trimmed();
        if (error)
            *error = err;
        if (process.exitCode() != 0)
            return QString();
        // Standard output has to hold the path and nothing else; trimming takes off the line end.
        const QString path = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        // Setting ROVELIN_KEEP_PDF to a directory keeps a copy of each report for viewing. The
        // test's name goes in front of the file name, so copies from different tests can be told
        // apart.
        const QString keep = qEnvironmentVariable("ROVELIN_KEEP_PDF");
        if (!keep.isEmpty())
            QFile::copy(path, keep + QLatin1Char('/') +
                                  QString::fromLatin1(
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                  QLatin1Char('_') + QFileInfo(path).fileName());
        return path;
    }

    // Page 0 takes the words of the whole document; real pages count from 1.
    static QString pageWords(const QString &pdf, int page = 0)
    {
        QStringList out;
        for (const auto &w : pdfprobe::words(pdf))
            if (page == 0 || w.page == page)
                out << w.text;
        return out.join(QLatin1Char(' '));
    }

    // The page's text as laid out, every run of white space one space.
    static QString flat(const QString &pdf, int page = 0) { return pdfprobe::text(pdf, page).simplified(); }

    // Reads the row anew on each call, so it shows what make_report changed. The inspection has to
    // exist, as the result is used without a check.
    QString status(qint64 id) { return db.stores().inspections().getInspection(id)->status(); }

    // Has to stay above db: members are built in the order they are declared, so the environment
    // is set up before db asks for the database path, and it is torn down after db.
    TestEnv env;
    TestDatabase db;
};

// Every case starts from a fresh inspection with two defects for the customer and one internal
// one. The internal report leaves the status at draft, the other two set it to exported, and only
// the customer's report creates repair rows.
TEST_F(PdfConstateringRapportenTest, FileNamesStatusAndRepairTokensOfTheThreeReports)
{
    struct Case
    {
        const char *soort;
        const char *naam;
        const char *statusNa;
        bool maaktTokens;
    };
    const Case cases[] = {
        {"--constatering-intern", "constatering_intern", "draft", false},
        {"--herstel", "herstel", "exported", false},
        {"--constatering", "constatering", "exported", true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.soort);
        const qint64 id = db.stores().inspections().createInspection();
        const qint64 a = defect(id, QStringLiteral("Een"));
        const qint64 b = defect(id, QStringLiteral("Twee"), QStringLiteral("Rd"));
        const qint64 intern = defect(id, QStringLiteral("Intern"), QStringLiteral("I"));
        QString error;
        const QString path = make(id, QString::fromLatin1(k.soort), &error);
        ASSERT_FALSE(path.isEmpty()) << error.toStdString();
        // The tool has to write into the exports directory that this process also sees, which
        // confirms that both work with the same home.
        EXPECT_EQ(QFileInfo(path).absolutePath(),
                  QDir(PhotoService::instance().getExportsDir()).absolutePath());
        // The name is the inspection id, the kind of report and 13 digits; inspection 1 with
        // --herstel gives "1_herstel_", the digits and ".pdf".
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^%1_%2_\\d{13}\\.pdf$").arg(id).arg(QLatin1String(k.naam)))
                .match(QFileInfo(path).fileName())
                .hasMatch())
            << QFileInfo(path).fileName().toStdString();
        EXPECT_EQ(status(id), QLatin1String(k.statusNa));
        EXPECT_EQ(db.stores().herstel().getHerstel(a).has_value(), k.maaktTokens);
        EXPECT_EQ(db.stores().herstel().getHerstel(b).has_value(), k.maaktTokens);
        EXPECT_FALSE(db.stores().herstel().getHerstel(intern).has_value())
            << "an internal defect never gets a repair row";
        if (k.maaktTokens) {
            // The token is part of the link in the QR code, so a code on a report already handed
            // out keeps working only if a second run leaves the token as it was. The file itself
            // is new each time.
            const QString token = *db.stores().herstel().getHerstel(a)->token();
            const QString second = make(id, QString::fromLatin1(k.soort));
            EXPECT_NE(second, path);
            EXPECT_EQ(*db.stores().herstel().getHerstel(a)->token(), token)
                << "a second run keeps the tokens";
        }
    }
}

TEST_F(PdfConstateringRapportenTest, InternalReportListsOnlyClassIWithoutQrCodes)
{
    CompanyDetailsChanges company;
    // With a web domain set, a QR code would be possible, so finding none says something about the
    // kind of report and not about a missing setting. The logo is set for the same reason.
    company.herstelWebDomain = QStringLiteral("herstel.example.nl");
    company.logoPath = flatPhoto(env.filePath("logo.jpg"), QSize(200, 80), Qt::blue);
    db.stores().company().saveCompanyDetails(CompanyDetails().copyWith(company));

    // An inspection without internal defects still gives this report one page, with the title and
    // a sentence. The customer and repair reports are refused when they have nothing to list.
    const qint64 zonder = db.stores().inspections().createInspection();
    defect(zonder, QStringLiteral("Klant"));
    QString path = make(zonder, QStringLiteral("--constatering-intern"));
    ASSERT_EQ(pdfprobe::pageCount(path), 1);
    EXPECT_EQ(
        pageWords(path),
        QStringLiteral("Interne constateringen Er zijn geen interne constateringen (classificatie I)."));

    const qint64 id = db.stores().inspections().createInspection();
    defect(id, QStringLiteral("Klant"));
    // Three defects with photos at two per page give pages of two and one behind the overview.
    // Numbering counts the internal defects alone, so "Intern1" is number 1 although a customer's
    // defect was stored before it.
    for (int i = 1; i <= 3; ++i)
        defect(id, QStringLiteral("Intern%1").arg(i), QStringLiteral("I"),
               flatPhoto(env.filePath(QStringLiteral("f%1.jpg").arg(i)), QSize(400, 300), Qt::darkGreen));
    path = make(id, QStringLiteral("--constatering-intern"));
    ASSERT_EQ(pdfprobe::pageCount(path), 1 + 2);
    const QString overzicht = pageWords(path, 1);
    EXPECT_TRUE(overzicht.contains(
        QLatin1String("1 Hal 1 Kast 2 I Intern1 2 Hal 1 Kast 2 I Intern2 3 Hal 1 Kast 2 I Intern3")))
        << overzicht.toStdString();
    EXPECT_FALSE(pageWords(path).contains(QLatin1String("Klant")));
    EXPECT_TRUE(flat(path, 2).startsWith(QLatin1String("Constatering(en) 1. I Hal 1 - Kast 2")));
    EXPECT_TRUE(flat(path, 3).startsWith(QLatin1String("3. I Hal 1 - Kast 2")));
    // Each of the three defects has one photo, so a fourth image could only be the logo.
    EXPECT_EQ(pdfprobe::images(path).size(), 3u) << "the photos, and no logo on the defect pages";
    // The scan runs only where zbarimg is installed; the other checks do not depend on it.
    if (!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
        // Renders every page to a picture named p-*.png in the test's directory, at 300 dpi so
        // that a code, if there were one, would be sharp enough to read.
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"), path,
                           env.filePath(QStringLiteral("p"))});
        QProcess zbar;
        // entryList gives bare file names; replacing the empty match at "^" puts the directory in
        // front of each, so zbarimg finds the pictures wherever it is started.
        zbar.start(QStringLiteral("zbarimg"),
                   QStringList{QStringLiteral("-q")} +
                       QDir(env.path())
                           .entryList({QStringLiteral("p-*.png")})
                           .replaceInStrings(QRegularExpression(QStringLiteral("^")),
                                             env.path() + QLatin1Char('/')));
        zbar.waitForFinished(120000);
        EXPECT_TRUE(zbar.readAllStandardOutput().isEmpty()) << "no QR code in the internal report";
    }

    // The customer's report of the same inspection: no logo on its pages either.
    path = make(id, QStringLiteral("--constatering"));
    // The only defect in this report, "Klant", has no photo, so zero images means that the logo is
    // absent as well.
    EXPECT_EQ(pdfprobe::images(path).size(), 0u);
}

TEST_F(PdfConstateringRapportenTest, OverviewTablesRepeatTheirHeaderOnEveryPageAndTheStoredNumbers)
{
    const qint64 id = db.stores().inspections().createInspection();
    QString lang;
    // Six repeats make each description wrap over several lines, and thirty such rows do not fit
    // on one page. The closing "Eind" word marks a row, so rows on page 2 can be counted.
    for (int i = 0; i < 6; ++i)
        lang += QStringLiteral("Een omschrijving die over meerdere regels van de tabel loopt. ");
    std::vector<qint64> ids;
    for (int i = 1; i <= 30; ++i)
        ids.push_back(defect(id, lang + QStringLiteral("Eind%1").arg(i)));
    // Only the first defect gets a stored number. It has to print as 7 while the second still
    // prints as 2, its position.
    db.execute(QStringLiteral("UPDATE defects SET defect_number = 7 WHERE id = ?"), {ids[0]});
    for (const char *soort : {"--constatering", "--herstel"}) {
        SCOPED_TRACE(soort);
        const QString path = make(id, QString::fromLatin1(soort));
        ASSERT_FALSE(path.isEmpty());
        int page2Rows = 0;
        std::vector<int> klasse;
        const auto words = pdfprobe::words(path);
        for (const auto &w : words) {
            // Collects the page of every "Klasse", the head of a table column. The list should
            // read 1, 2, 3 and so on, one entry for each page that the table covers.
            if (w.text == QLatin1String("Klasse"))
                klasse.push_back(w.page);
            // Adds 1 when both conditions hold, as the comparison counts as 0 or 1.
            page2Rows += w.page == 2 && w.text.startsWith(QLatin1String("Eind"));
        }
        EXPECT_GT(page2Rows, 0) << "the table runs onto a second page";
        ASSERT_GE(klasse.size(), 2u);
        const auto lines = pdfprobe::lines(words);
        for (size_t k = 0; k < klasse.size(); ++k) {
            // Entry 0 belongs on page 1, entry 1 on page 2. A page without the header, or with two
            // of them, breaks the sequence.
            EXPECT_EQ(klasse[k], int(k) + 1) << "the header row heads the table on every page it is on";
            // Under the title on the first page, at the top of the others.
            const auto first =
                std::find_if(lines.begin(), lines.end(), [&](const auto &l) { return l.page == klasse[k]; });
            ASSERT_NE(first, lines.end());
            // Page 1 has the report title as its first line, so there the header is the second
            // line.
            const auto kop = k == 0 ? std::next(first) : first;
            EXPECT_TRUE(kop->text.contains(QLatin1String("Klasse"))) << kop->text.toStdString();
        }
        const QString tekst = pdfprobe::text(path, 1);
        // The 7 has to stand at the start of a line and be followed by location and class, so a 7
        // elsewhere in the text does not match.
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("\\n\\s*7\\s+Hal 1 Kast 2\\s+Ge")).match(tekst).hasMatch())
            << tekst.toStdString();
        EXPECT_TRUE(pageWords(path).contains(QLatin1String("7. Ge Hal 1 - Kast 2")));
        EXPECT_TRUE(pageWords(path).contains(QLatin1String("2. Ge Hal 1 - Kast 2")))
            << "the others by position";
    }
}

// Sets three states side by side: a defect without a repair row, one with a row that says not
// repaired, and one that is repaired with a photo. An internal defect is added to see that it
// stays out.
TEST_F(PdfConstateringRapportenTest, RepairReportShowsEachDefectWithItsRepair)
{
    const qint64 id = db.stores().inspections().createInspection();
    QString lang;
    // 120 sentences are more than one page holds, so the second defect has to continue on a
    // further page.
    for (int i = 1; i <= 120; ++i)
        lang += QStringLiteral("Zin %1 van een omschrijving die over een volgende pagina doorloopt. ").arg(i);
    defect(id, QStringLiteral("Zonder herstel"));
    const qint64 nee = defect(id, lang + QStringLiteral("Einde"));
    const qint64 foto = defect(id, QStringLiteral("Met herstelfoto"));
    defect(id, QStringLiteral("Interne opmerking"), QStringLiteral("I"));
    // A repair row with nothing filled in counts as not repaired: it prints "Nee" without a date,
    // where a defect without any row prints dashes.
    Herstel alleenNee(nee);
    db.stores().herstel().insertHerstel(alleenNee);
    HerstelChanges c;
    c.isHersteld = true;
    c.naam = QStringLiteral("Installateur");
    c.datum = QStringLiteral("03-03-2026");
    c.photo2Path = flatPhoto(env.filePath("herstel.jpg"), QSize(800, 600), QColor(60, 180, 170));
    db.stores().herstel().insertHerstel(Herstel(foto).copyWith(c));

    const QString path = make(id, QStringLiteral("--herstel"));
    ASSERT_FALSE(path.isEmpty());
    const int pages = pdfprobe::pageCount(path);
    // One page for the overview, one each for the short defects and at least two for the long one.
    ASSERT_GE(pages, 5) << "overview, three defects, the long one over two pages";
    EXPECT_FALSE(pageWords(path).contains(QLatin1String("Interne"))) << "no internal defects anywhere";

    const QString tabel = pdfprobe::text(path);
    // Both repair columns show a dash, and the line end right after the second one rules out
    // further text.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("1\\s+Hal 1 Kast 2\\s+Ge\\s+Zonder herstel\\s+-\\s+-\\n"))
                    .match(tabel)
                    .hasMatch())
        << tabel.toStdString();
    // The pattern matches the first line of the wrapped description, where the other columns are
    // printed too. The line end directly after "Nee" shows that the date column is empty.
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("2\\s+Hal 1 Kast 2\\s+Ge\\s+Zin 1 van een omschrijving die over een\\s+Nee\\n"))
            .match(tabel)
            .hasMatch())
        << "Nee with an empty date";
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("3\\s+Hal 1 Kast 2\\s+Ge\\s+Met herstelfoto\\s+Ja\\s+03-03-2026"))
            .match(tabel)
            .hasMatch());

    // Every defect starts a page of its own; the long one runs on over further pages.
    const auto startPage = [&](const QString &kop) {
        // Gives the first page that begins with this heading, or 0 when none does; page 1 is the
        // overview, so the check on the first defect asks for more than 1.
        for (int page = 1; page <= pages; ++page)
            if (flat(path, page).startsWith(kop))
                return page;
        return 0;
    };
    const int een = startPage(QStringLiteral("1. Ge Hal 1 - Kast 2 Zonder herstel"));
    const int twee = startPage(QStringLiteral("2. Ge Hal 1 - Kast 2 Zin 1"));
    const int drie = startPage(QStringLiteral("3. Ge Hal 1 - Kast 2 Met herstelfoto"));
    ASSERT_GT(een, 1);
    EXPECT_EQ(twee, een + 1);
    EXPECT_GT(drie, twee + 1) << "the long defect runs over more than one page";
    // The last defect fits on one page, so the page it starts on is also the end of the document.
    EXPECT_EQ(drie, pages);
    EXPECT_TRUE(flat(path, een).contains(QLatin1String("Herstel Geen herstelgegevens ingevoerd.")));
    // The page before the third defect is where the second one ends, with its repair block
    // directly behind the last word of the description.
    const QString tweeEind = flat(path, drie - 1);
    EXPECT_TRUE(tweeEind.contains(QLatin1String("Einde Herstel Hersteld: Nee"))) << tweeEind.toStdString();
    EXPECT_FALSE(tweeEind.contains(QLatin1String("Datum:")));
    EXPECT_TRUE(
        flat(path, drie).contains(QLatin1String("Hersteld: Ja Naam: Installateur Datum: 03-03-2026")));

    // Only photo 2: the row holds it at the left, fitted into the whole width and 180 pt.
    const QString prefix = env.filePath(QStringLiteral("herstel"));
    // At 72 dpi one pixel is one point, so the box measured below can be compared with layout
    // sizes directly. -singlefile leaves the page number out of the file name, which makes it
    // prefix plus ".png".
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                       QStringLiteral("-f"), QString::number(pages), QStringLiteral("-l"),
                       QString::number(pages), QStringLiteral("-singlefile"), path, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    // Grows to enclose every pixel within 12 of the photo's colour per channel; the margin takes
    // up small shifts from JPEG storage and drawing. It stays empty when the photo is not there,
    // and the size checks then fail.
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor p = page.pixelColor(x, y);
            if (std::abs(p.red() - 60) < 12 && std::abs(p.green() - 180) < 12 &&
                std::abs(p.blue() - 170) < 12)
                box |= QRect(x, y, 1, 1);
        }
    // An 800 by 600 photo limited to 180 pt high becomes 180 * 800 / 600 = 240 pt wide, and it
    // starts 40 pt from the left, where photo 1 would have been.
    EXPECT_NEAR(box.left(), 40, 2);
    EXPECT_NEAR(box.width(), 240, 3);
    EXPECT_NEAR(box.height(), 180, 3);
}

// With internal defects alone, the customer and repair reports have nothing to show. The refusal
// has to leave no trace: no file in the exports directory and the status still at draft, so the
// second round starts from the same state as the first.
TEST_F(PdfConstateringRapportenTest, AReportWithoutPagesIsRefused)
{
    const qint64 id = db.stores().inspections().createInspection();
    defect(id, QStringLiteral("Intern"), QStringLiteral("I"));
    for (const char *soort : {"--constatering", "--herstel"}) {
        SCOPED_TRACE(soort);
        QString error;
        EXPECT_TRUE(make(id, QString::fromLatin1(soort), &error).isEmpty());
        EXPECT_EQ(error, QStringLiteral("Er is niets om te rapporteren."));
        EXPECT_EQ(status(id), QStringLiteral("draft"));
        EXPECT_TRUE(QDir(PhotoService::instance().getExportsDir()).entryList(QDir::Files).isEmpty());
    }
}

} // namespace
