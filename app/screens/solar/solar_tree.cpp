/*
 * Deletes a parent row by first reading the rows under it and deleting each one by its id, with
 * the installation's path running the inverter's path for each inverter.
 */
#include "screens/solar/solar_tree.h"

#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"

void deleteSolarInverterWithStrings(Stores &db, qint64 inverterId)
{
    // Nothing here catches an exception: one thrown midway ends the deletion and leaves the
    // inverter itself in place.
    for (const SolarStringMeasurement &measurement : db.solar().getSolarStringMeasurements(inverterId))
        if (measurement.id())
            db.solar().deleteSolarStringMeasurement(*measurement.id());
    db.solar().deleteSolarInverter(inverterId);
}

void deleteSolarInstallationWithChildren(Stores &db, qint64 installationId)
{
    for (const SolarInverter &inverter : db.solar().getSolarInverters(installationId))
        if (inverter.id())
            deleteSolarInverterWithStrings(db, *inverter.id());
    for (const SolarVereffening &row : db.solar().getSolarVereffeningsrijen(installationId))
        if (row.id())
            db.solar().deleteSolarVereffening(*row.id());
    db.solar().deleteSolarInstallation(installationId);
}
