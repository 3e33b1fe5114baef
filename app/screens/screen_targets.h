#pragma once

#include "screens/screen_services.h"

#include <QString>
#include <optional>
#include <vector>

class DatabaseService;
class Defect;
class HomePage;
class Inspection;
class TitlePage;
class QWidget;

// Every page, dialog and document action that the home screen and the settings page reach
// and that lives in another part of the application, in one place.
class ScreenTargets
{
public:
    // ---- Pages (the navigator takes ownership), each with the services of the page that opens it ----
    static QWidget *inspectionMenuPage(qint64 inspectionId, const ScreenServices &services);
    static QWidget *companyDetailsPage(const ScreenServices &services);
    static QWidget *standardsPage(const ScreenServices &services);
    static QWidget *reportTemplatesPage(const ScreenServices &services);
    static QWidget *pdfOpmaakPage(const ScreenServices &services);
    static QWidget *rapportConstateringenPage(const ScreenServices &services);
    static QWidget *standardChecklistsPage(const ScreenServices &services);
    static QWidget *brandmeldStandaardPage(const ScreenServices &services);
    // The editor of one switchboard of an inspection.
    static QWidget *switchboardDetailPage(qint64 switchboardId, qint64 inspectionId,
                                          const ScreenServices &services);
    // The editor of one defect.
    static QWidget *defectDetailPage(qint64 defectId, qint64 inspectionId, const ScreenServices &services);
    // The dangerous-situation notice of a defect; `nummer` is the number the defect editor shows.
    static QWidget *meldingGevaarlijkeSituatiePage(qint64 inspectionId, const Defect &defect, int nummer,
                                                   const ScreenServices &services);

    // ---- Operations and dialogs of the home screen ----
    // Copies the inspection with everything it holds; answers the copy's id.
    static qint64 duplicateInspection(DatabaseService &database, qint64 inspectionId, const QString &suffix);
    // The copy-sections dialog for the target; answers its summary text, or nothing.
    static std::optional<QString> copySections(QWidget *context, DatabaseService &database,
                                               const Inspection &target,
                                               const std::vector<Inspection> &candidates);

    // ---- Report and package actions of the home screen (card menu and app bar) ----
    static void exportZip(HomePage *home, const Inspection &inspection, bool toFolder);
    // The package's file name without ".zip": the title with / \ : * ? " < > | replaced by "_",
    // or "inspectie_" + id without a title.
    static QString packageBaseName(const std::optional<TitlePage> &titlePage, qint64 inspectionId);
    static void exportPdf(HomePage *home, const Inspection &inspection);
    static void exportConstateringPdf(HomePage *home, const Inspection &inspection);
    static void exportConstateringInternPdf(HomePage *home, const Inspection &inspection);
    static void exportSwitchboardConstateringPdf(HomePage *home, const Inspection &inspection);
    static void exportHerstelPdf(HomePage *home, const Inspection &inspection);
    static void exportNoodverlichtingPdf(HomePage *home, const Inspection &inspection);
    static void exportNoodverlichtingInternPdf(HomePage *home, const Inspection &inspection);
    static void exportBrandmeldPdf(HomePage *home, const Inspection &inspection);
    static void importZip(HomePage *home);
};
