#pragma once

#include "services/sql/sql_database.h"
#include "utils/json.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class DatabaseService;
class ZipArchiveReader;

// Moves a whole inspection between installations as one ZIP package: every row of every
// per-inspection table (inspectionTables()) in "inspection.json", every file those rows name
// under "files/", and extra files (the report, the XML summary) at the root. Reading it back
// makes a new inspection with new ids and its own copies of the files, or nothing at all.
//
// Only file columns (names ending in "_path" or "_pad") carry files, and only regular files
// inside the documents folder travel; the photo list of a fire-alarm installation, kept inside its data document, travels
// in the extra row member "__foto_paden". Failures throw AppException (FormatException for a
// package that cannot be read) with the Dutch message.
class InspectionPackageService
{
public:
    // Limits on what a package may make the reader inflate.
    static constexpr qint64 maxManifestBytes = 256LL * 1024 * 1024;
    static constexpr qint64 maxFileBytes = 2LL * 1024 * 1024 * 1024;
    static constexpr int maxJsonDepth = 64;

    struct Collected
    {
        std::vector<std::pair<QString, QString>> files; // archive name to local path, in order
        QByteArray manifest;                            // the bytes of "inspection.json"
        QStringList skipped; // one line per file left out because it lies outside the documents folder
    };
    using IdMaps = std::map<QString, QHash<qint64, qint64>>;

    explicit InspectionPackageService(DatabaseService &database);

    // Writes the package of the inspection to outputPath. The archive is built beside the target
    // and renamed over it only when complete: on any failure an earlier file at outputPath stays.
    // Only files inside the documents folder travel; a row naming a file elsewhere keeps its path
    // as text, and the answer holds one line for each such file.
    QStringList writeZip(const QString &outputPath, qint64 inspectionId, const QStringList &extraFiles = {});
    Collected _collect(qint64 inspectionId);
    void _addNenReferences(SqlDatabase &db, Json &rows);

    // Reads a package into a new inspection and answers its id. One transaction holds all of it;
    // on failure the new photo folder is removed and the database is as before.
    qint64 importFromArchive(const ZipArchiveReader &archive);
    void _remapSpecial(SqlDatabase &db, const QString &table, const Json &packageRow, RowMap &row,
                       const IdMaps &idMaps,
                       const std::function<std::optional<QString>(const QString &)> &extract);
    std::optional<qint64> _lookupId(SqlDatabase &db, const QString &table, const Json &criteria);

    // Removes the photo folders of imports that were cut off before their transaction committed
    // (a killed process), so a reused inspection id never finds foreign files. Run at start. An
    // import still under way (its marker's lock is held, in this or another process) is left
    // alone.
    static void recoverInterruptedImports(DatabaseService &database);

    // A column that names a file.
    static bool isFileColumn(const QString &column);

private:
    DatabaseService &m_database;
};
