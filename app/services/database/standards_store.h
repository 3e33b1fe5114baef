#pragma once

#include "models/standard.h"
#include "services/database/store_handle.h"

#include <vector>

struct StandardsUpsertCounts
{
    int added = 0;
    int updated = 0;
};

// Pick-list values (standards) by category.
class StandardsStore : private Store
{
public:
    explicit StandardsStore(StoreHandle &handle);

    std::vector<Standard> getStandards(const QString &category);
    qint64 insertStandard(const Standard &standard);
    void updateStandard(const Standard &standard);
    void deleteStandard(qint64 id);
    void deleteAllStandards(const QString &category);
    void deleteAllStandardsEverywhere();
    qint64 getStandardsCount();
    bool upsertStandard(const Standard &standard);
    // upsertStandard for each in order, reading the stored values once: a value met twice is
    // added once and then updated. Gives how many were added and how many updated.
    StandardsUpsertCounts upsertStandards(const std::vector<Standard> &standards);
};
