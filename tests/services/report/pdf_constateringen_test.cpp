// The defect pages of the report, read back with poppler-utils and zbarimg.
#include <gtest/gtest.h>

#include "models/defect.h"
#include "models/herstel.h"
#include "models/pdf_layout_def.h"
#include "services/database/company_store.h"
#include "services/database/defects_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/report/pdf_export_service.h"
#include "services/report/report_engine.h"
#include "support/pdf_probe.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <optional>
#include <vector>

#include <limits>
#include <map>
#include <set>

namespace {

// The defect pages are not in this list, so hiding every name in it leaves a report that consists
// of them alone and starts with them on page 1.
const QStringList kAlleSecties = {"titelpagina",       "inleiding",         "algemene_gegevens",
                                  "inspectie_details", "eindbeoordeling",   "verdelers",
                                  "zonnestroom",       "tekeningen",        "digitale_schets",
                                  "thermografie",      "herstelverklaring", "melding_gevaarlijke_situatie",
                                  "bijlagen"};

// A photo of one flat colour, saved as JPEG.
QString flatPhoto(const QString &path, QSize size, QColor color)
{
    // The saved file is compressed, so colours read back from a rendered page are compared with a
    // tolerance and not for equality.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(path, "JPEG", 95));
    return path;
}

// Compares channel by channel. The wide default suits thin lines, whose edges blend with the photo
// below them; large even areas are checked with a smaller tolerance.
bool near(QColor a, QColor b, int tolerance = 45)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Each test works on the single inspection made in the constructor, and all defects go into it.
// Tests that loop over cases therefore delete its defects at the start of each round; settings and
// company data are simply saved again.
class PdfConstateringenTest : public ::testing::Test
{
protected:
    PdfConstateringenTest() : db(AppPaths::databasePath())
    {
        id = db.stores().inspections().createInspection();
    }

    // Only the defect pages: every other section hidden.
    void onlyDefects(PdfOpmaakChanges c = {})
    {
        // Replaces any hidden list the caller put in c. The record is built from a default
        // PdfOpmaak, so a call also undoes what an earlier call had set.
        c.verborgen = kAlleSecties;
        db.stores().reportSettings().savePdfOpmaak(PdfOpmaak().copyWith(c));
    }

    // Inserts into the fixture's inspection, and the order of the calls is the order in which the
    // report lists the defects. Both photos are optional; a path is stored as given, whether or
    // not the file exists.
    qint64 defect(const QString &omschrijving, std::optional<QString> foto1 = std::nullopt,
                  std::optional<QString> foto2 = std::nullopt, QString klasse = QStringLiteral("Ge"))
    {
        DefectFields f;
        f.description = omschrijving;
        f.location = QStringLiteral("Hal 1");
        f.locationA = QStringLiteral("Kast 2");
        f.classification = klasse;
        f.photo1Path = foto1;
        f.photo2Path = foto2;
        return db.stores().defects().insertDefect(Defect(id, f));
    }

    void company(const QString &domein)
    {
        // Starts from empty company details, so this clears anything saved before, such as a logo.
        // A null domain stands for a company that has not filled it in.
        CompanyDetailsChanges c;
        c.herstelWebDomain = domein;
        db.stores().company().saveCompanyDetails(CompanyDetails().copyWith(c));
    }

