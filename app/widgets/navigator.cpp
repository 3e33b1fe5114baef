/*
 * Keeps the page order in m_entries alongside the widgets held by QStackedWidget, and shows the
 * last entry. Pages enter through push() or replaceTop(), and _removeTop() takes them off for the
 * popping methods. _showTop() then makes the top page current and emits topPageChanged, on which
 * watchers of the stack rely.
 */
#include "widgets/navigator.h"

#include "widgets/first_field_focus.h"
#include "widgets/guarded.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcNavigator, "rovelin.navigator")

Navigator::Navigator(QWidget *parent) : QStackedWidget(parent) {}

Navigator::~Navigator()
{
    // Pages die with the stack; nobody is told.
    m_entries.clear();
}

// The search starts at the parent, so a Navigator passed as context finds one around it, not
// itself.
Navigator *Navigator::of(const QWidget *context)
{
    for (QWidget *w = context ? context->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(w))
            return navigator;
    }
    return nullptr;
}

void Navigator::push(QWidget *page, QObject *receiver, PoppedCallback onPopped)
{
    if (!page)
        return;
    // A destroyed receiver reads as null, just like one never given; the stored flag lets
    // _removeTop() tell them apart.
    m_entries.push_back(Entry{page, receiver, receiver != nullptr, std::move(onPopped)});
    addWidget(page);
    _showTop();
    focusFirstFieldWhenShown(page);
}

bool Navigator::pop(const QVariant &result)
{
    if (!canPop())
        return false;
    _removeTop(result, true);
    _showTop();
    return true;
}

void Navigator::replaceTop(QWidget *page)
{
    if (!page)
        return;
    if (m_entries.empty()) {
        push(page);
        return;
    }
    Entry &top = m_entries.back();
    QPointer<QWidget> old = top.page;
    top.page = page;
    addWidget(page);
    if (old) {
        removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    _showTop();
}

void Navigator::popToFirst()
{
    if (!canPop())
        return;
    while (canPop())
        _removeTop(QVariant(), true);
    _showTop();
}

void Navigator::replaceAll(QWidget *page)
{
    // Passes false for notify, so no callback runs for the pages removed here.
    while (!m_entries.empty())
        _removeTop(QVariant(), false);
    push(page);
}

QWidget *Navigator::topPage() const
{
    return m_entries.empty() ? nullptr : m_entries.back().page.data();
}

// Needs a non-empty stack. The entry is moved out first, so the callback sees the stack without
// this page and may change it.
void Navigator::_removeTop(const QVariant &result, bool notify)
{
    Entry entry = std::move(m_entries.back());
    m_entries.pop_back();
    if (entry.page) {
        removeWidget(entry.page);
        entry.page->hide();
        // Deferred, because the call may come from a button on this very page.
        entry.page->deleteLater();
    }
    if (!notify || !entry.onPopped)
        return;
    if (entry.hasReceiver && !entry.receiver)
        return;
    // The pusher's reaction must not break the stack; its failure is shown on the page returned to.
    guarded(topPage() ? topPage() : static_cast<QWidget *>(this), lcNavigator,
            "after returning from a page:", [&] { entry.onPopped(result); });
}

void Navigator::_showTop()
{
    QWidget *top = topPage();
    if (top) {
        setCurrentWidget(top);
        top->setFocus();
    }
    emit topPageChanged(top);
}
