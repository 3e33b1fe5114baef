/*
 * Wraps a page's load function so that a thrown error becomes a page in the page's own stack, with
 * the message and a retry button. load() runs the function and either reports success or reports
 * the failure and calls _show. The button leads to _retry, which brings back the first page of the
 * stack and calls load() again from the event loop. The view stays a child of the stack throughout
 * but is one of its pages only after a failure.
 */
#include "widgets/load_failure_view.h"

#include "widgets/app_theme.h"
#include "widgets/first_field_focus.h"
#include "widgets/screen_icons.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

LoadFailureView::LoadFailureView(QStackedWidget *body, LogCategory category, const char *what,
                                 std::function<void()> load)
    : QWidget(body), m_body(body), m_category(category), m_what(what), m_load(std::move(load))
{
    setObjectName(QStringLiteral("loadFailure"));
    // As a child of the stack that is not yet one of its pages, the view could otherwise appear on
    // top of the current page.
    hide();

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("loadFailureText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setStyleSheet(AppTheme::css(u"color: @error; font-size: 15px;"));

    m_retry = new QPushButton(screenIcon(QStringLiteral("refresh"), AppTheme::colors().primary),
                              QStringLiteral("Opnieuw proberen"), this);
    m_retry->setObjectName(QStringLiteral("loadRetryButton"));
    connect(m_retry, &QPushButton::clicked, this, &LoadFailureView::_retry);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addStretch(1);
    layout->addWidget(m_text);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

bool LoadFailureView::load()
{
    // Guarded because the load runs code of the page, which may destroy it before the outcome is
    // reported.
    const QPointer<QWidget> page(m_body->parentWidget() ? m_body->parentWidget() : m_body);
    try {
        m_load();
    } catch (...) {
        const QString error = errorText(std::current_exception());
        guarded_detail::reportFailure(page, m_category, m_what, loadFailedPhrase(), error);
        _show(error);
        return false;
    }
    guarded_detail::reportSuccess(page);
    // Success does not switch pages here; the load function itself has to replace the spinner with
    // its content.
    return true;
}

bool LoadFailureView::isShown() const
{
    return m_body->indexOf(const_cast<LoadFailureView *>(this)) >= 0 && m_body->currentWidget() == this;
}

QString LoadFailureView::text() const
{
    return m_text->text();
}

void LoadFailureView::_show(const QString &error)
{
    m_text->setText(loadFailedPhrase() + error);
    // A second failure without a retry in between finds the view already in the stack, and only
    // the text changes.
    if (m_body->indexOf(this) < 0)
        m_body->addWidget(this);
    m_body->setCurrentWidget(this);
    m_retry->setFocus(Qt::OtherFocusReason);
}

void LoadFailureView::_retry()
{
    // The spinner while the load runs again; the view leaves the stack until it fails once more.
    // The focus waits on the page (not on the next control after the button, the back arrow) and
    // goes to its first field once that shows.
    QWidget *page = m_body->parentWidget() ? m_body->parentWidget() : m_body;
    page->setFocus(Qt::OtherFocusReason);
    focusFirstFieldWhenShown(page);
    // Removing a page neither deletes it nor changes its parent, so _show can add the same view
    // again.
    m_body->removeWidget(this);
    hide();
    m_body->setCurrentIndex(0);
    // The zero timer returns to the event loop first, so the spinner gets a chance to show before
    // the load runs. With this as context the call is dropped if the view is destroyed in the
    // meantime.
    QTimer::singleShot(0, this, [this] { load(); });
}
