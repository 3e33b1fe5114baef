/*
 * Exercises the page layout from end to end: blocks go into a pdf::Document, write() paints the
 * file, and pdfprobe reads back its words, lines, fonts, images and page sizes. The checks cover
 * page breaks, repeated table headers, margins, fonts, photos, and what happens to blocks taller
 * than a page. Where scale or drawing position matters and cannot be read from the file, a
 * pdf::PaintLog records the painted texts; it has to exist before write() runs. Many expected
 * values rest on an A4 page with 40 pt margins, which leaves about 762 pt of height for content.
 */
#include <gtest/gtest.h>

#include "services/report/pdf_fonts.h"
#include "services/report/pdf_layout.h"
#include "services/report/report_engine.h"
#include "support/pdf_probe.h"
#include "support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// ROVELIN_KEEP_PDF=DIR keeps a copy of every PDF a test writes, to look at.
void keep(const QString &path)
{
    const QString dir = qEnvironmentVariable("ROVELIN_KEEP_PDF");
    // An unset variable reads as an empty string, so a normal run keeps nothing.
    if (dir.isEmpty())
        return;
    const QString name =
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
        QLatin1Char('_') + QFileInfo(path).fileName();
    // Without this a second run would leave the old copy in place, since QFile::copy() does not
    // overwrite.
    QFile::remove(dir + QLatin1Char('/') + name);
    QFile::copy(path, dir + QLatin1Char('/') + name);
}

class PdfLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(PdfFonts::laad()); }

    // Writes the document, keeps a copy if asked for, and returns the location for pdfprobe. A
    // test that writes several documents passes a name for each, so that a later one does not
    // replace an earlier one.
    QString write(pdf::Document &doc, const QString &name = QStringLiteral("out.pdf"))
    {
        const QString path = env.filePath(name);
        doc.write(path);
        keep(path);
        return path;
    }

    // A report context without page numbers and with 40 pt margins unless the test asks otherwise;
    // the rest of the layout keeps its defaults.
    ReportContext service(bool paginanummers = false, double marge = 40)
    {
        PdfOpmaakChanges c;
        c.paginanummers = paginanummers;
        c.marge = marge;
        return ReportContext{nullptr, PdfTeksten(), PdfOpmaak().copyWith(c), nullptr};
    }

    // Gives n table rows whose first cell is one word with a zero-padded number, Rij001, Rij002
    // and so on. That lets a test find each row in the extracted words and check the order.
    std::vector<QStringList> rows(int n)
    {
        std::vector<QStringList> out;
        for (int i = 1; i <= n; ++i)
            out.push_back({QStringLiteral("Rij%1").arg(i, 3, 10, QLatin1Char('0')),
                           QStringLiteral("waarde %1").arg(i), QStringLiteral("opmerking")});
        return out;
    }

    TestEnv env;
};

// Extracted page sizes can differ from whole points by a fraction, so they are rounded before a
// comparison with whole numbers such as 842 by 595.
QSizeF rounded(const QSizeF &s)
{
    return QSizeF(std::round(s.width()), std::round(s.height()));
}

TEST_F(PdfLayoutTest, LongTableSpansPagesWithRowsInOrderAndHeaderOnEveryPage)
{
    ReportContext s = service(true);
    pdf::Document doc;
    doc.addFlow(
        report::_paginaFrame(s, std::nullopt),
        {report::_sectionTitle(s, QStringLiteral("Metingen")),
         report::_dataTable(s, {2, 2, 3},
                            {QStringLiteral("Kolomkop"), QStringLiteral("Waarde"), QStringLiteral("Noot")},
                            rows(150))});
    const QString path = write(doc);

    const int pages = pdfprobe::pageCount(path);
    EXPECT_GE(pages, 3);
    // The count the document reports has to agree with the pages that are really in the file.
    EXPECT_EQ(pages, doc.pageCount());
    for (const QSizeF &size : pdfprobe::pageSizes(path)) {
        EXPECT_NEAR(size.width(), 595, 1);
        EXPECT_NEAR(size.height(), 842, 1);
    }
    const auto words = pdfprobe::words(path);
    int headers = 0;
    // The number of the next row that should turn up. It moves on at each row word, so a missing,
    // repeated or swapped row breaks the comparison, and after 150 rows it stands at 151.
    int expected = 1;
    for (const auto &w : words) {
        if (w.text == QLatin1String("Kolomkop"))
            ++headers;
        if (w.text.startsWith(QLatin1String("Rij"))) {
            EXPECT_EQ(w.text, QStringLiteral("Rij%1").arg(expected, 3, 10, QLatin1Char('0')));
            ++expected;
        }
    }
    EXPECT_EQ(expected, 151) << "every row printed once, in order";
    EXPECT_EQ(headers, pages) << "the header row heads the table on every page";
    const auto lines = pdfprobe::lines(words);
    // Page 1 opens with the section title, so the check for a header row at the top starts at page
    // 2.
    for (int page = 2; page <= pages; ++page) {
        const auto first =
            std::find_if(lines.begin(), lines.end(), [&](const auto &l) { return l.page == page; });
        // Guards the dereference below against a page without lines.
        ASSERT_NE(first, lines.end());
        EXPECT_TRUE(first->text.startsWith(QLatin1String("Kolomkop")))
            << page << ": " << first->text.toStdString();
    }
}

