// Reading typed numbers, writing percentages and keeping blocks on the page.
#include "utils/block_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace blockgeometry;

// A number too large or too small for a double still counts as parsed: 1e999 must give infinity
// and 1e-999 zero. Typed words such as "inf" and "nan" must give no value, so infinity can only
// come from digits.
TEST(BlockGeometryTest, ParsesPlainDecimalNotationOnly)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *text;
        std::optional<double> expected;
    };
    const std::vector<Case> cases = {
        {"12.5", 12.5},
        {"-3", -3.0},
        {"+4.", 4.0},
        {".5", 0.5},
        {"1e2", 100.0},
        {"2.5E-1", 0.25},
        {" 7 ", 7.0},
        {"0", 0.0},
        {"1e999", inf},
        {"-1e999", -inf},
        {"1e-999", 0.0},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"abc", std::nullopt},
        {"nan", std::nullopt},
        {"NaN", std::nullopt},
        {"inf", std::nullopt},
        {"Infinity", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"0x10", std::nullopt},
        {"12,5", std::nullopt},
        {"1 2", std::nullopt},
        {"--1", std::nullopt},
        {"½", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<double> got = parseDecimal(QString::fromUtf8(c.text));
        // Stops the test on a mismatch, because the comparison below would otherwise read an empty
        // expected value.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(*got, *c.expected) << c.text;
        }
    }
    // A long run of digits is still one number.
    EXPECT_EQ(parseDecimal(QString(400, QLatin1Char('9'))), inf);
    // This is 10^-401, far below the smallest double, so it rounds to zero instead of being
    // refused.
    EXPECT_EQ(parseDecimal(QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1")), 0.0);
}

TEST(BlockGeometryTest, WritesPercentWithOneDecimal)
{
    EXPECT_EQ(percentText(0.1), QStringLiteral("10.0"));
    EXPECT_EQ(percentText(0.675), QStringLiteral("67.5"));
    EXPECT_EQ(percentText(0.10327), QStringLiteral("10.3"));
    EXPECT_EQ(percentText(1.0), QStringLiteral("100.0"));
    // -0.01 percent rounds to zero at one decimal, and the text must then drop the minus sign.
    EXPECT_EQ(percentText(-0.0001), QStringLiteral("0.0"));
    EXPECT_EQ(percentText(-0.25), QStringLiteral("-25.0"));
}

TEST(BlockGeometryTest, CentresStayOnThePage)
{
    struct Case
    {
        double centre, size, expected;
    };
    // The centre may run from size / 2 to 1 - size / 2. A size of 0.8 allows 0.4 to 0.6, so 0.1
    // moves to 0.4; a size of 0.3 ends at 0.85, so 0.9 moves there. A negative size leaves the
    // centre as it was.
    for (const Case &c : std::vector<Case>{{0.1, 0.8, 0.4},
                                           {0.9, 0.3, 0.85},
                                           {0.5, 0.3, 0.5},
                                           {0.0, 1.5, 0.5}, // larger than the page: centred
                                           {0.9, 1.0, 0.5},
                                           {0.9, -0.5, 0.9}}) {
        EXPECT_DOUBLE_EQ(centreOnPage(c.centre, c.size), c.expected) << c.centre << " " << c.size;
    }
    // NaN is unequal to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(centreOnPage(std::nan(""), 0.5)));
    EXPECT_DOUBLE_EQ(clampSafe(5, 0.1, 0.98), 0.98);
    // With the lower bound above the upper one, the result is their midpoint, (0.75 + 0.25) / 2 =
    // 0.5. A block of size 1.5 gives these same bounds.
    EXPECT_DOUBLE_EQ(clampSafe(0.3, 0.75, 0.25), 0.5);
}

TEST(BlockGeometryTest, PixelBoxesOfAnyStoredValue)
{
    // The left edge is (0.5 - 0.8 / 2) * 400 = 40 and the width 0.8 * 400 = 320. The top and the
    // height both come to 56.6 and round to 57.
    EXPECT_EQ(pixelBox(0.5, 0.15, 0.8, 0.1, 400, 566), QRect(40, 57, 320, 57));
    EXPECT_EQ(pixelBox(0.5, 0.5, -0.5, 0.1, 400, 500).width(), 0);
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    // Converting NaN, infinity or a huge double to int is undefined in C++, so pixelBox has to
    // bound these values before it makes a QRect.
    for (const QRect box : {pixelBox(nan, nan, nan, nan, 400, 500), pixelBox(inf, -inf, inf, 1e300, 400, 500),
                            pixelBox(0.5, 0.5, 0.5, 0.5, nan, inf)}) {
        EXPECT_GE(box.width(), 0);
        EXPECT_GE(box.height(), 0);
        EXPECT_LE(std::abs(box.x()), 2'000'000);
    }
}