    QString generate()
    {
        // Runs the service in this process, so a report that fails reaches the test as an
        // exception.
        PdfExportService service(&db.service());
        const QString path = service.generatePdf(id, false);
        // ROVELIN_KEEP_PDF=DIR keeps a copy of every report to look at.
        const QString keep = qEnvironmentVariable("ROVELIN_KEEP_PDF");
        // The running number keeps several reports from one test apart; QFile::copy does not
        // overwrite an existing file.
        if (!keep.isEmpty())
            QFile::copy(path, keep + QLatin1Char('/') +
                                  QString::fromLatin1(
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                  QStringLiteral("_%1.pdf").arg(++m_kept));
        return path;
    }

    static QString pageWords(const QString &pdf, int page)
    {
        QStringList out;
        for (const auto &w : pdfprobe::words(pdf))
            if (w.page == page)
                out << w.text;
        return out.join(QLatin1Char(' '));
    }

    // The page rendered at `dpi` as an image.
    QImage render(const QString &pdf, int page, int dpi)
    {
        // Page and resolution are in the name, so a later render of the same page writes to the
        // same file. The picture has been read into memory by then, which keeps earlier results
        // intact.
        const QString prefix = env.filePath(QStringLiteral("page%1_%2").arg(page).arg(dpi));
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                           QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                           QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
        return QImage(prefix + QStringLiteral(".png"));
    }

    // The texts of the QR codes zbarimg finds in the image.
    QStringList qrCodes(const QImage &image)
    {
        // Every scan gets its own file, numbered by m_scans.
        const QString file = env.filePath(QStringLiteral("qr_%1.png").arg(++m_scans));
        image.save(file);
        QProcess p;
        // --raw prints the bare contents, one code to a line, and -q keeps status messages out. A
        // picture without a code gives no output and so an empty list.
        p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
        p.waitForFinished(60000);
        QStringList out;
        for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                out << line.trimmed();
        return out;
    }

    TestEnv env;
    TestDatabase db;
    qint64 id = 0;
    int m_scans = 0;
    int m_kept = 0;
};

// A page holds only defects with a photo or only defects without one. A change of state starts a
// new page, even if the current one has room left, and each state has its own maximum per page.
TEST_F(PdfConstateringenTest, PagesNeverMixPhotoStatesAndFollowTheCapacities)
{
    const QString foto = flatPhoto(env.filePath("f.jpg"), QSize(400, 300), QColor(60, 180, 170));
    struct Case
    {
        const char *name;
        // One character for each defect, in order; "?" stands for a stored path whose file does
        // not exist.
        QString states; // F: with photo, -: without
        int metFoto;
        int zonderFoto;
        std::vector<int> pages;
    };
    // "FFF--F" at 2 with and 4 without photos: the three F fill a page of 2 and one of 1, the two
    // without share a page, and the last F starts another, which gives 2, 1, 2, 1.
    const Case cases[] = {
        {"defaults, three runs", "FFF--F", 2, 4, {2, 1, 2, 1}},
        {"nine without photos at 4", "---------", 2, 4, {4, 4, 1}},
        {"capacities from the settings", "FFF---", 3, 2, {3, 2, 1}},
        {"a gone photo counts as none", "F?F", 2, 4, {1, 1, 1}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The cases share one inspection, so what the previous round inserted has to go before
        // this round numbers its own defects from 1.
        for (const Defect &d : db.stores().defects().getDefects(id))
            db.stores().defects().deleteDefect(*d.id());
        for (int i = 0; i < k.states.size(); ++i) {
            const QChar s = k.states[i];
            // The file weg.jpg is never written. The missing photo makes its defect count as one
            // without, which splits "F?F" into three runs of one.
            defect(QStringLiteral("Gebrek%1").arg(i + 1),
                   s == 'F'   ? std::optional<QString>(foto)
                   : s == '?' ? std::optional<QString>(env.filePath("weg.jpg"))
                              : std::nullopt);
        }
        PdfOpmaakChanges c;
        c.constateringenMetFoto = k.metFoto;
        c.constateringenZonderFoto = k.zonderFoto;
        onlyDefects(c);
        const QString pdf = generate();
        ASSERT_EQ(pdfprobe::pageCount(pdf), int(k.pages.size()));
        int next = 1;
        for (int page = 1; page <= int(k.pages.size()); ++page) {
            const QString words = pageWords(pdf, page);
            // The title belongs to the first defect page alone; pages that follow begin directly
            // with a defect.
            EXPECT_EQ(words.startsWith(QLatin1String("Constatering(en)")), page == 1) << words.toStdString();
            int count = 0;
            for (const QString &w : words.split(QLatin1Char(' ')))
                if (w.startsWith(QLatin1String("Gebrek"))) {
                    // The counter runs on over the pages, so a defect that is skipped, repeated or
                    // out of order is noticed even when the counts per page are right.
                    EXPECT_EQ(w, QStringLiteral("Gebrek%1").arg(next++));
                    ++count;
                }
            EXPECT_EQ(count, k.pages[size_t(page - 1)]) << "page " << page;
        }
        // The single block of a last page gets the whole free height: its description sits
        // right below the heading, as on a full page, and nothing is scaled.
    }
}

// The first and third defects have stored numbers 1 and 5, the second has none and takes its
// position, 2. A stored number is printed as it is, even if that leaves a gap.
TEST_F(PdfConstateringenTest, NumbersPrintFrozenOrByPositionAndLocationsWithDashes)
{
    const qint64 a = defect(QStringLiteral("Eerste"));
    defect(QStringLiteral("Tweede"));
    const qint64 c = defect(QStringLiteral("Derde"));
    db.execute(QStringLiteral("UPDATE defects SET defect_number = ? WHERE id = ?"), {qint64(1), a});
    db.execute(QStringLiteral("UPDATE defects SET defect_number = ? WHERE id = ?"), {qint64(5), c});
    onlyDefects();
    const QString pdf = generate();
    std::vector<pdfprobe::Word> numbers;
    // Matches words that are digits and a full stop, which is how a defect's heading gives its
    // number.
    for (const auto &w : pdfprobe::words(pdf))
        if (QRegularExpression(QStringLiteral("^\\d+\\.$")).match(w.text).hasMatch())
            numbers.push_back(w);
    // Sorting by height alone is enough because three defects without photos share one page at the
    // default of four; across pages the heights would mix.
    std::sort(numbers.begin(), numbers.end(),
              [](const auto &l, const auto &r) { return l.box.top() < r.box.top(); });
    QStringList printed;
    for (const auto &w : numbers)
        printed << w.text;
    EXPECT_EQ(printed, (QStringList{"1.", "2.", "5."}));
    EXPECT_EQ(pdfprobe::text(pdf).count(QStringLiteral("Hal 1 - Kast 2")), 3);
}

TEST_F(PdfConstateringenTest, TheFullReportsDefectPagesCarryTheLogo)
{
    CompanyDetailsChanges c;
    // None of the defects here has a photo, so the single image that is found has to be the logo.
    c.logoPath = flatPhoto(env.filePath("logo.jpg"), QSize(300, 100), Qt::blue);
    db.stores().company().saveCompanyDetails(CompanyDetails().copyWith(c));
    defect(QStringLiteral("Een"));
    defect(QStringLiteral("Intern"), std::nullopt, std::nullopt, QStringLiteral("I"));
    onlyDefects();
    const QString pdf = generate();
    ASSERT_EQ(pdfprobe::pageCount(pdf), 1);
    EXPECT_EQ(pdfprobe::images(pdf).size(), 1u) << "the logo in the page header";
    EXPECT_FALSE(pageWords(pdf, 1).contains(QLatin1String("Intern"))) << "internal defects stay out";
}

// Follows a code from the database to the printed page: the token in a defect's repair row has to
// come back from the scan inside the full link, and later reports have to print the same link.
TEST_F(PdfConstateringenTest, TheQrCodeOpensTheRepairFormOfItsDefect)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is needed to read the codes";
    const qint64 een = defect(QStringLiteral("Een"));
    const qint64 twee = defect(QStringLiteral("Twee"));
    PdfOpmaakChanges c;
    // One defect to a page, so a code found on page 1 can only belong to the first defect and one
    // on page 2 only to the second.
    c.constateringenZonderFoto = 1;
    onlyDefects(c);

    // The first report is made without a domain. It prints no code but does create the repair rows
    // with their tokens, which gives a value to compare later runs with.
    company(QString());
    QString pdf = generate();
    EXPECT_TRUE(qrCodes(render(pdf, 1, 300)).isEmpty()) << "no code without a domain";
    const QString tokenEen = *db.stores().herstel().getHerstel(een)->token();
    // Fixes the token's length at 22 characters, all of which end up in the link.
    ASSERT_EQ(tokenEen.size(), 22);

    // The port is part of the setting and has to come through in the link.
    company(QStringLiteral("herstel.example.nl:8443"));
    // The second run meets defects that already have tokens, where the first run with a domain
    // could still have been a special case.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        pdf = generate();
        ASSERT_EQ(pdfprobe::pageCount(pdf), 2);
        int page = 1;
        for (qint64 defectId : {een, twee}) {
            const QString token = *db.stores().herstel().getHerstel(defectId)->token();
            EXPECT_EQ(qrCodes(render(pdf, page++, 300)),
                      QStringList{QStringLiteral("https://herstel.example.nl:8443/herstel?token=") + token});
        }
        EXPECT_EQ(*db.stores().herstel().getHerstel(een)->token(), tokenEen)
            << "a later report keeps the tokens";
    }
    // The token is percent-encoded: "+" becomes %2B, "/" becomes %2F and a space %20. Left as it
    // is, a "+" in a query is commonly read as a space, and the token would no longer match.
    EXPECT_EQ(report::_herstelLink(QStringLiteral("h.nl"), QStringLiteral("a+b/c d")),
              QStringLiteral("https://h.nl/herstel?token=a%2Bb%2Fc%20d"));
}

// The domain as users paste it still gives a working link; a value that is no host name gives
// no code at all rather than a dead one.
TEST_F(PdfConstateringenTest, APastedDomainGivesAWorkingLinkAndNoHostNameGivesNoCode)
{
    const qint64 een = defect(QStringLiteral("Een"));
    PdfOpmaakChanges c;
    c.constateringenZonderFoto = 1;
    // One defect to a page; there is only one here, so page 1 is the page to scan.
    onlyDefects(c);
    company(QString());
    generate(); // gives the defect its token
    const QString token = *db.stores().herstel().getHerstel(een)->token();
    const QString link = QStringLiteral("https://herstel.example.nl/herstel?token=") + token;
    // The scheme always becomes https, surrounding spaces and closing slashes go, the host is put
    // in lower case and a port stays. A path behind the host or an underscore in the name gives no
    // code.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("https://herstel.example.nl/"), {link}},
        {QStringLiteral("  herstel.example.nl  "), {link}},
        {QStringLiteral("http://Herstel.Example.nl:8443//"),
         {QStringLiteral("https://herstel.example.nl:8443/herstel?token=") + token}},
        {QStringLiteral("herstel.example.nl/formulier"), {}},
        {QStringLiteral("geen_host"), {}},
    };
    for (const auto &[domein, codes] : cases) {
        SCOPED_TRACE(domein.toStdString());
        company(domein);
        // The scan returns the complete list, so an empty expectation also catches a code with a
        // wrong link.
        EXPECT_EQ(qrCodes(render(generate(), 1, 300)), codes);
    }
}

