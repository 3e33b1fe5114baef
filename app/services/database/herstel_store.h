#pragma once

#include "models/herstel.h"
#include "services/database/store_handle.h"

#include <QHash>
#include <map>
#include <optional>
#include <vector>

// Repair records of defects and of emergency-lighting units.
class HerstelStore : private Store
{
public:
    explicit HerstelStore(StoreHandle &handle);

    std::optional<Herstel> getHerstel(qint64 ownerId, HerstelBron bron = HerstelBron::gebrek);
    // The repair records of every defect of the inspection in one query, by defect id: for each
    // the record getHerstel(defectId) gives. A defect without one has no entry.
    QHash<qint64, Herstel> getHerstelForInspection(qint64 inspectionId);
    qint64 insertHerstel(const Herstel &herstel, HerstelBron bron = HerstelBron::gebrek);
    // The owner's repair record, inserted (not repaired, empty texts) when there is none; the read
    // and the insert are atomic, so pages that load a record this way never make two.
    Herstel getOrCreateHerstel(qint64 ownerId, HerstelBron bron = HerstelBron::gebrek);
    void updateHerstel(const Herstel &herstel, HerstelBron bron = HerstelBron::gebrek);
    // The repair token of the defect, creating the repair record and the token where missing.
    QString ensureHerstelToken(qint64 defectId);
    // The same for each of the defects, in one transaction; by defect id.
    std::map<qint64, QString> ensureHerstelTokens(const std::vector<qint64> &defectIds);
};
