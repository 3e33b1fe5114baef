#include "widgets/first_field_focus.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QElapsedTimer>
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
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    const QPointer<QWidget> target(page);
    const auto step = [timer, waited, target] {
        if (!target || !target->isVisible() || focusChosen(target) || waited->elapsed() > kWaitMs) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (QWidget *field = firstField(target)) {
            timer->stop();
            timer->deleteLater();
            field->setFocus(Qt::OtherFocusReason);
        }
    };
    QObject::connect(timer, &QTimer::timeout, page, step);
    timer->start();
}
