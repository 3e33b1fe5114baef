#pragma once

#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "services/database/store_handle.h"

#include <functional>
#include <optional>
#include <vector>

// Solar installations with their inverters, string measurements and bonding rows.
class SolarStore : private Store
{
public:
    explicit SolarStore(StoreHandle &handle);

    std::vector<SolarInstallation> getSolarInstallations(qint64 inspectionId);
    std::optional<SolarInstallation> getSolarInstallation(qint64 id);
    qint64 insertSolarInstallation(const SolarInstallation &installation);
    void updateSolarInstallation(const SolarInstallation &installation);
    void deleteSolarInstallation(qint64 id);
    void deleteAllSolarInstallations(qint64 inspectionId);
    std::vector<SolarInverter> getSolarInverters(qint64 solarInstallationId);
    std::optional<SolarInverter> getSolarInverter(qint64 id);
    qint64 insertSolarInverter(const SolarInverter &inverter);
    void updateSolarInverter(const SolarInverter &inverter);
    void deleteSolarInverter(qint64 id);
    std::vector<SolarStringMeasurement> getSolarStringMeasurements(qint64 solarInverterId);
    qint64 insertSolarStringMeasurement(const SolarStringMeasurement &measurement);
    void updateSolarStringMeasurement(const SolarStringMeasurement &measurement);
    void deleteSolarStringMeasurement(qint64 id);
    std::vector<SolarVereffening> getSolarVereffeningsrijen(qint64 solarInstallationId);
    qint64 insertSolarVereffening(const SolarVereffening &rij);
    void updateSolarVereffening(const SolarVereffening &rij);
    void deleteSolarVereffening(qint64 id);
    // Runs an inverter write after the inverter guard; when the write fails on a missing column
    // the guard runs again once and the write is retried once.
    void _withSolarInverterColumns(const std::function<void()> &action);
};
