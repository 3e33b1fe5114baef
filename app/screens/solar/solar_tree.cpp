#include "screens/solar/solar_tree.h"

#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "services/database/database_service.h"

void deleteSolarInverterWithStrings(DatabaseService &db, qint64 inverterId)
{
    for (const SolarStringMeasurement &measurement : db.getSolarStringMeasurements(inverterId))
        if (measurement.id())
            db.deleteSolarStringMeasurement(*measurement.id());
    db.deleteSolarInverter(inverterId);
}

void deleteSolarInstallationWithChildren(DatabaseService &db, qint64 installationId)
{
    for (const SolarInverter &inverter : db.getSolarInverters(installationId))
        if (inverter.id())
            deleteSolarInverterWithStrings(db, *inverter.id());
    for (const SolarVereffening &row : db.getSolarVereffeningsrijen(installationId))
        if (row.id())
            db.deleteSolarVereffening(*row.id());
    db.deleteSolarInstallation(installationId);
}