TEST_F(PdfLayoutTest, FooterShowsPageOfTotalOnlyWhenPageNumbersAreOn)
{
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        ReportContext s = service(on);
        pdf::Document doc;
        doc.addFlow(report::_paginaFrame(s, std::nullopt),
                    {report::_dataTable(s, {1, 1, 1}, {"A", "B", "C"}, rows(120))});
        const QString path = write(doc, on ? "on.pdf" : "off.pdf");
        const int n = pdfprobe::pageCount(path);
        ASSERT_GE(n, 2);
        const QString page2 = pdfprobe::text(path, 2);
        // With numbers on, page 2 has to show its own number and the total. With numbers off, the
        // word is looked for in the whole document, so a footer on any page would fail the test.
        if (on) {
            EXPECT_TRUE(page2.contains(QStringLiteral("Pagina 2 van %1").arg(n))) << page2.toStdString();
        } else {
            EXPECT_FALSE(pdfprobe::text(path).contains(QLatin1String("Pagina")));
        }
    }
}

TEST_F(PdfLayoutTest, WordsStayInsideTheMarginsAndLandscapePagesTurn)
{
    for (double marge : {40.0, 72.0}) {
        SCOPED_TRACE(marge);
        // Page numbers are on, so the words of the footer have to stay inside the margins as well.
        ReportContext s = service(true, marge);
        pdf::Document doc;
        QString lang;
        for (int i = 0; i < 400; ++i)
            lang += QStringLiteral("woord%1 ").arg(i);
        // A copy of the portrait frame with only the orientation changed, so the second flow turns
        // the page and keeps the same margins.
        pdf::PageSetup landscape = report::_paginaFrame(s, std::nullopt);
        landscape.orientation = QPageLayout::Landscape;
        doc.addFlow(
            report::_paginaFrame(s, std::nullopt),
            {report::_sectionTitle(s, "Titel"), report::_textBlock(s, lang),
             report::_dataTable(s, {1, 3}, {"Kop", "Tekst"}, rows(60)),
             report::_labelValue(s, "Een heel lang label dat in zijn kolom moet afbreken", lang.left(300))});
        doc.addFlow(landscape, {report::_textBlock(s, lang)});
        const QString path = write(doc, QStringLiteral("m%1.pdf").arg(marge));
        const auto sizes = pdfprobe::pageSizes(path);
        ASSERT_GE(sizes.size(), 3u);
        // The landscape flow was added last, so the last page is the one that has to be turned.
        EXPECT_EQ(rounded(sizes.back()), QSizeF(842, 595));
        const auto words = pdfprobe::words(path);
        ASSERT_FALSE(words.empty());
        for (const auto &w : words) {
            // Page numbers count from 1 and the vector from 0.
            const QSizeF page = sizes[size_t(w.page - 1)];
            // The area inside the margins, widened by half a point on each side for rounding. On a
            // portrait page with a 40 pt margin it runs from 39.5 to about 555.8 across.
            const QRectF inside(marge - 0.5, marge - 0.5, page.width() - 2 * marge + 1,
                                page.height() - 2 * marge + 1);
            EXPECT_TRUE(inside.contains(w.box))
                << w.text.toStdString() << " on page " << w.page << " at " << w.box.x() << "," << w.box.y()
                << " " << w.box.right() << "," << w.box.bottom();
        }
    }
}

