/*
 * Splits one line into a postcode and a city, joins the two again, and checks that both directions
 * agree. The tables hold UTF-8 texts that are turned into QString for each case. When no postcode
 * is recognised at the start, the whole trimmed text becomes the city, so no input is lost.
 */
#include "utils/postcode_plaats.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    const char *input;
    const char *postcode;
    const char *plaats;
};

// Two letters after four digits belong to the postcode if at most one whitespace character
// precedes them and the word ends there. So "1234 De Bilt" yields "1234 DE" and "Bilt", while
// "Den" has three letters and stays with the city. The letters become capitals, but the whitespace
// before them is kept as typed.
const SplitCase splitCases[] = {
    {"1234AB Amsterdam", "1234AB", "Amsterdam"},
    {"  1234 ab   amsterdam ", "1234 AB", "amsterdam"},
    {"12345 Berlin", "12345", "Berlin"},
    {"1234 Den Haag", "1234", "Den Haag"},
    {"1234 De Bilt", "1234 DE", "Bilt"},
    {"1234AB", "1234AB", ""},
    {"1234 AB", "1234 AB", ""},
    {"1234ABAmsterdam", "", "1234ABAmsterdam"},
    {"1234ABC", "", "1234ABC"},
    {"123 Amsterdam", "", "123 Amsterdam"},
    {"123456 Amsterdam", "", "123456 Amsterdam"},
    {"1234  AB Amsterdam", "1234", "AB Amsterdam"},
    {"1234 ab  Amsterdam", "1234 AB", "Amsterdam"},
    {"Amsterdam", "", "Amsterdam"},
    {"", "", ""},
    {"   ", "", ""},
    {"1234\tab\tZwolle", "1234\tAB", "Zwolle"},
    // A line break inside the city does not match "." : the whole text is the city.
    {"1234 AB Amst\nerdam", "", "1234 AB Amst\nerdam"},
    // Only ASCII digits make a postcode.
    {"\u0661\u0662\u0663\u0664 AB Cairo", "", "\u0661\u0662\u0663\u0664 AB Cairo"},
    // Any whitespace separates, also a no-break space.
    {"1234\u00a0AB Delft", "1234\u00a0AB", "Delft"},
};

struct JoinCase
{
    const char *postcode;
    const char *plaats;
    const char *joined;
};

// An empty or blank part adds no space, so the joined text never starts or ends with one.
const JoinCase joinCases[] = {
    {"1234 AB", "Amsterdam", "1234 AB Amsterdam"},
    {" 1234AB ", "", "1234AB"},
    {"", " Utrecht ", "Utrecht"},
    {"", "", ""},
    {"  ", "  ", ""},
};

} // namespace

TEST(PostcodePlaatsTest, SplitsByTheLeadingPostcode)
{
    for (const auto &c : splitCases) {
        const auto [postcode, plaats] = splitsPostcodePlaats(QString::fromUtf8(c.input));
        EXPECT_EQ(postcode, QString::fromUtf8(c.postcode)) << c.input;
        EXPECT_EQ(plaats, QString::fromUtf8(c.plaats)) << c.input;
    }
}

TEST(PostcodePlaatsTest, JoinsTrimmedPartsWithOneSpace)
{
    for (const auto &c : joinCases)
        EXPECT_EQ(combineerPostcodePlaats(QString::fromUtf8(c.postcode), QString::fromUtf8(c.plaats)),
                  QString::fromUtf8(c.joined))
            << c.postcode << "|" << c.plaats;
}

TEST(PostcodePlaatsTest, SplittingAJoinGivesThePartsBack)
{
    // These pairs can be told apart after joining. "1234" with "De Bilt" could not: it would come
    // back as "1234 DE" and "Bilt".
    const char *pairs[][2] = {{"1234ab", "Amsterdam"}, {"1234 AB", "Den Haag"}, {"12345", "Berlin"},
                              {"", "Utrecht"}, {"1234", "Rotterdam"}};
    for (const auto &p : pairs) {
        const auto split = splitsPostcodePlaats(combineerPostcodePlaats(p[0], p[1]));
        // Splitting capitalises the letters, so "1234ab" is expected back as "1234AB".
        EXPECT_EQ(split.postcode, QString::fromUtf8(p[0]).toUpper());
        EXPECT_EQ(split.plaats, QString::fromUtf8(p[1]));
    }
}
