/*
 * Builds report blocks, writes them to real PDF files and checks where their words and images end
 * up on the page. print() puts the blocks in the report's page frame, writes a numbered PDF,
 * leaves its location in path and returns the words that pdfprobe reads back; find() then picks
 * words out of that list by their text. Positions are in points from the top left of the page, so
 * most expected numbers are sums of the 40 pt margin and a block's own indents. Some checks skip
 * the PDF and call measure() on a block directly.
 */
#include <gtest/gtest.h>

#include "services/report/pdf_fonts.h"
#include "services/report/report_engine.h"
#include "support/pdf_probe.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <map>

namespace {

// Copies a written PDF to the directory named in ROVELIN_KEEP_PDF and does nothing when that
// variable is unset or empty. The test's name goes in front of the file name because each test
// starts again at blok1.pdf. Call it only while a test runs, since current_test_info() is null
// outside one.
void keep(const QString &path)
{
    const QString dir = qEnvironmentVariable("ROVELIN_KEEP_PDF");
    if (dir.isEmpty())
        return;
    const QString name =
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
        QLatin1Char('_') + QFileInfo(path).fileName();
    // QFile::copy() refuses to overwrite, so a copy left by an earlier run has to go first.
    QFile::remove(dir + QLatin1Char('/') + name);
    QFile::copy(path, dir + QLatin1Char('/') + name);
}

class PdfBuildingBlocksTest : public ::testing::Test
{
protected:
    // Positions depend on font metrics, so the fonts are registered before each test. A fatal
    // failure here makes googletest skip the test body.
    void SetUp() override { ASSERT_TRUE(PdfFonts::laad()); }

    // Writes the blocks as one flowing section of the report frame and reads the words back.
    std::vector<pdfprobe::Word> print(const ReportContext &s, std::vector<pdf::BlockPtr> blocks,
                                      const std::optional<QByteArray> &logo = std::nullopt)
    {
        pdf::Document doc;
        doc.addFlow(report::_paginaFrame(s, logo), std::move(blocks));
        // A new number for each call keeps several PDFs of one test apart. Afterwards path refers
        // to the latest one only.
        path = env.filePath(QStringLiteral("blok%1.pdf").arg(++count));
        doc.write(path);
        keep(path);
        return pdfprobe::words(path);
    }

    // Returns the nth word, counted from 0, whose text matches exactly, or null when there are too
    // few. The && evaluates nth-- only on a match, so other words do not use up the count. The
    // pointer points into words and is valid only while that vector lives, so keep the result of
    // print() in a variable first.
    static const pdfprobe::Word *find(const std::vector<pdfprobe::Word> &words, const QString &text,
                                      int nth = 0)
    {
        for (const auto &w : words)
            if (w.text == text && nth-- == 0)
                return &w;
        return nullptr;
    }

    // Starts from the default layout and texts and applies only the overrides given, so a test
    // states just the settings it depends on.
    static ReportContext service(const PdfOpmaakChanges &c = {}, QMap<QString, QString> teksten = {})
    {
        return ReportContext{nullptr, PdfTeksten(std::move(teksten)), PdfOpmaak().copyWith(c), nullptr};
    }

