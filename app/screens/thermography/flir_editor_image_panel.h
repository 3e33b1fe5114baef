#pragma once

#include <QFrame>
#include <QPointF>
#include <QSizeF>

class QLabel;
class QSlider;
class QStackedWidget;
class FlirEditorState;
class FlirImageCanvas;
class ZoomPanView;

// The editor's image panel: the temperature read and the colouring above, the rendering with
// the spots' markers in a zoomable view, and the zoom controls below.
class FlirEditorImagePanel : public QFrame
{
    Q_OBJECT

public:
    FlirEditorImagePanel(const FlirEditorState *state, QWidget *parent);

    // Shows the state again.
    void refresh();
    double _zoom() const { return m_zoom; }
    void _setZoom(double zoom);

    // ---- widgets the tests drive ----
    QLabel *readingLabel() const { return m_readingLabel; }
    QLabel *colouringLabel() const { return m_colouringLabel; }
    QLabel *zoomLabel() const { return m_zoomLabel; }
    QLabel *imageMessage() const { return m_imageMessage; }
    ZoomPanView *imageView() const { return m_view; }
    FlirImageCanvas *canvas() const { return m_canvas; }

signals:
    // A press at pos on the image shown at shownSize.
    void imageTapped(const QPointF &pos, const QSizeF &shownSize);

protected:
    // Hands every press on the image to the editor, before the view pans or a marker drags.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const FlirEditorState *m_state;
    double m_zoom = 1.0;
    QLabel *m_readingLabel = nullptr;
    QLabel *m_colouringLabel = nullptr;
    QStackedWidget *m_imageStack = nullptr;
    QLabel *m_imageMessage = nullptr;
    ZoomPanView *m_view = nullptr;
    FlirImageCanvas *m_canvas = nullptr;
    QSlider *m_zoomSlider = nullptr;
    QLabel *m_zoomLabel = nullptr;
};
