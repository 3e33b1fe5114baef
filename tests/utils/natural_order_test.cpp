/*
 * Checks the order in which names with numbers are listed, first pair by pair through
 * vergelijkAlfabetisch and then through the alfabetisch overloads for string lists, vectors of
 * strings and vectors sorted by a key.
 */
#include "utils/natural_order.h"

#include <gtest/gtest.h>

namespace {

// Reduces a comparison result to -1, 0 or 1, so the tests depend on its sign and not on its size.
int sign(int v)
{
    return (v > 0) - (v < 0);
}

// This is 10^19, more than a signed 64-bit integer holds. The table expects it before "9", so a
// run this long is not ordered by its value.
QString big()
{
    return QStringLiteral("1") + QString(19, QLatin1Char('0'));
}

} // namespace

TEST(NaturalOrderTest, ComparesRunByRun)
{
    struct Case
    {
        QString a;
        QString b;
        int expected; // sign of vergelijkAlfabetisch(a, b)
    };
    // Digit runs compare by value, so 2 comes before 10, and letters compare without case, so "B1"
    // comes before "b2". Differences in case or leading zeros decide only between otherwise equal
    // texts: "Abc" before "abc", "007" before "7" but also before "8".
    const std::vector<Case> cases = {
        {"Verdeler 2", "Verdeler 10", -1},
        {"item", "item 1", -1},
        {"B1", "b2", -1},
        {"a10b", "a10c", -1},
        {"Abc", "abc", -1},
        {"abc", "Abc", 1},
        {"Abc", "Abc", 0},
        {"", "", 0},
        {"007", "7", -1},
        {"007", "8", -1},
        {"7", "8", -1},
        {"", "a", -1},
        {"", "0", -1},
        {"", " ", -1},
        {"9", "abc", -1},
        {" 1", "1", -1},
        {big(), "9", -1},
        {"Kelder 2", "Kelder 10", -1},
        {"zeta", QString::fromUtf8("é"), -1},
        {"10", "9", 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sign(vergelijkAlfabetisch(c.a, c.b)), c.expected)
            << c.a.toStdString() << " vs " << c.b.toStdString();
        // Swapping the texts must flip the sign; sorting gives no dependable order without this.
        EXPECT_EQ(sign(vergelijkAlfabetisch(c.b, c.a)), -c.expected)
            << c.b.toStdString() << " vs " << c.a.toStdString();
    }
}

TEST(NaturalOrderTest, SortsListsIntoNaturalOrder)
{
    struct Case
    {
        QStringList input;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {{"Verdeler 10", "Verdeler 2", "Hoofdverdeler"}, {"Hoofdverdeler", "Verdeler 2", "Verdeler 10"}},
        {{"10", "9", "abc", "Abc"}, {"9", "10", "Abc", "abc"}},
        {{"Ruimte 10", "ruimte 2", "Ruimte 1"}, {"Ruimte 1", "ruimte 2", "Ruimte 10"}},
        {{"8", "7", "007", ""}, {"", "007", "7", "8"}},
        {{"item 1", "item"}, {"item", "item 1"}},
        {{}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(alfabetisch(c.input), c.expected) << c.input.join('|').toStdString();
}

TEST(NaturalOrderTest, SortsElementsBySortTextAndLeavesTheInputAlone)
{
    struct Inspector
    {
        QString name;
        int id;
    };
    const std::vector<Inspector> input = {{"Piet 10", 1}, {"piet 9", 2}, {"Anna", 3}};
    // "piet 9" comes before "Piet 10" because the number outweighs the capital. The result is a
    // new vector, and the input keeps its order.
    const auto sorted = alfabetisch(input, [](const Inspector &i) { return i.name; });
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].id, 3);
    EXPECT_EQ(sorted[1].id, 2);
    EXPECT_EQ(sorted[2].id, 1);
    EXPECT_EQ(input[0].id, 1);

    const std::vector<QString> texts = {"b", "A"};
    EXPECT_EQ(alfabetisch(texts), (std::vector<QString>{"A", "b"}));
    EXPECT_TRUE(alfabetisch(std::vector<QString>{}).empty());
}
