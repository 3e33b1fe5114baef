/*
 * Tracks one dragged spot: start stores its id and centre, moveBy shifts the centre, and drop
 * turns it into a pixel. The drag stays set after drop until reset clears it.
 */
#include "screens/thermography/flir_spot_drag.h"

#include <algorithm>
#include <cmath>

FlirSpotDrag::FlirSpotDrag(const std::optional<IrbridgeResult> &result, QObject *parent)
    : QObject(parent), m_result(result)
{
}

void FlirSpotDrag::start(qint64 id, const QPointF &centre)
{
    m_drag = std::make_pair(id, centre);
    emit changed();
}

void FlirSpotDrag::moveBy(const QPointF &delta)
{
    if (!m_drag || !m_result)
        return;
    QPointF c = m_drag->second + delta;
    c.setX(std::clamp(c.x(), 0.0, double(m_result->width)));
    c.setY(std::clamp(c.y(), 0.0, double(m_result->height)));
    m_drag->second = c;
    emit changed();
}

void FlirSpotDrag::drop()
{
    if (!m_drag || !m_result)
        return;
    // The pixel nearest the drop point, on the image.
    const qint64 x = std::clamp<qint64>(qint64(std::floor(m_drag->second.x())), 0, m_result->width - 1);
    // The clamp matters at the far edge, which moveBy permits: with height 480, both 479.8 and
    // 480.0 give row 479.
    const qint64 y = std::clamp<qint64>(qint64(std::floor(m_drag->second.y())), 0, m_result->height - 1);
    emit dropped(m_drag->first, x, y);
}
