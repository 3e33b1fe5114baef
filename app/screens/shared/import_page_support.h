#pragma once

#include "utils/background_call.h"
#include "utils/errors.h"
#include "utils/work_progress.h"
#include "widgets/snack_bar.h"

#include <QString>
#include <Qt>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class BusySpinner;
class QBoxLayout;
class QDialog;
class QLoggingCategory;
class QIcon;
class QLabel;
class QTimer;
class QToolButton;
class QVBoxLayout;
class QWidget;

// What the pages that exchange their data with a workbook share: the busy app-bar actions and the
// buttons of their rows, the file dialog for a workbook, the start and the outcome of an import or
// an export, the dialog after an import, the confirmation of a delete, the logging of a failed
// write (the text of a failed background call is errorText's).

// An app-bar tool button "<kind>Action" with the spinner "<kind>Spinner" that takes its place
// while its work runs; the spinner starts hidden. Answers the holder of the two for the app bar.
QWidget *busyAction(const QString &kind, const QIcon &icon, const QString &toolTip, QToolButton *&button,
                    BusySpinner *&spinner);
// The same with a label "<kind>Count" beside the spinner, for how far a running import is
// ("1.234 van 8.000"); it starts hidden and is shown by runImport once the number of rows is known.
QWidget *busyAction(const QString &kind, const QIcon &icon, const QString &toolTip, QToolButton *&button,
                    BusySpinner *&spinner, QLabel *&count);

// Shows in count how far the work of progress is, read ten times a second, until stopShowingProgress.
QTimer *showProgress(QLabel *count, std::shared_ptr<const WorkProgress> progress);
void stopShowingProgress(QLabel *count, QTimer *timer);

// Asks with the confirmation dialog; true only when the user confirmed and the page is still there.
bool confirmed(QWidget *page, const QString &title, const QString &message, const QString &confirmText,
               const QString &cancelText);

// Adds an auto-raised tool button to the row of a card or list row: its name, icon and tip, and
// the action it runs (in the page's context) when clicked.
QToolButton *addRowButton(QBoxLayout *row, QWidget *parent, const QString &name, const QIcon &icon,
                          const QString &toolTip, QObject *context, std::function<void()> onClick);

// Whether the import of a file may start: never while another runs, and only for an .xlsx file.
// When it may not, the page's snack bar says why.
bool mayStartImport(QWidget *page, bool importing, const QString &path, const QString &runningText,
                    const QString &notWorkbookText);

// Runs an import on a worker while setImporting(true) shows it running; work takes a WorkProgress
// in which it counts its rows, and count (the label of busyAction) shows them. The outcome first
// ends that with setImporting(false); then done takes the result on the page's thread, or a failure
// shows failureMessage(its text) in the page's snack bar.
template <typename Work, typename Done>
void runImport(QWidget *page, QLabel *count, Work work, Done done, std::function<void(bool)> setImporting,
               std::function<QString(const QString &)> failureMessage)
{
    auto progress = std::make_shared<WorkProgress>();
    setImporting(true);
    QTimer *timer = showProgress(count, progress);
    runInBackground(
        page, [work = std::move(work), progress]() mutable { return work(*progress); },
        [count, timer, setImporting, done = std::move(done)](auto result) mutable {
            stopShowingProgress(count, timer);
            setImporting(false);
            done(std::move(result));
        },
        [page, count, timer, setImporting, failureMessage](std::exception_ptr error) {
            stopShowingProgress(count, timer);
            setImporting(false);
            SnackBar::showError(page, failureMessage(errorText(error)));
        });
}

// Asks for one .xlsx file. Answers none when the dialog is cancelled, when the page went away
// meanwhile, or when the dialog failed; a failure is shown on the page in the snack bar as
// failureMessage(its text).
std::optional<QString> pickWorkbook(QWidget *page, const QString &title,
                                    const std::function<QString(const QString &)> &failureMessage);

// The import action of a workbook page: while an import runs it says so ("Er loopt al een
// import."); else it asks for a workbook ("Importeer Excel"; a failing dialog shows "Import
// mislukt: …") and hands its path to run.
void pickWorkbookAndImport(QWidget *page, bool importing, const std::function<void(const QString &)> &run);

// Whether a page stays busy while the written file is handed to the share sheet (and while a
// failure is told), or leaves its busy state first.
enum class ShareWhile { Busy, Idle };

// Writes an export on a worker while setBusy(true) shows the page busy, then hands the written
// file to the share sheet; setBusy(false) comes before or after that as shareWhile says. A failure
// of the writing or of the share shows failureMessage(its text) in the page's snack bar.
void exportAndShare(QWidget *page, std::function<QString()> write, std::function<void(bool)> setBusy,
                    ShareWhile shareWhile, std::function<QString(const QString &)> failureMessage);

// Titles a dialog of these pages: its window title and a large heading at the top of its
// layout, which it answers for the rest of the dialog.
QVBoxLayout *titledDialogLayout(QDialog *dialog, const QString &title);

// Opens the window-modal dialog that reports a finished import: the heading, the text and "OK".
void showImportResult(QWidget *page, const QString &title, const QString &text,
                      Qt::TextFormat format = Qt::AutoText);
