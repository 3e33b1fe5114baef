/*
 * Measures the room a dialog may use and places it over its owner's window. Both functions take
 * the usable area from one helper, which falls back from the widget's screen to the primary one,
 * then to 800 by 600.
 */
#include "widgets/dialog_room.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
QRect availableArea(const QWidget *widget)
{
    QScreen *screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}
} // namespace

QSize dialogRoom(const QWidget *owner)
{
    const QRect area = availableArea(owner);
    if (!owner)
        return area.size();
    return owner->window()->size().boundedTo(area.size());
}

void centreDialogOverOwner(QDialog *dialog, const QWidget *owner)
{
    if (!dialog || !owner)
        return;
    const QWidget *window = owner->window();
    const QRect area = availableArea(window);
    QRect frame(QPoint(0, 0), dialog->size());
    frame.moveCenter(window->geometry().center());
    // Inside the available area; the top left stays visible when the dialog is larger.
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    // Left and top come last so that they win: for a width of 1000 in an area from 0 to 799, the
    // right clamp gives left -200 and this line brings it to 0.
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    dialog->move(frame.topLeft());
}
