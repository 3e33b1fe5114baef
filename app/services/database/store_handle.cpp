/*
 * Stamps an inspection's change time, alone or after a store's writes.
 */
#include "services/database/store_handle.h"

#include "services/database/store_support.h"

void Store::_updateInspectionTimestamp(qint64 inspectionId)
{
    store::stampInspection(database(), inspectionId);
}

void Store::_writeStamped(qint64 inspectionId, const std::function<void(SqlDatabase &)> &write)
{
    database().transaction([&](SqlDatabase &db) {
        write(db);
        // database() hands back the one shared connection, so this update joins the open
        // transaction.
        _updateInspectionTimestamp(inspectionId);
    });
}
