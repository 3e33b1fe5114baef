#pragma once

#include "models/company_details.h"
#include "services/database/store_handle.h"

#include <optional>
#include <vector>

// Company details (one row), inspectors and measuring instruments.
class CompanyStore : private Store
{
public:
    explicit CompanyStore(StoreHandle &handle);

    std::optional<CompanyDetails> getCompanyDetails();
    // Updates the one row, or inserts it into an empty table.
    void saveCompanyDetails(const CompanyDetails &details);
    std::vector<CompanyInspector> getCompanyInspectors();
    qint64 insertCompanyInspector(const CompanyInspector &inspector);
    void updateCompanyInspector(const CompanyInspector &inspector);
    void deleteCompanyInspector(qint64 id);
    // Unlinked instruments first, then by inspector, each group by id.
    std::vector<MeasurementInstrument> getAllMeasurementInstruments();
    qint64 insertMeasurementInstrument(const MeasurementInstrument &instrument);
    void updateMeasurementInstrument(const MeasurementInstrument &instrument);
    void deleteMeasurementInstrument(qint64 id);
};