TEST_F(PdfLayoutTest, SymbolsExtractAsThemselvesFromEmbeddedAppFontsOnly)
{
    ReportContext s = service();
    pdf::Document doc;
    doc.addFlow(
        report::_paginaFrame(s, std::nullopt),
        {report::_dataTable(s, {1, 1}, {QStringLiteral("Ω ² ≥ é ∅")}, {{QStringLiteral("Ω ² ≥ é ∅"), "x"}}),
         report::_textBlock(s, QStringLiteral("R ≥ 1 MΩ, 2,5 mm², café, ∅ 20")),
         report::_sectionTitle(s, QStringLiteral("Vet ∅ Ω"))});
    const QString path = write(doc);
    QStringList wordTexts;
    for (const auto &w : pdfprobe::words(path))
        wordTexts << w.text;
    // Joining with single blanks removes the difference between a gap and a line break, so a
    // phrase is found even if it wraps.
    const QString all = wordTexts.join(QLatin1Char(' '));
    // The symbols come from more than one font, yet they have to come back complete and in order,
    // once from the header and once from the cell.
    EXPECT_EQ(all.count(QStringLiteral("Ω ² ≥ é ∅")), 2) << "bold header and body cell";
    for (const QString &expected :
         {QStringLiteral("Ω ² ≥ é ∅"), QStringLiteral("R ≥ 1 MΩ, 2,5 mm², café, ∅ 20"),
          QStringLiteral("Vet ∅ Ω")})
        EXPECT_TRUE(all.contains(expected)) << expected.toStdString() << " in\n" << all.toStdString();

    const auto fonts = pdfprobe::fonts(path);
    ASSERT_FALSE(fonts.empty());
    QStringList names;
    for (const auto &f : fonts) {
        EXPECT_TRUE(f.embedded) << f.name.toStdString();
        names << f.name;
        // The name is searched and not compared, because an embedded subset can carry a prefix
        // before the font's name. "NotoSans" matches the mono family too.
        const bool ours =
            f.name.contains(QLatin1String("LiberationSans")) || f.name.contains(QLatin1String("NotoSans"));
        EXPECT_TRUE(ours) << f.name.toStdString();
    }
    EXPECT_TRUE(names.join(' ').contains(QLatin1String("LiberationSans-Bold")));
    // Of the registered fonts only the mono one has "∅", so its bold version in the file shows
    // that bold text falls back to a bold font.
    EXPECT_TRUE(names.join(' ').contains(QLatin1String("NotoSansMono-Bold")))
        << names.join(' ').toStdString();
}

// A block of a given height that prints its name at its top.
pdf::BlockPtr tallBlock(const QString &name, double height)
{
    // The last value of the look sets the box's height. The name inside is a single short line, so
    // the height asked for decides how much room the block takes.
    return std::make_shared<pdf::Box>(pdf::text(name, pdf::Style{}),
                                      pdf::Box::Look{Qt::transparent, Qt::black, 1, 0, 1, {}, height});
}

TEST_F(PdfLayoutTest, BlocksThatDoNotFitMoveOnAndOversizedBlocksAreScaledToAPage)
{
    pdf::PageSetup frame;
    frame.margins = QMarginsF(40, 40, 40, 40);
    const double content = pdf::kA4Height - 80;
    pdf::Document doc;
    // The spacer leaves 100 pt, so "Eerste" moves to page 2 and the break sends "Reus" to page 3.
    // "Daarna" opens page 4 and leaves about 712 pt, enough for the 50 pt asked for, so "Past"
    // stays there. A full page of room is no longer free, which sends "Nieuw" to page 5. The break
    // at the end adds no empty page.
    doc.addFlow(frame, {pdf::spacer(content - 100), tallBlock("Eerste", 160), pdf::pageBreak(),
                        tallBlock("Reus", 5 * content), tallBlock("Daarna", 50), pdf::pageBreakIfLess(50),
                        tallBlock("Past", 50), pdf::pageBreakIfLess(content), tallBlock("Nieuw", 10),
                        pdf::pageBreak()});
    const QString path = write(doc);
    EXPECT_EQ(pdfprobe::pageCount(path), 5);
    std::map<QString, int> pageOf;
    for (const auto &w : pdfprobe::words(path)) {
        pageOf[w.text] = w.page;
        EXPECT_LE(w.box.bottom(), pdf::kA4Height - 40 + 0.5) << w.text.toStdString();
    }
    EXPECT_EQ(pageOf["Eerste"], 2) << "160 pt with 100 pt left starts on the next page";
    EXPECT_EQ(pageOf["Reus"], 3) << "a block taller than a page gets its own page, scaled";
    EXPECT_EQ(pageOf["Daarna"], 4);
    EXPECT_EQ(pageOf["Past"], 4) << "enough room: no break";
    EXPECT_EQ(pageOf["Nieuw"], 5);
}

