/*
 * Keeps measurement groups and their readings in memory and serves them as a one-column tree of
 * two levels. m_groups gives the row order, m_readings the readings by group id, and m_rowOf leads
 * from a group id back to its row, which parent() and groupAt() depend on. Code that adds or
 * removes groups therefore rebuilds m_rowOf before it ends the change, since views call back into
 * the model then. setGroups replaces everything at once; syncGroups and setReadings match old and
 * new by id and announce separate row changes, so that a view can keep its open rows.
 */
#include "screens/switchboards/measurement_group_model.h"

#include "widgets/card_list_roles.h"

#include <QSet>

// A group row's internal id is 0; a row below a group carries that group's id, which stays the
// same when groups are inserted or removed above it.

MeasurementGroupModel::MeasurementGroupModel(Keys keys, QObject *parent)
    : QAbstractItemModel(parent), m_keys(std::move(keys))
{
}

QString MeasurementGroupModel::titleOf(const MeasurementGroup &group)
{
    return group.omschrijving().isEmpty() ? QStringLiteral("(naamloos)") : group.omschrijving();
}

QString MeasurementGroupModel::subtitleOf(const MeasurementGroup &group, int readingCount)
{
    return group.label() + QStringLiteral(" · L") + group.groepNummer() + QStringLiteral(" P") +
           group.puntNummer() + QStringLiteral(" · ") + QString::number(readingCount) +
           QStringLiteral(" meting(en)");
}

// The one added to the number of readings is the row "Meting toevoegen": three readings give 4
// rows, none give 1, whether the hash has an empty list or no entry. A group without an id gets 0,
// as its rows would have no id to carry.
int MeasurementGroupModel::_childCount(int groupRow) const
{
    const std::optional<qint64> id = m_groups[size_t(groupRow)].id();
    if (!id)
        return 0;
    const auto it = m_readings.constFind(*id);
    return (it == m_readings.constEnd() ? 0 : int(it->size())) + 1;
}

QModelIndex MeasurementGroupModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(m_groups.size()) ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0 || parent.row() >= int(m_groups.size()))
        return {};
    if (row >= _childCount(parent.row()))
        return {};
    // The id is present here: for a group without one _childCount is 0, so no row gets this far.
    return createIndex(row, 0, quintptr(*m_groups[size_t(parent.row())].id()));
}

QModelIndex MeasurementGroupModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    const int row = m_rowOf.value(qint64(child.internalId()), -1);
    return row < 0 ? QModelIndex() : createIndex(row, 0, quintptr(0));
}

int MeasurementGroupModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_groups.size());
    if (parent.internalId() != 0 || parent.row() >= int(m_groups.size()))
        return 0;
    return _childCount(parent.row());
}

int MeasurementGroupModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool MeasurementGroupModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

// The add row is told by elimination: it is the row below a group at which readingAt finds
// nothing. An invalid index counts as a group row.
MeasurementGroupModel::RowKind MeasurementGroupModel::kindOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() == 0)
        return RowKind::Group;
    return readingAt(index) ? RowKind::Reading : RowKind::AddReading;
}

// The pointer leads into m_groups and holds until that vector next changes. An index of another
// model gives null.
const MeasurementGroup *MeasurementGroupModel::groupAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const int row = index.internalId() == 0 ? index.row() : m_rowOf.value(qint64(index.internalId()), -1);
    return row >= 0 && row < int(m_groups.size()) ? &m_groups[size_t(row)] : nullptr;
}

const MeasurementReading *MeasurementGroupModel::readingAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.internalId() == 0)
        return nullptr;
    const auto it = m_readings.constFind(qint64(index.internalId()));
    if (it == m_readings.constEnd() || index.row() >= int(it->size()))
        return nullptr;
    return &(*it)[size_t(index.row())];
}

QModelIndex MeasurementGroupModel::groupIndex(qint64 groupId) const
{
    const int row = m_rowOf.value(groupId, -1);
    return row < 0 ? QModelIndex() : createIndex(row, 0, quintptr(0));
}

