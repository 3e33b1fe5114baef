#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

// One row of the fixed sampling plan: the batch sizes it covers (both inclusive), the sample
// size n, the acceptance number G and the rejection number F.
struct SteekproefPlanRij
{
    qint64 van;
    qint64 tot;
    qint64 n;
    qint64 g;
    qint64 f;
};

struct SteekproefPlan
{
    qint64 n;
    qint64 g;
    qint64 f;
    bool operator==(const SteekproefPlan &) const = default;
};

// The 12 rows, covering batch sizes 2 to 35000 without gaps.
const std::vector<SteekproefPlanRij> &steekproefPlanTabel();

// The plan of the first row that holds the batch size; none outside 2 to 35000.
std::optional<SteekproefPlan> lookupSteekproef(qint64 omvangPartij);
