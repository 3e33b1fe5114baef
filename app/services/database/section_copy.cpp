// Copying switchboards, solar installations, defects and emergency-lighting units from one
// inspection into another, with the wizard's decision per source record.

#include "models/defect.h"
#include "models/inspection.h"
#include "models/noodverlichting_installation.h"
#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "models/switchboard.h"
#include "services/database/defects_store.h"
#include "services/database/duplication_store.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/solar_store.h"
#include "services/database/switchboards_store.h"
#include "services/database/inspection_tables.h"
#include "services/photos/photo_service.h"
#include "services/sql/sql_database.h"
#include "utils/errors.h"
#include "utils/library_errors.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <functional>

namespace {

// Copies records of one inspection into another, one kind of record per method. Each copy method
// fills a SectionKind with callbacks into its store, and copySection runs the same loop over it:
// turn the source record into a row, put in the target's id and photo copies, insert it, copy the
// child rows, and last remove a replaced record. The files of a replaced record go after its row,
// because the deletion first searches the inspection tables for a remaining reference to the path.
const QString kId = QStringLiteral("id");
const QString kInspectionId = QStringLiteral("inspection_id");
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
        // The result is written even when it is empty, so the row does not keep pointing at the
        // source's file.
        row.insert(column, copy);
    }
}

// A record without an id and a record without an entry both give nullopt. copySection takes that
// as a plain copy: not skipped, not marked, replacing nothing.
std::optional<DuplicateCopyAction> decisionOf(const std::optional<qint64> &id,
                                              const DuplicationStore::CopyDecisions &decisions)
{
    if (!id)
        return std::nullopt;
    const auto found = decisions.constFind(*id);
    return found == decisions.constEnd() ? std::nullopt : std::optional<DuplicateCopyAction>(*found);
}

// What one kind of record needs for its copy.
template <typename Record> struct SectionKind
{
    std::function<std::vector<Record>(qint64 inspectionId)> list;
    // An empty result means the record to replace no longer exists; the source is then copied as
    // an additional record.
    std::function<std::optional<Record>(qint64 id)> get;
    // Returns the id of the new row, which copyChildren needs to attach the child rows.
    std::function<qint64(const Record &)> insert;
    std::function<void(qint64 id)> remove;
    // Serves twice: these columns get fresh file copies in the new row, and they name the files to
    // clear away after a replacement.
    QStringList photoColumns;
    // When false, is_gemarkeerd is not written into the row at all.
    bool hasMarking = true;
    // Copies the record's child rows under the new record.
    std::function<void(const Record &source, qint64 newId)> copyChildren;
    // Files of the replaced record besides its photo columns (read before it is deleted).
    std::function<QStringList(const Record &replaced)> extraFiles;
};

} // namespace

