/*
 * Looks up batch sizes on both sides of row borders, then walks the table itself to show that its
 * rows join without gap or overlap.
 */
#include "utils/steekproef_plan.h"

#include <gtest/gtest.h>

TEST(SteekproefPlan, LooksUpTheRowOfTheBatchSize)
{
    using P = std::optional<SteekproefPlan>;
    // The values -5, 0 and 1 lie below the first row and 35001 above the last; pairs such as 8 and
    // 9 or 150 and 151 sit on either side of a border.
    const std::vector<std::pair<qint64, P>> cases = {
        {-5, std::nullopt},
        {0, std::nullopt},
        {1, std::nullopt},
        {2, SteekproefPlan{2, 0, 1}},
        {8, SteekproefPlan{2, 0, 1}},
        {9, SteekproefPlan{3, 0, 1}},
        {150, SteekproefPlan{20, 0, 1}},
        {151, SteekproefPlan{32, 1, 2}},
        {500, SteekproefPlan{50, 1, 2}},
        {1200, SteekproefPlan{80, 2, 3}},
        {3201, SteekproefPlan{200, 5, 6}},
        {35000, SteekproefPlan{315, 7, 8}},
        {35001, std::nullopt},
    };
    for (const auto &[size, plan] : cases) {
        SCOPED_TRACE(size);
        EXPECT_EQ(lookupSteekproef(size), plan);
    }
}

TEST(SteekproefPlan, RowsCoverTwoTo35000WithoutGaps)
{
    const auto &rows = steekproefPlanTabel();
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows.front().van, 2);
    EXPECT_EQ(rows.back().tot, 35000);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].f, rows[i].g + 1);
        if (i > 0) {
            EXPECT_EQ(rows[i].van, rows[i - 1].tot + 1);
        }
    }
}
