/*
 * Shows a share request in a modal dialog and lets the user copy it or open its folder.
 * StandInShareSheet::share builds the dialog over the active window and blocks in exec() until it
 * is closed. The dialog keeps its own copy of the request, because the button handlers read it
 * after the constructor has returned. Whether the request has files decides which widgets appear
 * and what the copy button puts on the clipboard.
 */
#include "screens/platform/share_stand_in_dialog.h"

#include "l10n/app_localizations.h"
#include "utils/errors.h"
#include "services/platform/platform.h"
#include "widgets/snack_bar.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
bool isNl()
{
    return AppLocalizations::current().isNl();
}
// The literals are decoded as UTF-8, which the ë in "kopiëren" needs. The language is looked up at
// each call, so text already set on a widget does not follow a later switch.
QString tr2(const char *nl, const char *en)
{
    return QString::fromUtf8(isNl() ? nl : en);
}
} // namespace

ShareStandInDialog::ShareStandInDialog(QWidget *parent, const ShareRequest &request)
    : QDialog(parent), m_request(request)
{
    setObjectName(QStringLiteral("shareStandIn"));
    setWindowTitle(request.subject.isEmpty() ? tr2("Delen", "Share") : request.subject);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);

    if (!request.subject.isEmpty()) {
        auto *subject = new QLabel(request.subject, this);
        subject->setStyleSheet(QStringLiteral("font-size: 18px;"));
        subject->setWordWrap(true);
        layout->addWidget(subject);
    }
    if (!request.files.isEmpty()) {
        auto *paths = new QLabel(request.files.join(QLatin1Char('\n')), this);
        paths->setObjectName(QStringLiteral("sharePaths"));
        paths->setTextInteractionFlags(Qt::TextSelectableByMouse);
        paths->setWordWrap(true);
        layout->addWidget(paths);
    }
    if (!request.text.isEmpty()) {
        auto *text = new QPlainTextEdit(request.text, this);
        text->setReadOnly(true);
        text->setMaximumHeight(120);
        layout->addWidget(text);
    }

    m_openFolder = new QPushButton(tr2("Map openen", "Open folder"), this);
    m_openFolder->setProperty("variant", QStringLiteral("text"));
    // Without files there is no folder to open, so the button is hidden and the copy button offers
    // the text instead.
    m_openFolder->setVisible(!request.files.isEmpty());
    m_copy = new QPushButton(request.files.isEmpty() ? tr2("Tekst kopiëren", "Copy text")
                                                     : tr2("Pad kopiëren", "Copy path"),
                             this);
    m_copy->setProperty("variant", QStringLiteral("text"));
    auto *close = new QPushButton(tr2("Sluiten", "Close"), this);
    close->setProperty("variant", QStringLiteral("text"));
    connect(m_openFolder, &QPushButton::clicked, this, &ShareStandInDialog::_openFolder);
    connect(m_copy, &QPushButton::clicked, this, &ShareStandInDialog::_copy);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_openFolder);
    buttons->addWidget(m_copy);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

void ShareStandInDialog::_openFolder()
{
    if (m_request.files.isEmpty())
        return;
    const QString folder = QFileInfo(m_request.files.first()).absolutePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        SnackBar::showError(this, tr2("Map openen mislukt: ", "Opening folder failed: ") + folder);
}

// Files go before text: when a request has both, only the paths are copied, one per line. A
// std::exception from the clipboard service ends here as an error bar, so it does not travel on
// into Qt's event loop.
void ShareStandInDialog::_copy()
{
    try {
        const QString text =
            m_request.files.isEmpty() ? m_request.text : m_request.files.join(QLatin1Char('\n'));
        Platform::clipboard().setText(text);
        SnackBar::show(this, tr2("Gekopieerd", "Copied"), std::chrono::milliseconds(1000));
    } catch (const std::exception &e) {
        SnackBar::showError(this, errorText(e));
    }
}

void StandInShareSheet::share(const ShareRequest &request)
{
    // exec() runs a nested event loop in which the parent window, and the dialog with it, can be
    // destroyed. The QPointer is then null and the deletion is skipped, where a raw pointer would
    // dangle.
    QPointer<ShareStandInDialog> dialog = new ShareStandInDialog(QApplication::activeWindow(), request);
    dialog->exec();
    if (dialog)
        dialog->deleteLater();
}
