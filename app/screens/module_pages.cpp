#include "screens/module_pages.h"

#include "screens/drawings/bijlagen_list_page.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_page.h"
#include "screens/fire_alarm/brandmeld_installaties_list_page.h"
#include "screens/checklists/checklists_list_page.h"
#include "screens/defects/defects_list_page.h"
#include "screens/drawings/digitale_schets_page.h"
#include "screens/home/download_page.h"
#include "screens/inspection/eindbeoordeling_page.h"
#include "screens/inspection/general_data_page.h"
#include "screens/defects/herstel_overview_page.h"
#include "screens/defects/herstelverklaring_page.h"
#include "screens/home/home_page.h"
#include "screens/inspection/inleiding_page.h"
#include "screens/inspection/inspection_details_page.h"
#include "screens/inspection/inspection_menu_page.h"
#include "screens/switchboards/meetgegevens_page.h"
#include "screens/home/module_placeholder_page.h"
#include "screens/emergency_lighting/noodverlichting_list_page.h"
#include "screens/solar/solar_installations_list_page.h"
#include "screens/switchboards/switchboards_list_page.h"
#include "screens/drawings/tekeningen_list_page.h"
#include "screens/thermography/thermografie_list_page.h"
#include "screens/report_layout/title_page_screen.h"
#include "widgets/navigation_bar.h"

#include <functional>
#include <map>

namespace {

using Factory = std::function<QWidget *(qint64 inspectionId)>;

// One entry per page.
const std::map<ModulePage, Factory> &registry()
{
    static const std::map<ModulePage, Factory> pages = {
        {ModulePage::inspectionMenu, [](qint64 id) -> QWidget * { return new InspectionMenuPage(id); }},
        {ModulePage::titlePage, [](qint64 id) -> QWidget * { return new TitlePageScreen(id); }},
        {ModulePage::inleiding, [](qint64 id) -> QWidget * { return new InleidingPage(id); }},
        {ModulePage::generalData, [](qint64 id) -> QWidget * { return new GeneralDataPage(id); }},
        {ModulePage::inspectionDetails, [](qint64 id) -> QWidget * { return new InspectionDetailsPage(id); }},
        {ModulePage::finalAssessment, [](qint64 id) -> QWidget * { return new EindbeoordelingPage(id); }},
        {ModulePage::switchboardsList, [](qint64 id) -> QWidget * { return new SwitchboardsListPage(id); }},
        {ModulePage::solarInstallationsList,
         [](qint64 id) -> QWidget * { return new SolarInstallationsListPage(id); }},
        {ModulePage::noodverlichtingList, [](qint64 id) -> QWidget * { return new NoodverlichtingListPage(id); }},
        {ModulePage::brandmeldInstallatiesList,
         [](qint64 id) -> QWidget * { return new BrandmeldInstallatiesListPage(id); }},
        {ModulePage::defectsList, [](qint64 id) -> QWidget * { return new DefectsListPage(id); }},
        {ModulePage::herstelOverview, [](qint64 id) -> QWidget * { return new HerstelOverviewPage(id); }},
        {ModulePage::thermografieList, [](qint64 id) -> QWidget * { return new ThermografieListPage(id); }},
        {ModulePage::tekeningenList, [](qint64 id) -> QWidget * { return new TekeningenListPage(id); }},
        {ModulePage::digitaleSchets, [](qint64 id) -> QWidget * { return new DigitaleSchetsPage(id); }},
        {ModulePage::meetgegevens, [](qint64 id) -> QWidget * { return new MeetgegevensPage(id); }},
        {ModulePage::bijlagenList, [](qint64 id) -> QWidget * { return new BijlagenListPage(id); }},
        {ModulePage::checklistsList, [](qint64 id) -> QWidget * { return new ChecklistsListPage(id); }},
        {ModulePage::herstelverklaring, [](qint64 id) -> QWidget * { return new HerstelverklaringPage(id); }},
        {ModulePage::download, [](qint64 id) -> QWidget * { return new DownloadPage(id); }},
    };
    return pages;
}

ModulePage modulePageOf(NavTarget target)
{
    switch (target) {
    case NavTarget::home:
    case NavTarget::inspectionMenu:
        return ModulePage::inspectionMenu;
    case NavTarget::switchboardsList:
        return ModulePage::switchboardsList;
    case NavTarget::solarInstallationsList:
        return ModulePage::solarInstallationsList;
    case NavTarget::noodverlichtingList:
        return ModulePage::noodverlichtingList;
    case NavTarget::defectsList:
        return ModulePage::defectsList;
    case NavTarget::thermografieList:
        return ModulePage::thermografieList;
    case NavTarget::herstelOverview:
        return ModulePage::herstelOverview;
    case NavTarget::tekeningenList:
        return ModulePage::tekeningenList;
    }
    return ModulePage::inspectionMenu;
}

// The navigation bar knows no screen; it gets its pages from here as soon as the screens are loaded.
const bool navBarPagesRegistered = [] {
    InspectionNavBar::setPageFactory([](NavTarget target, qint64 inspectionId) -> QWidget * {
        if (target == NavTarget::home)
            return createHomePage();
        return createModulePage(modulePageOf(target), inspectionId);
    });
    return true;
}();

} // namespace

QWidget *createModulePage(ModulePage page, qint64 inspectionId)
{
    const auto &pages = registry();
    const auto it = pages.find(page);
    return it == pages.end() ? new ModulePlaceholderPage(QString()) : it->second(inspectionId);
}

QWidget *createHomePage()
{
    return new HomePage;
}

QWidget *createBrandmeldInstallatieDetailPage(qint64 inspectionId, qint64 installatieId,
                                              const QString &tabKey)
{
    return new BrandmeldInstallatieDetailPage(inspectionId, installatieId, tabKey);
}