TEST_F(PdfLayoutTest, AnEmptyDocumentIsRefusedAndWritesNoFile)
{
    pdf::Document doc;
    doc.addFlow(pdf::PageSetup{}, {});
    // Page breaks alone count as no content, just like a flow without blocks.
    doc.addFlow(pdf::PageSetup{}, {pdf::pageBreak(), pdf::pageBreak()});
    const QString path = env.filePath("leeg.pdf");
    try {
        doc.write(path);
        // Reached only if write() returns normally. An exception of another type is not caught
        // here and fails the test as well.
        FAIL() << "an empty document was written";
    } catch (const pdf::ReportException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Er is niets om te rapporteren."));
    }
    // The refusal has to come before the file is created, or an empty file would stay behind.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PdfLayoutTest, PhotosPrintUprightAndDownscaled)
{
    // A 1200×400 landscape picture stored with EXIF orientation 6 (turn 90° clockwise):
    // upright it is 400×1200.
    QImage stored(1200, 400, QImage::Format_RGB32);
    stored.fill(Qt::white);
    // The painter is a temporary, so it is destroyed and has finished painting at the end of this
    // statement, before the image is saved.
    QPainter(&stored).fillRect(0, 0, 100, 400, Qt::red);
    const QString plain = env.filePath("plain.jpg");
    ASSERT_TRUE(stored.save(plain, "JPEG", 90));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray jpeg = f.readAll();
    f.close();
    // APP1 Exif segment with one IFD entry: Orientation (0x0112) = 6.
    const QByteArray tiff = QByteArray::fromHex("4d4d002a00000008000101120003000000010006000000000000");
    // The length is given explicitly because the identifier ends in two zero bytes, at which a
    // plain string constructor would stop.
    QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment = QByteArray::fromHex("ffe1");
    // A JPEG segment's length is stored high byte first and includes its own two bytes: 6 + 26 =
    // 32 bytes of data give 34.
    segment.append(char((app1.size() + 2) >> 8)).append(char((app1.size() + 2) & 0xff)).append(app1);
    // The first two bytes of a JPEG are its start marker, and the Exif segment goes directly after
    // them.
    jpeg.insert(2, segment);
    const QString rotated = env.filePath("rotated.jpg");
    QFile out(rotated);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(jpeg);
    out.close();

    // The limit applies to the upright picture: 400×1200 fitted in 100×100 comes out at about
    // 33×100.
    const QImage upright = pdf::loadPhoto(rotated, QSize(100, 100));
    ASSERT_FALSE(upright.isNull());
    EXPECT_LE(upright.width(), 100);
    EXPECT_LE(upright.height(), 100);
    EXPECT_LT(upright.width(), upright.height()) << "drawn upright";
    // Turning clockwise brings the left edge to the top. The red band was 100 of 1200 pixels, so
    // it covers about 8 of the 100 rows and row 2 lies well inside it.
    EXPECT_GT(qRed(upright.pixel(upright.width() / 2, 2)), 200) << "the red band is at the top once turned";

    auto photo = pdf::Image::fromFile(rotated, pdf::Fit::contain, pdf::ImageSize{150, std::nullopt, 0});
    // The source size is reported after the turn, so the layout works with 400×1200 and not with
    // the stored 1200×400.
    EXPECT_EQ(photo->sourceSize(), QSize(400, 1200));
    pdf::Document doc;
    doc.addFlow(pdf::PageSetup{}, {photo});
    const QString path = write(doc);
    const auto images = pdfprobe::images(path);
    ASSERT_EQ(images.size(), 1u);
    // A height of 150 pt gives a width of 150 / 3 = 50 pt; two pixels per point make 100×300.
    EXPECT_EQ(images[0], QSize(100, 300)) << "printed 50×150 pt, embedded at twice that";
}

TEST_F(PdfLayoutTest, AScanAboveTheDecodeLimitStillPrints)
{
    // 9000×5000 pixels decode to 180 MB at 32 bits, above the reader's 128 MB limit.
    const QString path = env.filePath("scan.jpg");
    {
        // One byte per pixel keeps this picture at 45 MB in memory, and the block around it frees
        // it before the file is read again.
        QImage scan(9000, 5000, QImage::Format_Grayscale8);
        scan.fill(200);
        ASSERT_TRUE(scan.save(path, "JPEG", 80));
    }
    QImageReader plain(path);
    // Checks the premise first: a plain read has to fail, otherwise the rest would not show that
    // large scans need special handling.
    EXPECT_TRUE(plain.read().isNull()) << "the whole scan is refused by the reader";

    pdf::Document doc;
    doc.addFlow(pdf::PageSetup{}, {pdf::Image::fromFile(path, pdf::Fit::contain)});
    const QString pdfPath = write(doc);
    const auto images = pdfprobe::images(pdfPath);
    ASSERT_EQ(images.size(), 1u);
    // At two pixels per point, 516 pt is the width of an A4 page less two 40 pt margins, 515.28,
    // rounded up.
    EXPECT_LE(images[0].width(), 2 * 516);
}

TEST_F(PdfLayoutTest, QrCodesAreVectorModulesAndImagesFitCoverOrStretch)
{
    pdf::Qr qr(QStringLiteral("https://voorbeeld.nl/herstel?token=abc"), 60);
    // The smallest QR symbol is 21 modules wide.
    EXPECT_GE(qr.modules(), 21);
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    std::vector<pdf::Stack::Layer> layers;
    // The three layers place the same 200×100 picture in 100×100 squares with 10 pt between them,
    // once for each way of fitting.
    layers.push_back({QRectF(0, 0, 100, 100), pdf::Image::fromImage(picture, pdf::Fit::contain)});
    layers.push_back({QRectF(110, 0, 100, 100), pdf::Image::fromImage(picture, pdf::Fit::cover)});
    layers.push_back({QRectF(220, 0, 100, 100), pdf::Image::fromImage(picture, pdf::Fit::fill)});
    auto stack = std::make_shared<pdf::Stack>(std::move(layers), 100);
    pdf::Document doc;
    doc.addPage(pdf::PageSetup{}, pdf::column({std::make_shared<pdf::Qr>(qr), pdf::spacer(10), stack}));
    const QString path = write(doc);
    // Exactly the three layers count as images; a QR code drawn as a bitmap would make it four.
    EXPECT_EQ(pdfprobe::images(path).size(), 3u) << "the QR code adds no image";
    EXPECT_EQ(pdfprobe::pageCount(path), 1);
}

} // namespace