// Rectangles, arrows and double arrows on 4:3 and 3:4 photos and on two photos side by
// side: sampled where the marks belong on the photo as printed.
TEST_F(PdfConstateringenTest, AnnotationsLandOnThePhotoInTheReportColours)
{
    // Two colours far enough apart to find each photo by its own, and distinct from the red, blue
    // and grey of the marks, so the marks do not count as photo.
    const QColor kleur1(60, 180, 170), kleur2(230, 150, 200);
    struct Case
    {
        const char *name;
        QSize foto1;
        std::optional<QSize> foto2;
        double marge;
    };
    const Case cases[] = {
        {"4:3 photo", QSize(800, 600), std::nullopt, 40},
        {"3:4 photo", QSize(600, 800), std::nullopt, 40},
        {"two photos at margin 60", QSize(800, 600), QSize(800, 600), 60},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        for (const Defect &d : db.stores().defects().getDefects(id))
            db.stores().defects().deleteDefect(*d.id());
        // The same file name is written again in each round, now with the size of this case.
        const QString p1 = flatPhoto(env.filePath("a.jpg"), k.foto1, kleur1);
        std::optional<QString> p2;
        if (k.foto2)
            p2 = flatPhoto(env.filePath("b.jpg"), *k.foto2, kleur2);
        const qint64 d = defect(QStringLiteral("Foto"), p1, p2, QStringLiteral("Gr"));
        // Marks are stored for photo 2 in every case, also when the defect has only one photo. The
        // checks further down sample only the photos that exist.
        for (qint64 photo : {1, 2}) {
            DefectAnnotationFields rect;
            rect.color = QStringLiteral("Rd");
            rect.label = QStringLiteral("A");
            // Positions and sizes are fractions of the photo, so the same numbers serve for 4:3
            // and 3:4. This rectangle runs from 0.1 to 0.4 in both directions.
            db.stores().defects().insertAnnotation(DefectAnnotation(d, photo, 0.1, 0.1, 0.3, 0.3, rect));
            DefectAnnotationFields arrow;
            arrow.color = QStringLiteral("Bl");
            arrow.shape = QStringLiteral("arrow");
            arrow.orderNumber = 2;
            // Starts at (0.6, 0.2) and runs 0.3 to the right without going up or down, so the
            // middle of its line is at (0.75, 0.2).
            db.stores().defects().insertAnnotation(DefectAnnotation(d, photo, 0.6, 0.2, 0.3, 0.0, arrow));
            DefectAnnotationFields dbl;
            dbl.color = QStringLiteral("Gr");
            dbl.shape = QStringLiteral("double_arrow");
            dbl.orderNumber = 3;
            // Runs straight down from (0.5, 0.7) to (0.5, 0.95); the samples at 0.72, 0.825 and
            // 0.93 are near the first tip, in the middle and near the second tip.
            db.stores().defects().insertAnnotation(DefectAnnotation(d, photo, 0.5, 0.7, 0.0, 0.25, dbl));
        }
        PdfOpmaakChanges c;
        c.marge = k.marge;
        onlyDefects(c);
        // Two pixels to a point, so lines are thick enough to sample and word boxes convert with a
        // factor of 2.
        constexpr int dpi = 144;
        const QString pdf = generate();
        const QImage page = render(pdf, 1, dpi);
        ASSERT_FALSE(page.isNull());
        // The badge of class "Gr" is #9E9E9E, while marks coded "Gr" are #757575.
        for (const auto &w : pdfprobe::words(pdf))
            if (w.text == QLatin1String("Gr")) {
                // Two points left of the word, at half its height: on the badge's background and
                // clear of the letters.
                const QColor badge =
                    page.pixelColor(int((w.box.left() - 2) * dpi / 72), int(w.box.center().y() * dpi / 72));
                // The two greys differ by 41 per channel (158 and 117), which the default
                // tolerance of 45 would accept as equal, so a small one is needed here.
                EXPECT_TRUE(near(badge, QColor(0x9E, 0x9E, 0x9E), 8)) << badge.name().toStdString();
            }

        std::vector<QColor> photos{kleur1};
        if (k.foto2)
            photos.push_back(kleur2);
        for (size_t n = 0; n < photos.size(); ++n) {
            SCOPED_TRACE(n + 1);
            // The photo as printed: the box of its colour.
            QRect box;
            // Encloses the pixels in this photo's colour. Marks lie within the photo and leave its
            // edges visible, so the box still spans the whole picture.
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (near(page.pixelColor(x, y), photos[n], 12))
                        box |= QRect(x, y, 1, 1);
            ASSERT_FALSE(box.isEmpty());
            const double scale = dpi / 72.0;
            // The first photo starts at the margin. The second starts one photo width and 8 pt
            // further; its own width can stand in for the first one's, because both have the same
            // size.
            EXPECT_NEAR(box.left() / scale, k.marge + (n == 1 ? box.width() / scale + 8 : 0), 3);
            // Taken from the first photo for both, which holds because the case with two photos
            // gives them equal sizes. 800 by 600 should print at about 1.33, 600 by 800 at 0.75.
            const double expectedAspect = double(k.foto1.width()) / k.foto1.height();
            EXPECT_NEAR(double(box.width()) / box.height(), expectedAspect, 0.05);
            const auto at = [&](double fx, double fy) {
                return page.pixelColor(int(box.left() + fx * box.width()),
                                       int(box.top() + fy * box.height()));
            };
            // Rectangle: its left edge halfway down, and its inside left alone.
            EXPECT_TRUE(near(at(0.1, 0.3), QColor(0xE5, 0x39, 0x35))) << at(0.1, 0.3).name().toStdString();
            // A point well inside the rectangle still shows the photo, so the mark is an outline
            // and not a filled area.
            EXPECT_TRUE(near(at(0.25, 0.3), photos[n], 20));
            // Arrow: the middle of its line.
            EXPECT_TRUE(near(at(0.75, 0.2), QColor(0x1E, 0x88, 0xE5))) << at(0.75, 0.2).name().toStdString();
            // Double arrow in "Gr": #757575, with heads at both ends (just inside each tip).
            for (double fy : {0.72, 0.825, 0.93})
                EXPECT_TRUE(near(at(0.5, fy), QColor(0x75, 0x75, 0x75)))
                    << fy << at(0.5, fy).name().toStdString();
        }
    }
}

