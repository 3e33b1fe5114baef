/*
 * Gives callers the emergency-lighting units of an inspection as records, and leaves the database
 * access to the privately inherited Store, whose members stay hidden from them.
 */
#pragma once

#include "models/noodverlichting_installation.h"
#include "services/database/store_handle.h"

#include <optional>
#include <vector>

// Emergency-lighting units.
class NoodverlichtingStore : private Store
{
public:
    explicit NoodverlichtingStore(StoreHandle &handle);

    // Sorted by sort_order, then by id.
    std::vector<NoodverlichtingInstallation> getNoodverlichtingInstallations(qint64 inspectionId);
    std::optional<NoodverlichtingInstallation> getNoodverlichtingInstallation(qint64 id);
    // Returns the id of the new row; the id in the record passed in is not changed.
    qint64 insertNoodverlichtingInstallation(const NoodverlichtingInstallation &unit);
    void updateNoodverlichtingInstallation(const NoodverlichtingInstallation &unit);
    void updateNoodverlichtingInstallationOrder(const std::vector<qint64> &ids);
    // Also removes the unit's defect and repair rows.
    void deleteNoodverlichtingInstallation(qint64 id);
    void deleteAllNoodverlichtingInstallations(qint64 inspectionId);
    // Ids of the inspection's repaired units, each once, in the order of the query.
    std::vector<qint64> getHersteldeNoodverlichtingIds(qint64 inspectionId);
};
