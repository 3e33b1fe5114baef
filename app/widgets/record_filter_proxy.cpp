/*
 * Shows or hides each source row by its own test: a record by needle and row filter, a header by
 * walking the rows below it to the next header. Header counts run through the same record test as
 * the rows, so the two agree. The source must therefore list each header directly before its
 * records.
 */
#include "widgets/record_filter_proxy.h"

#include "widgets/card_list_roles.h"

RecordFilterProxy::RecordFilterProxy(QObject *parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
}

void RecordFilterProxy::setSourceModel(QAbstractItemModel *source)
{
    // The base class knows nothing of the synced() connection made below; left in place, a former
    // source would go on invalidating this proxy.
    if (QAbstractItemModel *old = sourceModel())
        disconnect(old, nullptr, this, nullptr);
    QSortFilterProxyModel::setSourceModel(source);
    if (source && source->metaObject()->indexOfSignal("synced()") >= 0)
        connect(source, SIGNAL(synced()), this, SLOT(invalidate()));
}

void RecordFilterProxy::setSearchText(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    // The match in _recordShown is case-sensitive, so the source must supply its Search text in
    // lower case already.
    m_needle = text.toLower();
    invalidateFilter();
}

void RecordFilterProxy::setRowFilter(RowFilter filter)
{
    m_filter = std::move(filter);
    invalidateFilter();
}

void RecordFilterProxy::refilter()
{
    invalidateFilter();
}

bool RecordFilterProxy::_recordShown(int sourceRow) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0);
    if (!m_needle.isEmpty() && !index.data(CardRole::Search).toString().contains(m_needle))
        return false;
    return !m_filter || m_filter(index);
}

int RecordFilterProxy::_shownInGroup(int headerSourceRow) const
{
    const QAbstractItemModel *source = sourceModel();
    const int count = source->rowCount();
    int shown = 0;
    // With rows H, a, b, H, c and a search that matches b and c, the first header counts 1: the
    // walk stops at the second H.
    for (int row = headerSourceRow + 1; row < count; ++row) {
        if (source->index(row, 0).data(CardRole::Header).toBool())
            break;
        if (_recordShown(row))
            ++shown;
    }
    return shown;
}

bool RecordFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (sourceParent.isValid())
        return false;
    if (sourceModel()->index(sourceRow, 0).data(CardRole::Header).toBool()) {
        // Without a search or filter every header that has records shows.
        const QModelIndex next = sourceModel()->index(sourceRow + 1, 0);
        // One look ahead replaces the walk; below the last row the index is invalid, so a trailing
        // header is hidden.
        if (m_needle.isEmpty() && !m_filter)
            return next.isValid() && !next.data(CardRole::Header).toBool();
        return _shownInGroup(sourceRow) > 0;
    }
    return _recordShown(sourceRow);
}

QVariant RecordFilterProxy::data(const QModelIndex &index, int role) const
{
    if (role == CardRole::Count && index.isValid() && index.data(CardRole::Header).toBool())
        return _shownInGroup(mapToSource(index).row());
    return QSortFilterProxyModel::data(index, role);
}

int RecordFilterProxy::recordCount() const
{
    int shown = 0;
    for (int row = 0; row < rowCount(); ++row)
        if (!index(row, 0).data(CardRole::Header).toBool())
            ++shown;
    return shown;
}