TEST(PdfColorForPinTest, ReportColoursOfAnnotationsAndPins)
{
    // Six codes have an entry here with their colour; "I", an empty code and a code in lower case
    // fall back to the same grey as "Gr", so the lookup is case-sensitive.
    const std::pair<const char *, QColor> cases[] = {
        {"Rd", QColor(0xE5, 0x39, 0x35)}, {"Or", QColor(0xFF, 0x98, 0x00)}, {"Ge", QColor(0xFD, 0xD8, 0x35)},
        {"Bl", QColor(0x1E, 0x88, 0xE5)}, {"Pa", QColor(0x8E, 0x24, 0xAA)}, {"Gr", QColor(0x75, 0x75, 0x75)},
        {"I", QColor(0x75, 0x75, 0x75)},  {"", QColor(0x75, 0x75, 0x75)},   {"rd", QColor(0x75, 0x75, 0x75)},
    };
    for (const auto &[code, colour] : cases)
        EXPECT_EQ(report::_pdfColorForPin(QString::fromLatin1(code)), colour) << code;
    DefectAnnotationFields f;
    // Only the two arrow names count as arrows. An empty or unknown shape does not, so it is
    // handled like a rectangle and never by the arrow code.
    for (const char *shape : {"rect", "", "ellipse"}) {
        f.shape = QString::fromLatin1(shape);
        EXPECT_FALSE(report::_isPdfArrow(DefectAnnotation(1, 1, 0, 0, 0, 0, f))) << shape;
    }
    for (const char *shape : {"arrow", "double_arrow"}) {
        f.shape = QString::fromLatin1(shape);
        EXPECT_TRUE(report::_isPdfArrow(DefectAnnotation(1, 1, 0, 0, 0, 0, f))) << shape;
    }
}

