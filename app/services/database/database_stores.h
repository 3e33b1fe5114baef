#pragma once

// The handle through which the stores of a DatabaseService reach its connection and schema guards,
// with the headers of every store. Only the service's own files include this.

#include "services/database/brandmeld_store.h"
#include "services/database/company_store.h"
#include "services/database/database_service.h"
#include "services/database/defects_store.h"
#include "services/database/drawings_store.h"
#include "services/database/duplication_store.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/solar_store.h"
#include "services/database/standards_store.h"
#include "services/database/store_handle.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/sql/sql_database.h"

class DatabaseService::Handle final : public StoreHandle
{
public:
    explicit Handle(DatabaseService &service) : m_service(service) {}

    SqlDatabase &database() override { return m_service.database(); }
    void ensureSchema(SchemaGuard guard) override;
    void forgetSchema(SchemaGuard guard) override;

private:
    DatabaseService &m_service;
};
