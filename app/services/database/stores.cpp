/*
 * Builds the stores over one StoreHandle and hands out references to them. Every store lives in
 * the private Members object, so a reference from an accessor stays good only as long as this
 * Stores does. Some stores take others as constructor arguments, which makes the declaration order
 * inside Members part of the logic. The file check for the photo service goes to the duplication
 * store.
 */
#include "services/database/stores.h"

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
#include "services/database/switchboards_store.h"

// Built in the order of their use of each other.
struct Stores::Members
{
    // C++ initialises members in the order of their declaration below, whatever the order of this
    // list. A store passed to another one therefore has to be declared above it: reportSettings
    // before generalSections, and generalSections before inspections.
    explicit Members(StoreHandle &handle)
        : standards(handle), reportSettings(handle), generalSections(handle, reportSettings),
          inspections(handle, generalSections), switchboards(handle), company(handle), defects(handle),
          herstel(handle), findingsChecklists(handle), drawings(handle), noodverlichting(handle),
          solar(handle), brandmeld(handle),
          duplication(handle, inspections, switchboards, defects, noodverlichting, solar)
    {
    }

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
    // Stays last, as its constructor takes five of the stores above; on destruction it is also the
    // first to go.
    DuplicationStore duplication;
};

Stores::Stores(StoreHandle &handle) : m(std::make_unique<Members>(handle)) {}

// Defined here and not in the header, because unique_ptr needs the complete Members type to delete
// it.
Stores::~Stores() = default;

StandardsStore &Stores::standards()
{
    return m->standards;
}

ReportSettingsStore &Stores::reportSettings()
{
    return m->reportSettings;
}

GeneralSectionsStore &Stores::generalSections()
{
    return m->generalSections;
}

InspectionsStore &Stores::inspections()
{
    return m->inspections;
}

SwitchboardsStore &Stores::switchboards()
{
    return m->switchboards;
}

CompanyStore &Stores::company()
{
    return m->company;
}

DefectsStore &Stores::defects()
{
    return m->defects;
}

HerstelStore &Stores::herstel()
{
    return m->herstel;
}

FindingsChecklistsStore &Stores::findingsChecklists()
{
    return m->findingsChecklists;
}

DrawingsStore &Stores::drawings()
{
    return m->drawings;
}

NoodverlichtingStore &Stores::noodverlichting()
{
    return m->noodverlichting;
}

SolarStore &Stores::solar()
{
    return m->solar;
}

BrandmeldStore &Stores::brandmeld()
{
    return m->brandmeld;
}

DuplicationStore &Stores::duplication()
{
    return m->duplication;
}

bool Stores::isFileReferenced(const QString &path)
{
    return m->duplication._isFileReferenced(path);
}