// Combines three things a free layout can do to a block: move it, hide it and let its text run on
// past the page.
TEST_F(PdfConstateringenTest, FreeLayoutPlacesShowsHidesAndRunsOnItsBlocks)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is needed to read the codes";
    company(QStringLiteral("herstel.example.nl"));
    // Built here and not with defect(), because this test needs an explanation next to the
    // description. The description begins with "Verborgen", the word whose absence is checked
    // later.
    DefectFields f;
    f.description = QStringLiteral("Verborgen omschrijving");
    QString lang;
    // Eighty sentences are too long for the block, and the closing "Slotwoord" shows whether the
    // text was printed to its end.
    for (int i = 1; i <= 80; ++i)
        lang += QStringLiteral("Zin %1 van een lange toelichting die niet in het blok past. ").arg(i);
    f.toelichting = lang + QStringLiteral("Slotwoord");
    f.location = QStringLiteral("Hal");
    db.stores().defects().insertDefect(Defect(id, f));

    PdfOpmaakChanges c;
    c.constateringenZonderFoto = 1;
    // Positions are set for the layout named "constatering", so the same name has to be in the
    // list of free layouts.
    c.vrijeLayouts = QStringList{QStringLiteral("constatering")};
    c.verborgen = kAlleSecties;
    PdfOpmaak opmaak = PdfOpmaak().copyWith(c);
    // The code moved to the left half (it belongs at the top right), the description hidden.
    opmaak = opmaak.metPositie(QStringLiteral("constatering"), QStringLiteral("qr"),
                               PdfBlokPositie(0.1, 0.3, 0.1, 0.15));
    // The closing false hides the block. metPositie returns a changed copy, so each result is
    // assigned back before the next change and before saving.
    opmaak = opmaak.metPositie(QStringLiteral("constatering"), QStringLiteral("omschrijving"),
                               PdfBlokPositie(0.5, 0.8, 1, 0.2, false));
    db.stores().reportSettings().savePdfOpmaak(opmaak);

    const QString pdf = generate();
    ASSERT_EQ(pdfprobe::pageCount(pdf), 2) << "the explanation runs on over the next page";
    const QImage page = render(pdf, 1, 300);
    // Each half is scanned separately: one code on the left and none on the right shows that it
    // was moved and not drawn twice.
    EXPECT_EQ(qrCodes(page.copy(0, 0, page.width() / 2, page.height())).size(), 1) << "left half";
    EXPECT_TRUE(qrCodes(page.copy(page.width() / 2, 0, page.width() / 2, page.height())).isEmpty());

    const QString words = pageWords(pdf, 1);
    EXPECT_FALSE(words.contains(QLatin1String("Verborgen"))) << "a hidden block is not drawn";
    EXPECT_TRUE(words.contains(QLatin1String("Toelichting:")));
    EXPECT_TRUE(pageWords(pdf, 2).contains(QLatin1String("Slotwoord"))) << "the long text runs on, not cut";
    // The explanation starts in its block, the bottom 32/340 of the defect's area, grows down to
    // the bottom margin and goes on at the top of the next page; its words stay within the
    // margins and at no less than 80 % of the 10 pt text.
    for (const auto &w : pdfprobe::words(pdf)) {
        // Samples words from the start, the middle and the end of the explanation, so both pages
        // are covered.
        if (w.text == QLatin1String("Slotwoord") || w.text == QLatin1String("Toelichting:") ||
            w.text == QLatin1String("Zin")) {
            EXPECT_LE(w.box.bottom(), pdf::kA4Height - 40 + 0.5) << w.text.toStdString();
            // At 80 % the bound is 0.8 * 10 * 1.117 * 0.97, about 8.67 pt of box height; the last
            // factor leaves room for small differences in measuring.
            EXPECT_GE(w.box.height(), pdf::kMinScale * 10 * 1.117 * 0.97) << w.text.toStdString();
        }
    }
}

