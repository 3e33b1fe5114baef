#include "screens/screen_targets.h"

#include "l10n/app_localizations.h"
#include "models/inspection.h"
#include "screens/brandmeld_standaard_page.h"
#include "screens/copy_sections_dialog.h"
#include "screens/home_page.h"
#include "screens/inspection_menu_page.h"
#include "screens/not_available_page.h"
#include "screens/pdf_preview_page.h"
#include "screens/rapport_constateringen_page.h"
#include "screens/report_templates_page.h"
#include "services/database_service.h"
#include "services/pdf_export_service.h"
#include "utils/errors.h"
#include "widgets/navigator.h"
#include "widgets/progress_indicator.h"
#include "widgets/snack_bar.h"

#include <QPointer>
#include <functional>

namespace {
const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}

QWidget *standIn(std::function<QString()> title)
{
    return new NotAvailablePage(std::move(title));
}
} // namespace

// ---- Pages ----

QWidget *ScreenTargets::inspectionMenuPage(qint64 inspectionId)
{
    return new InspectionMenuPage(inspectionId);
}

QWidget *ScreenTargets::companyDetailsPage()
{
    return standIn([] { return l10n().companyDetails(); });
}

QWidget *ScreenTargets::standardsPage()
{
    return standIn([] { return l10n().standards(); });
}

QWidget *ScreenTargets::reportTemplatesPage()
{
    return new ReportTemplatesPage;
}

QWidget *ScreenTargets::pdfOpmaakPage()
{
    return standIn([] { return QStringLiteral("PDF-opmaak en teksten"); });
}

QWidget *ScreenTargets::rapportConstateringenPage()
{
    return new RapportConstateringenPage;
}

QWidget *ScreenTargets::standardChecklistsPage()
{
    return standIn([] { return QStringLiteral("Standaard checklijsten"); });
}

QWidget *ScreenTargets::switchboardDetailPage(qint64, qint64)
{
    return standIn([] { return QStringLiteral("Verdeler"); });
}

QWidget *ScreenTargets::defectDetailPage(qint64, qint64)
{
    return standIn([] { return QStringLiteral("Constatering"); });
}

QWidget *ScreenTargets::brandmeldStandaardPage()
{
    return new BrandmeldStandaardPage;
}

// ---- Operations and dialogs of the home screen ----

qint64 ScreenTargets::duplicateInspection(DatabaseService &database, qint64 inspectionId,
                                          const QString &suffix)
{
    return database.duplicateInspection(inspectionId, suffix);
}

std::optional<QString> ScreenTargets::copySections(QWidget *context, DatabaseService &database,
                                                   const Inspection &target,
                                                   const std::vector<Inspection> &candidates)
{
    return CopySectionsDialog::run(context, target, candidates, database);
}

// ---- Report and package actions ----

void ScreenTargets::exportZip(HomePage *home, const Inspection &, bool toFolder)
{
    showNotAvailable(home,
                     toFolder ? QStringLiteral("ZIP opslaan in map…") : QStringLiteral("Exporteren als ZIP"));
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
        if (!id)
            throw AppException(QStringLiteral("Inspectie niet gevonden"));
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
    if (Navigator *navigator = Navigator::of(home))
        navigator->push(new PdfPreviewPage(path, title, title));
}
} // namespace

void ScreenTargets::exportPdf(HomePage *home, const Inspection &inspection)
{
    runReport(
        home, inspection, [](PdfExportService &s, qint64 id) { return s.generatePdf(id); },
        l10n().shareText());
}

void ScreenTargets::exportConstateriungPdf(HomePage *home, const Inspection &inspection)
{
    runReport(
        home, inspection, [](PdfExportService &s, qint64 id) { return s.generateConstateriungPdf(id); },
        l10n().shareText());
}

void ScreenTargets::exportConstateriungInternPdf(HomePage *home, const Inspection &inspection)
{
    runReport(
        home, inspection, [](PdfExportService &s, qint64 id) { return s.generateConstateriungInternPdf(id); },
        l10n().generateConstateriungInternPdf());
}

void ScreenTargets::exportSwitchboardConstateriungPdf(HomePage *home, const Inspection &inspection)
{
    runReport(
        home, inspection,
        [](PdfExportService &s, qint64 id) { return s.generateSwitchboardsConstateriungPdf(id); },
        l10n().shareText());
}

void ScreenTargets::exportHerstelPdf(HomePage *home, const Inspection &inspection)
{
    runReport(
        home, inspection, [](PdfExportService &s, qint64 id) { return s.generateHerstelPdf(id); },
        l10n().shareText());
}

void ScreenTargets::exportNoodverlichtingPdf(HomePage *home, const Inspection &)
{
    showNotAvailable(home, l10n().generateNoodverlichtingPdf());
}

void ScreenTargets::exportNoodverlichtingInternPdf(HomePage *home, const Inspection &)
{
    showNotAvailable(home, l10n().generateNoodverlichtingInternPdf());
}

void ScreenTargets::exportBrandmeldPdf(HomePage *home, const Inspection &)
{
    showNotAvailable(home, QStringLiteral("Rapport van Onderhoud BMI (PDF)"));
}

void ScreenTargets::importZip(HomePage *home)
{
    showNotAvailable(home, QStringLiteral("ZIP importeren"));
}

// ---- Messages ----

QString ScreenTargets::notAvailableText(const QString &what)
{
    return l10n().isNl() ? QStringLiteral("%1 is nog niet beschikbaar.").arg(what)
                         : QStringLiteral("%1 is not available yet.").arg(what);
}

void ScreenTargets::showNotAvailable(QWidget *context, const QString &what)
{
    SnackBar::show(context, notAvailableText(what));
}
