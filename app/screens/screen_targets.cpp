#include "screens/screen_targets.h"

#include "l10n/app_localizations.h"
#include "models/inspection.h"
#include "models/title_page.h"
#include "screens/checklists/standard_checklists_page.h"
#include "screens/defects/defect_detail_page.h"
#include "screens/defects/melding_gevaarlijke_situatie_page.h"
#include "screens/fire_alarm/brandmeld_standaard_page.h"
#include "screens/home/home_page.h"
#include "screens/inspection/copy_sections_dialog.h"
#include "screens/inspection/inspection_menu_page.h"
#include "screens/library/rapport_constateringen_page.h"
#include "screens/library/report_templates_page.h"
#include "screens/library/standards_page.h"
#include "screens/report_layout/pdf_opmaak_page.h"
#include "screens/settings/company_details_page.h"
#include "screens/shared/pdf_preview_page.h"
#include "screens/switchboards/switchboard_detail_page.h"
#include "services/database/database_service.h"
#include "services/database/duplication_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/stores.h"
#include "services/exchange/inspection_package_service.h"
#include "services/exchange/xml_export_service.h"
#include "services/exchange/xml_import_service.h"
#include "services/photos/photo_service.h"
#include "services/platform/platform.h"
#include "services/report/brandmeld_pdf_export_service.h"
#include "services/report/pdf_export_service.h"
#include "utils/errors.h"
#include "utils/library_errors.h"
#include "widgets/navigator.h"
#include "widgets/progress_indicator.h"
#include "widgets/snack_bar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <functional>

namespace {
const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}
} // namespace

// ---- Pages ----

QWidget *ScreenTargets::inspectionMenuPage(qint64 inspectionId, const ScreenServices &services)
{
    return new InspectionMenuPage(inspectionId, services);
}

QWidget *ScreenTargets::companyDetailsPage(const ScreenServices &services)
{
    return new CompanyDetailsPage(services);
}

QWidget *ScreenTargets::standardsPage(const ScreenServices &services)
{
    return new StandardsPage(services.database);
}

QWidget *ScreenTargets::reportTemplatesPage(const ScreenServices &services)
{
    return new ReportTemplatesPage(services.database, services.photos);
}

QWidget *ScreenTargets::pdfOpmaakPage(const ScreenServices &services)
{
    return new PdfOpmaakPage(services.database);
}

QWidget *ScreenTargets::rapportConstateringenPage(const ScreenServices &services)
{
    return new RapportConstateringenPage(services.database, services.photos);
}

QWidget *ScreenTargets::standardChecklistsPage(const ScreenServices &services)
{
    return new StandardChecklistsPage(services.database);
}

QWidget *ScreenTargets::switchboardDetailPage(qint64 switchboardId, qint64 inspectionId,
                                              const ScreenServices &services)
{
    return new SwitchboardDetailPage(switchboardId, inspectionId, services);
}

QWidget *ScreenTargets::defectDetailPage(qint64 defectId, qint64 inspectionId, const ScreenServices &services)
{
    return new DefectDetailPage(defectId, inspectionId, services);
}

QWidget *ScreenTargets::meldingGevaarlijkeSituatiePage(qint64 inspectionId, const Defect &defect, int nummer,
                                                       const ScreenServices &services)
{
    return new MeldingGevaarlijkeSituatiePage(inspectionId, defect, nummer, services);
}

QWidget *ScreenTargets::brandmeldStandaardPage(const ScreenServices &services)
{
    return new BrandmeldStandaardPage(services.stores);
}

// ---- Operations and dialogs of the home screen ----

qint64 ScreenTargets::duplicateInspection(DatabaseService &database, qint64 inspectionId,
                                          const QString &suffix)
{
    return database.stores().duplication().duplicateInspection(inspectionId, suffix);
}

std::optional<QString> ScreenTargets::copySections(QWidget *context, DatabaseService &database,
                                                   const Inspection &target,
                                                   const std::vector<Inspection> &candidates)
{
    return CopySectionsDialog::run(context, target, candidates, database);
}

// ---- Report and package actions ----

QString ScreenTargets::packageBaseName(const std::optional<TitlePage> &titlePage, qint64 inspectionId)
{
    const QString title = titlePage ? titlePage->toMap().text(QStringLiteral("title")) : QString();
    if (title.isEmpty())
        return QStringLiteral("inspectie_%1").arg(inspectionId);
    QString name = title;
    for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
        name.replace(c, QLatin1Char('_'));
    return name;
}