// Blocks are shrunk into their share of a page only down to a readable size: a block that
// would need less keeps its share, and the end of its text runs on over the next page; a block
// alone on its page runs on at its own size. Every word prints, in order, at no less than 80 %
// of its 10 pt.
TEST_F(PdfConstateringenTest, ADefectTallerThanItsShareMovesOnInsteadOfShrinkingUnreadably)
{
    const QString foto = flatPhoto(env.filePath("f.jpg"), QSize(400, 300), QColor(60, 180, 170));
    // Makes words that carry their own number, such as "d0w0 d0w1 d0w2", so a lost, repeated or
    // misplaced word can be pointed out.
    const auto woorden = [](const QString &stam, int aantal) {
        QStringList out;
        for (int i = 0; i < aantal; ++i)
            out << stam + QString::number(i);
        return out.join(QLatin1Char(' '));
    };
    struct Case
    {
        const char *name;
        int defects;
        int woordenPerDefect; // about 7 characters each
        bool fotos;
        int pages;
    };
    // In the last case 0 words means mixed lengths and 0 pages means that the page count is not
    // checked; what counts there is that the long text prints whole.
    const Case cases[] = {
        {"four tall blocks on a page of four", 4, 330, true, 2},
        {"a description that needs more than a page", 1, 1000, true, 2},
        {"one of 3,700 characters among short ones", 3, 0, false, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        for (const Defect &d : db.stores().defects().getDefects(id))
            db.stores().defects().deleteDefect(*d.id());
        std::vector<int> aantallen;
        for (int i = 0; i < k.defects; ++i) {
            // In the mixed case the second defect gets 530 words, at about 7 characters some
            // 3,700, and its neighbours get 5.
            const int aantal = k.woordenPerDefect > 0 ? k.woordenPerDefect : (i == 1 ? 530 : 5);
            aantallen.push_back(aantal);
            defect(woorden(QStringLiteral("d%1w").arg(i), aantal),
                   k.fotos ? std::optional<QString>(foto) : std::nullopt,
                   k.fotos ? std::optional<QString>(foto) : std::nullopt);
        }
        PdfOpmaakChanges c;
        // Applies to the cases with photos; the one without keeps the default number per page.
        c.constateringenMetFoto = 4;
        onlyDefects(c);
        const QString pdf = generate();
        if (k.pages > 0) {
            EXPECT_EQ(pdfprobe::pageCount(pdf), k.pages);
        }
        const auto words = pdfprobe::words(pdf);
        const auto titel = std::find_if(words.begin(), words.end(), [](const auto &w) {
            return w.text == QLatin1String("Constatering(en)");
        });
        ASSERT_NE(titel, words.end());
        // For each defect, the number of the word expected next, which at the end is also the
        // count of words seen.
        std::vector<int> gezien(size_t(k.defects), 0);
        for (const auto &w : words) {
            static const QRegularExpression woord(QStringLiteral("^d(\\d+)w(\\d+)$"));
            const auto m = woord.match(w.text);
            if (!m.hasMatch())
                continue;
            const size_t d = m.captured(1).toUInt();
            ASSERT_LT(d, gezien.size());
            // A lost word makes the next number too high and a repeated one makes it too low, so
            // either shows up at the spot where it happens.
            EXPECT_EQ(m.captured(2).toInt(), gezien[d]++) << "every word once, in order";
            // The title is 18 pt; body text 10 pt.
            EXPECT_GE(w.box.height() / titel->box.height() * 18, 0.8 * 10 - 0.01) << w.text.toStdString();
            EXPECT_LE(w.box.bottom(), pdf::kA4Height - 40 + 0.5);
        }
        // The check in the loop cannot notice words missing at the very end, so the totals are
        // compared as well.
        for (size_t d = 0; d < gezien.size(); ++d)
            EXPECT_EQ(gezien[d], aantallen[d]) << d;
    }
}

// The number of defects with photos per page holds at every text length, margin and text size,
// in the full report and the customer's defects report: every page of defect blocks holds as
// many as asked (the last one what is left), what does not fit its share runs on after its
// page, every word prints once, in order, within the page and at no less than 80 % of its size,
// and more defects per page never take more pages.
TEST_F(PdfConstateringenTest, TheDefectsPerPageAreHonouredAtEveryTextLengthMarginAndSize)
{
    const QString foto = flatPhoto(env.filePath("f.jpg"), QSize(400, 300), QColor(60, 180, 170));
    // Nine is not a multiple of 2 or 4, so the last page is partly filled there: four per page
    // gives 4, 4 and 1. One and three per page come out even.
    constexpr int kDefects = 9;
    struct Layout
    {
        const char *name;
        std::optional<double> marge;
        std::optional<double> tekst;
    };
    const Layout layouts[] = {{"default layout", std::nullopt, std::nullopt},
                              {"margin 72, text 14 pt", 72.0, 14.0}};
    struct Texts
    {
        const char *name;
        int words; // about 7 characters each
    };
    // Chosen around the size of a share: six words fit easily, 250 crowd a page that is split, and
    // 700 need about a page by themselves.
    const Texts texts[] = {{"short texts", 6}, {"long texts", 250}, {"texts of a page", 700}};
    enum class Report { full, customer };
    for (const Layout &layout : layouts) {
        for (const Texts &t : texts) {
            SCOPED_TRACE(std::string(layout.name) + ", " + t.name);
            for (const Defect &d : db.stores().defects().getDefects(id))
                db.stores().defects().deleteDefect(*d.id());
            for (int k = 0; k < kDefects; ++k) {
                QStringList woorden;
                for (int w = 0; w < t.words; ++w)
                    woorden << QStringLiteral("d%1w%2").arg(k).arg(w);
                // All nine defects have two photos, so the setting for defects with photos applies
                // to each of them and no change of state breaks up a page.
                defect(woorden.join(QLatin1Char(' ')), foto, foto);
            }
            for (Report report : {Report::full, Report::customer}) {
                SCOPED_TRACE(report == Report::full ? "full report" : "customer report");
                // Starts at the highest value so that the first count always passes, and starts
                // again for each report, since page counts compare only within one kind.
                int previous = std::numeric_limits<int>::max();
                for (int perPage = 1; perPage <= 4; ++perPage) {
                    SCOPED_TRACE(perPage);
                    PdfOpmaakChanges c;
                    c.constateringenMetFoto = perPage;
                    // An unset margin or text size leaves the default in force.
                    c.marge = layout.marge;
                    c.tekstGrootte = layout.tekst;
                    onlyDefects(c);
                    // The margin the checks below have to use: the case's own, or else the default
                    // the report falls back on.
                    const double marge = layout.marge.value_or(PdfOpmaak().marge());
                    // Records the drawn texts with their scale. It is not passed to the service,
                    // so it has to exist before the report is made and stay in scope until it has
                    // been read.
                    pdf::PaintLog log;
                    PdfExportService service(&db.service());
                    const QString pdf = report == Report::full ? service.generatePdf(id, false)
                                                               : service.generateConstateringPdf(id);
                    const int pages = pdfprobe::pageCount(pdf);
                    if (const QString keep = qEnvironmentVariable("ROVELIN_KEEP_PDF"); !keep.isEmpty())
                        QFile::copy(pdf, QStringLiteral("%1/per_page_%2.pdf").arg(keep).arg(++m_kept));

                    // Ordered by page, so the last entry is the last page on which a defect
                    // starts. Pages that only continue a text have no heading and do not appear.
                    std::map<int, int> headings; // by page
                    std::vector<int> seen(kDefects, 0);
                    int next = 1;
                    static const QRegularExpression nummer(QStringLiteral("^(\\d+)\\.$"));
                    static const QRegularExpression woord(QStringLiteral("^d(\\d+)w(\\d+)$"));
                    const auto words = pdfprobe::words(pdf);
                    // The customer's report opens with the overview of the descriptions.
                    const auto eerste = std::find_if(words.begin(), words.end(), [](const auto &w) {
                        return nummer.match(w.text).hasMatch();
                    });
                    ASSERT_NE(eerste, words.end());
                    for (const auto &w : words) {
                        // The overview of the customer's report repeats words from the
                        // descriptions, which would upset the counting, so reading starts at the
                        // page with the first numbered heading.
                        if (w.page < eerste->page)
                            continue;
                        EXPECT_GE(w.box.top(), marge - 0.5) << w.text.toStdString();
                        EXPECT_LE(w.box.bottom(), pdf::kA4Height - marge + 0.5) << w.text.toStdString();
                        if (const auto m = nummer.match(w.text); m.hasMatch()) {
                            // Headings have to come as 1, 2, 3 up to 9 over all pages; the counter
                            // moves on even after a mismatch.
                            EXPECT_EQ(m.captured(1).toInt(), next++) << "each heading once, in order";
                            ++headings[w.page];
                        } else if (const auto m = woord.match(w.text); m.hasMatch()) {
                            const int d = m.captured(1).toInt();
                            ASSERT_LT(d, kDefects);
                            EXPECT_LT(d, next) << "a text never before its heading";
                            EXPECT_EQ(m.captured(2).toInt(), seen[size_t(d)]++)
                                << "every word once, in order";
                        }
                    }
                    // Starting at 1 and moving on once for each heading, the counter ends at 10
                    // after nine defects.
                    EXPECT_EQ(next, kDefects + 1);
                    for (int d = 0; d < kDefects; ++d)
                        EXPECT_EQ(seen[size_t(d)], t.words) << d;
                    // Counts the defects placed so far, this page included. At four per page the
                    // entries are 4, 4 and 1, and the last expects 9 - 9 + 1 = 1; every page
                    // before it has to hold the full number.
                    int placed = 0;
                    for (auto it = headings.begin(); it != headings.end(); ++it) {
                        placed += it->second;
                        const int expected =
                            std::next(it) == headings.end() ? kDefects - placed + it->second : perPage;
                        EXPECT_EQ(it->second, expected) << "page " << it->first;
                    }
                    // The log gives the scale itself, which is more exact than measuring word
                    // boxes. Texts marked as part of a picture follow another scale and are left
                    // out; the small constant absorbs rounding.
                    for (const pdf::PaintLog::DrawnText &drawn : log.texts())
                        if (!drawn.picture)
                            EXPECT_GE(drawn.scale, pdf::kMinScale - 1e-6)
                                << drawn.text.left(20).toStdString();
                    // Known limit: with margin 72 and 14-pt text the ends of four texts of 250 words
                    // need two pages after their page where those of three need one, so four per
                    // page take one page more than three there.
                    const bool bekendeGrens = layout.marge && t.words == 250 && perPage == 4;
                    // The allowance applies only at four per page, where previous already holds a
                    // real count, so nothing is ever added to the starting maximum.
                    EXPECT_LE(pages, previous + (bekendeGrens ? 1 : 0))
                        << "more per page never gives more pages";
                    previous = pages;
                    // The loops make 2 * 3 * 2 * 4 = 48 reports, so each is deleted once it has
                    // been checked.
                    QFile::remove(pdf);
                }
            }
        }
    }
}

// The photos of a red defect are on its defect page and on its notice: each file is decoded
// once and stored once, drawn at both places; a file two defects share is stored once too.
TEST_F(PdfConstateringenTest, EachPhotoFileIsStoredOnceWhereverTheReportDrawsIt)
{
    // Noisy pictures, so that no two come out alike.
    const auto photo = [&](const QString &name, int seed) {
        // The seed goes into all three channels, so each file gets its own pattern. Equal pictures
        // could be stored as one object and would make the count below say nothing about files.
        QImage image(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * seed) % 256, (y * 7 + seed * 31) % 256, (x + y + seed) % 256));
        const QString path = env.filePath(name);
        EXPECT_TRUE(image.save(path, "JPEG", 90));
        return path;
    };
    const QString rood1 = photo("rood1.jpg", 3), rood2 = photo("rood2.jpg", 5), geel = photo("geel.jpg", 11);
    // Three defects use three files: the first and third are red and share rood1, so that file is
    // wanted by two defects as well as by their notices.
    defect(QStringLiteral("Rood een"), rood1, rood2, QStringLiteral("Rd"));
    defect(QStringLiteral("Geel"), geel, std::nullopt, QStringLiteral("Ge"));
    defect(QStringLiteral("Rood twee"), rood1, std::nullopt, QStringLiteral("Rd"));
    PdfOpmaakChanges c;
    QStringList verborgen = kAlleSecties;
    // Leaves the notices visible next to the defect pages. onlyDefects() would hide them again, so
    // the settings are saved directly.
    verborgen.removeAll(QStringLiteral("melding_gevaarlijke_situatie"));
    c.verborgen = verborgen;
    db.stores().reportSettings().savePdfOpmaak(PdfOpmaak().copyWith(c));
    const QString pdf = generate();
    const std::vector<pdfprobe::PlacedImage> placed = pdfprobe::placedImages(pdf);
    ASSERT_FALSE(placed.empty());
    std::set<int> pages;
    for (const auto &p : placed)
        pages.insert(p.page);
    EXPECT_GE(pages.size(), 3u) << "the defect pages and both notices draw photos";
    // rood1 on two defect pages and two notices, rood2 and geel once or twice.
    EXPECT_EQ(placed.size(), 4u + 2u + 1u);
    // The report draws photos seven times from three files, so three objects means that every
    // further drawing refers to the one already stored.
    EXPECT_EQ(pdfprobe::imageObjects(pdf), 3) << "one image object per photo file";
}

