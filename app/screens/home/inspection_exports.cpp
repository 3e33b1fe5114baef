/*
 * Turns a stored inspection into a file and hands it on: a PDF opens in the preview page, a zip
 * package goes to the share sheet or into a folder the user picks. Each export takes the database
 * pointer and inspection id from its arguments first, runs the slow part through
 * ProgressIndicator::run, and holds the home page in a QPointer, because that page can be gone
 * when the work returns. The PDF actions go through runReport with their own generator and title,
 * except the fire-alarm report, which uses another service class and repeats the steps.
 */
#include "screens/home/inspection_exports.h"

#include "l10n/app_localizations.h"
#include "models/inspection.h"
#include "models/title_page.h"
#include "screens/home/home_page.h"
#include "screens/shared/pdf_preview_page.h"
#include "services/database/database_service.h"
#include "services/database/general_sections_store.h"
#include "services/database/stores.h"
#include "services/exchange/inspection_package_service.h"
#include "services/exchange/xml_export_service.h"
#include "services/photos/photo_service.h"
#include "services/platform/platform.h"
#include "services/report/brandmeld_pdf_export_service.h"
#include "services/report/pdf_export_service.h"
#include "utils/errors.h"
#include "widgets/navigator.h"
#include "widgets/progress_indicator.h"
#include "widgets/snack_bar.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

namespace {
const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}
} // namespace

QString InspectionExports::packageBaseName(const std::optional<TitlePage> &titlePage, qint64 inspectionId)
{
    const QString title = titlePage ? titlePage->toMap().text(QStringLiteral("title")) : QString();
    // A missing title page and an empty title take the same path, so inspection 12 becomes
    // "inspectie_12".
    if (title.isEmpty())
        return QStringLiteral("inspectie_%1").arg(inspectionId);
    QString name = title;
    // Each of these characters is swapped one for one, so "Hal 1/2: west" becomes "Hal 1_2_ west".
    // A slash left in would make QDir::filePath point into a subfolder.
    for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
        name.replace(c, QLatin1Char('_'));
    return name;
}

void InspectionExports::exportZip(HomePage *home, const Inspection &inspection, bool toFolder)
{
    const AppLocalizations &t = l10n();
    // Becomes null when the page is destroyed, so it is tested after every step that can let
    // events run, before home is used again.
    QPointer<HomePage> guard(home);
    DatabaseService *database = &home->database();
    const std::optional<qint64> id = inspection.id();
    // An inspection without an id has no stored data to package; this ends silently, whereas the
    // PDF actions show an error for it.
    if (!id)
        return;
    // Stays empty for the share variant; the rest of the function uses it to tell the two variants
    // apart.
    std::optional<QString> folder;
    if (toFolder) {
        folder = Platform::fileDialogs().chooseFolder(QStringLiteral("Opslaan"));
        // Without a chosen folder the export stops before anything is written.
        if (!folder || !guard)
            return;
    }
    QString zipPath;
    QStringList skipped; // files of the inspection that stayed out of the package
    bool wrote = false;
    try {
        // The name is settled before the work starts, inside the try, so a failing title page read
        // is reported like any other export failure.
        const QString base = packageBaseName(database->stores().generalSections().getTitlePage(*id), *id);
        const QDir dir(folder ? *folder : home->services().photos.getExportsDir());
        zipPath = dir.filePath(base + QStringLiteral(".zip"));
        // In a chosen folder existing files are kept: with "Hal.zip" and "Hal (2).zip" present,
        // the loop stops at "Hal (3).zip". In the exports folder the plain name is used again and
        // the new package takes the place of the earlier one.
        if (folder)
            for (int n = 2; QFileInfo::exists(zipPath); ++n)
                zipPath = dir.filePath(QStringLiteral("%1 (%2).zip").arg(base).arg(n));
        const QString target = zipPath;
        // The lambda captures values and the database pointer, not the page. The PDF and XML must
        // exist before writeZip, which gets their paths; what it returns is the list of files left
        // out, shown in the messages below.
        skipped = ProgressIndicator::run(home, [database, id, target] {
            const QString report = PdfExportService(database).generatePdf(*id);
            const QString xml = XmlExportService(database->stores()).exportInspection(*id);
            // Built beside the target and renamed over it when complete: a failure leaves an
            // earlier package of that name as it was.
            return InspectionPackageService(*database).writeZip(target, *id, {report, xml});
        });
        wrote = true;
    } catch (const std::exception &e) {
        if (guard)
            SnackBar::showError(home, t.exportFailed(errorText(e)));
        return;
    }
    if (!guard || !wrote)
        return;
    // The file is already where the user wants it, so the message names its path, followed by one
    // line per skipped file, and no share sheet opens.
    if (folder) {
        SnackBar::show(home,
                       (QStringList{QStringLiteral("ZIP opgeslagen: ") + zipPath} + skipped).join(u'\n'));
        return;
    }
    if (!skipped.isEmpty())
        SnackBar::show(home, skipped.join(u'\n'));
    // The package is complete by now, so a failure to share is only logged and not shown as a
    // failed export.
    try {
        Platform::shareSheet().share({.files = {zipPath}, .text = t.shareText(), .subject = {}});
    } catch (const std::exception &e) {
        qWarning() << "sharing the package failed:" << errorText(e);
    }
}

