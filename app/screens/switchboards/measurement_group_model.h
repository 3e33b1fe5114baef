#pragma once

#include "models/measurement.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QString>

#include <vector>

// The roles of the measurement group rows beside CardRole's (Key, RecordId, Subtitle).
namespace MeasurementRole {
enum : int {
    Kind = Qt::UserRole + 200, // int: MeasurementGroupModel::RowKind
    Point,                     // QString: a reading's "#" and point number
    GroupId,                   // qint64: the group the row belongs to
};
} // namespace MeasurementRole

// The measurement groups of a list as a tree: a row per group (title, subtitle with its number of
// readings) and, under each group that has an id, a row per reading in list order and a last row
// "Meting toevoegen". The readings of every listed group are held, so that opening a group asks
// the database nothing. A change is brought in by row: a group's readings (setReadings) change
// that group's rows alone, a new group list (syncGroups) inserts, removes and changes the rows of
// the groups it touches; setGroups resets the whole model (a real reload).
class MeasurementGroupModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum class RowKind { Group, Reading, AddReading };

    struct Keys
    {
        // A group row's key is this prefix and the group id.
        QString groupPrefix;
        // Reading rows are keyed "measurement_reading_" and the reading id.
        bool readings = false;
    };

    explicit MeasurementGroupModel(Keys keys, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;

    void setGroups(std::vector<MeasurementGroup> groups,
                   QHash<qint64, std::vector<MeasurementReading>> readings);
    // Brings the rows to the new group list: gone groups are removed with their readings, new ones
    // inserted with the readings given for them, changed ones reported; the others stay untouched.
    void syncGroups(std::vector<MeasurementGroup> groups,
                    QHash<qint64, std::vector<MeasurementReading>> added);
    // Brings one listed group's reading rows to the readings given; answers false when the group
    // is not listed.
    bool setReadings(qint64 groupId, std::vector<MeasurementReading> readings);

    const std::vector<MeasurementGroup> &groups() const { return m_groups; }
    // The readings held for a group (empty when none are held).
    std::vector<MeasurementReading> readingsOf(qint64 groupId) const { return m_readings.value(groupId); }
    RowKind kindOf(const QModelIndex &index) const;
    // The group of a group row or of any row below it.
    const MeasurementGroup *groupAt(const QModelIndex &index) const;
    const MeasurementReading *readingAt(const QModelIndex &index) const;
    QModelIndex groupIndex(qint64 groupId) const;
    QModelIndex readingIndex(qint64 readingId) const;

    static QString titleOf(const MeasurementGroup &group);
    static QString subtitleOf(const MeasurementGroup &group, int readingCount);

private:
    int _childCount(int groupRow) const;
    void _indexRows();
    void _reportGroup(int row);

    Keys m_keys;
    std::vector<MeasurementGroup> m_groups;
    QHash<qint64, std::vector<MeasurementReading>> m_readings;
    QHash<qint64, int> m_rowOf; // group id → row
};