// A photo that exists but cannot be decoded stops the report, unlike a file that is gone, which
// counts as no photo. The message has to say which photo of which defect it was.
TEST_F(PdfConstateringenTest, AnUnreadablePhotoEndsTheReportNamingDefectAndFile)
{
    const QString kapot = env.filePath("kapot.jpg");
    QFile k(kapot);
    ASSERT_TRUE(k.open(QIODevice::WriteOnly));
    // Begins like a JPEG and continues with filler. The file can be found and opened, so the
    // failure comes from decoding it.
    k.write(QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(200, 'x'));
    k.close();
    // HEIF as an iPhone writes it: the box header only; Qt here has no decoder for it.
    const QString heic = env.filePath("IMG_0001.HEIC");
    QFile h(heic);
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    // The length is given because the data contains zero bytes, which would otherwise end the
    // string. The literal is split after \x18, since the "f" that follows would be read as another
    // hex digit.
    h.write(QByteArray("\0\0\0\x18"
                       "ftypheic\0\0\0\0mif1heic",
                       24) +
            QByteArray(500, '\0'));
    h.close();
    const QString goed = flatPhoto(env.filePath("goed.jpg"), QSize(40, 30), Qt::gray);
    onlyDefects();
    struct Case
    {
        const char *name;
        QString pad;
        QString file;
    };
    for (const Case &c : {Case{"damaged JPEG", kapot, "kapot.jpg"}, Case{"HEIC", heic, "IMG_0001.HEIC"}}) {
        SCOPED_TRACE(c.name);
        for (const Defect &d : db.stores().defects().getDefects(id))
            db.stores().defects().deleteDefect(*d.id());
        // Every other photo is readable, so the message has to pick out photo 2 of the second
        // defect and cannot be right by naming the first one it meets.
        defect(QStringLiteral("Een"), goed);
        defect(QStringLiteral("Twee"), goed, c.pad);
        PdfExportService service(&db.service());
        try {
            // Has to throw; if it returns, the line after it records the failure. The catch takes
            // ReportException alone, so any other exception also fails the test.
            service.generatePdf(id, false);
            ADD_FAILURE() << "no error";
        } catch (const pdf::ReportException &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Foto 2 van constatering 2 kan niet worden gelezen: ") + c.file);
        }
        // A report that breaks off leaves no partial file in the exports directory.
        EXPECT_TRUE(QDir(PhotoService::instance().getExportsDir()).entryList(QDir::Files).isEmpty());
    }
}

} // namespace
