/*
 * Carries the steps around importing a workbook and exporting a file, while the page keeps its own
 * state and passes it in as a flag or callback. For an import, pickWorkbookAndImport checks that
 * none is running, gets a path from pickWorkbook and hands it to the caller's run. For an export,
 * exportAndShare writes in the background and then opens the share sheet. The page can disappear
 * while a dialog is open, so confirmed and pickWorkbook watch it through a QPointer.
 */
#include "screens/shared/import_page_support.h"

#include "services/platform/platform.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/snack_bar.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

QWidget *busyAction(const QString &kind, const QIcon &icon, const QString &toolTip, QToolButton *&button,
                    BusySpinner *&spinner)
{
    // The two widgets go back through the reference parameters so the caller can swap them while
    // work runs; the returned holder is what gets placed. With kind "export" they are named
    // exportAction and exportSpinner.
    button = new QToolButton;
    button->setObjectName(kind + QStringLiteral("Action"));
    button->setIcon(icon);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    spinner = new BusySpinner(nullptr, 20);
    spinner->setObjectName(kind + QStringLiteral("Spinner"));
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    button->setParent(holder);
    spinner->setParent(holder);
    layout->addWidget(button);
    layout->addWidget(spinner);
    // A hidden widget takes no room in a layout, so the holder is as wide as the button until the
    // spinner is shown.
    spinner->hide();
    return holder;
}

QWidget *busyAction(const QString &kind, const QIcon &icon, const QString &toolTip, QToolButton *&button,
                    BusySpinner *&spinner, QLabel *&count)
{
    QWidget *holder = busyAction(kind, icon, toolTip, button, spinner);
    count = new QLabel(holder);
    count->setObjectName(kind + QStringLiteral("Count"));
    holder->layout()->addWidget(count);
    // Starts hidden like the spinner; showProgress makes it visible once there is text.
    count->hide();
    return holder;
}

QTimer *showProgress(QLabel *count, std::shared_ptr<const WorkProgress> progress)
{
    // The timer is a child of the label and ends with it. Its lambda shares ownership of the
    // progress, which therefore stays readable even if the worker has let go of it. The first text
    // appears after 100 ms, not at once.
    auto *timer = new QTimer(count);
    timer->setInterval(100);
    const auto show = [count, progress] {
        const QString text = progressCountText(*progress);
        // Ticks without progress leave the label's text alone, and an empty text hides the label.
        if (count->text() != text)
            count->setText(text);
        count->setVisible(!text.isEmpty());
    };
    QObject::connect(timer, &QTimer::timeout, count, show);
    timer->start();
    return timer;
}

void stopShowingProgress(QLabel *count, QTimer *timer)
{
    // Stopped before the label is hidden, so a late tick cannot show it again. The timer is
    // deleted afterwards, so the caller must drop its pointer.
    timer->stop();
    timer->deleteLater();
    count->hide();
    count->clear();
}

bool confirmed(QWidget *page, const QString &title, const QString &message, const QString &confirmText,
               const QString &cancelText)
{
    QPointer<QWidget> self(page);
    const bool yes = ConfirmDialog::ask(page, title, message, confirmText, cancelText);
    // False can also mean that the page was destroyed while the question was open, so after a
    // false answer the caller must not touch the page.
    return self && yes;
}

QToolButton *addRowButton(QBoxLayout *row, QWidget *parent, const QString &name, const QIcon &icon,
                          const QString &toolTip, QObject *context, std::function<void()> onClick)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    // The connection ends when context is destroyed, so onClick can use context without a check of
    // its own.
    QObject::connect(button, &QToolButton::clicked, context, std::move(onClick));
    row->addWidget(button);
    return button;
}

bool mayStartImport(QWidget *page, bool importing, const QString &path, const QString &runningText,
                    const QString &notWorkbookText)
{
    // Tested before the file name, so during an import the user hears about that, whatever was
    // chosen.
    if (importing) {
        SnackBar::showError(page, runningText);
        return false;
    }
    // Lower case first, so "Data.XLSX" passes while "data.xls" and an empty path are refused. This
    // looks at the name, not at the contents.
    if (!path.toLower().endsWith(QLatin1String(".xlsx"))) {
        SnackBar::showError(page, notWorkbookText);
        return false;
    }
    return true;
}

