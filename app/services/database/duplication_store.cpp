// Duplicating an inspection: every per-inspection row copied in one transaction, with the new
// inspection's own copies of the files the rows point to. Below it, copying sections between
// inspections.

#include "services/database/duplication_store.h"

#include "models/defect.h"
#include "models/digitale_schets.h"
#include "models/inspection.h"
#include "models/noodverlichting_installation.h"
#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "models/switchboard.h"
#include "services/database/defects_store.h"
#include "services/database/inspection_file_copier.h"
#include "services/database/inspection_tables.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/record_read_error.h"
#include "services/database/solar_store.h"
#include "services/database/switchboards_store.h"
#include "services/photos/photo_service.h"
#include "services/platform/platform.h"
#include "services/sql/sql_database.h"
#include "utils/errors.h"
#include "utils/library_errors.h"
#include "utils/save_file.h"
#include "utils/staging_lock.h"
#include "utils/timestamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcDatabase)

namespace {

const QString kId = QStringLiteral("id");
const QString kInspectionId = QStringLiteral("inspection_id");
const QString kHerstelToken = QStringLiteral("herstel_token");

using IdMap = QHash<qint64, qint64>;
using Mutate = std::function<void(RowMap &)>;
using OnCopied = std::function<void(qint64 oldId, qint64 newId)>;

// Replaces an id column through a map of old to new ids: null stays null, an id that the map
// does not hold becomes null.
void remapColumn(RowMap &row, const QString &column, const IdMap &ids)
{
    const std::optional<qint64> old = row.optInt(column);
    if (!old)
        return;
    const auto found = ids.constFind(*old);
    // With 7 mapped to 31, a 7 becomes 31 and an unmapped 9 becomes null, so the copy does not
    // point at a row of the source inspection.
    row.insert(column, found == ids.constEnd() ? SqlValue() : SqlValue(*found));
}

// A copied repair row must not share its link with the original: the copy gets a fresh token
// when one is needed.
void dropHerstelToken(RowMap &row)
{
    // The test keeps the column out of rows that lack it; adding it there would make the insert
    // name a column the row never had.
    if (row.contains(kHerstelToken))
        row.insert(kHerstelToken, SqlValue());
}

// One copy of one inspection, made by a single call to run inside the caller's transaction.
// Parents are copied before their children, and the three id maps collect old and new ids on the
// way, so that rows copied later can have their references translated. The file copier can only be
// made once the new inspection has an id.
class Duplication
{
public:
    Duplication(SqlDatabase &db, qint64 sourceId, const QString &titleSuffix, const QString &stagingDir)
        : m_db(db), m_sourceId(sourceId), m_titleSuffix(titleSuffix), m_stagingDir(stagingDir)
    {
    }

    qint64 run();
    // Valid only after run has made the copier; before that the pointer is null. newId can be read
    // at any time, also after run has thrown.
    const InspectionFileCopier &copier() const { return *m_copier; }
    // The id of the new inspection row, 0 before it is inserted.
    qint64 newId() const { return m_newId; }

private:
    // Answers the complete result, so copies inserted afterwards into the same table cannot turn
    // up in a loop over these rows. The column name is pasted into the SQL and has to be a fixed
    // name; only the value is bound.
    std::vector<RowMap> rowsOf(const QString &table, const QString &column, qint64 value,
                               const QString &orderBy = {})
    {
        QueryOptions options;
        options.where = column + QStringLiteral(" = ?");
        options.whereArgs = {value};
        options.orderBy = orderBy;
        return m_db.query(table, options);
    }

    qint64 insertCopy(const QString &table, RowMap row)
    {
        // Has to come before the insert, because the stored row must name the new inspection's own
        // files and not those of the source.
        m_copier->copyFilesOf(row);
        return m_db.insert(table, row);
    }

    // Copies one row under a new parent and answers the new id.
    qint64 copyRow(const QString &table, RowMap row, const QString &parentColumn, qint64 newParentId,
                   const Mutate &mutate = {})
    {
        // Without its old id the row gets a new one from the database; with it the insert would
        // clash with the source row.
        row.remove(kId);
        row.insert(parentColumn, newParentId);
        // Runs after the parent is set, so mutate sees the new parent and has the last word on the
        // columns. The files follow in insertCopy.
        if (mutate)
            mutate(row);
        return insertCopy(table, std::move(row));
    }

    // Copies every row under oldParentId to newParentId, one by one. Nested tables are copied
    // through onCopied: it receives the old and new id of a row just inserted, and the callback
    // calls copyRows again with these two as the parents.
    void copyRows(const QString &table, const QString &parentColumn, qint64 oldParentId, qint64 newParentId,
                  const Mutate &mutate = {}, const OnCopied &onCopied = {})
    {
        for (const RowMap &row : rowsOf(table, parentColumn, oldParentId)) {
            const qint64 oldId = row.requireInt(kId);
            // A stored text the copy must read and cannot is named with its table, record and column.
            const qint64 newId = readRecordNamed(
                table, row, [&] { return copyRow(table, row, parentColumn, newParentId, mutate); });
            // Stands outside readRecordNamed, so a failure in a child row is reported under the
            // child's table and record and not under this one.
            if (onCopied)
                onCopied(oldId, newId);
        }
    }

