#pragma once

#include <QString>
#include <optional>

class HomePage;
class Inspection;
class TitlePage;

// The report and package actions of a card of the home screen (its menu): each runs its work
// under the progress indicator and shows the result, or the failure, on the home screen while
// that is still there.
class InspectionExports
{
public:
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
};
