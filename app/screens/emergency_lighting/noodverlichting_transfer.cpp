/*
 * Moves units between the list page and the outside: each import or export asks for its file or
 * answer on the page, hands the slow part to a worker, and comes back to report in the snack bar
 * or through unitsChanged. The page owns the object and may be closed while a dialog or a worker
 * is busy, so steps after such a wait first test a QPointer to the page. Nothing here touches the
 * list itself; the signal tells that stored units changed and whether the old ones were replaced.
 * Excel and report imports emit it only after the service returned without an exception.
 */
#include "screens/emergency_lighting/noodverlichting_transfer.h"

#include "l10n/count_text.h"
#include "screens/emergency_lighting/noodverlichting_import_log_page.h"
#include "screens/emergency_lighting/noodverlichting_list_page.h"
#include "services/photos/photo_service.h"
#include "services/platform/platform.h"
#include "services/workbooks/noodverlichting_export_service.h"
#include "services/workbooks/noodverlichting_pdf_import_service.h"
#include "utils/errors.h"
#include "widgets/navigator.h"
#include "widgets/progress_indicator.h"
#include "widgets/snack_bar.h"

#include <QPointer>
#include <optional>

// The page is also the QObject parent, so this object is destroyed with it and m_page never needs
// deleting here.
NoodverlichtingTransfer::NoodverlichtingTransfer(NoodverlichtingListPage *page, qint64 inspectionId,
                                                 ScreenServices services)
    : QObject(page), m_page(page), m_inspectionId(inspectionId), m_services(services)
{
}

// Runs the work on a worker behind the progress indicator and answers its result; on a failure
// the snack bar shows the phrase and the error. Nothing when the page went meanwhile.
template <typename Work>
std::optional<std::invoke_result_t<Work>>
NoodverlichtingTransfer::runWithProgress(const QString &failurePhrase, Work work)
{
    // The page can be destroyed while run waits, and this object goes with it as its child. So
    // self is a local, and m_page is read afterwards only when self is still set.
    const QPointer<NoodverlichtingListPage> self(m_page);
    std::optional<std::invoke_result_t<Work>> result;
    try {
        result = ProgressIndicator::run(m_page, std::move(work));
    } catch (const std::exception &e) {
        if (self)
            SnackBar::show(m_page, failurePhrase + errorText(e));
        // An empty result stands for a failure already shown as well as for a page that is gone;
        // callers stop on both without a message of their own.
        return std::nullopt;
    }
    if (!self)
        return std::nullopt;
    return result;
}

void NoodverlichtingTransfer::openImportLog()
{
    Navigator *navigator = Navigator::of(m_page);
    if (!navigator)
        return;
    const QPointer<NoodverlichtingListPage> self(m_page);
    // The callback runs when the pushed page is closed, which may be long after this method
    // returned, so both the page and this object are tested before use.
    const QPointer<NoodverlichtingTransfer> guard(this);
    navigator->push(new NoodverlichtingImportLogPage(m_inspectionId, m_services.database), m_page,
                    [self, guard](const QVariant &result) {
                        // An invalid QVariant converts to false, so a log page that closes without
                        // a result causes no reload. The argument false means units were added to
                        // those already there.
                        if (self && result.toBool() && guard)
                            emit guard->unitsChanged(false);
                    });
}

void NoodverlichtingTransfer::exportExcel()
{
    // An inspection without units gives no workbook, and the user sees no message.
    if (m_page->installations().empty())
        return;
    const qint64 inspectionId = m_inspectionId;
    // The workbook is written on a worker; the share sheet opens here.
    const std::optional<QString> path = runWithProgress(
        QStringLiteral("Exporteren mislukt: "), [inspectionId, database = &m_services.database] {
            return NoodverlichtingExportService(*database).generateExcel(inspectionId);
        });
    if (!path)
        return;
    // Reached only with the path of a finished workbook, as a failure or a closed page ended the
    // method above.
    Platform::shareSheet().share({.files = {*path}});
}

