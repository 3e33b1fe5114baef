#pragma once

#include "services/database/store_handle.h"
#include "services/database/duplicate_copy_action.h"

#include <QHash>
#include <QString>
#include <optional>

class InspectionsStore;
class SwitchboardsStore;
class DefectsStore;
class NoodverlichtingStore;
class SolarStore;
class SqlDatabase;

// Duplicating an inspection and copying sections between inspections, with their files.
class DuplicationStore : private Store
{
public:
    DuplicationStore(StoreHandle &handle, InspectionsStore &inspections, SwitchboardsStore &switchboards,
                     DefectsStore &defects, NoodverlichtingStore &noodverlichting, SolarStore &solar);

    using CopyDecisions = QHash<qint64, DuplicateCopyAction>;
    using ReplaceTargets = QHash<qint64, qint64>;

    // A new draft inspection with a copy of every per-inspection row of the source and its own
    // copies of their files, made in one transaction; answers the new id. The suffix is added to
    // the title of the copy's title page when not empty.
    qint64 duplicateInspection(qint64 sourceInspectionId, const QString &titleSuffix);
    // Copy records, their photos and (per kind) their child rows into the target inspection.
    // "replace" removes the target record only after its copy stands, and its files only when no
    // per-inspection row uses them any more. No transaction: what was copied before a failure stays.
    void copySwitchboardsToInspection(qint64 sourceInspectionId, qint64 targetInspectionId,
                                      const CopyDecisions &decisions, const ReplaceTargets &replaceTargets);
    void copySolarInstallationsToInspection(qint64 sourceInspectionId, qint64 targetInspectionId,
                                            const CopyDecisions &decisions,
                                            const ReplaceTargets &replaceTargets);
    void copyDefectsToInspection(qint64 sourceInspectionId, qint64 targetInspectionId,
                                 const CopyDecisions &decisions, const ReplaceTargets &replaceTargets);
    void copyNoodverlichtingToInspection(qint64 sourceInspectionId, qint64 targetInspectionId,
                                         const CopyDecisions &decisions,
                                         const ReplaceTargets &replaceTargets);
    // Deletes the file when it exists and no row of any per-inspection table names it.
    void _deletePhotoFileIfExists(const std::optional<QString> &path);
    bool _isFileReferenced(const QString &path);
    static bool _isFileReferencedIn(SqlDatabase &db, const QString &path);
    // Removes what duplications killed before their end left behind (runs at every open).
    static void _removeDuplicationLeftovers(SqlDatabase &db);

private:
    InspectionsStore &m_inspections;
    SwitchboardsStore &m_switchboards;
    DefectsStore &m_defects;
    NoodverlichtingStore &m_noodverlichting;
    SolarStore &m_solar;
};