// The callbacks list, get, insert and remove must be set, as calling an empty std::function
// throws; copyChildren and extraFiles may stay empty and are tested first.
template <typename Record>
static void copySection(DuplicationStore &service, const SectionKind<Record> &kind, qint64 sourceInspectionId,
                        qint64 targetInspectionId, const DuplicationStore::CopyDecisions &decisions,
                        const DuplicationStore::ReplaceTargets &replaceTargets)
{
    // Copies line up after the target's own records, in the source's order: the source's sort
    // order would interleave them with the target's.
    qint64 nextSortOrder = 0;
    // With target orders 0, 1 and 4, nextSortOrder ends at 5 and the copies get 5, 6 and so on.
    // Records without an order do not count, and an empty target starts at 0.
    for (const Record &existing : kind.list(targetInspectionId)) {
        const RowMap row = existing.toMap();
        if (const std::optional<qint64> order = row.optInt(kSortOrder))
            nextSortOrder = std::max(nextSortOrder, *order + 1);
    }
    // The source list is read once, before the first insert, so copies made in this loop are not
    // visited themselves.
    for (const Record &source : kind.list(sourceInspectionId)) {
        const std::optional<DuplicateCopyAction> decision = decisionOf(source.id(), decisions);
        if (decision == DuplicateCopyAction::skip)
            continue;

        // The record to replace, when it still exists; it goes only once its copy stands.
        std::optional<Record> replaced;
        // The paths are collected now because the row that holds them is gone by the time the
        // files are deleted.
        QStringList replacedFiles;
        if (decision == DuplicateCopyAction::replace) {
            // A replace decision exists only for a source with an id, since decisionOf gives
            // nullopt otherwise, so the dereference holds.
            const auto target = replaceTargets.constFind(*source.id());
            if (target != replaceTargets.constEnd())
                replaced = kind.get(*target);
            if (replaced) {
                const RowMap row = replaced->toMap();
                for (const QString &column : kind.photoColumns)
                    replacedFiles << row.text(column);
                if (kind.extraFiles)
                    replacedFiles << kind.extraFiles(*replaced);
            }
        }

        RowMap row = source.toMap();
        // Without its id the row is inserted as a new record instead of carrying the source's key.
        row.remove(kId);
        row.insert(kInspectionId, targetInspectionId);
        copyPhotoColumns(row, kind.photoColumns, targetInspectionId);
        // Written for unmarked copies too: a mark on the source does not travel, only the
        // copyMarked decision sets 1.
        if (kind.hasMarking)
            row.insert(kIsGemarkeerd, decision == DuplicateCopyAction::copyMarked ? 1 : 0);
        // The counter moves only for records that are inserted, so a skipped source leaves no gap
        // in the order.
        if (row.contains(kSortOrder))
            row.insert(kSortOrder, nextSortOrder++);
        const qint64 newId = kind.insert(Record::fromMap(row));
        if (kind.copyChildren)
            kind.copyChildren(source, newId);

        // Insert and child rows come first, so an exception in either leaves the old record in
        // place. The row must go before its files, or _deletePhotoFileIfExists would still find
        // the path referenced and keep the file.
        if (replaced) {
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

// Compares the path with the whole value of each column but id, in each table of
// inspectionTables(). Columns are read from the database, so a newly added path column in such a
// table is covered without being listed here.
bool DuplicationStore::_isFileReferencedIn(SqlDatabase &db, const QString &path)
{
    for (const InspectionTable &entry : inspectionTables()) {
        QStringList conditions;
        SqlArgs args;
        for (const QString &column : db.tableColumns(entry.table())) {
            if (column == kId)
                continue;
            // For columns id, a and b this builds "a = ? OR b = ?" and binds the path twice.
            // Placeholders cannot stand for identifiers, so column and table names enter the text
            // through checkIdentifier.
            conditions << SqlDatabase::checkIdentifier(column) + QStringLiteral(" = ?");
            args.push_back(path);
        }
        // A table with nothing but id would leave the WHERE clause empty, which is invalid SQL.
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

// Does nothing for a missing or empty path, a file that is not there, or a path some row still
// names. Only a file that should go but cannot be removed raises an exception. The search through
// the tables comes last, after the cheaper tests.
void DuplicationStore::_deletePhotoFileIfExists(const std::optional<QString> &path)
{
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
    // Switchboards are copied without child rows or extra files, so those two callbacks stay
    // empty, and hasMarking keeps its default of true.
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
    // Rebuilds the tree below an installation: inverters with their measurements, then the rows
    // that hang directly on the installation.
    kind.copyChildren = [this, targetInspectionId](const SolarInstallation &source, qint64 newId) {
        for (const SolarInverter &inverter : m_solar.getSolarInverters(*source.id())) {
            RowMap row = inverter.toMap();
            row.remove(kId);
            row.insert(QStringLiteral("solar_installation_id"), newId);
            copyPhotoColumns(row, {QStringLiteral("photo_path"), QStringLiteral("type_plaatje_path")},
                             targetInspectionId);
            // The inverter is inserted before its measurements because they need its new id; they
            // are still looked up by the source inverter's id.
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
    // Existing numbers 1, 2 and 5 make the first numbered copy 6. A defect that is about to be
    // replaced counts too, since this is worked out before anything is removed.
    qint64 nextNumber = 1;
    if (const std::optional<Inspection> target = m_inspections.getInspection(targetInspectionId))
        numberCopies = target->status() != QLatin1String("draft");
    for (const Defect &existing : m_defects.getDefects(targetInspectionId)) {
        if (!existing.defectNumber())
            continue;
        numberCopies = true;
        // A number on an internal defect still switches numbering on, but does not raise the next
        // number.
        if (!existing.isIntern())
            nextNumber = std::max(nextNumber, *existing.defectNumber() + 1);
    }
    // The counter is captured by reference so that it runs on from one insert to the next; kind is
    // used only within this call, so the locals outlive it.
    kind.insert = [this, &numberCopies, &nextNumber](const Defect &d) {
        RowMap row = d.toMap();
        // In a draft target without numbers, sources numbered 3, unnumbered, and 7 but internal
        // become 1, none and none. The else branch clears the number that toMap may have brought
        // along.
        if ((numberCopies || d.defectNumber()) && !d.isIntern())
            row.insert(QStringLiteral("defect_number"), nextNumber++);
        else
            row.insert(QStringLiteral("defect_number"), std::optional<qint64>());
        return m_defects.insertDefect(Defect::fromMap(row));
    };
    kind.remove = [this](qint64 id) { m_defects.deleteDefect(id); };
    kind.photoColumns = {QStringLiteral("photo1_path"), QStringLiteral("photo2_path")};
    kind.copyChildren = [this](const Defect &source, qint64 newId) {
        if (!source.hasAnnotations())
            return;
        for (const DefectAnnotation &annotation : m_defects.getAllAnnotationsForDefect(*source.id())) {
            RowMap row = annotation.toMap();
            row.remove(kId);
            row.insert(QStringLiteral("defect_id"), newId);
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
    // Reads the unit's defects as plain rows, shared by the copying of children and the listing of
    // files.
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
    kind.hasMarking = false;
    kind.copyChildren = [&, targetInspectionId](const NoodverlichtingInstallation &source, qint64 newId) {
        // Each row is taken by value because it is edited before being inserted under the new
        // unit.
        for (RowMap row : defectRowsOf(*source.id())) {
            row.remove(kId);
            row.insert(kUnitId, newId);
            copyPhotoColumns(row, defectPhotos, targetInspectionId);
            database().insert(kNvDefecten, row);
        }
    };
    // These photos are named in the defect rows, not in the unit's own, so photoColumns cannot
    // reach them.
    kind.extraFiles = [&](const NoodverlichtingInstallation &replaced) {
        QStringList files;
        for (const RowMap &row : defectRowsOf(*replaced.id()))
            for (const QString &column : defectPhotos)
                files << row.text(column);
        return files;
    };
    copySection(*this, kind, sourceInspectionId, targetInspectionId, decisions, replaceTargets);
}
