/*
 * Shows a frameless modal dialog with a spinner while work runs, and refuses to close until
 * finish() is called. Scope ties this to a block: its constructor creates, watches and starts the
 * indicator, its destructor finishes it and schedules its deletion. For watched work a timer reads
 * the shared WorkProgress and refreshes the text, while the cancel button and Escape only set a
 * request on it that the work must notice itself.
 */
#include "widgets/progress_indicator.h"

#include "widgets/busy_spinner.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

ProgressIndicator::ProgressIndicator(QWidget *context, const QString &message)
    : QDialog(context ? context->window() : nullptr, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("progressIndicator"));
    setModal(true);
    // Overrides the application-wide modality that setModal(true) has just set: with a context
    // only its window is blocked.
    setWindowModality(context ? Qt::WindowModal : Qt::ApplicationModal);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#progressIndicator { background: white; border-radius: 8px; }"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(new BusySpinner(this));
    m_text = message;
    m_message = new QLabel(message, this);
    m_message->setVisible(!message.isEmpty());
    layout->addWidget(m_message);
}

ProgressIndicator::~ProgressIndicator() = default;

void ProgressIndicator::start()
{
    adjustSize();
    if (QWidget *owner = parentWidget()) {
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - rect().center());
    }
    show();
    raise();
    // Paint it before the caller goes on.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressIndicator::finish()
{
    // The watched progress belongs to the work, which ends here: the indicator, deleted later,
    // must not read it again.
    if (m_timer)
        m_timer->stop();
    m_progress = nullptr;
    // Set before done(), so that a close event arriving while the dialog goes is accepted by
    // closeEvent instead of ignored.
    m_finishing = true;
    done(QDialog::Accepted);
    hide();
}

QString ProgressIndicator::message() const
{
    return m_message->text();
}

ProgressIndicator *ProgressIndicator::current(const QWidget *context)
{
    // Without a context, or when its window has no visible indicator among its children, the
    // search goes on over the top-level widgets.
    const auto candidates =
        context ? context->window()->findChildren<ProgressIndicator *>() : QList<ProgressIndicator *>();
    for (ProgressIndicator *indicator : candidates) {
        if (indicator->isVisible())
            return indicator;
    }
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *indicator = qobject_cast<ProgressIndicator *>(widget); indicator && indicator->isVisible())
            return indicator;
    }
    return nullptr;
}

// The progress is not owned and must stay alive until finish() drops the pointer. A second call is
// ignored, so there is one button and one timer.
void ProgressIndicator::watch(WorkProgress *progress)
{
    if (!progress || m_progress)
        return;
    m_progress = progress;
    m_cancel = new QPushButton(QStringLiteral("Annuleren"), this);
    m_cancel->setObjectName(QStringLiteral("progressCancelButton"));
    m_cancel->setAutoDefault(false);
    layout()->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &ProgressIndicator::_cancel);
    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &ProgressIndicator::_showProgress);
    m_timer->start();
    _showProgress();
}

void ProgressIndicator::_cancel()
{
    if (!m_progress || m_progress->isCancelled())
        return;
    m_progress->cancel();
    m_cancel->setEnabled(false);
    m_text = QStringLiteral("Annuleren…");
    _showProgress();
}

void ProgressIndicator::_showProgress()
{
    // Built from m_text each time, not from the label, so counts do not pile up. While total is 0
    // or after a cancel, the message stands alone.
    QString text = m_text;
    if (m_progress && !m_progress->isCancelled() && m_progress->total() > 0) {
        const QString count = progressCountText(*m_progress);
        text = text.isEmpty() ? count : text + QLatin1Char(' ') + count;
    }
    if (m_message->text() != text) {
        m_message->setText(text);
        m_message->setVisible(!text.isEmpty());
        adjustSize();
    }
}

void ProgressIndicator::reject()
{
    // Escape and the window system's close do not dismiss the indicator; Escape asks a watched
    // work to stop, like "Annuleren".
    if (m_progress)
        _cancel();
}

void ProgressIndicator::closeEvent(QCloseEvent *event)
{
    if (m_finishing)
        event->accept();
    else
        event->ignore();
}

ProgressIndicator::Scope::Scope(QWidget *context, const QString &message, WorkProgress *progress)
{
    // Without a screen to show it on, the work runs without an indicator.
    if (!context)
        return;
    m_indicator = new ProgressIndicator(context, message);
    // Watching comes before start() so that the button and count are part of the size that start()
    // centres.
    m_indicator->watch(progress);
    m_indicator->start();
}

ProgressIndicator::Scope::~Scope()
{
    // The indicator is a child of the context's window and may have been deleted with it during
    // the work; the QPointer is then null.
    if (m_indicator) {
        m_indicator->finish();
        m_indicator->deleteLater();
    }
}