    // Needs m_newId, so it can be used only after insertInspection has answered.
    void copyInspectionRows(const QString &table, const Mutate &mutate = {}, const OnCopied &onCopied = {})
    {
        copyRows(table, kInspectionId, m_sourceId, m_newId, mutate, onCopied);
    }

    qint64 insertInspection();
    void copyBuildingParts();

    SqlDatabase &m_db;
    const qint64 m_sourceId;
    const QString m_titleSuffix;
    const QString m_stagingDir;
    qint64 m_newId = 0;
    std::unique_ptr<InspectionFileCopier> m_copier;
    // Old id to new id. A map is complete once its table has been copied, so in run the tables
    // that refer to it come later.
    IdMap m_switchboardIds;
    IdMap m_defectIds;
    IdMap m_buildingPartIds;
};

// Builds a fresh inspection row instead of copying the old one. Only type and hidden_modules are
// taken over; the copy starts as a draft that is pending for sync, with one stamp for both times
// so that they are equal.
qint64 Duplication::insertInspection()
{
    const QString stamp = nowIsoTimestamp();
    QueryOptions options;
    options.columns = {QStringLiteral("type"), QStringLiteral("hidden_modules")};
    options.where = QStringLiteral("id = ?");
    options.whereArgs = {m_sourceId};
    const std::vector<RowMap> source = m_db.query(QStringLiteral("inspections"), options);

    RowMap row{{QStringLiteral("created_at"), stamp},
               {QStringLiteral("updated_at"), stamp},
               {QStringLiteral("status"), QStringLiteral("draft")},
               {QStringLiteral("sync_status"), QStringLiteral("pending")}};
    // Without a source row the two columns are left out of the insert and take whatever default
    // the table gives them.
    if (!source.empty()) {
        row.insert(QStringLiteral("type"), source.front().text(QStringLiteral("type")));
        row.insert(QStringLiteral("hidden_modules"), source.front().text(QStringLiteral("hidden_modules")));
    }
    return m_db.insert(QStringLiteral("inspections"), row);
}

// Building parts point to their parent part: a parent is inserted before its children. Rows
// whose parent is outside the inspection take a null parent; in a cycle, all remaining rows go
// in one pass and a parent not yet copied becomes null.
void Duplication::copyBuildingParts()
{
    const QString table = QStringLiteral("nen_bouwdelen");
    const QString parentId = QStringLiteral("parent_id");
    // Sorted on id, so the same source gives the same order of copies.
    std::vector<RowMap> remaining = rowsOf(table, kInspectionId, m_sourceId, kId);
    // Tells a parent that is still waiting for its turn from one outside the inspection, which
    // will never be copied and must not hold its child back.
    QSet<qint64> sourceIds;
    for (const RowMap &row : remaining)
        sourceIds.insert(row.requireInt(kId));

    // Each pass copies the parts whose parent is settled. Take part 1 without a parent, 2 under 1,
    // 3 under 2, and 4 under a part of another inspection: the first pass copies 1 and 4, the
    // second 2, the third 3.
    while (!remaining.empty()) {
        std::vector<RowMap> ready, rest;
        for (RowMap &row : remaining) {
            const std::optional<qint64> parent = row.optInt(parentId);
            const bool isReady =
                !parent || m_buildingPartIds.contains(*parent) || !sourceIds.contains(*parent);
            (isReady ? ready : rest).push_back(std::move(row));
        }
        // Nothing ready means that the rest contains a cycle. The swap moves all of it into this
        // pass and leaves rest empty, which ends the loop; without it the loop would run forever.
        // When 5 and 6 are each other's parent, 5 is copied with a null parent and 6 then finds
        // the copy of 5.
        if (ready.empty())
            std::swap(ready, rest);
        remaining = std::move(rest);
        for (const RowMap &row : ready) {
            const qint64 oldId = row.requireInt(kId);
            // The id enters the map after its own copy is inserted, so a part that names itself as
            // parent gets a null parent.
            m_buildingPartIds.insert(oldId, copyRow(table, row, kInspectionId, m_newId, [&](RowMap &copy) {
                                         remapColumn(copy, parentId, m_buildingPartIds);
                                     }));
        }
    }
}

qint64 Duplication::run()
{
    // Comes first because the copier and every copied row need the new id.
    m_newId = insertInspection();
    m_copier = std::make_unique<InspectionFileCopier>(m_newId, m_stagingDir);

    // With the suffix " (2)" the title "Hall" becomes "Hall (2)"; an empty suffix leaves the title
    // as it was.
    copyInspectionRows(QStringLiteral("title_pages"), [&](RowMap &row) {
        if (!m_titleSuffix.isEmpty())
            row.insert(QStringLiteral("title"), row.text(QStringLiteral("title")) + m_titleSuffix);
    });
    copyInspectionRows(QStringLiteral("general_data"));
    copyInspectionRows(QStringLiteral("inspection_details"));
    copyInspectionRows(QStringLiteral("final_assessment"));

    // Fills the map that the sketches and the measurement groups below use to find their
    // switchboards, so it has to stay above them.
    copyInspectionRows(QStringLiteral("switchboards"), {},
                       [&](qint64 oldId, qint64 newId) { m_switchboardIds.insert(oldId, newId); });
    copyInspectionRows(QStringLiteral("steekproef_items"));

    // Three levels deep. When installation 4 is copied as 20 and its inverter 9 as 33, the string
    // measurements of 9 are stored under 33. The vereffeningsrijen hang directly under the
    // installation and are therefore copied beside the inverters, not inside their callback.
    copyInspectionRows(
        QStringLiteral("solar_installations"), {}, [&](qint64 oldInstallation, qint64 newInstallation) {
            copyRows(QStringLiteral("solar_inverters"), QStringLiteral("solar_installation_id"),
                     oldInstallation, newInstallation, {}, [&](qint64 oldInverter, qint64 newInverter) {
                         copyRows(QStringLiteral("solar_string_measurements"),
                                  QStringLiteral("solar_inverter_id"), oldInverter, newInverter);
                     });
            copyRows(QStringLiteral("solar_vereffeningsrijen"), QStringLiteral("solar_installation_id"),
                     oldInstallation, newInstallation);
        });

    copyInspectionRows(QStringLiteral("defects"), {}, [&](qint64 oldDefect, qint64 newDefect) {
        // Kept for the drawing pins, which can point to a defect.
        m_defectIds.insert(oldDefect, newDefect);
        copyRows(QStringLiteral("defect_annotations"), QStringLiteral("defect_id"), oldDefect, newDefect);
        copyRows(QStringLiteral("herstel"), QStringLiteral("defect_id"), oldDefect, newDefect,
                 dropHerstelToken);
    });

    // Has to follow the defects. A pin whose defect is not among the copied ones stays on its
    // drawing but loses the link.
    copyInspectionRows(QStringLiteral("tekeningen"), {}, [&](qint64 oldTekening, qint64 newTekening) {
        copyRows(QStringLiteral("tekening_pins"), QStringLiteral("tekening_id"), oldTekening, newTekening,
                 [&](RowMap &pin) { remapColumn(pin, QStringLiteral("defect_id"), m_defectIds); });
    });
    copyInspectionRows(QStringLiteral("bijlagen"));
    copyInspectionRows(QStringLiteral("thermogrammen"));

    // remapSwitchboards takes a map with optional values, so the switchboard ids are put in that
    // form. Every switchboard in it was copied, so no value is empty.
    QHash<qint64, std::optional<qint64>> sketchIds;
    for (auto it = m_switchboardIds.constBegin(); it != m_switchboardIds.constEnd(); ++it)
        sketchIds.insert(it.key(), it.value());
    copyInspectionRows(QStringLiteral("digitale_schetsen"), [&](RowMap &row) {
        // The sketch names its switchboards inside the JSON text, where remapColumn cannot reach
        // them.
        const QString data = row.text(QStringLiteral("data_json"));
        row.insert(QStringLiteral("data_json"), DigitaleSchets::remapSwitchboards(data, sketchIds));
    });

    copyInspectionRows(QStringLiteral("checklists"));
    copyInspectionRows(QStringLiteral("brandmeld_installaties"));

    // The switchboard link is translated before the insert, the readings follow once the group has
    // its new id. A group without a switchboard stays without one.
    copyInspectionRows(
        QStringLiteral("measurement_groups"),
        [&](RowMap &group) { remapColumn(group, QStringLiteral("switchboard_id"), m_switchboardIds); },
        [&](qint64 oldGroup, qint64 newGroup) {
            copyRows(QStringLiteral("measurement_readings"), QStringLiteral("group_id"), oldGroup, newGroup);
        });

    copyInspectionRows(
        QStringLiteral("noodverlichting_installations"), {}, [&](qint64 oldUnit, qint64 newUnit) {
            const QString unitId = QStringLiteral("noodverlichting_installation_id");
            copyRows(QStringLiteral("noodverlichting_defecten"), unitId, oldUnit, newUnit);
            // These repair rows carry a token of their own kind of link, so it is dropped here
            // just as for the repairs of defects.
            copyRows(QStringLiteral("noodverlichting_herstel"), unitId, oldUnit, newUnit, dropHerstelToken);
        });

    copyInspectionRows(QStringLiteral("nen_objectgegevens"));
    // Goes before the findings, which look up their building part in the map that this call fills.
    copyBuildingParts();

    // A finding on a building part of another inspection cannot be tied to a part of the copy:
    // it is left out, with its photos, instead of failing the whole duplication.
    const QString bouwdeelId = QStringLiteral("bouwdeel_id");
    for (const RowMap &row : rowsOf(QStringLiteral("nen_gebreken"), kInspectionId, m_sourceId)) {
        const std::optional<qint64> part = row.optInt(bouwdeelId);
        // A finding that names no building part at all is left out here too.
        if (!part || !m_buildingPartIds.contains(*part))
            continue;
        // The test above has made sure that the part is in the map, so bouwdeel_id does not become
        // null here.
        const qint64 newGebrek =
            copyRow(QStringLiteral("nen_gebreken"), row, kInspectionId, m_newId,
                    [&](RowMap &copy) { remapColumn(copy, bouwdeelId, m_buildingPartIds); });
        copyRows(QStringLiteral("nen_gebrek_fotos"), QStringLiteral("gebrek_id"), row.requireInt(kId),
                 newGebrek);
    }
    return m_newId;
}

} // namespace

