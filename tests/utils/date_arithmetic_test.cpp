// Adding years to a date with the calendar's carry-over.
#include "utils/date_arithmetic.h"

#include <gtest/gtest.h>

// The years and surplus months are settled before the days. Day 0 of March 2023 plus one year is
// therefore the day before 1 March 2024, 29 February; settling the day first would give the 28th.
// Likewise 31-13-2023 becomes 31 January 2024.
TEST(DateArithmeticTest, AddYearsCarriesMonthsThenDays)
{
    struct Case
    {
        qint64 day, month, year, years;
        const char *expected; // "" for none
    };
    const Case cases[] = {
        {29, 2, 2024, 1, "01-03-2025"},     {29, 2, 2024, 4, "29-02-2028"},  {18, 3, 2024, 3, "18-03-2027"},
        {31, 13, 2023, 0, "31-01-2024"},    {0, 3, 2023, 1, "29-02-2024"},   {31, 4, 2023, 1, "01-05-2024"},
        {31, 2, 2024, 0, "02-03-2024"},     {15, 3, 2023, -1, "15-03-2022"}, {15, 3, 2023, 1'000'000'000, ""},
        {1, 1, 2'000'000'000'000LL, 0, ""},
    };
    for (const Case &c : cases) {
        const auto result = addYearsCarrying(c.day, c.month, c.year, c.years);
        // No result becomes a null QString, which compares equal to the empty expected text.
        EXPECT_EQ(result ? formatDdMmYyyy(*result) : QString(), QString::fromLatin1(c.expected))
            << c.day << "-" << c.month << "-" << c.year << " + " << c.years;
    }
}

TEST(DateArithmeticTest, FormatPadsDayAndMonthOnly)
{
    // The fields are given as year, month, day; the year 21 stays two digits.
    EXPECT_EQ(formatDdMmYyyy({21, 9, 13}), "13-09-21");
    EXPECT_EQ(formatDdMmYyyy({2027, 3, 18}), "18-03-2027");
}
