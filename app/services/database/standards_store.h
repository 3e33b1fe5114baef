#pragma once

#include "models/standard.h"
#include "services/database/store_handle.h"

#include <vector>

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
};