// ---- Staging of the copied files ----
//
// A duplication owns a private staging folder "photos/.kopie-<random>" through its lock (held
// while the duplication runs) and writes its copies into the folder "bestanden" inside it, each
// file once and several at once, flushed to the disk. Just before the commit it lists their final
// paths in the staging folder and moves "bestanden" into place as "photos/<newId>" (file by file
// only when that folder already holds files). A failure removes what it wrote; a run that was
// killed leaves the staging folder with a free lock, and the next open removes it together with
// every listed file that no row names. A staging folder whose lock is held belongs to a
// duplication still under way (in this or another process) and is left alone.

namespace {

// The clean-up finds abandoned folders by this prefix; after a change of it, folders left under
// the old one would no longer be found.
const QString kStagingPrefix = QStringLiteral(".kopie-");
// Lies beside the folder "bestanden" and not in it, so the list stays behind when that folder is
// moved into place.
const QString kPlacedList = QStringLiteral("geplaatst.txt");
const QString kStagedFiles = QStringLiteral("bestanden");

QString photosRoot()
{
    // The staging folders and the final photo folders both lie under this path, which normally
    // keeps the move between them on one volume.
    return QDir(Platform::documentsDirectory().path()).filePath(QStringLiteral("photos"));
}

// Folder and lock belong together. The object has to live as long as the duplication, because a
// staging folder with a free lock counts as abandoned and may be removed by a clean-up.
struct Staging
{
    QString folder;
    StagingLock lock;
    QString files() const { return QDir(folder).filePath(kStagedFiles); }
};

Staging makeStaging()
{
    const QString root = photosRoot();
    if (!QDir().mkpath(root))
        throw AppException(QStringLiteral("Map kan niet worden aangemaakt: %1").arg(root));
    Staging staging;
    // A clean-up of another process can meet a new folder before its lock is taken; the next
    // name then follows.
    for (int attempt = 0;; ++attempt) {
        // A random 64-bit number in hexadecimal makes it very unlikely that two duplications pick
        // the same name.
        staging.folder = QDir(root).filePath(kStagingPrefix +
                                             QString::number(QRandomGenerator::system()->generate64(), 16));
        try {
            staging.lock = StagingLock::createFolder(staging.folder);
            break;
        } catch (const AppException &) {
            // Attempts 0, 1 and 2 go on with a new name, the fourth failure is passed on. A
            // lasting cause, such as a read-only folder, thus ends the loop.
            if (attempt >= 3)
                throw;
        }
    }
    // The caller has no Staging yet that it could clean up, so the folder is removed here before
    // the exception leaves.
    if (!QDir().mkdir(staging.files())) {
        QDir(staging.folder).removeRecursively();
        throw AppException(QStringLiteral("Map kan niet worden aangemaakt: %1").arg(staging.files()));
    }
    return staging;
}

// Writes the final path of each staged file as one line of UTF-8, the form that
// _removeDuplicationLeftovers reads back. The list has to be written before the first file is
// moved: when the process dies during the move, it is what tells which files were being placed.
void writePlacedList(const QString &stagingDir, const std::vector<std::pair<QString, QString>> &staged)
{
    QByteArray text;
    for (const auto &entry : staged)
        text += entry.second.toUtf8() + '\n';
    // A failure comes back as text. Throwing it makes the transaction roll back before any file
    // has been moved.
    if (const std::optional<QString> failure = saveWholeFile(QDir(stagingDir).filePath(kPlacedList), text))
        throw AppException(QStringLiteral("Lijst van kopieën kan niet worden opgeslagen: %1").arg(*failure));
}

// Removes the files that a failed duplication placed, unless a row names them after all.
void removePlaced(SqlDatabase &db, const QStringList &placed)
{
    for (const QString &path : placed) {
        // Each file has its own try: when the database cannot tell whether a file is in use, that
        // file is kept and the loop goes on with the others.
        try {
            if (!DuplicationStore::_isFileReferencedIn(db, path))
                QFile::remove(path);
        } catch (const std::exception &e) {
            qCWarning(lcDatabase) << "keeping" << path << "after a failed copy:" << e.what();
        }
    }
}

} // namespace

