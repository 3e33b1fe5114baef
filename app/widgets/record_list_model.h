#pragma once

#include "widgets/card_list_roles.h"

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// The rows of a card list, read once. Each row is a key and its role values; setRows brings the
// model to a new list by row (changed rows report dataChanged, new ones are inserted, gone ones
// removed, moved ones moved), so a view keeps its place and only what changed is laid out again.
// A list that changes beyond a few hundred rows (an import) is reset instead.
class RecordListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    struct Row
    {
        QString key;
        QHash<int, QVariant> values; // by role; Qt::DisplayRole is the title

        bool operator==(const Row &other) const = default;
    };

    explicit RecordListModel(QObject *parent = nullptr);

    // The row of a record keyed "r:<id>": its title and subtitle after an icon that stands alone,
    // on no dot of colour.
    static Row iconRow(qint64 id, const QString &title, const QString &subtitle, const QIcon &icon);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(std::vector<Row> rows);
    // The rows of the records, one each as rowOf makes it.
    template <typename Records, typename RowOf> void setRowsOf(const Records &records, RowOf rowOf)
    {
        std::vector<Row> rows;
        rows.reserve(records.size());
        for (const auto &record : records)
            rows.push_back(rowOf(record));
        setRows(std::move(rows));
    }
    // The row of a stored record: keyed "r:<id>", with its id, title and subtitle.
    static Row recordRow(qint64 id, const QString &title, const QString &subtitle = {});
    const std::vector<Row> &rows() const { return m_rows; }
    // The row of the given key, or -1.
    int rowOfKey(const QString &key) const;
    // Replaces the row with the same key, reporting dataChanged when it differs; answers false
    // when no row has that key.
    bool setRow(Row row);

    // What the owner adds to every row it gives (the tint of the chosen one, the box of a
    // selection); redecorate() applies it again after the owner's own state changed.
    using Decorator = std::function<void(Row &row)>;
    void setDecorator(Decorator decorator) { m_decorator = std::move(decorator); }
    void redecorate(const QString &key);
    void redecorateAll();

signals:
    // setRows has finished bringing the rows up to date.
    void synced();

private:
    bool _fewSteps(const std::vector<Row> &rows) const;
    void _sync(const std::vector<Row> &rows);

    std::vector<Row> m_rows;
    Decorator m_decorator;
};
