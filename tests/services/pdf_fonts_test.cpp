/*
 * Loads the report fonts and checks that Qt knows both families and the bold style, and that the
 * fallback covers a symbol the main font lacks. Loading comes first, because the family queries
 * depend on it.
 */
#include <gtest/gtest.h>

#include "services/pdf_fonts.h"

#include <QFontDatabase>
#include <QRawFont>

TEST(PdfFontsTest, RegistersNotoSansWithMonoFallbackForMissingSymbols)
{
    ASSERT_TRUE(PdfFonts::laad());
    EXPECT_TRUE(PdfFonts::isGeladen());
    EXPECT_TRUE(PdfFonts::laad()) << "later calls are no-ops";
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains("Noto Sans"));
    EXPECT_TRUE(families.contains("Noto Sans Mono"));
    EXPECT_TRUE(QFontDatabase::styles("Noto Sans").contains("Bold"));
    // The order matters: Qt tries the families from first to last, so the mono font serves only
    // characters the first one lacks.
    EXPECT_EQ(ReportFonts::familiesWithFallback(), QStringList({"Noto Sans", "Noto Sans Mono"}));

    // "≥" is missing from Noto Sans and present in the fallback.
    const QRawFont regular(QStringLiteral(":/assets/fonts/NotoSans-Regular.ttf"), 12);
    const QRawFont mono(QStringLiteral(":/assets/fonts/NotoSansMono-Regular.ttf"), 12);
    ASSERT_TRUE(regular.isValid());
    ASSERT_TRUE(mono.isValid());
    EXPECT_FALSE(regular.supportsCharacter(QChar(0x2265)));
    EXPECT_TRUE(mono.supportsCharacter(QChar(0x2265)));
    EXPECT_TRUE(regular.supportsCharacter(QChar(0x00EB))); // ë
}
