#include "widgets/first_field_focus.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

namespace {

// How long a page may take to show its fields after opening.
constexpr int kWaitMs = 3000;
constexpr int kStepMs = 25;

bool takesTyping(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<QPlainTextEdit *>(w))
        return !text->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(w))
        return !text->isReadOnly();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        return !spin->isReadOnly();
    return qobject_cast<QAbstractItemView *>(w) != nullptr;
}

// Whether the user or the page chose a control of the page already.
bool focusChosen(QWidget *page)
{
    QWidget *focus = page->window()->focusWidget();
    return focus && focus != page && page->isAncestorOf(focus);
}

// Notes a press of a mouse button anywhere in the page's window while the page waits for its
// fields: the user has begun with the mouse (a drag, a click on something that takes no focus),
// and the focus must not move under it then.
class PressWatch : public QObject
{
public:
    explicit PressWatch(QWidget *page) : QObject(page), m_window(page->window())
    {
        qApp->installEventFilter(this);
    }
    bool pressed() const { return m_pressed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin) &&
            watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_window)
            m_pressed = true;
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_pressed = false;
};

} // namespace

QWidget *firstField(QWidget *page)
{
    if (!page)
        return nullptr;
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w))
            continue;
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && takesTyping(w))
            return w;
    }
    return nullptr;
}

void focusFirstFieldWhenShown(QWidget *page)
{
    if (!page)
        return;
    auto *timer = new QTimer(page);
    timer->setInterval(kStepMs);
    auto *watch = new PressWatch(page);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    const QPointer<QWidget> target(page);
    const auto step = [timer, watch, waited, target] {
        const auto done = [&] {
            timer->stop();
            timer->deleteLater();
            watch->deleteLater();
        };
        if (!target || !target->isVisible() || focusChosen(target) || watch->pressed() ||
            waited->elapsed() > kWaitMs) {
            done();
            return;
        }
        if (QWidget *field = firstField(target)) {
            done();
            field->setFocus(Qt::OtherFocusReason);
        }
    };
    QObject::connect(timer, &QTimer::timeout, page, step);
    timer->start();
}
