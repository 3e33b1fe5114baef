/*
 * Lets a page open pages and run operations elsewhere in the application through the PageTargets
 * interface, so the caller needs no header of the concrete page. Every override is const and gets
 * its services or stores as an argument; the class declares no data of its own. The page methods
 * answer with a plain QWidget pointer, while the two operations at the end work on the stores and
 * return a number or an optional text.
 */
#pragma once

#include "screens/shared/page_targets.h"

// The shell's targets: every page, dialog and operation a page reaches in another part of the
// application, in one place. The start-up hands them to the root with the services.
class ScreenTargets final : public PageTargets
{
public:
    // The one set of the run.
    static const ScreenTargets &shell();

    QWidget *modulePage(ModulePage page, qint64 inspectionId, const ScreenServices &services) const override;
    QWidget *inspectionMenuPage(qint64 inspectionId, const ScreenServices &services) const override;
    QWidget *brandmeldInstallatieDetailPage(qint64 inspectionId, qint64 installatieId, const QString &tabKey,
                                            const ScreenServices &services) const override;
    QWidget *switchboardDetailPage(qint64 switchboardId, qint64 inspectionId,
                                   const ScreenServices &services) const override;
    QWidget *defectDetailPage(qint64 defectId, qint64 inspectionId,
                              const ScreenServices &services) const override;
    QWidget *meldingGevaarlijkeSituatiePage(qint64 inspectionId, const Defect &defect, int nummer,
                                            const ScreenServices &services) const override;

    QWidget *companyDetailsPage(const ScreenServices &services) const override;
    QWidget *standardsPage(const ScreenServices &services) const override;
    QWidget *reportTemplatesPage(const ScreenServices &services) const override;
    QWidget *pdfOpmaakPage(const ScreenServices &services) const override;
    QWidget *rapportConstateringenPage(const ScreenServices &services) const override;
    QWidget *standardChecklistsPage(const ScreenServices &services) const override;
    QWidget *brandmeldStandaardPage(const ScreenServices &services) const override;

    // Takes the stores and no widget, unlike copySections, which also needs a context widget, so
    // it can be called where no page is at hand.
    qint64 duplicateInspection(Stores &database, qint64 inspectionId, const QString &suffix) const override;
    std::optional<QString> copySections(QWidget *context, Stores &database, const Inspection &target,
                                        const std::vector<Inspection> &candidates) const override;
};