// Walks through the readings of the listed groups one by one; a reading without an id never
// matches.
QModelIndex MeasurementGroupModel::readingIndex(qint64 readingId) const
{
    for (auto it = m_readings.constBegin(); it != m_readings.constEnd(); ++it) {
        if (!m_rowOf.contains(it.key()))
            continue;
        for (size_t i = 0; i < it->size(); ++i)
            if ((*it)[i].id() == readingId)
                return createIndex(int(i), 0, quintptr(it.key()));
    }
    return {};
}

QVariant MeasurementGroupModel::data(const QModelIndex &index, int role) const
{
    const MeasurementGroup *group = groupAt(index);
    if (!group)
        return {};
    const RowKind kind = kindOf(index);
    if (role == MeasurementRole::Kind)
        return int(kind);
    if (role == MeasurementRole::GroupId)
        return group->id() ? QVariant(*group->id()) : QVariant();
    if (kind == RowKind::Group) {
        switch (role) {
        case Qt::DisplayRole:
            return titleOf(*group);
        case CardRole::Subtitle:
            return subtitleOf(*group, group->id() ? int(m_readings.value(*group->id()).size()) : 0);
        case CardRole::RecordId:
            return group->id() ? QVariant(*group->id()) : QVariant();
        case CardRole::Key:
            return group->id() ? QVariant(m_keys.groupPrefix + QString::number(*group->id())) : QVariant();
        default:
            return {};
        }
    }
    if (kind == RowKind::AddReading)
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("Meting toevoegen")) : QVariant();
    // Not null here: kindOf answers Reading only when readingAt finds one.
    const MeasurementReading &reading = *readingAt(index);
    switch (role) {
    case Qt::DisplayRole:
        return reading.metingType();
    case CardRole::Subtitle:
        return reading.displayText();
    case MeasurementRole::Point:
        return QStringLiteral("#") + reading.puntNummer();
    case CardRole::RecordId:
        return reading.id() ? QVariant(*reading.id()) : QVariant();
    case CardRole::Key:
        if (m_keys.readings && reading.id())
            return QStringLiteral("measurement_reading_") + QString::number(*reading.id());
        return {};
    default:
        return {};
    }
}

void MeasurementGroupModel::_indexRows()
{
    m_rowOf.clear();
    m_rowOf.reserve(qsizetype(m_groups.size()));
    for (int i = 0; i < int(m_groups.size()); ++i)
        if (const std::optional<qint64> id = m_groups[size_t(i)].id())
            m_rowOf.insert(*id, i);
}

void MeasurementGroupModel::_reportGroup(int row)
{
    const QModelIndex at = index(row, 0);
    emit dataChanged(at, at);
}

// m_rowOf is rebuilt inside the reset, before endResetModel lets the views ask again. A reset
// makes a QTreeView forget which rows are open, which syncGroups avoids where it can.
void MeasurementGroupModel::setGroups(std::vector<MeasurementGroup> groups,
                                      QHash<qint64, std::vector<MeasurementReading>> readings)
{
    beginResetModel();
    m_groups = std::move(groups);
    m_readings = std::move(readings);
    _indexRows();
    endResetModel();
}

// Works in two passes: held groups that are not wanted go first, then the new list is walked from
// the top. Held 1, 2, 3 and given 1, 4, 3: the first pass leaves 1, 3; at row 1 group 4 is unknown
// and is inserted, and at row 2 group 3 already stands in its place.
void MeasurementGroupModel::syncGroups(std::vector<MeasurementGroup> groups,
                                       QHash<qint64, std::vector<MeasurementReading>> added)
{
    QSet<qint64> wanted;
    for (const MeasurementGroup &g : groups)
        if (g.id())
            wanted.insert(*g.id());
    // Gone groups, from the end, with their readings.
    for (int row = int(m_groups.size()) - 1; row >= 0; --row) {
        const std::optional<qint64> id = m_groups[size_t(row)].id();
        // A group without an id cannot be matched, so it is removed here and inserted anew below.
        if (id && wanted.contains(*id))
            continue;
        beginRemoveRows({}, row, row);
        m_groups.erase(m_groups.begin() + row);
        if (id)
            m_readings.remove(*id);
        _indexRows();
        endRemoveRows();
    }
    for (int row = 0; row < int(groups.size()); ++row) {
        // Copied, not moved: the list may still be needed whole (below).
        const MeasurementGroup &next = groups[size_t(row)];
        const std::optional<qint64> id = next.id();
        if (row < int(m_groups.size()) && m_groups[size_t(row)].id() == id) {
            if (!(m_groups[size_t(row)].toMap() == next.toMap())) {
                m_groups[size_t(row)] = next;
                _reportGroup(row);
            }
            continue;
        }
        // Held 1, 2 and given 2, 1 comes here at row 0: 2 is not at this place, yet it is listed.
        if (id && m_rowOf.contains(*id)) {
            // A listed group in another place: the order of the list changed, which no action
            // here does. Every row is made again, with the readings held.
            QHash<qint64, std::vector<MeasurementReading>> readings = m_readings;
            for (auto it = added.begin(); it != added.end(); ++it)
                readings.insert(it.key(), std::move(it.value()));
            setGroups(std::move(groups), std::move(readings));
            return;
        }
        beginInsertRows({}, row, row);
        // The readings go in before endInsertRows, so that a view asking for the new row's
        // children gets the full count at once.
        if (id) {
            auto it = added.find(*id);
            if (it != added.end() && !it->empty())
                m_readings.insert(*id, std::move(*it));
        }
        m_groups.insert(m_groups.begin() + row, next);
        _indexRows();
        endInsertRows();
    }
}