// The size in points that a word's box height stands for, against a word of known size in the
// same file.
double impliedSize(const pdfprobe::Word &word, const pdfprobe::Word &reference, double referenceSize)
{
    // Box height is in proportion to font size, so half the height of an 18 pt title stands for 9
    // pt. Both words have to come from fonts with the same metrics.
    return word.box.height() / reference.box.height() * referenceSize;
}

// Gives stem0, stem1 and so on, separated by blanks. The words are all different, so a test can
// tell on which page each one lands and whether one is lost or repeated.
QString numberedWords(const QString &stem, int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << stem + QString::number(i);
    return words.join(QLatin1Char(' '));
}

TEST_F(PdfLayoutTest, AHeadingIsNeverTheLastLineOfAPage)
{
    ReportContext s = service();
    const double content = pdf::kA4Height - 80;
    // Long enough to run on past the page, so "regel0" marks where the text after the heading
    // begins.
    const QString tekst = numberedWords(QStringLiteral("regel"), 400);
    struct Case
    {
        const char *name;
        std::vector<pdf::BlockPtr> blocks;
    };
    std::vector<Case> cases;
    // A title with its gap fits in the last 40 pt, the first line of the text after it does not.
    cases.push_back({"flow",
                     {tallBlock("Vulling", content - 40), report::_sectionTitle(s, QStringLiteral("Kopje")),
                      pdf::spacer(10), report::_textBlock(s, tekst)}});
    // The same inside one block that splits between its children.
    cases.push_back(
        {"column",
         {pdf::column({pdf::spacer(content - 30), report::_subTitle(s, QStringLiteral("Kopje")),
                       report::_labelValue(s, QStringLiteral("Voorbeeld"), QStringLiteral("waarde")),
                       report::_textBlock(s, tekst)})}});
    // A table under a title: only its header row would fit.
    cases.push_back({"table",
                     {tallBlock("Vulling", content - 60), report::_sectionTitle(s, QStringLiteral("Kopje")),
                      pdf::spacer(10),
                      report::_dataTable(s, {1, 1}, {QStringLiteral("Kop"), QStringLiteral("Waarde")},
                                         {{QStringLiteral("regel0"), QStringLiteral("a\nb\nc")}})}});
    // In each case page 1 has just enough room left for the heading but not for the start of what
    // follows, so both are expected on page 2.
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        pdf::PageSetup frame;
        frame.margins = QMarginsF(40, 40, 40, 40);
        pdf::Document doc;
        doc.addFlow(frame, c.blocks);
        const QString path = write(doc, QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        std::map<QString, int> pageOf;
        // Keeps the first page a word appears on; without the check a later occurrence would
        // overwrite it.
        for (const auto &w : pdfprobe::words(path))
            if (!pageOf.count(w.text))
                pageOf[w.text] = w.page;
        EXPECT_EQ(pageOf[QStringLiteral("Kopje")], 2) << "the heading moves on with what follows it";
        EXPECT_EQ(pageOf[QStringLiteral("regel0")], 2);
        const auto lines = pdfprobe::lines(pdfprobe::words(path));
        for (size_t i = 0; i < lines.size(); ++i) {
            // A line is the last of its page when no line follows or the next one is on another
            // page. The first test short-circuits, so lines[i + 1] is not read past the end.
            const bool lastOfPage = i + 1 == lines.size() || lines[i + 1].page != lines[i].page;
            if (lastOfPage) {
                EXPECT_NE(lines[i].text, QStringLiteral("Kopje")) << "page " << lines[i].page;
            }
        }
    }
}

