#pragma once

#include "models/defect_annotation.h"
#include "domain/defect_annotation_painter.h"
#include "domain/photo_annotator_geometry.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QStackedLayout;
class ZoomPanView;

// The interactive photo of the annotation screen: one photo scaled to fit, its annotations drawn
// over it and, in edit mode, pointer gestures that select an annotation, move it, resize it by a
// corner (rectangles) or an end (arrows), or draw a new shape with the current tool. In view mode
// the photo can be zoomed (1× to 4×) and panned, and gestures change nothing.
//
// The annotator stores nothing and never changes its list: it reports through the callbacks and
// shows what its owner passes back. The photo is decoded once per path on a worker; what is
// painted is a copy scaled to the display size (times the zoom), so a drag only redraws the
// annotations over it.
class DefectPhotoAnnotator : public QWidget
{
    Q_OBJECT

public:
    enum class GestureMode { none, drawing, moving, resizing };

    explicit DefectPhotoAnnotator(QWidget *parent = nullptr);
    ~DefectPhotoAnnotator() override;

    void setPhotoPath(const QString &path);
    void setAnnotations(std::vector<DefectAnnotation> annotations);
    void setEditMode(bool editMode);
    void setSelectedIndex(std::optional<int> index);
    void setCurrentShape(AnnotationShape shape);

    // Called only in edit mode: a selection (an index or none), a moved or resized annotation
    // when its drag ends, a new shape (start and end in fractions of the photo, shape text).
    std::function<void(std::optional<int>)> onSelect;
    std::function<void(const DefectAnnotation &)> onAnnotationChanged;
    std::function<void(const QPointF &start, const QPointF &end, const QString &shape)> onAnnotationCreated;

    const std::vector<DefectAnnotation> &annotations() const { return *m_annotations; }
    bool editMode() const { return m_editMode; }
    std::optional<int> selectedIndex() const { return m_selectedIndex; }
    AnnotationShape currentShape() const { return m_currentShape; }
    GestureMode gestureMode() const { return m_mode; }

    // The photo has been decoded (and its first scaled copy is ready to paint).
    bool isPhotoReady() const { return !m_scaled.isNull(); }
    QSize photoSize() const { return m_photoSize; }
    QSizeF displaySize() const { return m_displaySize; }
    ZoomPanView *view() const { return m_view; }
    // Where a point of the photo (fractions) lies in the view's viewport, at the present zoom.
    QPoint viewportPos(const QPointF &fraction) const;
    // The pixel size of the scaled copy that is painted.
    QSize paintedPhotoSize() const { return m_scaled.size(); }

    // The list as painted: the pending annotation of a move or resize in the selected place.
    std::vector<DefectAnnotation> _effectiveAnnotations() const;
    // Gestures in display pixels from the photo's top-left corner.
    void _handleTap(const QPointF &p);
    void _handlePanStart(const QPointF &p);
    void _handlePanUpdate(const QPointF &p);
    void _handlePanEnd();

    // Paints the photo and the annotations as the screen shows them; used by the canvas and by
    // the benchmark of a drag frame.
    void paintCanvas(QPainter &painter);

signals:
    void photoReady();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Canvas;
    friend class Canvas;

    void _loadImage();
    void _layoutCanvas();
    void _requestScaledCopy(double zoom, double pixelRatio);
    void _clearGesture();
    QRectF _photoBox() const;

    QString m_photoPath;
    DefectAnnotationPainter::List m_annotations;
    DefectAnnotationPainter::List m_effective;
    bool m_editMode = true;
    std::optional<int> m_selectedIndex;
    AnnotationShape m_currentShape = AnnotationShape::rectangle;

    QImage m_photo;
    QSize m_photoSize;
    QSizeF m_displaySize;
    QPixmap m_scaled;
    QSize m_scaling; // the size being made on a worker, if any
    int m_loadGeneration = 0;

    GestureMode m_mode = GestureMode::none;
    std::optional<QString> m_activeHandle;
    std::optional<QPointF> m_drawStart;
    std::optional<QPointF> m_drawCurrent;
    std::optional<QPointF> m_moveStart;
    std::optional<DefectAnnotation> m_dragOrigin;
    std::optional<DefectAnnotation> m_pending;

    QStackedLayout *m_stack = nullptr;
    QWidget *m_placeholder = nullptr;
    ZoomPanView *m_view = nullptr;
    Canvas *m_canvas = nullptr;
};
