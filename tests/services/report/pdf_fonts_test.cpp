/*
 * Checks that PdfFonts registers its font families with Qt, in which order it lists them, and
 * which font file has a glyph for which symbol. Loading comes first, because the family and style
 * queries only see fonts that are registered by then. The glyph table then opens the font files
 * directly and shows why the fallbacks are needed.
 */
#include <gtest/gtest.h>

#include "services/report/pdf_fonts.h"

#include <QFontDatabase>
#include <QRawFont>

TEST(PdfFontsTest, RegistersLiberationSansWithNotoFallbacksForMissingSymbols)
{
    ASSERT_TRUE(PdfFonts::laad());
    EXPECT_TRUE(PdfFonts::isGeladen());
    EXPECT_TRUE(PdfFonts::laad()) << "later calls are no-ops";
    const QStringList families = QFontDatabase::families();
    for (const char *family : {"Liberation Sans", "Noto Sans", "Noto Sans Mono"})
        EXPECT_TRUE(families.contains(family)) << family;
    EXPECT_TRUE(QFontDatabase::styles("Liberation Sans").contains("Bold"));
    EXPECT_TRUE(QFontDatabase::styles("Liberation Sans").contains("Italic"));
    EXPECT_TRUE(QFontDatabase::styles("Noto Sans").contains("Bold"));
    EXPECT_TRUE(QFontDatabase::styles("Noto Sans Mono").contains("Bold"));
    EXPECT_EQ(PdfFonts::basisFamilie(), QStringLiteral("Liberation Sans"));
    // The base family comes first and the fallbacks follow in order; the list for bold text holds
    // the fallbacks alone.
    EXPECT_EQ(PdfFonts::families(), QStringList({"Liberation Sans", "Noto Sans", "Noto Sans Mono"}));
    EXPECT_EQ(PdfFonts::vetReserve(), QStringList({"Noto Sans", "Noto Sans Mono"}));

    // What each font covers: the base has "Ω", "²", "≥" and "é"; only the mono fallback has "∅".
    struct Case
    {
        const char *file;
        char32_t ch;
        bool has;
    };
    const Case cases[] = {
        {"LiberationSans-Regular", U'Ω', true}, {"LiberationSans-Regular", U'²', true},
        {"LiberationSans-Regular", U'≥', true}, {"LiberationSans-Bold", U'≥', true},
        {"LiberationSans-Regular", U'é', true}, {"LiberationSans-Regular", U'∅', false},
        {"NotoSans-Regular", U'≥', false},      {"NotoSans-Regular", U'∅', false},
        {"NotoSansMono-Regular", U'∅', true},   {"NotoSansMono-Bold", U'∅', true},
    };
    for (const Case &c : cases) {
        // QRawFont reads this one file and does no font merging, so supportsCharacter() answers
        // for the file itself and not for a fallback.
        const QRawFont font(QStringLiteral(":/assets/fonts/%1.ttf").arg(QLatin1String(c.file)), 12);
        ASSERT_TRUE(font.isValid()) << c.file;
        EXPECT_EQ(font.supportsCharacter(uint(c.ch)), c.has) << c.file << " U+" << std::hex << uint(c.ch);
    }
}
