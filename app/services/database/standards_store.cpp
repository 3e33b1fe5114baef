// Pick-list values: the table standards.
#include "services/database/standards_store.h"
#include "services/sql/sql_database.h"

#include <QHash>
#include <QPair>

namespace {
const QString kTable = QStringLiteral("standards");
}

StandardsStore::StandardsStore(StoreHandle &handle) : Store(handle) {}

std::vector<Standard> StandardsStore::getStandards(const QString &category)
{
    // No order is set, so callers should not count on one; a category without rows gives an empty
    // vector.
    QueryOptions options;
    options.where = QStringLiteral("category = ?");
    options.whereArgs = {category};
    std::vector<Standard> result;
    for (const RowMap &row : database().query(kTable, options))
        result.push_back(Standard::fromMap(row));
    return result;
}

// Does not look for an existing row with the same category and value; the upserts do.
qint64 StandardsStore::insertStandard(const Standard &standard)
{
    return database().insert(kTable, standard.toMap());
}

void StandardsStore::updateStandard(const Standard &standard)
{
    // Writes whatever toMap yields, where the upserts change the display name alone.
    database().update(kTable, standard.toMap(), QStringLiteral("id = ?"), {standard.id()});
}

void StandardsStore::deleteStandard(qint64 id)
{
    database().remove(kTable, QStringLiteral("id = ?"), {id});
}

void StandardsStore::deleteAllStandards(const QString &category)
{
    database().remove(kTable, QStringLiteral("category = ?"), {category});
}

void StandardsStore::deleteAllStandardsEverywhere()
{
    database().remove(kTable);
}

qint64 StandardsStore::getStandardsCount()
{
    // The table name is spelled out in this SQL and in upsertStandards, so a change of kTable must
    // be made there too.
    return database().scalarInt(QStringLiteral("SELECT COUNT(*) AS c FROM standards"));
}

bool StandardsStore::upsertStandard(const Standard &standard)
{
    SqlDatabase &db = database();
    QueryOptions options;
    options.where = QStringLiteral("category = ? AND value = ?");
    options.whereArgs = {standard.category(), standard.value()};
    const auto rows = db.query(kTable, options);
    if (!rows.empty()) {
        // If several rows match, the first one returned is changed and the others stay as they
        // are.
        db.update(kTable, {{QStringLiteral("display_name"), standard.displayName()}},
                  QStringLiteral("id = ?"), {rows.front().value(QStringLiteral("id"))});
        return false;
    }
    db.insert(kTable, standard.toMap());
    return true;
}

StandardsUpsertCounts StandardsStore::upsertStandards(const std::vector<Standard> &standards)
{
    SqlDatabase &db = database();
    // The first stored row of a category and value is the one an upsert updates.
    QHash<QPair<QString, QString>, qint64> stored;
    // Ordered by id so that the first row met for a key has the smallest id: of rows 3 and 8 with
    // the same category and value, 3 is kept.
    db.rawQueryEach(QStringLiteral("SELECT id, category, value FROM standards ORDER BY id"), {},
                    [&](const RowMap &row) {
                        const QPair<QString, QString> key{row.text(QStringLiteral("category")),
                                                          row.text(QStringLiteral("value"))};
                        if (!stored.contains(key))
                            stored.insert(key, row.requireInt(QStringLiteral("id")));
                    });
    StandardsUpsertCounts counts;
    // No transaction is opened here, so a failure halfway keeps the earlier writes while the
    // counts are lost.
    for (const Standard &standard : standards) {
        const QPair<QString, QString> key{standard.category(), standard.value()};
        const auto found = stored.constFind(key);
        if (found != stored.cend()) {
            db.update(kTable, {{QStringLiteral("display_name"), standard.displayName()}},
                      QStringLiteral("id = ?"), {*found});
            ++counts.updated;
        } else {
            // The new id is remembered, so a repeat later in the list finds it. With an empty
            // table, the same standard given twice ends as added 1, updated 1.
            stored.insert(key, db.insert(kTable, standard.toMap()));
            ++counts.added;
        }
    }
    return counts;
}
