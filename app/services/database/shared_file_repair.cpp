/*
 * Finds files on disk that rows of more than one inspection name, and gives the inspections other
 * than one keeper a copy of their own. A first pass walks the inspection tables from parent to
 * child and gathers the absolute paths in a UsageMap. A second pass picks a keeper per shared
 * path, copies the file for the other inspections and rewrites their columns. Gathering ends
 * before the first write, so rewritten paths do not feed back into the search. The run-once entry
 * point updates the schemas first and records completion last.
 */
#include "services/database/shared_file_repair.h"

#include "services/database/database_service.h"
#include "services/database/inspection_file_copier.h"
#include "services/database/inspection_tables.h"
#include "services/platform/preferences.h"
#include "services/sql/sql_database.h"
#include "utils/file_names.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <map>
#include <memory>
#include <vector>

namespace {

// One place where a file path occurs.
struct FileUsage
{
    qint64 usingInspectionId;
    QString table;
    qint64 rowId;
    QString column;
};

// Paths in the order first met, each with its usages.
struct UsageMap
{
    // QHash has no dependable iteration order, so this list is what gives the repair its order.
    std::vector<QString> order;
    QHash<QString, std::vector<FileUsage>> usages;

    // Paths are compared as plain strings: two spellings of one file count as two paths.
    void add(const QString &path, FileUsage usage)
    {
        auto found = usages.find(path);
        if (found == usages.end()) {
            order.push_back(path);
            found = usages.insert(path, {});
        }
        found->push_back(std::move(usage));
    }
};

std::vector<qint64> inspectionIds(SqlDatabase &db)
{
    QueryOptions options;
    options.columns = {QStringLiteral("id")};
    options.orderBy = QStringLiteral("id");
    std::vector<qint64> ids;
    for (const RowMap &row : db.query(QStringLiteral("inspections"), options))
        ids.push_back(row.requireInt(QStringLiteral("id")));
    return ids;
}

void collectUsages(SqlDatabase &db, qint64 inspectionId, UsageMap &map)
{
    QHash<QString, std::vector<qint64>> knownIds;
    knownIds.insert(QStringLiteral("inspections"), {inspectionId});
    for (const InspectionTable &entry : inspectionTables()) {
        // A parent's ids must be known by now, so inspectionTables() has to list a parent before
        // its children; an unknown parent yields an empty list.
        const std::vector<qint64> parents = knownIds.value(entry.parentTable());
        const std::vector<RowMap> rows = queryWhereIn(db, entry.table(), entry.parentColumn(), parents);
        std::vector<qint64> ids;
        ids.reserve(rows.size());
        for (const RowMap &row : rows) {
            const qint64 rowId = row.requireInt(QStringLiteral("id"));
            ids.push_back(rowId);
            for (const auto &[column, value] : row) {
                if (value.isText() && isAbsoluteFilePath(value.asText()))
                    map.add(value.asText(), {inspectionId, entry.table(), rowId, column});
            }
        }
        knownIds.insert(entry.table(), std::move(ids));
    }
}

// The inspection that keeps the file at its path: the owner of the photo folder that holds it,
// else the smallest id among its users.
qint64 keeperOf(const QString &path, const std::vector<qint64> &users)
{
    // The users must not be empty, because the fallback dereferences the smallest element. For
    // photos/12/a.jpg and users {7, 12} the keeper is 12; with folder 9 no user matches and 7
    // keeps the file.
    const QFileInfo file(path);
    const QDir folder = file.absoluteDir();
    const QString folderName = folder.dirName();
    QDir above = folder;
    if (above.cdUp() && above.dirName() == QLatin1String("photos")) {
        for (qint64 id : users)
            if (QString::number(id) == folderName)
                return id;
    }
    return *std::min_element(users.begin(), users.end());
}

} // namespace

int repairSharedInspectionFiles(SqlDatabase &db)
{
    UsageMap map;
    for (qint64 inspectionId : inspectionIds(db))
        collectUsages(db, inspectionId, map);

    std::map<qint64, std::unique_ptr<InspectionFileCopier>> copiers;
    int changed = 0;
    for (const QString &path : map.order) {
        const std::vector<FileUsage> &usages = map.usages[path];
        std::vector<qint64> users;
        for (const FileUsage &usage : usages)
            if (std::find(users.begin(), users.end(), usage.usingInspectionId) == users.end())
                users.push_back(usage.usingInspectionId);
        // Counts inspections, not usages: a path that one inspection names in three columns has
        // one user and is left alone.
        if (users.size() < 2 || !QFileInfo(path).isFile())
            continue;

        const qint64 keeper = keeperOf(path, users);
        for (const FileUsage &usage : usages) {
            if (usage.usingInspectionId == keeper)
                continue;
            // One copier serves an inspection for the whole run and is made at its first copy.
            auto &copier = copiers[usage.usingInspectionId];
            if (!copier)
                copier = std::make_unique<InspectionFileCopier>(usage.usingInspectionId);
            // The copy comes before the update, so a copy that throws leaves the row naming the
            // old path.
            const QString newPath = copier->copy(path);
            db.update(usage.table, {{usage.column, newPath}}, QStringLiteral("id = ?"), {usage.rowId});
            // Counts rewritten columns, so one file can add several.
            ++changed;
        }
    }
    return changed;
}

void repairSharedInspectionFilesOnce(DatabaseService &database, Preferences &preferences)
{
    // A preference without a value counts as not yet repaired.
    if (preferences.getBool(kSharedInspectionFilesRepairedKey).value_or(false))
        return;
    database.ensureInspectionSchemas();
    repairSharedInspectionFiles(database.database());
    preferences.setBool(kSharedInspectionFilesRepairedKey, true);
}
