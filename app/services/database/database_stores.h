#pragma once

// The stores a DatabaseService owns, and the handle through which they reach its connection and
// schema guards. Only the service's own files include this.

#include "services/database/brandmeld_store.h"
#include "services/database/company_store.h"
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
#include "services/database/switchboards_store.h"
#include "services/database/database_service.h"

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

// Built in the order of their use of each other.
struct DatabaseService::Stores
{
    explicit Stores(DatabaseService &service)
        : handle(service), standards(handle), reportSettings(handle), generalSections(handle, reportSettings),
          inspections(handle, generalSections), switchboards(handle), company(handle), defects(handle),
          herstel(handle), findingsChecklists(handle), drawings(handle), noodverlichting(handle),
          solar(handle), brandmeld(handle),
          duplication(handle, inspections, switchboards, defects, noodverlichting, solar)
    {
    }

    Handle handle;
    StandardsStore standards;
    ReportSettingsStore reportSettings;
    GeneralSectionsStore generalSections;
    InspectionsStore inspections;
    SwitchboardsStore switchboards;
    CompanyStore company;
    DefectsStore defects;
    HerstelStore herstel;
    FindingsChecklistsStore findingsChecklists;
    DrawingsStore drawings;
    NoodverlichtingStore noodverlichting;
    SolarStore solar;
    BrandmeldStore brandmeld;
    DuplicationStore duplication;
};