void ScreenTargets::exportZip(HomePage *home, const Inspection &inspection, bool toFolder)
{
    const AppLocalizations &t = l10n();
    QPointer<HomePage> guard(home);
    DatabaseService *database = &home->database();
    const std::optional<qint64> id = inspection.id();
    if (!id)
        return;
    std::optional<QString> folder;
    if (toFolder) {
        folder = Platform::fileDialogs().chooseFolder(QStringLiteral("Opslaan"));
        if (!folder || !guard)
            return;
    }
    QString zipPath;
    QStringList skipped; // files of the inspection that stayed out of the package
    bool wrote = false;
    try {
        const QString base = packageBaseName(database->stores().generalSections().getTitlePage(*id), *id);
        const QDir dir(folder ? *folder : home->services().photos.getExportsDir());
        zipPath = dir.filePath(base + QStringLiteral(".zip"));
        if (folder)
            for (int n = 2; QFileInfo::exists(zipPath); ++n)
                zipPath = dir.filePath(QStringLiteral("%1 (%2).zip").arg(base).arg(n));
        const QString target = zipPath;
        skipped = ProgressIndicator::run(home, [database, id, target] {
            const QString report = PdfExportService(database).generatePdf(*id);
            const QString xml = XmlExportService(*database).exportInspection(*id);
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
    if (folder) {
        SnackBar::show(home,
                       (QStringList{QStringLiteral("ZIP opgeslagen: ") + zipPath} + skipped).join(u'\n'));
        return;
    }
    if (!skipped.isEmpty())
        SnackBar::show(home, skipped.join(u'\n'));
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

void ScreenTargets::exportConstateringPdf(HomePage *home, const Inspection &inspection)
{
    runReport(
        home, inspection, [](PdfExportService &s, qint64 id) { return s.generateConstateringPdf(id); },
        l10n().shareText());
}

void ScreenTargets::exportConstateringInternPdf(HomePage *home, const Inspection &inspection)
{
    runReport(
        home, inspection, [](PdfExportService &s, qint64 id) { return s.generateConstateringInternPdf(id); },
        l10n().generateConstateringInternPdf());
}

void ScreenTargets::exportSwitchboardConstateringPdf(HomePage *home, const Inspection &inspection)
{
    runReport(
        home, inspection,
        [](PdfExportService &s, qint64 id) { return s.generateSwitchboardsConstateringPdf(id); },
        l10n().shareText());
}

void ScreenTargets::exportHerstelPdf(HomePage *home, const Inspection &inspection)
{
    runReport(
        home, inspection, [](PdfExportService &s, qint64 id) { return s.generateHerstelPdf(id); },
        l10n().shareText());
}

void ScreenTargets::exportNoodverlichtingPdf(HomePage *home, const Inspection &inspection)
{
    runReport(
        home, inspection, [](PdfExportService &s, qint64 id) { return s.generateNoodverlichtingPdf(id); },
        l10n().shareText());
}

void ScreenTargets::exportNoodverlichtingInternPdf(HomePage *home, const Inspection &inspection)
{
    runReport(
        home, inspection,
        [](PdfExportService &s, qint64 id) { return s.generateNoodverlichtingInternPdf(id); },
        l10n().shareText());
}

void ScreenTargets::exportBrandmeldPdf(HomePage *home, const Inspection &inspection)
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
    if (!guard)
        return;
    if (Navigator *navigator = Navigator::of(home))
        navigator->push(new PdfPreviewPage(path, t.shareText(), t.shareText()));
}

void ScreenTargets::importZip(HomePage *home)
{
    QPointer<HomePage> guard(home);
    const std::optional<QString> chosen = Platform::fileDialogs().openFile(
        QStringLiteral("ZIP importeren"), {{QStringLiteral("ZIP"), {"zip"}}});
    if (!chosen || !guard)
        return;
    DatabaseService *database = &home->database();
    const QString path = *chosen;
    qint64 id = 0;
    try {
        id = ProgressIndicator::runCancellable(home, [database, path](WorkProgress &progress) {
            return XmlImportService(*database, &progress).importFromZipFile(path);
        });
    } catch (const CancelledException &) {
        // Nothing was imported.
        if (guard)
            SnackBar::show(home, QStringLiteral("Importeren geannuleerd"));
        return;
    } catch (const std::exception &e) {
        if (guard)
            SnackBar::showError(home, QStringLiteral("Importeren mislukt: ") + errorText(e));
        return;
    }
    if (guard)
        home->openInspection(id);
}

// ---- Messages ----
