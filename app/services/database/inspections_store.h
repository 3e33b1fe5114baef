#pragma once

#include "models/inspection.h"
#include "services/database/store_handle.h"

#include <QStringList>
#include <optional>
#include <vector>

class GeneralSectionsStore;

// The inspections themselves (table inspections).
class InspectionsStore : private Store
{
public:
    InspectionsStore(StoreHandle &handle, GeneralSectionsStore &generalSections);

    // Inspections (table inspections). Newest first.
    std::vector<Inspection> getInspections();
    std::optional<Inspection> getInspection(qint64 id);
    // A new draft; a fire-alarm inspection ("brandmeld") also gets its one title page.
    qint64 createInspection(const QString &type = QString());
    void updateInspectionStatus(qint64 id, const QString &status);
    // The keys joined by "," in the given order, each once.
    void updateInspectionHiddenModules(qint64 id, const QStringList &moduleKeys);
    // Removes the inspection row, its thermograms and its sketch; nothing else.
    void deleteInspection(qint64 id);

private:
    GeneralSectionsStore &m_generalSections;
};