void NoodverlichtingTransfer::importExcel()
{
    const std::optional<QString> path = Platform::fileDialogs().openFile(
        QStringLiteral("Importeren uit Excel"), {{QStringLiteral("Excel"), {QStringLiteral("xlsx")}}});
    if (!path)
        return;
    const qint64 inspectionId = m_inspectionId;
    // The rows go in as one transaction: on a failure or a cancel none is added and the list is not
    // read again. The indicator counts the rows stored and offers "Annuleren".
    const QPointer<NoodverlichtingListPage> self(m_page);
    // Declared outside the try block because the count is needed after it; both handlers return,
    // so it holds a value from there on.
    std::optional<int> added;
    try {
        added = ProgressIndicator::runCancellable(
            m_page, [file = *path, inspectionId, database = &m_services.database](WorkProgress &progress) {
                return NoodverlichtingExportService(*database).importExcel(file, inspectionId, &progress);
            });
    } catch (const CancelledException &) {
        // This handler stands before the general one, so a cancel gets its own message instead of
        // the failure phrase.
        if (self)
            SnackBar::show(m_page, QStringLiteral("Importeren geannuleerd"));
        return;
    } catch (const std::exception &e) {
        if (self)
            SnackBar::show(m_page, QStringLiteral("Importeren mislukt: ") + errorText(e));
        return;
    }
    if (!self)
        return;
    // The stored rows came on top of the existing units, hence false. With 12 rows added the
    // message reads "12 noodverlichting(en) geïmporteerd."
    emit unitsChanged(false);
    SnackBar::show(m_page, QString::number(*added) + QStringLiteral(" noodverlichting(en) geïmporteerd."));
}

void NoodverlichtingTransfer::importPdf()
{
    const std::optional<QString> path = Platform::fileDialogs().openFile(
        QStringLiteral("Importeren uit PDF-rapport"),
        {{QStringLiteral("PDF"), {QStringLiteral("pdf"), QStringLiteral("PDF")}}});
    if (!path)
        return;
    // The report is read on a worker behind a spinner that cannot be dismissed.
    QPointer<ProgressIndicator> indicator = new ProgressIndicator(m_page, QStringLiteral("Rapport inlezen…"));
    // The indicator deletes itself once closed, which clears the QPointer that finish tests.
    indicator->setAttribute(Qt::WA_DeleteOnClose);
    indicator->start();
    // Both outcomes of the parse share this step; each callback keeps its own copy of the guarded
    // pointer.
    const auto finish = [indicator] {
        if (indicator)
            indicator->finish();
    };
    NoodverlichtingPdfImportService::parse(
        this, *path,
        [this, finish](NoodverlichtingPdfReport report) {
            // The spinner has to go first, since askPdfImport opens a modal dialog over the same
            // page.
            finish();
            askPdfImport(report);
        },
        [this, finish](std::exception_ptr error) {
            finish();
            SnackBar::show(m_page, QStringLiteral("Importeren mislukt: ") + errorText(error));
        });
}

void NoodverlichtingTransfer::askPdfImport(const NoodverlichtingPdfReport &report)
{
    // Photos are summed over the components for the question: components with 2, 0 and 3 photos
    // give 5.
    int photos = 0;
    for (const NoodverlichtingPdfComponent &component : report.components)
        photos += int(component.photos.size());
    const int existing = int(m_page->installations().size());
    const QPointer<NoodverlichtingListPage> self(m_page);
    QPointer<NoodverlichtingPdfImportDialog> dialog = new NoodverlichtingPdfImportDialog(
        m_page,
        NoodverlichtingPdfImportDialog::messageText(int(report.components.size()), photos, report.addressLine,
                                                    existing),
        existing);
    // exec runs an event loop of its own, in which the dialog or the page can be destroyed; hence
    // the two guarded pointers.
    dialog->exec();
    // A dialog that vanished counts as cancelled, so nothing is stored without an explicit answer.
    const NoodverlichtingPdfImportDialog::Answer answer =
        dialog ? dialog->answer() : NoodverlichtingPdfImportDialog::Answer::cancel;
    if (dialog)
        dialog->deleteLater();
    if (!self || answer == NoodverlichtingPdfImportDialog::Answer::cancel)
        return;
    const bool replace = answer == NoodverlichtingPdfImportDialog::Answer::replace;
    const qint64 inspectionId = m_inspectionId;
    // The report is captured by reference, which holds because runWithProgress returns only after
    // the work has ended. The services are copied into the lambda.
    const std::optional<NoodverlichtingPdfImportResult> result = runWithProgress(
        QStringLiteral("Importeren mislukt: "), [&report, inspectionId, replace, services = m_services] {
            return NoodverlichtingPdfImportService(services.database, services.photos)
                .importReport(report, inspectionId, replace);
        });
    if (!result)
        return;
    // With replace the earlier units no longer exist, so the receiver must drop what it remembers
    // of them, such as a selection.
    emit unitsChanged(replace);
    // The counts come from the result of the import, not from those in the question.
    SnackBar::show(m_page,
                   QString::number(result->componentCount) + QStringLiteral(" noodverlichting(en) en ") +
                       countText(result->photoCount, QStringLiteral("foto"), QStringLiteral("foto's")) +
                       QStringLiteral(" geïmporteerd."));
}
