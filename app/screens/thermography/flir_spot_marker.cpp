/*
 * Draws one spot as a small square with a temperature label, and turns mouse input into drag
 * signals. The marker does not move itself: it emits steps, and its position changes when set is
 * called with a new centre. A press records the start point, moves past the drag threshold emit
 * dragStarted and then draggedBy, and the release emits dragEnded if a drag had begun.
 */
#include "screens/thermography/flir_spot_marker.h"

#include "screens/thermography/flir_editor_support.h"
#include "utils/label_placement.h"
#include "widgets/app_theme.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

using namespace flireditor;

FlirSpotMarker::FlirSpotMarker(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::OpenHandCursor);
    // The label is a sibling, not a child, because a child would be clipped to the marker's few
    // pixels. The destructor therefore has to delete it.
    m_label = new QLabel(parent);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setFont(pointFont(9, false, true));
    m_label->setStyleSheet(AppTheme::css(u"QLabel { color: @yellow500; background: rgba(20,20,20,220); "
                                         "border-radius: 3px; padding: 0 2px; }"));
}

FlirSpotMarker::~FlirSpotMarker()
{
    delete m_label;
}

void FlirSpotMarker::set(const FlirSpot &spot, bool area, bool dragged, QPointF centre)
{
    m_id = spot.id();
    m_area = area;
    m_dragged = dragged;
    m_centre = centre;
    // Box and offset match the squares drawn in paintEvent. A plain spot at (100, 50) gets a
    // 13-pixel box from (94, 44), a larger grab area than its 2-pixel square; with an area the box
    // is 8 pixels from (96, 46).
    const int box = area ? 8 : 13;
    const double offset = area ? 4 : 6;
    setGeometry(int(std::floor(centre.x() - offset)), int(std::floor(centre.y() - offset)), box, box);
    setToolTip(QStringLiteral("%1: %2 °C").arg(spot.label(), QString::number(spot.temperature(), 'f', 2)));
    m_label->setText(
        QStringLiteral("%1: %2°C").arg(spot.id()).arg(QString::number(spot.temperature(), 'f', 1)));
    m_label->adjustSize();
    // Beneath the box, or above it at the bottom edge, and whole on the picture.
    const QSize size = m_label->size();
    const QRectF below(x() + width() / 2 - size.width() / 2, y() + 9, size.width(), size.height());
    const QRectF above(below.left(), y() + height() - 9 - size.height(), size.width(), size.height());
    const QRectF picture = parentWidget() ? QRectF(parentWidget()->rect()) : below;
    m_label->move(labelInsidePicture(below, above, picture).topLeft().toPoint());
    m_label->show();
    m_label->raise();
    update();
}

void FlirSpotMarker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor colour = m_dragged ? AppTheme::color(u"orange500") : (m_area ? Qt::white : Qt::black);
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::NoBrush);
    if (m_area)
        p.drawRect(QRectF(0.5, 0.5, 7, 7));
    else
        p.drawRect(QRectF(5.5, 5.5, 2, 2));
}

void FlirSpotMarker::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_started = false;
    // Positions are taken in the parent's coordinates, since the marker moves during the drag and
    // its local coordinates would shift with it.
    m_pressAt = m_last = pos() + event->position();
    event->accept();
}

void FlirSpotMarker::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF now = pos() + event->position();
    // A drag starts once the pointer has really moved; a plain click moves nothing.
    if (!m_started) {
        if ((now - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        m_started = true;
        emit dragStarted(m_id, m_centre);
    }
    // Until the drag starts m_last stays at the press point, so the first step includes the
    // distance covered before the threshold and the marker does not lag behind the pointer.
    const QPointF delta = now - m_last;
    m_last = now;
    emit draggedBy(delta);
    event->accept();
}

void FlirSpotMarker::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed && m_started)
        emit dragEnded();
    m_pressed = m_started = false;
    event->accept();
}
