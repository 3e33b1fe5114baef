/*
 * Runs the given action after a left release inside the frame, through a zero timer bound to the
 * frame, so a frame destroyed first cancels it.
 */
#include "widgets/clickable_frame.h"

#include <QMouseEvent>
#include <QTimer>

ClickableFrame::ClickableFrame(std::function<void()> onClick, QWidget *parent)
    : QFrame(parent), m_onClick(std::move(onClick))
{
    setCursor(Qt::PointingHandCursor);
}

void ClickableFrame::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
        QTimer::singleShot(0, this, m_onClick);
    QFrame::mouseReleaseEvent(event);
}
