/*
 * Turns a complete new list into model signals. setRows decorates the incoming rows, _fewSteps
 * rehearses the change on the keys alone, and then either _sync carries it out row by row or the
 * model resets; synced() follows in both cases. setRow and the redecorate methods change rows in
 * place and do not emit synced(). Stored rows carry their decoration, so a different decoration
 * counts as a changed row.
 */
#include "widgets/record_list_model.h"

#include <QColor>

#include <QSet>

namespace {
// Beyond this many inserted, removed or moved rows a reset is cheaper for the view.
constexpr int kMaxRowSteps = 256;
} // namespace

RecordListModel::Row RecordListModel::iconRow(qint64 id, const QString &title, const QString &subtitle,
                                              const QIcon &icon)
{
    Row row;
    row.key = QStringLiteral("r:%1").arg(id);
    row.values.insert(CardRole::RecordId, id);
    row.values.insert(Qt::DisplayRole, title);
    row.values.insert(CardRole::Subtitle, subtitle);
    row.values.insert(CardRole::BadgeColor, QColor(Qt::transparent));
    row.values.insert(CardRole::BadgeIcon, icon);
    return row;
}

RecordListModel::RecordListModel(QObject *parent) : QAbstractListModel(parent) {}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    // The key is kept outside the role values, so it needs its own answer; a role the row lacks
    // yields an invalid QVariant.
    if (role == CardRole::Key)
        return row.key;
    return row.values.value(role);
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(CardRole::Key, "key");
    names.insert(CardRole::Header, "header");
    names.insert(CardRole::Group, "group");
    names.insert(CardRole::Subtitle, "subtitle");
    names.insert(CardRole::BadgeColor, "badgeColor");
    names.insert(CardRole::BadgeText, "badgeText");
    names.insert(CardRole::Count, "count");
    names.insert(CardRole::RecordId, "recordId");
    return names;
}

// Linear search; should a key repeat, the first row with it wins.
int RecordListModel::rowOfKey(const QString &key) const
{
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[size_t(i)].key == key)
            return i;
    return -1;
}

bool RecordListModel::setRow(Row row)
{
    const int at = rowOfKey(row.key);
    if (at < 0)
        return false;
    // Decorated before the comparison because the stored row is decorated too; otherwise an
    // unchanged record would differ and be reported.
    if (m_decorator)
        m_decorator(row);
    if (!(m_rows[size_t(at)] == row)) {
        m_rows[size_t(at)] = std::move(row);
        emit dataChanged(index(at), index(at));
    }
    return true;
}

void RecordListModel::redecorate(const QString &key)
{
    const int at = rowOfKey(key);
    if (at < 0 || !m_decorator)
        return;
    // The copy still holds what the decorator added last time, so a decorator has to overwrite or
    // remove its own values, not just add them when they apply.
    Row row = m_rows[size_t(at)];
    m_decorator(row);
    if (!(m_rows[size_t(at)] == row)) {
        m_rows[size_t(at)] = std::move(row);
        emit dataChanged(index(at), index(at));
    }
}

void RecordListModel::redecorateAll()
{
    if (!m_decorator)
        return;
    // One signal covers the span from the first to the last changed row: changes in rows 2 and 7
    // report 2 to 7, unchanged rows between them included.
    int first = -1, last = -1;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        Row row = m_rows[size_t(i)];
        m_decorator(row);
        if (row == m_rows[size_t(i)])
            continue;
        m_rows[size_t(i)] = std::move(row);
        if (first < 0)
            first = i;
        last = i;
    }
    if (first >= 0)
        emit dataChanged(index(first), index(last));
}

void RecordListModel::setRows(std::vector<Row> rows)
{
    if (m_decorator)
        for (Row &row : rows)
            m_decorator(row);
    // Filling an empty list or emptying a full one resets without rehearsal, as there is no row to
    // keep.
    if (m_rows.empty() || rows.empty() || !_fewSteps(rows)) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    } else {
        _sync(rows);
        if (m_rows.size() != rows.size()) {
            // Cannot happen for keys that _fewSteps accepted; a list that is whole matters more.
            beginResetModel();
            m_rows = std::move(rows);
            endResetModel();
        }
    }
    // Emitted after the last row signal, when each group is complete, so a listening
    // RecordFilterProxy judges its headers on the final list.
    emit synced();
}

