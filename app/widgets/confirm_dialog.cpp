/*
 * Builds a modal question and turns its outcome into a yes or no. The static functions ask() and
 * askDelete() both go through askAbout(), which creates the dialog, fills in the subject, waits in
 * exec() and disposes of the dialog afterwards. The kind given to the constructor decides both the
 * look of the confirming button and which button Enter presses.
 */
#include "widgets/confirm_dialog.h"

#include "l10n/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ConfirmDialog::ConfirmDialog(QWidget *context, const QString &title, const QString &message,
                             const QString &confirmText, const QString &cancelText, Kind kind)
    : QDialog(context ? context->window() : nullptr), m_kind(kind)
{
    setObjectName(QStringLiteral("confirmDialog"));
    setWindowTitle(title);
    setModal(true);

    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setStyleSheet(QStringLiteral("font-size: 20px;"));
    titleLabel->setWordWrap(true);
    titleLabel->setVisible(!title.isEmpty());

    m_subject = new QLabel(this);
    m_subject->setObjectName(QStringLiteral("confirmSubject"));
    m_subject->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // A record's name may hold characters such as "<", which are to be shown as they are and not
    // read as markup.
    m_subject->setTextFormat(Qt::PlainText);
    m_subject->setWordWrap(true);
    m_subject->setVisible(false);

    m_message = new QLabel(message, this);
    m_message->setWordWrap(true);
    m_message->setMinimumWidth(320);

    m_cancel =
        new QPushButton(cancelText.isEmpty() ? AppLocalizations::current().cancel() : cancelText, this);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_confirm = new QPushButton(confirmText, this);
    m_confirm->setProperty("variant",
                           kind == Kind::Destructive ? QStringLiteral("danger") : QStringLiteral("text"));
    // Just one of the two is the default. For Plain it is the confirming button; Destructive and
    // PlainOverwriting give it to cancel, though PlainOverwriting looks the same as Plain.
    m_confirm->setDefault(kind == Kind::Plain);
    m_cancel->setDefault(kind != Kind::Plain);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(titleLabel);
    layout->addWidget(m_subject);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
}

bool ConfirmDialog::ask(QWidget *context, const QString &title, const QString &message,
                        const QString &confirmText, const QString &cancelText, Kind kind)
{
    return askAbout(context, title, QString(), message, confirmText, cancelText, kind);
}

bool ConfirmDialog::askDelete(QWidget *context, const QString &title, const QString &subject,
                              const QString &message, const QString &confirmText, const QString &cancelText)
{
    return askAbout(context, title, subject, message, confirmText, cancelText, Kind::Destructive);
}

bool ConfirmDialog::askAbout(QWidget *context, const QString &title, const QString &subject,
                             const QString &message, const QString &confirmText, const QString &cancelText,
                             Kind kind)
{
    if (!context)
        return false;
    // exec() runs an event loop of its own, in which the parent window can be destroyed and take
    // the dialog with it. The guarded pointer is then null and the deleteLater() below is skipped.
    QPointer<ConfirmDialog> dialog =
        new ConfirmDialog(context, title, message, confirmText, cancelText, kind);
    dialog->setSubject(subject);
    // The dialog is disposed of below, so closing it must not delete it as well.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    const int answer = dialog->exec();
    if (dialog)
        dialog->deleteLater();
    return answer == QDialog::Accepted;
}

void ConfirmDialog::setSubject(const QString &subject)
{
    m_subject->setText(subject);
    // A subject of spaces alone hides the line too, though subject() still returns it unchanged.
    m_subject->setVisible(!subject.trimmed().isEmpty());
}

QString ConfirmDialog::subject() const
{
    return m_subject->text();
}

QString ConfirmDialog::message() const
{
    return m_message->text();
}
