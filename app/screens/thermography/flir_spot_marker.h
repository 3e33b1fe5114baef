#pragma once

#include "models/flir_types.h"

#include <QPointF>
#include <QWidget>

class QLabel;

// The marker of one spot on the editor's image: a box at the spot (the measurement area's, when
// it has one) and a plate with its number and temperature. Dragging it moves the spot.
class FlirSpotMarker : public QWidget
{
    Q_OBJECT

public:
    explicit FlirSpotMarker(QWidget *parent);
    ~FlirSpotMarker() override;

    void set(const FlirSpot &spot, bool area, bool dragged, QPointF centre);
    qint64 id() const { return m_id; }
    bool hasArea() const { return m_area; }
    QPointF centre() const { return m_centre; }
    QLabel *plate() const { return m_label; }

signals:
    // The pointer really moved after a press on the marker: a drag of the spot from its centre.
    void dragStarted(qint64 id, const QPointF &centre);
    void draggedBy(const QPointF &delta);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_label;
    qint64 m_id = 0;
    bool m_area = false;
    bool m_dragged = false;
    QPointF m_centre;
    QPointF m_last;
    QPointF m_pressAt;
    bool m_pressed = false;
    bool m_started = false;
};