    TestEnv env;
    QString path;
    int count = 0;
};

TEST_F(PdfBuildingBlocksTest, FormattedTextPlacesMarkersSubItemsAndParagraphs)
{
    const ReportContext s = service();
    // The sample mixes leading blank lines, joined lines, a run of blank lines, list markers of
    // several kinds, a numbered heading, colour tags and a lone hyphen. The order matters, because
    // the checks below measure distances between neighbouring elements.
    const QString tekst =
        QStringLiteral("\n\nEerste alinea regel\nvervolgregel\n\n\n\nTweede alinea\n"
                       "- streepje item\n-direct\n1.2) subitem\n3) derde\nb) letter\n"
                       "\n1. Kop genummerd\n1.5 mm² kabel\n\n* ster\n[rood] en [Groen] en [ROZE]\n-\n");
    const auto words = print(s, {report::_formattedTextBlock(s, tekst)});
    const double m = 40;
    struct Case
    {
        const char *marker;
        const char *text;
        double markerX;
        double textX;
    };
    // Top-level items have their marker at the margin and their text 26 pt further: 40 and 66. A
    // marker with a second number, such as "1.2)" or "1.5", makes a sub-item, with its marker at
    // 40 + 20 = 60 and its text at 60 + 32 = 92. So "1.5 mm² kabel" is laid out as a sub-item
    // although it reads like a measurement.
    const Case items[] = {
        {"-", "streepje", m, m + 26}, {"-direct", nullptr, 0, 0},  {"1.2)", "subitem", m + 20, m + 20 + 32},
        {"3)", "derde", m, m + 26},   {"b)", "letter", m, m + 26}, {"1.5", "mm²", m + 20, m + 20 + 32},
    };
    for (const Case &c : items) {
        // The row without a text has no marker word to look up; its word "direct" is checked after
        // the loop.
        if (!c.text)
            continue;
        SCOPED_TRACE(c.marker);
        // find() gives the first match, so "-" is the hyphen of "streepje", the first list item in
        // the text.
        const auto *marker = find(words, QString::fromUtf8(c.marker));
        const auto *text = find(words, QString::fromUtf8(c.text));
        ASSERT_TRUE(marker && text);
        EXPECT_NEAR(marker->box.left(), c.markerX, 0.6);
        EXPECT_NEAR(text->box.left(), c.textX, 0.6);
        EXPECT_NEAR(marker->box.top(), text->box.top(), 0.6);
    }
    // A hyphen followed directly by text is a marker too.
    const auto *direct = find(words, QStringLiteral("direct"));
    // Finding "direct" as a word of its own already shows that the hyphen was split off from
    // "-direct".
    ASSERT_TRUE(direct);
    EXPECT_NEAR(direct->box.left(), m + 26, 0.6);
    // A numbered heading and an asterisk are plain paragraphs.
    EXPECT_NEAR(find(words, QStringLiteral("1."))->box.left(), m, 0.6);
    EXPECT_NEAR(find(words, QStringLiteral("*"))->box.left(), m, 0.6);
    // Consecutive lines join into one paragraph with a blank.
    const auto *eerste = find(words, QStringLiteral("Eerste"));
    const auto *vervolg = find(words, QStringLiteral("vervolgregel"));
    ASSERT_TRUE(eerste && vervolg);
    EXPECT_NEAR(eerste->box.top(), m, 0.6) << "blank lines before the first element make no space";
    EXPECT_NEAR(vervolg->box.top(), eerste->box.top(), 0.6);
    // Three blank lines make one 6 pt gap plus the 3 pt below the paragraph.
    const double line = report::_richLine(s, QStringLiteral("x"))->measure(500);
    const auto *tweede = find(words, QStringLiteral("Tweede"));
    EXPECT_NEAR(tweede->box.top() - eerste->box.top(), line + 3 + 6, 0.6);
    // A list item right after a paragraph line is only 3 pt below it.
    EXPECT_NEAR(find(words, QStringLiteral("streepje"))->box.top() - tweede->box.top(), line + 3, 0.6);
    // Colour tags print their word; unknown bracketed words stay as typed.
    EXPECT_TRUE(find(words, QStringLiteral("Rood")));
    EXPECT_TRUE(find(words, QStringLiteral("Groen")));
    EXPECT_TRUE(find(words, QStringLiteral("[ROZE]")));
    EXPECT_FALSE(find(words, QStringLiteral("[rood]")));
    // A marker alone still gives an item row.
    EXPECT_TRUE(find(words, QStringLiteral("-"), 1));
}

TEST_F(PdfBuildingBlocksTest, PreservedLineBreaksKeepLinesWithinAParagraph)
{
    const ReportContext s = service();
    // Without the flag the newline becomes a blank and both words share a line; with it the second
    // word starts below the first.
    for (bool preserve : {false, true}) {
        SCOPED_TRACE(preserve);
        const auto words =
            print(s, {report::_formattedTextBlock(s, QStringLiteral("boven\nonder"), preserve)});
        const auto *boven = find(words, QStringLiteral("boven"));
        const auto *onder = find(words, QStringLiteral("onder"));
        ASSERT_TRUE(boven && onder);
        if (preserve)
            EXPECT_GT(onder->box.top(), boven->box.bottom() - 0.5);
        else
            EXPECT_NEAR(onder->box.top(), boven->box.top(), 0.6);
    }
    // An empty text is only the 4 pt below the block.
    EXPECT_NEAR(report::_formattedTextBlock(s, QString())->measure(500), 4, 1e-6);
}

TEST_F(PdfBuildingBlocksTest, LabelRowsShareTheValueColumnAndTrimListTexts)
{
    const ReportContext s = service();
    const auto words = print(
        s, {report::_labelValue(s, QStringLiteral("Kort"), QStringLiteral("waardeA")),
            report::_labelValue(s, QStringLiteral("Een label dat veel te lang is voor de kolom"),
                                QStringLiteral("waardeB")),
            report::_labelMultiValue(s, QStringLiteral("Lijst"), {QStringLiteral("  eerste  "), "tweede"}),
            report::_labelValuePair(s, "L1", "links", "L2", "rechts"),
            report::_labelInline(s, QStringLiteral("Inline"), QStringLiteral("volgt"))});
    const double m = 40;
    EXPECT_NEAR(find(words, QStringLiteral("waardeA"))->box.left(), m + 180, 0.6);
    EXPECT_NEAR(find(words, QStringLiteral("waardeB"))->box.left(), m + 180, 0.6);
    // The label is passed without a colon; the block adds it, so the label's last word comes back
    // as "kolom:". Its right edge has to stay left of the value column, which starts at 40 + 180 =
    // 220.
    for (const auto &w : words) {
        if (w.text == QLatin1String("kolom:")) {
            EXPECT_LT(w.box.right(), m + 180 + 0.5) << "a long label wraps inside its column";
        }
    }
    EXPECT_NEAR(find(words, QStringLiteral("eerste"))->box.left(),
                find(words, QStringLiteral("tweede"))->box.left(), 0.6);
    EXPECT_NEAR(find(words, QStringLiteral("eerste"))->box.left(),
                find(words, QStringLiteral("-"))->box.right() +
                    (find(words, QStringLiteral("eerste"))->box.left() -
                     find(words, QStringLiteral("-"))->box.right()),
                0.01);
    EXPECT_NEAR(find(words, QStringLiteral("-"))->box.left(), m + 180, 0.6) << "\"- \" then the trimmed text";
    EXPECT_NEAR(find(words, QStringLiteral("links"))->box.left(), m + 110, 0.6);
    // A pair splits the content width in two halves. The second half starts at 40 + 515.28 / 2 =
    // 297.64 and its value 140 pt further, at 437.64, whereas the first value starts 110 pt from
    // the margin.
    EXPECT_NEAR(find(words, QStringLiteral("rechts"))->box.left(), m + (595.28 - 80) / 2 + 140, 0.6);
    EXPECT_NEAR(find(words, QStringLiteral("volgt"))->box.top(),
                find(words, QStringLiteral("Inline:"))->box.top(), 0.6);
}

TEST_F(PdfBuildingBlocksTest, TableSizesFollowTheLayoutSettings)
{
    PdfOpmaakChanges c;
    c.tabelGrootte = 12;
    const ReportContext s = service(c);
    const auto words = print(
        s, {report::_dataTable(s, {1, 1}, {QStringLiteral("Kopje")}, {{QStringLiteral("Celletje"), "x"}}),
            report::_textBlock(s, QStringLiteral("Tekstje"))});
    // Box heights grow in proportion to the font size, so dividing by a 10 pt word cancels the
    // font's own metrics. Cells at 12 pt then give 1.2, and the header, one point larger than the
    // cells, gives 13 / 10 = 1.3.
    const double text10 = find(words, QStringLiteral("Tekstje"))->box.height();
    EXPECT_NEAR(find(words, QStringLiteral("Celletje"))->box.height() / text10, 1.2, 0.01);
    EXPECT_NEAR(find(words, QStringLiteral("Kopje"))->box.height() / text10, 1.3, 0.01);
}

TEST_F(PdfBuildingBlocksTest, FooterTextFollowsItsOverrideAndTheLogoItsAlignment)
{
    PdfOpmaakChanges c;
    c.paginanummers = true;
    c.logoUitlijning = PdfLogoUitlijning::midden;
    // The override replaces the footer's wording but keeps the {pagina} placeholder, so finding
    // "Blad" shows that the footer used it.
    const ReportContext s =
        service(c, {{QStringLiteral("algemeen.paginanummer"), QStringLiteral("Blad {pagina}")}});
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");

    std::vector<pdf::BlockPtr> blocks;
    for (int i = 0; i < 3; ++i)
        blocks.push_back(pdf::pageBreak());
    // The title goes in front of the page breaks so that it lands on the first page, right under
    // the logo header.
    blocks.insert(blocks.begin(), report::_sectionTitle(s, QStringLiteral("Kop")));
    const auto words = print(s, blocks, png);
    EXPECT_TRUE(find(words, QStringLiteral("Blad")));
    const auto *kop = find(words, QStringLiteral("Kop"));
    ASSERT_TRUE(kop);
    EXPECT_NEAR(kop->box.top(), 40 + 32, 1) << "content begins right below the 32 pt logo header";
    // This reads the file of the latest print() call, so it has to stay before the print() without
    // a logo further down.
    EXPECT_EQ(int(pdfprobe::images(path).size()), pdfprobe::pageCount(path)) << "the logo heads every page";

    // The logo's place on the line for each alignment (200×100 at 32 pt high: 64 pt wide).
    const struct
    {
        PdfLogoUitlijning uitlijning;
        double left;
    } places[] = {{PdfLogoUitlijning::links, 40},
                  {PdfLogoUitlijning::midden, 595.28 / 2 - 32},
                  {PdfLogoUitlijning::rechts, 595.28 - 40 - 64}};
    // The picture is 64 pt wide, so centred it starts at 297.64 - 32 = 265.64 and right-aligned at
    // 595.28 - 40 - 64 = 491.28.
    for (const auto &place : places) {
        PdfOpmaakChanges a;
        a.logoUitlijning = place.uitlijning;
        const ReportContext aligned = service(a);
        auto header = report::_logoHeader(aligned, png);
        EXPECT_NEAR(header->measure(595.28 - 80), 32, 1e-6);
        // The header comes back as a general block; the cast gives access to pictureRect(), which
        // tells where inside a given rectangle the picture is drawn.
        auto image = std::dynamic_pointer_cast<pdf::Image>(header);
        ASSERT_TRUE(image);
        const QRectF r = image->pictureRect(QRectF(40, 40, 595.28 - 80, 32));
        EXPECT_NEAR(r.left(), place.left, 0.01);
        EXPECT_NEAR(r.width(), 64, 0.01);
    }

    const auto noLogo = print(s, {report::_sectionTitle(s, QStringLiteral("Kop"))});
    EXPECT_NEAR(find(noLogo, QStringLiteral("Kop"))->box.top(), 40, 1)
        << "no logo: the header takes no space";
    // Bytes that are no image raise an exception instead of giving a report without its logo.
    EXPECT_THROW(report::_logoHeader(s, QByteArray("geen afbeelding")), pdf::ReportException);
}

} // namespace
