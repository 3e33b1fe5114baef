/*
 * Declares one store for three kinds of records, two of them company-wide and one tied to an
 * inspection. Only getChecklists takes an inspection id; the other reads return their whole
 * library. Private inheritance keeps the public members of Store hidden from callers, so the calls
 * declared here are all they can reach.
 */
#pragma once

#include "models/checklist.h"
#include "models/rapport_constatering.h"
#include "services/database/store_handle.h"

#include <vector>

// The findings library, the checklists of an inspection and the standard checklists.
class FindingsChecklistsStore : private Store
{
public:
    explicit FindingsChecklistsStore(StoreHandle &handle);

    // Findings library (company-wide).
    std::vector<RapportConstatering> getRapportConstateringen();
    bool upsertRapportConstatering(const RapportConstatering &constatering);
    qint64 insertRapportConstatering(const RapportConstatering &constatering);
    void updateRapportConstatering(const RapportConstatering &constatering);
    void deleteRapportConstatering(qint64 id);
    void deleteAllRapportConstateringen();
    // Checklists of an inspection.
    std::vector<Checklist> getChecklists(qint64 inspectionId);
    qint64 insertChecklist(const Checklist &checklist);
    void updateChecklist(const Checklist &checklist);
    // The new order is given by the positions in the vector alone, so ids must be listed in the
    // wanted sequence.
    void updateChecklistOrder(const std::vector<qint64> &ids);
    void deleteChecklist(qint64 id);
    // Standard checklists (company-wide).
    std::vector<ChecklistTemplate> getChecklistTemplates();
    bool upsertChecklistTemplate(const ChecklistTemplate &checklistTemplate);
    qint64 insertChecklistTemplate(const ChecklistTemplate &checklistTemplate);
    void updateChecklistTemplate(const ChecklistTemplate &checklistTemplate);
    void updateChecklistTemplateOrder(const std::vector<qint64> &ids);
    void deleteChecklistTemplate(qint64 id);
};
