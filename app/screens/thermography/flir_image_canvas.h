#pragma once

#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

class FlirEditorState;

// The image panel's content: the rendering at the image's own pixel size with a marker per
// readable spot. Markers are dragged to move spots.
class FlirImageCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit FlirImageCanvas(const FlirEditorState *state);
    void setPicture(const QPixmap &picture, QSize size);
    void rebuildMarkers();
    // Marker widgets by spot id (tests).
    QWidget *marker(qint64 id) const;
    QList<qint64> markerIds() const;
    // The marker under a point of the picture (image units), if any.
    QWidget *markerAt(const QPointF &pos) const;

signals:
    // A marker is dragged: from the spot's centre, by steps (image units), and dropped.
    void dragStarted(qint64 id, const QPointF &centre);
    void draggedBy(const QPointF &delta);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const FlirEditorState *m_state;
    QPixmap m_picture;
    QList<QWidget *> m_markers;
};