std::optional<QString> pickWorkbook(QWidget *page, const QString &title,
                                    const std::function<QString(const QString &)> &failureMessage)
{
    QPointer<QWidget> self(page);
    std::optional<QString> path;
    try {
        path = Platform::fileDialogs().openFile(
            title, {FileTypeGroup{QStringLiteral("Excel"), {QStringLiteral("xlsx")}}});
    } catch (const std::exception &e) {
        // The dialog may fail after the page has gone; then there is nowhere to show the message.
        // Either way the caller gets no path and need not report the error again.
        if (self)
            SnackBar::showError(page, failureMessage(errorText(e)));
        return std::nullopt;
    }
    // A path chosen for a page that no longer exists is dropped, so the caller does not start work
    // on it.
    if (!self)
        return std::nullopt;
    return path;
}

void pickWorkbookAndImport(QWidget *page, bool importing, const std::function<void(const QString &)> &run)
{
    // Refused before the file dialog opens, so the user does not pick a file for nothing.
    if (importing) {
        SnackBar::showError(page, QStringLiteral("Er loopt al een import."));
        return;
    }
    const std::optional<QString> path =
        pickWorkbook(page, QStringLiteral("Importeer Excel"),
                     [](const QString &text) { return QStringLiteral("Import mislukt: ") + text; });
    if (path)
        run(*path);
}

void exportAndShare(QWidget *page, std::function<QString()> write, std::function<void(bool)> setBusy,
                    ShareWhile shareWhile, std::function<QString(const QString &)> failureMessage)
{
    // Busy is set before the work starts, and each way out below clears it once. `write` runs in
    // the background, so it must not touch widgets.
    setBusy(true);
    runInBackground(
        page, std::move(write),
        [page, setBusy, shareWhile, failureMessage](const QString &path) {
            // Idle frees the page before the share sheet opens; Busy holds it until share() has
            // returned.
            if (shareWhile == ShareWhile::Idle)
                setBusy(false);
            try {
                Platform::shareSheet().share(ShareRequest{{path}, QString(), QString()});
            } catch (const std::exception &e) {
                // Caught here so that a failed share still reaches the line that ends the busy
                // state.
                SnackBar::showError(page, failureMessage(errorText(e)));
            }
            if (shareWhile == ShareWhile::Busy)
                setBusy(false);
        },
        [page, setBusy, shareWhile, failureMessage](std::exception_ptr error) {
            // Writing failed, so nothing is shared; the busy state ends before or after the
            // message by the same choice.
            if (shareWhile == ShareWhile::Idle)
                setBusy(false);
            SnackBar::showError(page, failureMessage(errorText(error)));
            if (shareWhile == ShareWhile::Busy)
                setBusy(false);
        });
}

QVBoxLayout *titledDialogLayout(QDialog *dialog, const QString &title)
{
    dialog->setWindowTitle(title);
    // Installed on the dialog, which must not have a layout yet; callers append their content
    // below the heading.
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    auto *heading = new QLabel(title, dialog);
    QFont font = heading->font();
    font.setPixelSize(20);
    heading->setFont(font);
    layout->addWidget(heading);
    return layout;
}

void showImportResult(QWidget *page, const QString &title, const QString &text, Qt::TextFormat format)
{
    // open() returns at once, so the dialog lives on the heap, deletes itself when closed and goes
    // with the page if that goes first. Code after this call runs while the result is still on
    // screen.
    auto *dialog = new QDialog(page);
    dialog->setObjectName(QStringLiteral("importResultDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QVBoxLayout *layout = titledDialogLayout(dialog, title);
    auto *label = new QLabel(text, dialog);
    label->setObjectName(QStringLiteral("importResultText"));
    // With Qt::RichText the text is read as markup, so the caller has to escape any plain values
    // in it.
    label->setTextFormat(format);
    layout->addWidget(label);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("importResultOk"));
    ok->setProperty("variant", QStringLiteral("text"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog->open();
}
