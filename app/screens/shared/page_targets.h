#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

class Stores;
class Defect;
class Inspection;
class QWidget;
struct ScreenServices;

// The pages that the inspection menu and the navigation bar open, each built with the
// inspection id and the services.
enum class ModulePage {
    inspectionMenu,
    titlePage,
    inleiding,
    generalData,
    inspectionDetails,
    finalAssessment,
    switchboardsList,
    solarInstallationsList,
    noodverlichtingList,
    brandmeldInstallatiesList,
    defectsList,
    herstelOverview,
    thermografieList,
    tekeningenList,
    digitaleSchets,
    meetgegevens,
    bijlagenList,
    checklistsList,
    herstelverklaring,
    download,
};

// Every place a page can lead to that lives in another part of the application: one method per
// place. The shell implements it and hands it to the pages with the services, so a page opens
// another without knowing where that page lives. Pages made this way are new and unparented
// (the navigator takes ownership); each gets the services of the page that opens it.
class PageTargets
{
public:
    virtual ~PageTargets() = default;

    // The targets handed in with the services, or the shell's own when none were (a page built
    // by a test or a tool).
    static const PageTargets &of(const ScreenServices &services);
    // The shell's own targets; set once when the screens are loaded.
    static void setShellTargets(const PageTargets *targets);

    // ---- Pages of one inspection ----
    // A new page of the given kind for the inspection.
    virtual QWidget *modulePage(ModulePage page, qint64 inspectionId,
                                const ScreenServices &services) const = 0;
    virtual QWidget *inspectionMenuPage(qint64 inspectionId, const ScreenServices &services) const = 0;
    // The maintenance inspection of one fire-alarm installation: only the given tab, or all twelve
    // when the key is empty or unknown.
    virtual QWidget *brandmeldInstallatieDetailPage(qint64 inspectionId, qint64 installatieId,
                                                    const QString &tabKey,
                                                    const ScreenServices &services) const = 0;
    // The editor of one switchboard of an inspection.
    virtual QWidget *switchboardDetailPage(qint64 switchboardId, qint64 inspectionId,
                                           const ScreenServices &services) const = 0;
    // The editor of one defect.
    virtual QWidget *defectDetailPage(qint64 defectId, qint64 inspectionId,
                                      const ScreenServices &services) const = 0;
    // The dangerous-situation notice of a defect; `nummer` is the number the defect editor shows.
    virtual QWidget *meldingGevaarlijkeSituatiePage(qint64 inspectionId, const Defect &defect, int nummer,
                                                    const ScreenServices &services) const = 0;

    // ---- Pages of the settings ----
    virtual QWidget *companyDetailsPage(const ScreenServices &services) const = 0;
    virtual QWidget *standardsPage(const ScreenServices &services) const = 0;
    virtual QWidget *reportTemplatesPage(const ScreenServices &services) const = 0;
    virtual QWidget *pdfOpmaakPage(const ScreenServices &services) const = 0;
    virtual QWidget *rapportConstateringenPage(const ScreenServices &services) const = 0;
    virtual QWidget *standardChecklistsPage(const ScreenServices &services) const = 0;
    virtual QWidget *brandmeldStandaardPage(const ScreenServices &services) const = 0;

    // ---- Operations and dialogs of the home screen ----
    // Copies the inspection with everything it holds; answers the copy's id.
    virtual qint64 duplicateInspection(Stores &database, qint64 inspectionId,
                                       const QString &suffix) const = 0;
    // The copy-sections dialog for the target; answers its summary text, or nothing.
    virtual std::optional<QString> copySections(QWidget *context, Stores &database, const Inspection &target,
                                                const std::vector<Inspection> &candidates) const = 0;
};
