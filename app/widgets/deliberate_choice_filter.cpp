#include "widgets/deliberate_choice_filter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// In an editable list Home and End move the text cursor instead.
bool stepsThroughEntries(const QKeyEvent *key, bool editable)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        return !editable;
    default:
        return false;
    }
}

bool typesText(const QKeyEvent *key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace();
}

void takeOnlyStrongFocus(QWidget *control)
{
    if (control->focusPolicy() == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
}

// Handles an event of a drop-down list; answers whether the list must not see it.
bool filterComboBox(QComboBox *combo, QEvent *event)
{
    const bool open = combo->view() && combo->view()->isVisible();
    switch (event->type()) {
    case QEvent::Polish:
        takeOnlyStrongFocus(combo);
        return false;
    case QEvent::Wheel:
        if (open)
            return false;
        // Not taken: the page under the list scrolls instead.
        event->ignore();
        return true;
    case QEvent::KeyPress: {
        if (open || !combo->isEnabled())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (stepsThroughEntries(key, combo->isEditable())) {
            combo->showPopup();
            return true;
        }
        if (!combo->isEditable() && typesText(key)) {
            combo->showPopup();
            // The open list moves its highlight to the typed entry; Enter takes it.
            if (QAbstractItemView *view = combo->view())
                view->keyboardSearch(key->text());
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// The controls whose value the wheel would change. A scroll bar is there to be wheeled.
bool wheelChangesValue(QObject *object)
{
    if (qobject_cast<QAbstractSpinBox *>(object) || qobject_cast<QTabBar *>(object))
        return true;
    return qobject_cast<QAbstractSlider *>(object) && !qobject_cast<QScrollBar *>(object);
}

// The control, if any, whose value a wheel turn starting at this widget would change: the
// widget itself or one that holds it (the line inside a spin box).
QWidget *wheeledControlAt(QObject *object)
{
    for (QObject *o = object; o && o->isWidgetType(); o = o->parent()) {
        if (wheelChangesValue(o) || qobject_cast<QComboBox *>(o))
            return static_cast<QWidget *>(o);
        if (static_cast<QWidget *>(o)->isWindow())
            break;
    }
    return nullptr;
}

// Enter on a focused button presses it, as Space does; a dialog's buttons already take it.
bool filterButton(QAbstractButton *button, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !button->hasFocus() || !button->isEnabled())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
        return false;
    if (auto *push = qobject_cast<QPushButton *>(button); push && (push->autoDefault() || push->isDefault()))
        return false;
    button->click();
    return true;
}

} // namespace

DeliberateChoiceFilter &DeliberateChoiceFilter::instance()
{
    static DeliberateChoiceFilter *filter = new DeliberateChoiceFilter;
    return *filter;
}

void DeliberateChoiceFilter::installApplicationWide(QApplication &app)
{
    app.removeEventFilter(&instance());
    app.installEventFilter(&instance());
}

void DeliberateChoiceFilter::install(QWidget *control)
{
    if (!control)
        return;
    if (auto *combo = qobject_cast<QComboBox *>(control))
        takeOnlyStrongFocus(combo);
    else if (wheelChangesValue(control))
        takeOnlyStrongFocus(control);
    control->removeEventFilter(&instance());
    control->installEventFilter(&instance());
}

bool DeliberateChoiceFilter::_wheelTurnBeganOver(QWidget *control) const
{
    return control->hasFocus() && m_turnStartKnown && m_turnStart == control;
}

bool DeliberateChoiceFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A click, a key or a change of focus ends a turn of the wheel: the next notch begins anew.
    if (type == QEvent::MouseButtonPress || type == QEvent::FocusIn || type == QEvent::KeyPress)
        m_sinceLastNotch.invalidate();
    if (type != QEvent::Wheel && type != QEvent::KeyPress && type != QEvent::Polish)
        return false;
    if (!watched->isWidgetType())
        return false;
    if (type == QEvent::Wheel) {
        // A notch reaches the deepest widget under the pointer first, then travels up; the first
        // widget seen after a pause tells where the turn began.
        if (!m_sinceLastNotch.isValid() || m_sinceLastNotch.elapsed() > kWheelTurnGapMs) {
            m_turnStart = wheeledControlAt(watched);
            m_turnStartKnown = true;
        }
        m_sinceLastNotch.start();
    }
    if (auto *combo = qobject_cast<QComboBox *>(watched))
        return filterComboBox(combo, event);
    if (wheelChangesValue(watched)) {
        auto *control = static_cast<QWidget *>(watched);
        switch (type) {
        case QEvent::Polish:
            takeOnlyStrongFocus(control);
            return false;
        case QEvent::Wheel:
            // The wheel counts only while the control has the focus the user gave it and the
            // turn began over it; otherwise it goes on to the page under it.
            if (_wheelTurnBeganOver(control))
                return false;
            event->ignore();
            return true;
        default:
            return false;
        }
    }
    if (qobject_cast<QPushButton *>(watched) || qobject_cast<QToolButton *>(watched))
        return filterButton(static_cast<QAbstractButton *>(watched), event);
    // A scrolling page is no stop of its own between the fields it holds: Tab goes straight to
    // the first field, and no typed key is lost on the page.
    if (type == QEvent::Polish) {
        if (auto *area = qobject_cast<QScrollArea *>(watched); area && area->focusPolicy() == Qt::StrongFocus)
            area->setFocusPolicy(Qt::NoFocus);
    }
    return false;
}
