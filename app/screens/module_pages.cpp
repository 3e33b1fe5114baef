/*
 * Creates the full-screen pages, so that callers name a page by an enum value and need no screen's
 * header. A lookup in a table of factory functions turns a ModulePage and an inspection id into a
 * new widget. The home page and the fire-alarm detail page have functions of their own because
 * their arguments differ. During static initialization the code also gives the navigation bar a
 * factory, which finds the services through the application root at the time of the call and then
 * uses the same functions.
 */
#include "screens/module_pages.h"

#include "screens/checklists/checklists_list_page.h"
#include "screens/defects/defects_list_page.h"
#include "screens/defects/herstel_overview_page.h"
#include "screens/defects/herstelverklaring_page.h"
#include "screens/drawings/bijlagen_list_page.h"
#include "screens/drawings/digitale_schets_page.h"
#include "screens/drawings/tekeningen_list_page.h"
#include "screens/emergency_lighting/noodverlichting_list_page.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_page.h"
#include "screens/fire_alarm/brandmeld_installaties_list_page.h"
#include "screens/home/download_page.h"
#include "screens/home/home_page.h"
#include "screens/inspection/eindbeoordeling_page.h"
#include "screens/inspection/general_data_page.h"
#include "screens/inspection/inleiding_page.h"
#include "screens/inspection/inspection_details_page.h"
#include "screens/inspection/inspection_menu_page.h"
#include "screens/report_layout/title_page_screen.h"
#include "screens/solar/solar_installations_list_page.h"
#include "screens/switchboards/meetgegevens_page.h"
#include "screens/switchboards/switchboards_list_page.h"
#include "screens/thermography/thermografie_list_page.h"
#include "screens/vidurir_app.h"
#include "widgets/navigation_bar.h"

#include <functional>
#include <map>

