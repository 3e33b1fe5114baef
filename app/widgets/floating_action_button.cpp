/*
 * Positions the button by hand, outside any layout. It filters the events of its parent and of the
 * optional corner area, and their changes, a new offset and its own showing all lead to place(),
 * which works out the position afresh from the current geometry.
 */
#include "widgets/floating_action_button.h"

#include "widgets/app_theme.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>

FloatingActionButton::FloatingActionButton(const QIcon &icon, const QString &toolTip, QWidget *parent)
    : QPushButton(icon, QString(), parent)
{
    const ColorScheme &colors = AppTheme::colors();
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    setIconSize(QSize(24, 24));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 16px;"
                                 " padding: 16px; font-size: 15px; font-weight: 500; }"
                                 "QPushButton:hover { background: %3; }"
                                 "QPushButton:focus { border: 2px solid %2; }")
                      .arg(colors.primaryContainer.name(), colors.onPrimaryContainer.name(),
                           colors.primaryContainer.darker(106).name()));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 70));
    setGraphicsEffect(shadow);
    if (parent)
        parent->installEventFilter(this);
    place();
}

void FloatingActionButton::setCornerOffset(const QPoint &offset)
{
    m_offset = offset;
    place();
}

void FloatingActionButton::setCornerArea(QWidget *area)
{
    if (m_area == area)
        return;
    if (m_area)
        m_area->removeEventFilter(this);
    m_area = area;
    if (m_area)
        m_area->installEventFilter(this);
    place();
}

bool FloatingActionButton::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A move of the parent needs no answer, because the button's position is relative to it; a
    // move of the area does shift the corner.
    if (watched == parentWidget() && (type == QEvent::Resize || type == QEvent::Show))
        place();
    else if (watched == m_area && (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show))
        place();
    return QPushButton::eventFilter(watched, event);
}

void FloatingActionButton::showEvent(QShowEvent *event)
{
    QPushButton::showEvent(event);
    place();
}

void FloatingActionButton::place()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    QRect corner = parent->rect();
    // mapTo needs the parent to be an ancestor of the area. A hidden, destroyed or outside area
    // falls back to the parent's own corner.
    if (m_area && m_area->isVisible() && parent->isAncestorOf(m_area))
        corner = QRect(m_area->mapTo(parent, QPoint(0, 0)), m_area->size());
    adjustSize();
    // QRect's right() and bottom() lie one pixel inside the edge, hence the + 1. In a 400 by 300
    // parent, a 56 pixel square button with offset 16 lands at 328, 228.
    move(corner.right() + 1 - m_offset.x() - width(), corner.bottom() + 1 - m_offset.y() - height());
    raise();
}
