#include "widgets/deliberate_choice_filter.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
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

bool filterSpinBox(QAbstractSpinBox *spinBox, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
        takeOnlyStrongFocus(spinBox);
        return false;
    case QEvent::Wheel:
        if (spinBox->hasFocus())
            return false;
        event->ignore();
        return true;
    default:
        return false;
    }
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
    else if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(control))
        takeOnlyStrongFocus(spinBox);
    control->removeEventFilter(&instance());
    control->installEventFilter(&instance());
}

bool DeliberateChoiceFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Wheel && type != QEvent::KeyPress && type != QEvent::Polish)
        return false;
    if (!watched->isWidgetType())
        return false;
    if (auto *combo = qobject_cast<QComboBox *>(watched))
        return filterComboBox(combo, event);
    if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(watched))
        return filterSpinBox(spinBox, event);
    return false;
}
