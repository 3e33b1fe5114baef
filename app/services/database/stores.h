#pragma once

// The stores that read and write the records, one per group of tables. The repository
// (DatabaseService) owns them and hands them out; a page or service that only reads and writes
// records takes these, and includes the headers of the stores it calls.

#include "services/photos/file_references.h"

#include <memory>

class BrandmeldStore;
class CompanyStore;
class DefectsStore;
class DrawingsStore;
class DuplicationStore;
class FindingsChecklistsStore;
class GeneralSectionsStore;
class HerstelStore;
class InspectionsStore;
class NoodverlichtingStore;
class ReportSettingsStore;
class SolarStore;
class StandardsStore;
class StoreHandle;
class SwitchboardsStore;

// They also answer the photo service whether a row still names a file.
class Stores : public FileReferences
{
public:
    explicit Stores(StoreHandle &handle);
    ~Stores();
    Stores(const Stores &) = delete;
    Stores &operator=(const Stores &) = delete;

    // Pick-list values by category.
    StandardsStore &standards();
    // Report layout, report texts, the title-page layout and the report templates.
    ReportSettingsStore &reportSettings();
    // Title page, general data, details, final assessment and sampling items of an inspection.
    GeneralSectionsStore &generalSections();
    // The inspections themselves.
    InspectionsStore &inspections();
    // Switchboards, measurement groups and readings.
    SwitchboardsStore &switchboards();
    // Company details, inspectors and measuring instruments.
    CompanyStore &company();
    // Defects, their numbering and the annotations on their photos.
    DefectsStore &defects();
    // Repair records of defects and of emergency-lighting units.
    HerstelStore &herstel();
    // The findings library, checklists and standard checklists.
    FindingsChecklistsStore &findingsChecklists();
    // Drawings and pins, attachments, the digital sketch and thermograms.
    DrawingsStore &drawings();
    // Emergency-lighting units.
    NoodverlichtingStore &noodverlichting();
    // Solar installations, inverters, string measurements and bonding rows.
    SolarStore &solar();
    // Fire-alarm installations.
    BrandmeldStore &brandmeld();
    // Duplicating inspections and copying sections between them.
    DuplicationStore &duplication();

    bool isFileReferenced(const QString &path) override;

private:
    struct Members;
    std::unique_ptr<Members> m;
};
