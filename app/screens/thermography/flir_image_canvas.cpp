/*
 * Paints the thermal rendering and keeps a child marker widget over it for each valid spot in the
 * editor state. setPicture stores the pixmap and sizes the canvas, while rebuildMarkers reads the
 * spots, measurement areas and current drag from the state and brings the markers in line with
 * them. Mouse handling lives in the markers, whose drag signals are passed on unchanged. The state
 * is held by pointer and only read, so it must still exist whenever rebuildMarkers runs.
 */
#include "screens/thermography/flir_image_canvas.h"

#include "screens/thermography/flir_editor_state.h"
#include "screens/thermography/flir_spot_marker.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>

FlirImageCanvas::FlirImageCanvas(const FlirEditorState *state) : m_state(state)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    resize(1, 1);
}

void FlirImageCanvas::setPicture(const QPixmap &picture, QSize size)
{
    m_picture = picture;
    if (size != this->size())
        resize(size);
    update();
}

void FlirImageCanvas::paintEvent(QPaintEvent *)
{
    // The pixmap is stretched to the widget's rectangle, so image units follow the canvas size,
    // not the pixmap's own resolution.
    QPainter p(this);
    if (!m_picture.isNull())
        p.drawPixmap(rect(), m_picture);
}

QWidget *FlirImageCanvas::marker(qint64 id) const
{
    for (QWidget *w : m_markers)
        if (static_cast<FlirSpotMarker *>(w)->id() == id)
            return w;
    return nullptr;
}

QWidget *FlirImageCanvas::markerAt(const QPointF &pos) const
{
    for (QWidget *w : m_markers)
        if (w->isVisible() && QRectF(w->geometry()).contains(pos))
            return w;
    return nullptr;
}

QList<qint64> FlirImageCanvas::markerIds() const
{
    QList<qint64> ids;
    for (QWidget *w : m_markers)
        ids << static_cast<FlirSpotMarker *>(w)->id();
    return ids;
}

void FlirImageCanvas::rebuildMarkers()
{
    const auto &result = m_state->_result();
    QList<FlirSpot> spots;
    if (result)
        for (const FlirSpot &spot : result->spots)
            if (spot.isValid())
                spots << spot;
    // Markers are kept per spot id so that a marker being dragged keeps the mouse.
    QList<QWidget *> kept;
    for (QWidget *w : m_markers) {
        auto *marker = static_cast<FlirSpotMarker *>(w);
        const bool stays = std::any_of(spots.cbegin(), spots.cend(),
                                       [&](const FlirSpot &s) { return s.id() == marker->id(); });
        // A marker whose spot is gone leaves the list at once but is deleted later from the event
        // loop, so a handler of its own that is still running can finish.
        if (stays)
            kept << w;
        else
            w->deleteLater();
    }
    m_markers = kept;
    for (const FlirSpot &spot : spots) {
        auto *marker = static_cast<FlirSpotMarker *>(this->marker(spot.id()));
        // Signals are connected only on creation; connecting a kept marker again would deliver
        // each drag step twice.
        if (!marker) {
            marker = new FlirSpotMarker(this);
            connect(marker, &FlirSpotMarker::dragStarted, this, &FlirImageCanvas::dragStarted);
            connect(marker, &FlirSpotMarker::draggedBy, this, &FlirImageCanvas::draggedBy);
            connect(marker, &FlirSpotMarker::dragEnded, this, &FlirImageCanvas::dragEnded);
            m_markers << marker;
        }
        const auto areaIt = m_state->_maxAreas().constFind({spot.x(), spot.y()});
        const bool hasArea = areaIt != m_state->_maxAreas().constEnd();
        const auto drag = m_state->drag()->current();
        const bool dragged = drag && drag->first == spot.id();
        QPointF centre = hasArea ? areaIt->center() : QPointF(double(spot.x()), double(spot.y()));
        // The drag position overrides the spot's stored one, so a rebuild during a drag does not
        // snap the marker back.
        if (dragged)
            centre = drag->second;
        marker->set(spot, hasArea, dragged, centre);
        marker->show();
        marker->raise();
        marker->plate()->raise();
    }
}
