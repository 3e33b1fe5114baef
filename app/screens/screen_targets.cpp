/*
 * Builds the pages that screens open and runs two operations for the home screen, so that a caller
 * going through PageTargets needs no header of the page it opens. One shared instance is
 * registered as the shell's targets during start-up. The methods keep no state: each passes its
 * arguments on to a page, a factory function, a store or a dialog.
 */
#include "screens/screen_targets.h"

#include "models/inspection.h"
#include "screens/checklists/standard_checklists_page.h"
#include "screens/defects/defect_detail_page.h"
#include "screens/defects/melding_gevaarlijke_situatie_page.h"
#include "screens/fire_alarm/brandmeld_standaard_page.h"
#include "screens/inspection/copy_sections_dialog.h"
#include "screens/inspection/inspection_menu_page.h"
#include "screens/library/rapport_constateringen_page.h"
#include "screens/library/report_templates_page.h"
#include "screens/library/standards_page.h"
#include "screens/module_pages.h"
#include "screens/report_layout/pdf_opmaak_page.h"
#include "screens/settings/company_details_page.h"
#include "screens/switchboards/switchboard_detail_page.h"
#include "services/database/duplication_store.h"
#include "services/database/stores.h"

// The object is made at the first call and stays until the program ends, so its address can be
// handed out.
const ScreenTargets &ScreenTargets::shell()
{
    static const ScreenTargets targets;
    return targets;
}

namespace {
// Pages built without targets of their own reach these.
const bool shellTargetsSet = [] {
    // Runs while static objects are initialised. This does not depend on the order of other files
    // for the targets, since shell() makes them on demand. The returned value only serves to
    // initialise the constant.
    PageTargets::setShellTargets(&ScreenTargets::shell());
    return true;
}();
} // namespace

// ---- Pages ----

QWidget *ScreenTargets::modulePage(ModulePage page, qint64 inspectionId, const ScreenServices &services) const
{
    return createModulePage(page, inspectionId, services);
}

QWidget *ScreenTargets::brandmeldInstallatieDetailPage(qint64 inspectionId, qint64 installatieId,
                                                       const QString &tabKey,
                                                       const ScreenServices &services) const
{
    return createBrandmeldInstallatieDetailPage(inspectionId, installatieId, tabKey, services);
}

QWidget *ScreenTargets::inspectionMenuPage(qint64 inspectionId, const ScreenServices &services) const
{
    // The page is created without a parent, so the caller has to give it one or delete it. The
    // full services go along, which lets the page open others with the same targets.
    return new InspectionMenuPage(inspectionId, services);
}

QWidget *ScreenTargets::companyDetailsPage(const ScreenServices &services) const
{
    return new CompanyDetailsPage(services);
}

QWidget *ScreenTargets::standardsPage(const ScreenServices &services) const
{
    // Only the database is passed, so the caller's targets do not reach this page.
    return new StandardsPage(services.database);
}

QWidget *ScreenTargets::reportTemplatesPage(const ScreenServices &services) const
{
    return new ReportTemplatesPage(services.database, services.photos);
}

QWidget *ScreenTargets::pdfOpmaakPage(const ScreenServices &services) const
{
    return new PdfOpmaakPage(services.database);
}

QWidget *ScreenTargets::rapportConstateringenPage(const ScreenServices &services) const
{
    return new RapportConstateringenPage(services.database, services.photos);
}

QWidget *ScreenTargets::standardChecklistsPage(const ScreenServices &services) const
{
    return new StandardChecklistsPage(services.database);
}

QWidget *ScreenTargets::switchboardDetailPage(qint64 switchboardId, qint64 inspectionId,
                                              const ScreenServices &services) const
{
    return new SwitchboardDetailPage(switchboardId, inspectionId, services);
}

QWidget *ScreenTargets::defectDetailPage(qint64 defectId, qint64 inspectionId,
                                         const ScreenServices &services) const
{
    return new DefectDetailPage(defectId, inspectionId, services);
}

QWidget *ScreenTargets::meldingGevaarlijkeSituatiePage(qint64 inspectionId, const Defect &defect, int nummer,
                                                       const ScreenServices &services) const
{
    return new MeldingGevaarlijkeSituatiePage(inspectionId, defect, nummer, services);
}

QWidget *ScreenTargets::brandmeldStandaardPage(const ScreenServices &services) const
{
    // This page receives just the stores, without the database service, photos or targets.
    return new BrandmeldStandaardPage(services.stores);
}

// ---- Operations and dialogs of the home screen ----

qint64 ScreenTargets::duplicateInspection(Stores &database, qint64 inspectionId, const QString &suffix) const
{
    // Returns the id that the duplication store gives back; errors are not caught here.
    return database.duplication().duplicateInspection(inspectionId, suffix);
}

std::optional<QString> ScreenTargets::copySections(QWidget *context, Stores &database,
                                                   const Inspection &target,
                                                   const std::vector<Inspection> &candidates) const
{
    // The dialog takes the stores last, unlike this method, which has them second.
    return CopySectionsDialog::run(context, target, candidates, database);
}
