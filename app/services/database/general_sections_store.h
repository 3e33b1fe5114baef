#pragma once

#include "models/final_assessment.h"
#include "models/general_data.h"
#include "models/inspection_detail.h"
#include "models/title_page.h"
#include "services/database/store_handle.h"

#include <optional>
#include <vector>

class ReportSettingsStore;

// The general sections of an inspection: title page, general data, details, final assessment and
// its sample items.
class GeneralSectionsStore : private Store
{
public:
    GeneralSectionsStore(StoreHandle &handle, ReportSettingsStore &reportSettings);

    // General sections: one title page, general data, details and final assessment per inspection.
    std::optional<TitlePage> getTitlePage(qint64 inspectionId);
    // The stored title page, or a new one laid out with the company's title-page layout.
    TitlePage getOrCreateTitlePage(qint64 inspectionId);
    qint64 insertTitlePage(const TitlePage &page);
    void updateTitlePage(const TitlePage &page);
    std::optional<GeneralData> getGeneralData(qint64 inspectionId);
    qint64 insertGeneralData(const GeneralData &data);
    void updateGeneralData(const GeneralData &data);
    std::optional<InspectionDetail> getInspectionDetail(qint64 inspectionId);
    qint64 insertInspectionDetail(const InspectionDetail &detail);
    void updateInspectionDetail(const InspectionDetail &detail);
    std::optional<FinalAssessment> getFinalAssessment(qint64 inspectionId);
    qint64 insertFinalAssessment(const FinalAssessment &assessment);
    void updateFinalAssessment(const FinalAssessment &assessment);
    std::vector<SteekproefItem> getSteekproefItems(qint64 inspectionId);
    qint64 insertSteekproefItem(const SteekproefItem &item);
    void deleteSteekproefItem(qint64 id);

private:
    ReportSettingsStore &m_reportSettings;
};
