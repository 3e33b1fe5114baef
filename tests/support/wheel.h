#pragma once

// A wheel turn as the window system delivers it: to the deepest widget under the pointer, from
// where it travels up to the first widget that takes it.
#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

namespace uitest {

inline void turnWheelOver(QWidget *target, int notches, QPointF at = QPointF(-1, -1),
                          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (at.x() < 0)
        at = QRectF(target->rect()).center();
    QWidget *receiver = target->childAt(at.toPoint());
    if (!receiver)
        receiver = target;
    const QPointF local = receiver->mapFrom(target, at);
    QWheelEvent wheel(local, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::sendEvent(receiver, &wheel);
}

} // namespace uitest
