#pragma once

#include <QGraphicsView>
#include <QPointF>
#include <QTransform>

class QGraphicsProxyWidget;

// A view of one content widget at the content's own size that can be zoomed and panned. The
// screen that owns it sets the scale range and how far the content may be moved beyond each
// edge, reads and sets the transformation (content to view coordinates) and resets it.
//
// A drag that starts where no child control takes the mouse pans; Ctrl+wheel and a pinch zoom
// around the pointer; the plain wheel scrolls. Ctrl++ and Ctrl+− zoom around the middle and
// Ctrl+0 goes back to no zoom and no pan. Controls inside the content keep their clicks and
// drags at any zoom. A click (press and release without a drag) on empty content is reported as
// tapped() in content coordinates; with the focus on the view, Enter or Space taps its middle.
class ZoomPanView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit ZoomPanView(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }

    void setScaleRange(double minimum, double maximum);
    double minimumScale() const { return m_minScale; }
    double maximumScale() const { return m_maxScale; }
    // How far (content units) the content may be panned beyond each of its edges.
    void setBoundaryMargin(double margin);

    double scale() const;
    // Content coordinates to view (viewport) coordinates: a scale and a translation.
    QTransform transformation() const;
    // Applies a scale and translation; the scale is kept in range and the translation within
    // the margins.
    void setTransformation(const QTransform &transform);
    // No zoom and no pan: the content's top-left corner at the view's top-left corner.
    void resetTransformation();
    // Zooms by factor keeping the content point under viewPos in place.
    void zoomAt(double factor, const QPointF &viewPos);

    QPointF toContent(const QPointF &viewPos) const;

signals:
    void tapped(const QPointF &contentPos);
    void transformationChanged();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateSceneRect();

    QWidget *m_content;
    QGraphicsProxyWidget *m_proxy = nullptr;
    double m_minScale = 0.25;
    double m_maxScale = 4.0;
    double m_margin = 0;
    bool m_panning = false;
    bool m_dragged = false;
    QPoint m_pressPos;
    QPoint m_lastPos;
};