DuplicationStore::DuplicationStore(StoreHandle &handle, InspectionsStore &inspections,
                                   SwitchboardsStore &switchboards, DefectsStore &defects,
                                   NoodverlichtingStore &noodverlichting, SolarStore &solar)
    : Store(handle), m_inspections(inspections), m_switchboards(switchboards), m_defects(defects),
      m_noodverlichting(noodverlichting), m_solar(solar)
{
}

qint64 DuplicationStore::duplicateInspection(qint64 sourceInspectionId, const QString &titleSuffix)
{
    // The guards run before this method's own transaction starts, so a failed copy does not roll
    // their work back with its rows.
    _ensureSchema(SchemaGuard::solarInverter);
    _ensureSchema(SchemaGuard::solarStringMeasurement);
    _ensureSchema(SchemaGuard::solarVereffening);
    _ensureSchema(SchemaGuard::finalAssessment);
    _ensureSchema(SchemaGuard::noodverlichting);
    SqlDatabase &handle = database();
    // Made before any row is written, so a folder that cannot be created ends the call with the
    // database untouched.
    Staging staging = makeStaging();
    qint64 newId = 0;
    QStringList placed;
    try {
        // The order matters: rows first, then the staged files, the list of their final paths, and
        // the move into place. The commit follows when the body returns, so the rows become
        // visible to others only when their files are already there.
        handle.transaction([&](SqlDatabase &db) {
            Duplication duplication(db, sourceInspectionId, titleSuffix, staging.files());
            try {
                newId = duplication.run();
                duplication.copier().writeStaged();
            } catch (...) {
                // The Duplication object ends with this body, while the handler outside still
                // needs the id to find the new photo folder. The id is 0 when the inspection row
                // itself could not be inserted.
                newId = duplication.newId();
                throw;
            }
            writePlacedList(staging.folder, duplication.copier().staged());
            // placed is declared outside the body, so the handler below still knows the files that
            // were moved when this call or the commit fails.
            duplication.copier().placeStaged(placed);
        });
    } catch (...) {
        // The rows of the copy are rolled back by now, so they no longer count as references that
        // would keep its files. The files go first, because the folder can be removed only when it
        // is empty.
        removePlaced(handle, placed);
        if (newId > 0)
            QDir().rmdir(QDir(photosRoot()).filePath(QString::number(newId))); // only when empty
        QDir(staging.folder).removeRecursively();
        throw;
    }
    // The copy is complete at this point, so a failure to remove the folder is not reported; the
    // clean-up at a next open can still take it.
    QDir(staging.folder).removeRecursively();
    return newId;
}