TEST_F(PdfLayoutTest, RowsTallerThanAPageRunOnInsteadOfShrinking)
{
    ReportContext s = service();
    // Far more than one page holds at body size, so a block that could only shrink would have to
    // go well below the smallest scale.
    const QString lang = numberedWords(QStringLiteral("woord"), 1300); // about 7,400 characters
    struct Case
    {
        const char *name;
        pdf::BlockPtr block;
        // Set when the block repeats a header row, which is then looked for on the later pages.
        bool table;
    };
    // Each entry puts the same long text in a different container, so each container has to be
    // able to pass a page break on to the text inside it. The second one is meant to stay
    // together, but it is taller than a page and has to split all the same.
    const std::vector<Case> cases{
        {"table row",
         report::_dataTable(s, {0.3, 1.2, 1.8},
                            {QStringLiteral("Nr"), QStringLiteral("Locatie"), QStringLiteral("Omschrijving")},
                            {{QStringLiteral("1"), QStringLiteral("Kelder"), lang},
                             {QStringLiteral("2"), QStringLiteral("Zolder"), QStringLiteral("kort")}}),
         true},
        {"kept together",
         pdf::keepTogether({report::_subTitle(s, QStringLiteral("Thermogram")), pdf::spacer(6),
                            report::_textBlock(s, lang)}),
         false},
        {"label row", report::_labelValue(s, QStringLiteral("Toelichting"), lang), false},
        {"boxed",
         std::make_shared<pdf::Box>(report::_textBlock(s, lang),
                                    pdf::Box::Look{QColor(0xE3, 0xF2, 0xFD), Qt::transparent, 0, 4, 1,
                                                   QMarginsF(6, 6, 6, 6), std::nullopt}),
         false},
        {"drawn at 80 %", std::make_shared<pdf::Scaled>(report::_textBlock(s, lang), pdf::kMinScale), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pdf::Document doc;
        doc.addFlow(report::_paginaFrame(s, std::nullopt),
                    {report::_sectionTitle(s, QStringLiteral("Titel")), pdf::spacer(10), c.block});
        // The case names serve as file names with their blanks replaced, which keeps the written
        // PDFs apart.
        const QString path =
            write(doc, QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')) +
                           QStringLiteral(".pdf"));
        const auto words = pdfprobe::words(path);
        const auto title =
            std::find_if(words.begin(), words.end(), [](const auto &w) { return w.text == "Titel"; });
        ASSERT_NE(title, words.end());
        int seen = 0;
        int lastPage = 0;
        for (const auto &w : words) {
            if (!w.text.startsWith(QLatin1String("woord")))
                continue;
            EXPECT_EQ(w.text, QStringLiteral("woord%1").arg(seen)) << "every word once, in order";
            ++seen;
            lastPage = w.page;
            // Body text is 9 or 10 pt; nothing may come out below 80 % of that.
            EXPECT_GE(impliedSize(w, *title, 18), 0.8 * 9) << w.text.toStdString() << " on page " << w.page;
        }
        // The comparison above covers only the words that were found; this catches text that is
        // cut off at the end.
        EXPECT_EQ(seen, 1300);
        EXPECT_GE(lastPage, 2) << "the text runs on over the next page";
        EXPECT_EQ(title->page, 1) << "the title stays with the start of the text";
        if (c.table) {
            const auto lines = pdfprobe::lines(words);
            // The long row itself crosses the page break, so the header has to return above the
            // rest of a row too, not only above a new row.
            for (int page = 2; page <= pdfprobe::pageCount(path); ++page) {
                const auto first =
                    std::find_if(lines.begin(), lines.end(), [&](const auto &l) { return l.page == page; });
                ASSERT_NE(first, lines.end());
                EXPECT_TRUE(first->text.startsWith(QLatin1String("Nr Locatie Omschrijving")))
                    << page << ": " << first->text.toStdString();
            }
        }
    }
}

TEST_F(PdfLayoutTest, ABlockALittleTallerThanAPageIsStillShrunkWhole)
{
    const double content = pdf::kA4Height - 80;
    pdf::PageSetup frame;
    frame.margins = QMarginsF(40, 40, 40, 40);
    pdf::Document doc;
    // 10 % too tall: shrunk to about 0.91, kept on one page.
    doc.addFlow(
        frame, {pdf::keepTogether({tallBlock("Boven", content * 0.55), tallBlock("Onder", content * 0.55)})});
    // Counting the pages works before anything is written.
    EXPECT_EQ(doc.pageCount(), 1);
    // The log is not handed to the document, so it has to be constructed before write() paints.
    pdf::PaintLog log;
    write(doc);
    ASSERT_EQ(log.texts().size(), 2u);
    for (const auto &t : log.texts())
        EXPECT_NEAR(t.scale, 1 / 1.1, 1e-3) << "the paint log notes the scale: " << t.text.toStdString();
}

TEST_F(PdfLayoutTest, AnUnsplittableBlockTallerThanAPageShrinksItsPicturesNotItsText)
{
    ReportContext s = service();
    const double content = pdf::kA4Height - 80;
    // Upright; 250 pt wide it is 1,000 pt high, more than a page.
    QImage tall(400, 1600, QImage::Format_RGB32);
    tall.fill(Qt::darkGreen);
    const QString photo = env.filePath("hoog.png");
    ASSERT_TRUE(tall.save(photo));
    // Makes a new image block for each case, so the cases do not share one.
    const auto picture = [&] { return pdf::Image::fromFile(photo, pdf::Fit::contain); };
    const QString onderschrift = numberedWords(QStringLiteral("bijschrift"), 120);
    struct Case
    {
        const char *name;
        pdf::BlockPtr block;
        // The size at which the caption should print: 10 pt as a text block, 9 pt as a table cell.
        double captionSize; // 0: no text
    };
    // In each case the picture is four times as high as it is wide and too tall at the width it
    // gets. Beside the caption it is 250 pt wide and 1,000 pt high; alone, with 100 pt of padding
    // on both sides, it is about 315 pt wide and 1,261 pt high.
    const std::vector<Case> cases{
        {"photo beside its caption",
         std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
             {picture(), 250, 0}, {pdf::spacer(0), 10, 0}, {report::_textBlock(s, onderschrift), 0, 1}}),
         10},
        {"table row with a photo",
         std::make_shared<pdf::Table>(
             std::vector<double>{1, 1},
             std::vector<pdf::BlockPtr>{report::_tableHeader(s, QStringLiteral("Foto")),
                                        report::_tableHeader(s, QStringLiteral("Omschrijving"))},
             std::vector<std::vector<pdf::BlockPtr>>{{picture(), report::_tableCell(s, onderschrift)}}),
         9},
        {"boxed photo kept with its caption",
         std::make_shared<pdf::Box>(
             pdf::keepTogether({report::_textBlock(s, onderschrift),
                                std::make_shared<pdf::Padding>(picture(), QMarginsF(150, 0, 150, 0))}),
             pdf::Box::Look{Qt::transparent, Qt::black, 1, 0, 1, QMarginsF(4, 4, 4, 4), std::nullopt}),
         10},
        {"photo alone", std::make_shared<pdf::Padding>(picture(), QMarginsF(100, 0, 100, 0)), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pdf::PaintLog log;
        pdf::PageSetup frame;
        frame.margins = QMarginsF(40, 40, 40, 40);
        pdf::Document doc;
        doc.addFlow(frame, {c.block});
        const QString path =
            write(doc, QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')) +
                           QStringLiteral(".pdf"));
        EXPECT_EQ(pdfprobe::pageCount(path), 1);
        const auto images = pdfprobe::placedImages(path);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_LE(images[0].points.height(), content * 1.01) << "the picture fits the page (ppi rounded)";
        // A lower bound, so that a picture shrunk to almost nothing does not pass as fitting the
        // page.
        EXPECT_GT(images[0].points.height(), 100);
        if (c.captionSize == 0)
            continue;
        // Without this an empty log would let the loop below pass without checking anything.
        ASSERT_FALSE(log.texts().empty());
        for (const auto &t : log.texts())
            EXPECT_NEAR(t.scale, 1.0, 1e-6) << "text keeps its size: " << t.text.left(40).toStdString();
        int captionWords = 0;
        for (const auto &w : pdfprobe::words(path)) {
            EXPECT_LE(w.box.bottom(), pdf::kA4Height - 40 + 0.5) << w.text.toStdString();
            if (w.text.startsWith(QLatin1String("bijschrift"))) {
                ++captionWords;
                // For this font the height of a word's box is 1.117 times the font size, so 11.17
                // pt of height means 10 pt text.
                EXPECT_NEAR(w.box.height() / 1.117, c.captionSize, 0.3) << w.text.toStdString();
            }
        }
        // All the words have to be there, so the caption was not cut to make the block fit.
        EXPECT_EQ(captionWords, 120);
    }
}