bool MeasurementGroupModel::setReadings(qint64 groupId, std::vector<MeasurementReading> readings)
{
    const int groupRow = m_rowOf.value(groupId, -1);
    if (groupRow < 0)
        return false;
    const QModelIndex parent = index(groupRow, 0);
    // Makes an empty entry when the group had none; that adds no row, because _childCount gives 1
    // either way. The reference stays good while no entry of m_readings is added or removed, so an
    // empty one is removed only at the end.
    std::vector<MeasurementReading> &held = m_readings[groupId];
    QSet<qint64> wanted;
    for (const MeasurementReading &r : readings)
        if (r.id())
            wanted.insert(*r.id());
    // Gone readings, from the end.
    for (int row = int(held.size()) - 1; row >= 0; --row) {
        const std::optional<qint64> id = held[size_t(row)].id();
        if (id && wanted.contains(*id))
            continue;
        beginRemoveRows(parent, row, row);
        held.erase(held.begin() + row);
        endRemoveRows();
    }
    // The readings' order never changes: what stays keeps its place and new ones come in
    // between. Should the stored order differ after all, the group's rows are made again.
    bool inOrder = true;
    // Checks that what is left of the held list occurs in the same order in the new one. Held 5, 7
    // in given 5, 6, 7 passes; held 7, 5 in given 5, 7 fails, because after 7 is found nothing
    // remains to match 5.
    for (size_t h = 0, r = 0; h < held.size() && inOrder; ++h) {
        while (r < readings.size() && readings[r].id() != held[h].id())
            ++r;
        inOrder = r < readings.size();
        ++r;
    }
    if (!inOrder && !held.empty()) {
        beginRemoveRows(parent, 0, int(held.size()) - 1);
        held.clear();
        endRemoveRows();
    }
    int changedFrom = -1, changedTo = -1;
    for (int row = 0; row < int(readings.size()); ++row) {
        MeasurementReading &next = readings[size_t(row)];
        if (row < int(held.size()) && held[size_t(row)].id() == next.id()) {
            if (!(held[size_t(row)].toMap() == next.toMap())) {
                held[size_t(row)] = std::move(next);
                changedFrom = changedFrom < 0 ? row : changedFrom;
                changedTo = row;
            }
            continue;
        }
        // Whatever is not at its place is new here: the steps above left the held list either
        // empty or in the order of the new one. The row is at most the number of held readings, so
        // the add row stays last.
        beginInsertRows(parent, row, row);
        held.insert(held.begin() + row, std::move(next));
        endInsertRows();
    }
    if (held.empty()) {
        // The group keeps its add row; only the list of readings goes.
        m_readings.remove(groupId);
    }
    // One signal covers the first to the last changed row: changes in rows 1 and 4 report 1 to 4,
    // the rows between included. Later inserts fall below a noted row, so the numbers still hold.
    if (changedFrom >= 0)
        emit dataChanged(index(changedFrom, 0, parent), index(changedTo, 0, parent));
    _reportGroup(groupRow); // the number of readings in the subtitle
    return true;
}
