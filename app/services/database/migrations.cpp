// Runs the upgrade steps (schema_upgrade.h) that a file of an older version still needs, in
// the order the step table gives.
#include "services/database/migrations.h"
#include "services/database/schema_upgrade.h"

namespace {

// Shared by the whole process and empty until set. It has no lock, so set it before an upgrade
// starts and not while one runs on another thread.
std::function<void(int)> g_upgradeStepObserver;

} // namespace

void SchemaUpgrade::addColumnsIfMissing(SqlDatabase &db, const char *table, std::initializer_list<Column> columns)
{
    const QString tableName = QString::fromUtf8(table);
    // Read once before the loop. Skipping the names found here lets a step run again on a table
    // that already has some of the columns. The set is not refreshed, so a call must list each new
    // column only once.
    const std::set<QString> existing = db.tableColumns(tableName);
    for (const Column &c : columns) {
        const QString name = QString::fromUtf8(c.name);
        if (existing.count(name))
            continue;
        // The definition is a piece of SQL and goes in as it stands, so it must come from
        // constants in the code. The three-argument form of arg replaces all markers in one pass,
        // so a percent sign in a definition is left alone.
        db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                       .arg(SqlDatabase::checkIdentifier(tableName), SqlDatabase::checkIdentifier(name),
                            QString::fromUtf8(c.definition)));
    }
}

// Does not look at the existing columns: if the column is already there, the statement fails. Use
// it only where the table is known to lack the column.
void SchemaUpgrade::addColumnUnguarded(SqlDatabase &db, const char *table, const Column &c)
{
    db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                   .arg(SqlDatabase::checkIdentifier(QString::fromUtf8(table)), QString::fromUtf8(c.name),
                        QString::fromUtf8(c.definition)));
}

void SchemaUpgrade::seedCategory(SqlDatabase &db, const char *categoryName, std::initializer_list<const char *> values)
{
    const QString category = QString::fromUtf8(categoryName);
    const auto existing = db.query(QStringLiteral("standards"), {.where = QStringLiteral("category = ?"),
                                                                  .whereArgs = {category}});
    // A single existing row of the category is enough to skip the whole list, so a list that was
    // edited or shortened is not topped up again.
    if (!existing.empty())
        return;
    SqlBatch batch;
    for (const char *v : values) {
        const QString value = QString::fromUtf8(v);
        batch.insert(QStringLiteral("standards"), {{QStringLiteral("category"), category},
                                                   {QStringLiteral("value"), value},
                                                   {QStringLiteral("display_name"), value}});
    }
    db.commitBatch(batch);
}

void schema::onUpgrade(SqlDatabase &db, int oldVersion, int)
{
    for (const SchemaUpgrade::Step &step : SchemaUpgrade::steps) {
        // A file at version 3 skips steps 2 and 3 and runs 4 and 5. Steps that share a version all
        // run, and the target version plays no part in the choice.
        if (oldVersion < step.version) {
            // An empty std::function throws when called, hence the test. Reporting before the run
            // means that the last version reported names the step that failed, if one does.
            if (g_upgradeStepObserver)
                g_upgradeStepObserver(step.version);
            step.run(db);
        }
    }
}

void setUpgradeStepObserver(std::function<void(int bound)> observer)
{
    g_upgradeStepObserver = std::move(observer);
}