namespace {

using Factory = std::function<QWidget *(qint64 inspectionId, const ScreenServices &services)>;

// One entry per page.
const std::map<ModulePage, Factory> &registry()
{
    // Built on the first call and kept for the life of the program. As a static inside the
    // function it is ready whenever it is asked for, whatever the order in which the globals of
    // other source files are initialized.
    static const std::map<ModulePage, Factory> pages = {
        {ModulePage::inspectionMenu,
         [](qint64 id, const ScreenServices &s) -> QWidget * { return new InspectionMenuPage(id, s); }},
        {ModulePage::titlePage,
         [](qint64 id, const ScreenServices &s) -> QWidget * { return new TitlePageScreen(id, s); }},
        {ModulePage::inleiding,
         [](qint64 id, const ScreenServices &s) -> QWidget * { return new InleidingPage(id, s.stores); }},
        {ModulePage::generalData,
         [](qint64 id, const ScreenServices &s) -> QWidget * { return new GeneralDataPage(id, s); }},
        {ModulePage::inspectionDetails,
         [](qint64 id, const ScreenServices &s) -> QWidget * { return new InspectionDetailsPage(id, s); }},
        {ModulePage::finalAssessment,
         [](qint64 id, const ScreenServices &s) -> QWidget * {
             // The constructors differ in what they take: the whole services, only the stores or
             // only the database. Each lambda picks the right part, so the table can hold one
             // signature for them all.
             return new EindbeoordelingPage(id, s.stores);
         }},
        {ModulePage::switchboardsList,
         [](qint64 id, const ScreenServices &s) -> QWidget * { return new SwitchboardsListPage(id, s); }},
        {ModulePage::solarInstallationsList,
         [](qint64 id, const ScreenServices &s) -> QWidget * {
             return new SolarInstallationsListPage(id, s);
         }},
        {ModulePage::noodverlichtingList,
         [](qint64 id, const ScreenServices &s) -> QWidget * { return new NoodverlichtingListPage(id, s); }},
        {ModulePage::brandmeldInstallatiesList,
         [](qint64 id, const ScreenServices &s) -> QWidget * {
             return new BrandmeldInstallatiesListPage(id, s);
         }},
        {ModulePage::defectsList,
         [](qint64 id, const ScreenServices &s) -> QWidget * { return new DefectsListPage(id, s); }},
        {ModulePage::herstelOverview,
         [](qint64 id, const ScreenServices &s) -> QWidget * { return new HerstelOverviewPage(id, s); }},
        {ModulePage::thermografieList,
         [](qint64 id, const ScreenServices &s) -> QWidget * { return new ThermografieListPage(id, s); }},
        {ModulePage::tekeningenList,
         [](qint64 id, const ScreenServices &s) -> QWidget * { return new TekeningenListPage(id, s); }},
        {ModulePage::digitaleSchets,
         [](qint64 id, const ScreenServices &s) -> QWidget * { return new DigitaleSchetsPage(id, s); }},
        {ModulePage::meetgegevens,
         [](qint64 id, const ScreenServices &s) -> QWidget * {
             // This page is given the database alone, not the stores.
             return new MeetgegevensPage(id, s.database);
         }},
        {ModulePage::bijlagenList,
         [](qint64 id, const ScreenServices &s) -> QWidget * { return new BijlagenListPage(id, s); }},
        {ModulePage::checklistsList,
         [](qint64 id, const ScreenServices &s) -> QWidget * {
             return new ChecklistsListPage(id, s.stores);
         }},
        {ModulePage::herstelverklaring,
         [](qint64 id, const ScreenServices &s) -> QWidget * {
             return new HerstelverklaringPage(id, s.stores);
         }},
        {ModulePage::download,
         [](qint64 id, const ScreenServices &s) -> QWidget * { return new DownloadPage(id, s.database); }},
    };
    return pages;
}

// Translates a button of the navigation bar into the page it opens. The switch has no default
// label, so a compiler that warns about unhandled enum values can point out a target that was
// added without a case here.
ModulePage modulePageOf(NavTarget target)
{
    switch (target) {
    // The factory below handles home before it calls this function, so from there only
    // inspectionMenu arrives at this return.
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
    // Reached only by a value without a case above; it ends at the inspection menu, so the
    // function returns a page kind for every input.
    return ModulePage::inspectionMenu;
}

// The navigation bar knows no screen; it gets its pages from here as soon as the screens are loaded.
const bool navBarPagesRegistered = [] {
    // The services are the root's; a bar outside a root opens nothing.
    InspectionNavBar::setPageFactory(
        [](NavTarget target, qint64 inspectionId, const QWidget *bar) -> QWidget * {
            // Looked up on each call, since no root exists yet when this lambda is registered.
            const VidurirApp *root = VidurirApp::of(bar);
            if (!root)
                return nullptr;
            // Has to come before the mapping, which would turn home into the inspection menu. The
            // home page belongs to no inspection, so the id is not used here.
            if (target == NavTarget::home)
                return createHomePage(root->services());
            // For example, defectsList with inspection 7 maps to ModulePage::defectsList and gives
            // a new DefectsListPage for inspection 7.
            return createModulePage(modulePageOf(target), inspectionId, root->services());
        });
    // The value itself carries no information. Initializing the constant is what runs the
    // registration, so it depends on this object file being linked into the program.
    return true;
}();

} // namespace

// The page is created without a parent, so the caller has to take ownership, for instance by
// placing it in a parent widget. The same holds for the two functions below.
QWidget *createModulePage(ModulePage page, qint64 inspectionId, const ScreenServices &services)
{
    const auto &pages = registry();
    // The lookup uses find because the table is const and at() would throw for an absent key,
    // whereas here the caller gets null.
    const auto it = pages.find(page);
    // Every kind has its entry; the navigator ignores a missing page.
    return it == pages.end() ? nullptr : it->second(inspectionId, services);
}

QWidget *createHomePage(const ScreenServices &services)
{
    return new HomePage(services);
}

// Stays outside the table because it needs an installation id and a tab key besides the inspection
// id. The key is passed on unchecked; the page itself decides what an empty or unknown one means.
QWidget *createBrandmeldInstallatieDetailPage(qint64 inspectionId, qint64 installatieId,
                                              const QString &tabKey, const ScreenServices &services)
{
    return new BrandmeldInstallatieDetailPage(inspectionId, installatieId, tabKey, services);
}
