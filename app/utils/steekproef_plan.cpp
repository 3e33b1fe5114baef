/*
 * Finds a sampling plan by scanning a fixed table from the top: batch size 100 falls in 91 to 150
 * and gives n 20, g 0, f 1.
 */
#include "utils/steekproef_plan.h"

const std::vector<SteekproefPlanRij> &steekproefPlanTabel()
{
    // Built on the first call; later calls return the same vector.
    static const std::vector<SteekproefPlanRij> rows = {
        {2, 8, 2, 0, 1},       {9, 15, 3, 0, 1},        {16, 25, 5, 0, 1},        {26, 50, 8, 0, 1},
        {51, 90, 13, 0, 1},    {91, 150, 20, 0, 1},     {151, 280, 32, 1, 2},     {281, 500, 50, 1, 2},
        {501, 1200, 80, 2, 3}, {1201, 3200, 125, 3, 4}, {3201, 10000, 200, 5, 6}, {10001, 35000, 315, 7, 8},
    };
    return rows;
}

std::optional<SteekproefPlan> lookupSteekproef(qint64 omvangPartij)
{
    for (const SteekproefPlanRij &row : steekproefPlanTabel()) {
        if (row.van <= omvangPartij && row.tot >= omvangPartij)
            return SteekproefPlan{row.n, row.g, row.f};
    }
    return std::nullopt;
}
