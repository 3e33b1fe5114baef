#pragma once

#include "models/measurement.h"
#include "models/switchboard.h"
#include "services/database/store_handle.h"

#include <QHash>
#include <optional>
#include <vector>

// Switchboards with their measurement groups and readings.
class SwitchboardsStore : private Store
{
public:
    explicit SwitchboardsStore(StoreHandle &handle);

    // Switchboards and measurement groups and readings.
    std::vector<Switchboard> getSwitchboards(qint64 inspectionId);
    std::optional<Switchboard> getSwitchboard(qint64 id);
    qint64 insertSwitchboard(const Switchboard &switchboard);
    void updateSwitchboard(const Switchboard &switchboard);
    // Writes every column but sort_order, so that a reorder in the list meanwhile stays.
    void updateSwitchboardDetails(const Switchboard &switchboard);
    void updateSwitchboardOrder(const std::vector<qint64> &ids);
    // Removes the switchboard with its measurement groups and their readings.
    void deleteSwitchboard(qint64 id);
    void deleteAllSwitchboards(qint64 inspectionId);
    void deleteMeasurementGroupsForSwitchboard(qint64 switchboardId);
    // The groups of the inspection as a whole (no switchboard).
    std::vector<MeasurementGroup> getMeasurementGroups(qint64 inspectionId);
    std::vector<MeasurementGroup> getMeasurementGroupsForSwitchboard(qint64 switchboardId);
    // The groups of every switchboard of the inspection in one query, by switchboard id, each
    // list in the order of getMeasurementGroupsForSwitchboard; a switchboard without groups has
    // no entry.
    QHash<qint64, std::vector<MeasurementGroup>> getSwitchboardMeasurementGroups(qint64 inspectionId);
    qint64 insertMeasurementGroup(const MeasurementGroup &group);
    void updateMeasurementGroup(const MeasurementGroup &group);
    void deleteMeasurementGroup(qint64 id);
    // Removes the inspection's own groups and their readings; switchboard groups stay.
    void deleteMeasurementGroupsForInspection(qint64 inspectionId);
    std::vector<MeasurementReading> getMeasurementReadings(qint64 groupId);
    // The readings of the given groups in one query, by group id, each group's list in the order
    // of getMeasurementReadings; a group without readings has no entry.
    QHash<qint64, std::vector<MeasurementReading>>
    getMeasurementReadingsForGroups(const std::vector<qint64> &groupIds);
    qint64 insertMeasurementReading(const MeasurementReading &reading);
    void updateMeasurementReading(const MeasurementReading &reading);
    void deleteMeasurementReading(qint64 id);
};