TEST_F(PdfLayoutTest, TextTooTallForAPageThatCannotSplitIsDrawnAtTheSmallestScaleAndCut)
{
    const double content = pdf::kA4Height - 80;
    pdf::PaintLog log;
    pdf::PageSetup frame;
    frame.margins = QMarginsF(40, 40, 40, 40);
    pdf::Document doc;
    // Fitting a block of five pages would take a scale of 0.2. The scale stops at kMinScale
    // instead, and what still sticks out below the page is cut off. The block after it starts on a
    // page of its own.
    doc.addFlow(frame, {tallBlock("Reus", 5 * content), tallBlock("Daarna", 50)});
    const QString path = write(doc);
    EXPECT_EQ(pdfprobe::pageCount(path), 2);
    // Shows that the text was really painted; otherwise the loop could pass without reaching its
    // checks.
    bool reus = false;
    for (const auto &t : log.texts()) {
        if (t.text == QLatin1String("Reus")) {
            reus = true;
            EXPECT_NEAR(t.scale, pdf::kMinScale, 1e-6) << "never smaller than that";
            EXPECT_EQ(t.page, 1);
        }
    }
    EXPECT_TRUE(reus);
    // Text cut off at the bottom must not come back as words below the margin either.
    for (const auto &w : pdfprobe::words(path))
        EXPECT_LE(w.box.bottom(), pdf::kA4Height - 40 + 0.5) << w.text.toStdString();
}

