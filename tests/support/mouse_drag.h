#pragma once

// Drags with the mouse as a user does: the press, the moves and the release go to the window,
// and Qt delivers them to whatever widget is under the pointer (and then to the widget that
// took the press), so hit testing, masks and the implicit grab are those of real use.

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace mousedrag {

inline QWindow *windowOf(QWidget *widget)
{
    return widget->window()->windowHandle();
}

inline QPoint inWindow(QWidget *widget, QPoint local)
{
    return widget->mapTo(widget->window(), local);
}

inline void press(QWidget *widget, QPoint local)
{
    QTest::mousePress(windowOf(widget), Qt::LeftButton, {}, inWindow(widget, local));
}

// Moves the pointer from a window point by delta, in the given number of equal steps.
inline void moveBy(QWindow *window, QPoint from, QPoint delta, int steps = 4)
{
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, from + delta * i / steps);
}

// Presses at a point of the widget, moves by delta in steps and releases there.
inline void drag(QWidget *widget, QPoint local, QPoint delta, int steps = 4)
{
    QWindow *window = windowOf(widget);
    const QPoint start = inWindow(widget, local);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    moveBy(window, start, delta, steps);
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + delta);
}

} // namespace mousedrag