namespace {
using ReportOperation = std::function<QString(PdfExportService &, qint64)>;

// A report action: the generator runs off the UI thread under the progress indicator; its
// file opens in the preview with the title (also the share text), or the failure shows as
// "PDF generatie mislukt: …" while the home screen is still there.
void runReport(HomePage *home, const Inspection &inspection, ReportOperation operation, const QString &title)
{
    const AppLocalizations &t = l10n();
    QPointer<HomePage> guard(home);
    DatabaseService *database = &home->database();
    const std::optional<qint64> id = inspection.id();
    QString path;
    try {
        // Thrown inside the try so that a missing id reaches the user through the same message as
        // a failing generator, and *id below is never read while empty.
        if (!id)
            throw AppException(QStringLiteral("Inspectie niet gevonden"));
        // The service is created inside the lambda, so it lives only for this run and is not
        // shared with another export.
        path = ProgressIndicator::run(home, [database, id, operation] {
            PdfExportService service(database);
            return operation(service, *id);
        });
    } catch (const std::exception &e) {
        if (guard)
            SnackBar::showError(home, t.pdfFailed(errorText(e)));
        return;
    }
    if (!guard)
        return;
    // If the page sits in no navigator, the report is still generated but no preview opens.
    if (Navigator *navigator = Navigator::of(home))
        navigator->push(new PdfPreviewPage(path, title, title));
}
} // namespace

void InspectionExports::exportPdf(HomePage *home, const Inspection &inspection)
{
    // The lambda only selects the generator. The title is fetched before the work starts, so it
    // keeps the language that was current at that moment.
    runReport(
        home, inspection, [](PdfExportService &s, qint64 id) { return s.generatePdf(id); },
        l10n().shareText());
}

void InspectionExports::exportConstateringPdf(HomePage *home, const Inspection &inspection)
{
    runReport(
        home, inspection, [](PdfExportService &s, qint64 id) { return s.generateConstateringPdf(id); },
        l10n().shareText());
}

void InspectionExports::exportConstateringInternPdf(HomePage *home, const Inspection &inspection)
{
    // The one call of runReport with a title of its own; the others pass the general share text.
    runReport(
        home, inspection, [](PdfExportService &s, qint64 id) { return s.generateConstateringInternPdf(id); },
        l10n().generateConstateringInternPdf());
}

void InspectionExports::exportSwitchboardConstateringPdf(HomePage *home, const Inspection &inspection)
{
    runReport(
        home, inspection,
        [](PdfExportService &s, qint64 id) { return s.generateSwitchboardsConstateringPdf(id); },
        l10n().shareText());
}

void InspectionExports::exportHerstelPdf(HomePage *home, const Inspection &inspection)
{
    runReport(
        home, inspection, [](PdfExportService &s, qint64 id) { return s.generateHerstelPdf(id); },
        l10n().shareText());
}

void InspectionExports::exportNoodverlichtingPdf(HomePage *home, const Inspection &inspection)
{
    runReport(
        home, inspection, [](PdfExportService &s, qint64 id) { return s.generateNoodverlichtingPdf(id); },
        l10n().shareText());
}

void InspectionExports::exportNoodverlichtingInternPdf(HomePage *home, const Inspection &inspection)
{
    // Same title as exportNoodverlichtingPdf; only the generator differs.
    runReport(
        home, inspection,
        [](PdfExportService &s, qint64 id) { return s.generateNoodverlichtingInternPdf(id); },
        l10n().shareText());
}

// Follows the steps of runReport, but cannot use it: a ReportOperation receives a
// PdfExportService, and this report comes from BrandmeldPdfExportService.
void InspectionExports::exportBrandmeldPdf(HomePage *home, const Inspection &inspection)
{
    const AppLocalizations &t = l10n();
    QPointer<HomePage> guard(home);
    DatabaseService *database = &home->database();
    const std::optional<qint64> id = inspection.id();
    QString path;
    try {
        if (!id)
            throw AppException(QStringLiteral("Inspectie niet gevonden"));
        // The fire-alarm report of every installation; the inspection's status stays.
        path = ProgressIndicator::run(home, [database, id] {
            BrandmeldPdfExportService service(database);
            return service.generatePdf(*id);
        });
    } catch (const std::exception &e) {
        if (guard)
            SnackBar::showError(home, t.pdfFailed(errorText(e)));
        return;
    }
    // The page may have closed while the report was being generated; the preview is then left out.
    if (!guard)
        return;
    if (Navigator *navigator = Navigator::of(home))
        navigator->push(new PdfPreviewPage(path, t.shareText(), t.shareText()));
}