// A column is never narrower than the longest word of its header: a narrow column takes what it
// lacks from the others, in proportion; columns whose headers fit keep their proportional widths.
TEST_F(PdfLayoutTest, AHeaderWordIsNeverBrokenAcrossLines)
{
    PdfOpmaakChanges c;
    // Larger table text makes the header words wider, which makes it easier for them to outgrow a
    // narrow column.
    c.tabelGrootte = 12;
    const ReportContext s{nullptr, PdfTeksten(), PdfOpmaak().copyWith(c), nullptr};
    struct Geval
    {
        std::vector<double> gewichten;
        bool smal; // whether a header word is wider than its proportional column
    };
    // Of 515.28 pt the first case gives its three narrow columns 515.28 / 23, about 22 pt each,
    // and the third gives 0.4 / 12.8 of the width, about 16 pt. Header words do not fit in that.
    // In the second case the narrowest column gets 2 / 12, about 86 pt, which is enough.
    const Geval gevallen[] = {{{1, 1, 1, 20}, true}, {{2, 3, 3, 4}, false}, {{0.4, 6, 0.4, 6}, true}};
    const QStringList koppen{QStringLiteral("Klasse"), QStringLiteral("Omschrijving"),
                             QStringLiteral("Hersteld"), QStringLiteral("Opmerking")};
    for (const Geval &g : gevallen) {
        SCOPED_TRACE(testing::Message() << g.gewichten[0] << " " << g.gewichten[1] << " " << g.gewichten[2]);
        std::vector<pdf::BlockPtr> kop;
        for (const QString &k : koppen)
            kop.push_back(report::_tableHeader(s, k));
        std::vector<std::vector<pdf::BlockPtr>> rijen;
        // Eighty rows are enough to reach a second page, where the header is printed again.
        for (int i = 0; i < 80; ++i)
            rijen.push_back(
                {report::_tableCell(s, QStringLiteral("Rd")), report::_tableCell(s, QStringLiteral("tekst")),
                 report::_tableCell(s, QStringLiteral("ja")), report::_tableCell(s, QStringLiteral("-"))});
        pdf::PaintLog log;
        pdf::Document doc;
        doc.addFlow(report::_paginaFrame(s, std::nullopt),
                    {std::make_shared<pdf::Table>(g.gewichten, kop, rijen)});
        const QString path = write(doc);
        ASSERT_GE(pdfprobe::pageCount(path), 2) << "the header repeats on a second page";

        // Every header word whole, on every page.
        std::map<QString, int> gezien;
        // A word broken over two lines would come back as fragments, so its count would fall below
        // the number of pages.
        for (const auto &w : pdfprobe::words(path))
            ++gezien[w.text];
        for (const QString &k : koppen)
            EXPECT_EQ(gezien[k], pdfprobe::pageCount(path)) << k.toStdString();

        // Where each header is drawn: the columns' left edges.
        std::vector<double> links;
        // The header is painted again on later pages, so only page 1 is used; that gives one left
        // edge for each column.
        for (const auto &t : log.texts())
            if (t.page == 1 && koppen.contains(t.text))
                links.push_back(t.rect.left());
        ASSERT_EQ(links.size(), 4u);
        double totaal = 0;
        for (double w : g.gewichten)
            totaal += w;
        const double breedte = pdf::kA4Width - 2 * 40;
        // Starting from the first header's own position makes the indent inside a cell drop out,
        // as long as it is the same in each column.
        double x = links[0];
        bool zelfde = true;
        for (size_t i = 0; i < 4; ++i) {
            // Compares each left edge with the one that purely proportional widths would give; one
            // deviation makes the result false for good.
            zelfde = zelfde && std::abs(links[i] - x) < 0.01;
            x += breedte * g.gewichten[i] / totaal;
        }
        // Works in both directions: widths have to stay proportional when the headers fit, and
        // have to differ when a header word needs more room.
        EXPECT_EQ(zelfde, !g.smal) << "proportional widths exactly when every header fits";
    }
}
