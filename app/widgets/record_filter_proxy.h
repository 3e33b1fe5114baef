#pragma once

#include <QSortFilterProxyModel>

#include <functional>

// The search and filter of a card list: a record row shows when its search text (CardRole::Search)
// holds the lower-cased search text and the row filter (the filter chips) lets it through; a
// header row shows while any record of its group shows, and tells their number (CardRole::Count).
// The order stays that of the source.
class RecordFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using RowFilter = std::function<bool(const QModelIndex &sourceIndex)>;

    explicit RecordFilterProxy(QObject *parent = nullptr);

    // Follows the source's synced() signal where it has one, so headers follow a change by row.
    void setSourceModel(QAbstractItemModel *source) override;

    QString searchText() const { return m_search; }
    void setSearchText(const QString &text);
    void setRowFilter(RowFilter filter);
    // Filters every row again (after the row filter's own state changed).
    void refilter();

    QVariant data(const QModelIndex &index, int role) const override;

    // The number of record rows (headers not counted) shown.
    int recordCount() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool _recordShown(int sourceRow) const;
    int _shownInGroup(int headerSourceRow) const;

    QString m_search;
    QString m_needle;
    RowFilter m_filter;
};