// Walks the steps that _sync would take, on the keys alone, and answers whether they stay within
// kMaxRowSteps. Keys that repeat (in either list) cannot be matched row by row: the answer is no.
bool RecordListModel::_fewSteps(const std::vector<Row> &rows) const
{
    QSet<QString> wanted;
    wanted.reserve(qsizetype(rows.size()));
    for (const Row &row : rows)
        wanted.insert(row.key);
    // A set smaller than the list means that a key repeats.
    if (size_t(wanted.size()) != rows.size())
        return false;
    int steps = 0;
    std::vector<QString> keys;
    keys.reserve(m_rows.size());
    QSet<QString> present;
    present.reserve(qsizetype(m_rows.size()));
    bool inGoneRun = false;
    for (const Row &row : m_rows) {
        if (wanted.contains(row.key)) {
            keys.push_back(row.key);
            present.insert(row.key);
            inGoneRun = false;
        } else if (!inGoneRun) {
            // A run of neighbouring gone rows is one step, as _sync removes it in one call: going
            // from a, b, c, d, e to a, e costs 1.
            inGoneRun = true;
            if (++steps > kMaxRowSteps)
                return false;
        }
    }
    // Looks at the kept keys only; a repeat among gone rows does no harm, since they are all
    // removed.
    if (size_t(present.size()) != keys.size())
        return false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString &key = rows[i].key;
        if (i < keys.size() && keys[i] == key)
            continue;
        // A row moved up costs one step, but one moved down costs a step for each row it passes:
        // a, b, c to c, a, b takes 1, to b, c, a takes 2. Sending the first of 300 rows to the end
        // would take 299 and so leads to a reset.
        if (++steps > kMaxRowSteps)
            return false;
        if (present.contains(key)) {
            // Positions before i already match the new list and keys are unique, so a present key
            // must lie beyond i; that is why the search needs no end check.
            size_t from = i + 1;
            while (keys[from] != key)
                ++from;
            keys.erase(keys.begin() + qsizetype(from));
        }
        keys.insert(keys.begin() + qsizetype(i), key);
    }
    return true;
}

// Brings m_rows to `rows` step by step: gone rows removed in runs, then row by row the right one
// moved up or inserted, and changed rows reported. `rows` stays as it is.
void RecordListModel::_sync(const std::vector<Row> &rows)
{
    QSet<QString> wanted;
    wanted.reserve(qsizetype(rows.size()));
    for (const Row &row : rows)
        wanted.insert(row.key);
    // Gone rows, in runs from the end.
    for (int end = int(m_rows.size()) - 1; end >= 0;) {
        if (wanted.contains(m_rows[size_t(end)].key)) {
            --end;
            continue;
        }
        int first = end;
        while (first > 0 && !wanted.contains(m_rows[size_t(first - 1)].key))
            --first;
        // Working from the end keeps the indexes of the rows still to be checked valid. With a, b,
        // c, d and only a wanted, end is 3 and first is 1, so rows 1 to 3 go in one removal.
        beginRemoveRows({}, first, end);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + end + 1);
        endRemoveRows();
        end = first - 1;
    }
    QSet<QString> present;
    present.reserve(qsizetype(m_rows.size()));
    for (const Row &row : m_rows)
        present.insert(row.key);
    for (int i = 0; i < int(rows.size()); ++i) {
        const Row &next = rows[size_t(i)];
        if (i < int(m_rows.size()) && m_rows[size_t(i)].key == next.key) {
            if (!(m_rows[size_t(i)] == next)) {
                m_rows[size_t(i)] = next;
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        int from = -1;
        if (present.contains(next.key)) {
            for (int at = i + 1; at < int(m_rows.size()); ++at)
                if (m_rows[size_t(at)].key == next.key) {
                    from = at;
                    break;
                }
        }
        if (from >= 0) {
            // The destination means "before row i". As from is greater than i, Qt accepts the
            // move, and erasing at from leaves position i where it was for the insert.
            beginMoveRows({}, from, from, {}, i);
            Row moved = std::move(m_rows[size_t(from)]);
            m_rows.erase(m_rows.begin() + from);
            m_rows.insert(m_rows.begin() + i, std::move(moved));
            endMoveRows();
            // The move carries the old values along; a row that also changed is reported
            // separately, once the move has ended.
            if (!(m_rows[size_t(i)] == next)) {
                m_rows[size_t(i)] = next;
                emit dataChanged(index(i), index(i));
            }
        } else {
            // Earlier turns have filled positions 0 to i - 1, so i is at most the current size and
            // inserting at the end is valid too.
            beginInsertRows({}, i, i);
            present.insert(next.key);
            m_rows.insert(m_rows.begin() + i, next);
            endInsertRows();
        }
    }
}

RecordListModel::Row RecordListModel::recordRow(qint64 id, const QString &title, const QString &subtitle)
{
    Row row;
    // Same key form as iconRow, so id 7 gives "r:7" from both and setRow can replace one kind of
    // row with the other.
    row.key = QStringLiteral("r:%1").arg(id);
    row.values.insert(CardRole::RecordId, id);
    row.values.insert(Qt::DisplayRole, title);
    row.values.insert(CardRole::Subtitle, subtitle);
    return row;
}
