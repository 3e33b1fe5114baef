#pragma once

#include "models/flir_types.h"

#include <QObject>
#include <QPointF>

#include <optional>
#include <utility>

// A spot marker dragged over the thermal image: which spot, and its centre in image units, kept
// on the image while it moves. The drop asks for the spot's move to the pixel nearest the drop
// point; the marker stays where it was dropped until the move is over.
class FlirSpotDrag : public QObject
{
    Q_OBJECT

public:
    // `result` is the image as the editor holds it: without one a drag neither moves nor drops.
    FlirSpotDrag(const std::optional<IrbridgeResult> &result, QObject *parent);

    // The spot dragged, with its centre (image units).
    std::optional<std::pair<qint64, QPointF>> current() const { return m_drag; }
    void start(qint64 id, const QPointF &centre);
    void moveBy(const QPointF &delta);
    void drop();
    // The drag is over (its move ran or a command failed); the markers are not redrawn for it.
    void reset() { m_drag.reset(); }

signals:
    // The dragged marker moved: the markers on the image follow.
    void changed();
    // A spot was dropped on the pixel (x, y).
    void dropped(qint64 id, qint64 x, qint64 y);

private:
    const std::optional<IrbridgeResult> &m_result;
    std::optional<std::pair<qint64, QPointF>> m_drag;
};
