/*
 * Calls a function when a page becomes the top of its Navigator again. The event filter waits
 * until the page is shown inside a Navigator and connects to topPageChanged; from then on
 * m_covered records that another page was on top, so repeated signals for an uncovered page do
 * nothing.
 */
#include "widgets/page_return_watcher.h"

#include "widgets/navigator.h"

#include <QEvent>
#include <QWidget>

PageReturnWatcher::PageReturnWatcher(QWidget *page, std::function<void()> onReturn)
    : QObject(page), m_page(page), m_onReturn(std::move(onReturn))
{
    page->installEventFilter(this);
}

bool PageReturnWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // The navigator is known once the page is on its stack and shown.
    if (watched == m_page && event->type() == QEvent::Show && !m_navigator) {
        if (Navigator *navigator = Navigator::of(m_page)) {
            m_navigator = navigator;
            connect(navigator, &Navigator::topPageChanged, this, &PageReturnWatcher::_onTopPageChanged);
        }
    }
    return QObject::eventFilter(watched, event);
}

void PageReturnWatcher::_onTopPageChanged(QWidget *top)
{
    // A removed page lives on until its deferred deletion and can still receive the signal.
    if (!m_navigator || m_navigator->indexOf(m_page) < 0)
        return;
    if (top != m_page) {
        m_covered = true;
        return;
    }
    if (!m_covered)
        return;
    m_covered = false;
    if (m_onReturn)
        m_onReturn();
}