void DuplicationStore::_removeDuplicationLeftovers(SqlDatabase &db)
{
    const QDir root(photosRoot());
    if (!root.exists())
        return;
    // The names begin with a dot and count as hidden on Unix systems, so without QDir::Hidden they
    // would not be listed.
    const QStringList leftovers =
        root.entryList({kStagingPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : leftovers) {
        const QString folder = root.filePath(name);
        // Held: a duplication under way. The lock stays taken while the folder goes.
        const StagingLock lock = StagingLock::tryTake(folder);
        if (!lock.isHeld())
            continue;
        QFile list(QDir(folder).filePath(kPlacedList));
        // No list means that the run ended before it moved anything, so removing the staging
        // folder is enough.
        if (list.open(QIODevice::ReadOnly)) {
            QStringList placed;
            while (!list.atEnd()) {
                // readLine keeps the line end, which trimmed takes off.
                const QString path = QString::fromUtf8(list.readLine()).trimmed();
                // Only files below the photo folders are ever listed.
                if (!path.isEmpty() && QFileInfo(path).absolutePath().startsWith(root.absolutePath() + '/'))
                    placed << path;
            }
            // Closed before the folder goes, since Windows does not delete a file that is still
            // open.
            list.close();
            // A run can also have been killed after its commit. Its rows then name the listed
            // files, and removePlaced keeps those.
            removePlaced(db, placed);
            // A folder that the move made and that holds nothing of a row now.
            QSet<QString> folders;
            for (const QString &path : placed)
                folders.insert(QFileInfo(path).absolutePath());
            for (const QString &made : folders)
                QDir().rmdir(made); // only when empty
        }
        QDir(folder).removeRecursively();
    }
}

// ---- Copying switchboards, solar installations, defects and emergency-lighting units from one
// inspection into another, with the wizard's decision per source record. ----

namespace {

const QString kIsGemarkeerd = QStringLiteral("is_gemarkeerd");
const QString kSortOrder = QStringLiteral("sort_order");
const QString kUnitId = QStringLiteral("noodverlichting_installation_id");
const QString kNvDefecten = QStringLiteral("noodverlichting_defecten");

// Replaces each named column of the row by the target inspection's copy of its file.
void copyPhotoColumns(RowMap &row, const QStringList &columns, qint64 targetInspectionId)
{
    for (const QString &column : columns) {
        const std::optional<QString> copy =
            PhotoService::instance().copyPhotoToInspection(row.optText(column), targetInspectionId);
        // Without a copy the column becomes null, so the new row does not go on naming the
        // source's file.
        row.insert(column, copy);
    }
}

std::optional<DuplicateCopyAction> decisionOf(const std::optional<qint64> &id,
                                              const DuplicationStore::CopyDecisions &decisions)
{
    // A record without an id and one without an entry both answer nullopt, which copySection
    // treats as a plain unmarked copy.
    if (!id)
        return std::nullopt;
    const auto found = decisions.constFind(*id);
    return found == decisions.constEnd() ? std::nullopt : std::optional<DuplicateCopyAction>(*found);
}

// What one kind of record needs for its copy.
template <typename Record> struct SectionKind
{
    // list, get, insert and remove are called without a test and must be set; copyChildren and
    // extraFiles may stay empty.
    std::function<std::vector<Record>(qint64 inspectionId)> list;
    std::function<std::optional<Record>(qint64 id)> get;
    std::function<qint64(const Record &)> insert;
    std::function<void(qint64 id)> remove;
    // Columns of the record's own row that hold file paths. They serve twice: for copying the
    // files to the target and for clearing up those of a replaced record.
    QStringList photoColumns;
    bool hasMarking = true;
    // Copies the record's child rows under the new record.
    std::function<void(const Record &source, qint64 newId)> copyChildren;
    // Files of the replaced record besides its photo columns (read before it is deleted).
    std::function<QStringList(const Record &replaced)> extraFiles;
};

} // namespace

// Copies the records of one kind, following the decision for each source record. All changes are
// made on the row map, so one template serves kinds with different columns; what differs per kind
// comes in through the functions of SectionKind. Replacing is a normal copy followed by the
// removal of the old record and its files.
template <typename Record>
static void copySection(DuplicationStore &service, const SectionKind<Record> &kind, qint64 sourceInspectionId,
                        qint64 targetInspectionId, const DuplicationStore::CopyDecisions &decisions,
                        const DuplicationStore::ReplaceTargets &replaceTargets)
{
    // Copies line up after the target's own records, in the source's order: the source's sort
    // order would interleave them with the target's.
    qint64 nextSortOrder = 0;
    // With 3 and 7 in the target the first copy gets 8; an empty target starts at 0.
    for (const Record &existing : kind.list(targetInspectionId)) {
        const RowMap row = existing.toMap();
        if (const std::optional<qint64> order = row.optInt(kSortOrder))
            nextSortOrder = std::max(nextSortOrder, *order + 1);
    }
    for (const Record &source : kind.list(sourceInspectionId)) {
        const std::optional<DuplicateCopyAction> decision = decisionOf(source.id(), decisions);
        if (decision == DuplicateCopyAction::skip)
            continue;

        // The record to replace, when it still exists; it goes only once its copy stands.
        std::optional<Record> replaced;
        QStringList replacedFiles;
        if (decision == DuplicateCopyAction::replace) {
            // The id can be read without a test, since decisionOf gives a decision only for a
            // source that has one.
            const auto target = replaceTargets.constFind(*source.id());
            // Without a target, or when the target is already gone, replaced stays empty and the
            // source is simply added as an unmarked copy.
            if (target != replaceTargets.constEnd())
                replaced = kind.get(*target);
            if (replaced) {
                // The paths are collected now, because the row that names them is deleted further
                // down.
                const RowMap row = replaced->toMap();
                for (const QString &column : kind.photoColumns)
                    replacedFiles << row.text(column);
                if (kind.extraFiles)
                    replacedFiles << kind.extraFiles(*replaced);
            }
        }

        RowMap row = source.toMap();
        row.remove(kId);
        row.insert(kInspectionId, targetInspectionId);
        copyPhotoColumns(row, kind.photoColumns, targetInspectionId);
        // The source's own mark does not come along: copyMarked gives 1, every other decision that
        // gets here gives 0.
        if (kind.hasMarking)
            row.insert(kIsGemarkeerd, decision == DuplicateCopyAction::copyMarked ? 1 : 0);
        // A number is used up only by a record that is copied, so skipped ones leave no gap.
        if (row.contains(kSortOrder))
            row.insert(kSortOrder, nextSortOrder++);
        const qint64 newId = kind.insert(Record::fromMap(row));
        if (kind.copyChildren)
            kind.copyChildren(source, newId);

        if (replaced) {
            // The row goes before its files, because _deletePhotoFileIfExists keeps a file that
            // some row still names.
            kind.remove(*replaced->id());
            for (const QString &path : replacedFiles)
                service._deletePhotoFileIfExists(path);
        }
    }
}

bool DuplicationStore::_isFileReferenced(const QString &path)
{
    return _isFileReferencedIn(database(), path);
}

// Compares the path with every column except id in each of the inspection tables, so a new path
// column in one of them is covered without a change here. The whole value of the column has to
// equal the path.
bool DuplicationStore::_isFileReferencedIn(SqlDatabase &db, const QString &path)
{
    for (const InspectionTable &entry : inspectionTables()) {
        QStringList conditions;
        SqlArgs args;
        for (const QString &column : db.tableColumns(entry.table())) {
            if (column == kId)
                continue;
            // A table with the columns id, photo1_path and photo2_path gives "photo1_path = ? OR
            // photo2_path = ?", with the path bound twice. Names cannot be bound as values, so
            // they go through checkIdentifier instead.
            conditions << SqlDatabase::checkIdentifier(column) + QStringLiteral(" = ?");
            args.push_back(path);
        }
        // Without a column to compare, the WHERE would be empty and the statement invalid.
        if (conditions.isEmpty())
            continue;
        const QString sql =
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                .arg(SqlDatabase::checkIdentifier(entry.table()), conditions.join(QStringLiteral(" OR ")));
        if (!db.rawQuery(sql, args).empty())
            return true;
    }
    return false;
}

void DuplicationStore::_deletePhotoFileIfExists(const std::optional<QString> &path)
{
    // The cheap tests come first, so the search through all tables runs only for a file that
    // exists. A file that another row still names is kept without an error.
    if (!path || path->isEmpty() || !QFileInfo::exists(*path) || _isFileReferenced(*path))
        return;
    QFile file(*path);
    if (!file.remove())
        throw AppException(
            QStringLiteral("Bestand kan niet worden verwijderd: %1 (%2)").arg(*path, fileErrorText(file)));
}

void DuplicationStore::copySwitchboardsToInspection(qint64 sourceInspectionId, qint64 targetInspectionId,
                                                    const CopyDecisions &decisions,
                                                    const ReplaceTargets &replaceTargets)
{
    // Only the switchboard's row and its two photos are copied; there are no child rows to bring
    // along, so copyChildren stays empty.
    SectionKind<Switchboard> kind;
    kind.list = [this](qint64 id) { return m_switchboards.getSwitchboards(id); };
    kind.get = [this](qint64 id) { return m_switchboards.getSwitchboard(id); };
    kind.insert = [this](const Switchboard &s) { return m_switchboards.insertSwitchboard(s); };
    kind.remove = [this](qint64 id) { m_switchboards.deleteSwitchboard(id); };
    kind.photoColumns = {QStringLiteral("photo1_path"), QStringLiteral("photo2_path")};
    copySection(*this, kind, sourceInspectionId, targetInspectionId, decisions, replaceTargets);
}

void DuplicationStore::copySolarInstallationsToInspection(qint64 sourceInspectionId,
                                                          qint64 targetInspectionId,
                                                          const CopyDecisions &decisions,
                                                          const ReplaceTargets &replaceTargets)
{
    SectionKind<SolarInstallation> kind;
    kind.list = [this](qint64 id) { return m_solar.getSolarInstallations(id); };
    kind.get = [this](qint64 id) { return m_solar.getSolarInstallation(id); };
    kind.insert = [this](const SolarInstallation &s) { return m_solar.insertSolarInstallation(s); };
    kind.remove = [this](qint64 id) { m_solar.deleteSolarInstallation(id); };
    kind.photoColumns = {QStringLiteral("photo_roof1_path"), QStringLiteral("photo_roof2_path"),
                         QStringLiteral("photo_inverter1_path"), QStringLiteral("photo_inverter2_path")};
    // Rebuilds the tree below the installation: inverters with their photos, the string
    // measurements of each inverter, then the vereffeningsrijen. Every row loses its id and gets
    // the new parent's.
    kind.copyChildren = [this, targetInspectionId](const SolarInstallation &source, qint64 newId) {
        for (const SolarInverter &inverter : m_solar.getSolarInverters(*source.id())) {
            RowMap row = inverter.toMap();
            row.remove(kId);
            row.insert(QStringLiteral("solar_installation_id"), newId);
            copyPhotoColumns(row, {QStringLiteral("photo_path"), QStringLiteral("type_plaatje_path")},
                             targetInspectionId);
            // The inverter has to be inserted before its measurements, which are stored under the
            // id that this call answers.
            const qint64 newInverter = m_solar.insertSolarInverter(SolarInverter::fromMap(row));
            for (const SolarStringMeasurement &measurement :
                 m_solar.getSolarStringMeasurements(*inverter.id())) {
                RowMap m = measurement.toMap();
                m.remove(kId);
                m.insert(QStringLiteral("solar_inverter_id"), newInverter);
                m_solar.insertSolarStringMeasurement(SolarStringMeasurement::fromMap(m));
            }
        }
        for (const SolarVereffening &rij : m_solar.getSolarVereffeningsrijen(*source.id())) {
            RowMap row = rij.toMap();
            row.remove(kId);
            row.insert(QStringLiteral("solar_installation_id"), newId);
            m_solar.insertSolarVereffening(SolarVereffening::fromMap(row));
        }
    };
    copySection(*this, kind, sourceInspectionId, targetInspectionId, decisions, replaceTargets);
}

void DuplicationStore::copyDefectsToInspection(qint64 sourceInspectionId, qint64 targetInspectionId,
                                               const CopyDecisions &decisions,
                                               const ReplaceTargets &replaceTargets)
{
    SectionKind<Defect> kind;
    kind.list = [this](qint64 id) { return m_defects.getDefects(id); };
    kind.get = [this](qint64 id) { return m_defects.getDefect(id); };
    // A source's frozen number means nothing in the target: a copy that had one, and every copy
    // into a target whose numbers are fixed (completed, or one of its defects has a number),
    // continues after the highest number there, so no two defects of one inspection share one.
    // Internal defects carry no number.
    bool numberCopies = false;
    qint64 nextNumber = 1;
    if (const std::optional<Inspection> target = m_inspections.getInspection(targetInspectionId))
        numberCopies = target->status() != QLatin1String("draft");
    for (const Defect &existing : m_defects.getDefects(targetInspectionId)) {
        if (!existing.defectNumber())
            continue;
        numberCopies = true;
        // With 1, 2 and 5 in the target the copies continue at 6. The number of an internal defect
        // switches numbering on but does not raise the next one, just as freezeDefectNumbers
        // counts only the others.
        if (!existing.isIntern())
            nextNumber = std::max(nextNumber, *existing.defectNumber() + 1);
    }
    // Both variables are captured by reference, so the count runs on from one copy to the next;
    // they outlive the lambda's use, as copySection finishes within this method.
    kind.insert = [this, &numberCopies, &nextNumber](const Defect &d) {
        RowMap row = d.toMap();
        // In a draft target without numbers, sources numbered 4, none and 9 become 1, none and 2.
        // The number must go in with the insert, because updateDefect leaves it out.
        if ((numberCopies || d.defectNumber()) && !d.isIntern())
            row.insert(QStringLiteral("defect_number"), nextNumber++);
        else
            row.insert(QStringLiteral("defect_number"), std::optional<qint64>());
        return m_defects.insertDefect(Defect::fromMap(row));
    };
    kind.remove = [this](qint64 id) { m_defects.deleteDefect(id); };
    kind.photoColumns = {QStringLiteral("photo1_path"), QStringLiteral("photo2_path")};
    kind.copyChildren = [this](const Defect &source, qint64 newId) {
        // The flag spares a query for defects without annotations; insertAnnotation and the
        // deletes in DefectsStore keep it up to date.
        if (!source.hasAnnotations())
            return;
        for (const DefectAnnotation &annotation : m_defects.getAllAnnotationsForDefect(*source.id())) {
            RowMap row = annotation.toMap();
            row.remove(kId);
            row.insert(QStringLiteral("defect_id"), newId);
            // This also sets has_annotations on the new defect, which its inserted row could not
            // do because the flag is not in the row map.
            m_defects.insertAnnotation(DefectAnnotation::fromMap(row));
        }
    };
    copySection(*this, kind, sourceInspectionId, targetInspectionId, decisions, replaceTargets);
}

void DuplicationStore::copyNoodverlichtingToInspection(qint64 sourceInspectionId, qint64 targetInspectionId,
                                                       const CopyDecisions &decisions,
                                                       const ReplaceTargets &replaceTargets)
{
    const QStringList defectPhotos{QStringLiteral("photo1_path"), QStringLiteral("photo2_path")};
    // Reads the unit's defects as plain rows; copying them and collecting the photos of a replaced
    // unit both use it.
    auto defectRowsOf = [this](qint64 unitId) {
        QueryOptions options;
        options.where = kUnitId + QStringLiteral(" = ?");
        options.whereArgs = {unitId};
        return database().query(kNvDefecten, options);
    };

    SectionKind<NoodverlichtingInstallation> kind;
    kind.list = [this](qint64 id) { return m_noodverlichting.getNoodverlichtingInstallations(id); };
    kind.get = [this](qint64 id) { return m_noodverlichting.getNoodverlichtingInstallation(id); };
    kind.insert = [this](const NoodverlichtingInstallation &u) {
        return m_noodverlichting.insertNoodverlichtingInstallation(u);
    };
    kind.remove = [this](qint64 id) { m_noodverlichting.deleteNoodverlichtingInstallation(id); };
    kind.photoColumns = {QStringLiteral("photo_accu_path"),
                         QStringLiteral("photo_stekker_aansluiting_path"),
                         QStringLiteral("photo_afbeelding_path"),
                         QStringLiteral("photo_type_plaatje_path"),
                         QStringLiteral("photo_gebruikt_pictogram_path"),
                         QStringLiteral("photo_afbeelding_detail_path")};
    // Leaves is_gemarkeerd out of the row, so for these units copyMarked and copyUnmarked have the
    // same result.
    kind.hasMarking = false;
    // The captured locals defectRowsOf and defectPhotos stay alive until copySection returns, and
    // the function is not used after that.
    kind.copyChildren = [&, targetInspectionId](const NoodverlichtingInstallation &source, qint64 newId) {
        for (RowMap row : defectRowsOf(*source.id())) {
            row.remove(kId);
            row.insert(kUnitId, newId);
            copyPhotoColumns(row, defectPhotos, targetInspectionId);
            database().insert(kNvDefecten, row);
        }
    };
    // Runs before the unit is removed, while its defect rows can still be found by the unit's id;
    // their photos are then deleted along with the unit's own.
    kind.extraFiles = [&](const NoodverlichtingInstallation &replaced) {
        QStringList files;
        for (const RowMap &row : defectRowsOf(*replaced.id()))
            for (const QString &column : defectPhotos)
                files << row.text(column);
        return files;
    };
    copySection(*this, kind, sourceInspectionId, targetInspectionId, decisions, replaceTargets);
}
