/*
 * Turns a photo file and a list of annotations into a zoomable picture, and mouse drags on it into
 * proposed edits. A path is decoded on a worker, after which the stack switches from the waiting
 * page to the view. The inner canvas converts mouse positions to display pixels from the photo's
 * corner and hands them to the tap and pan handlers. During a move or resize m_effective holds a
 * changed copy of m_annotations for painting. The result goes out through a callback when the drag
 * ends, and it lasts once the owner passes in a new list.
 */
#include "widgets/defect_photo_annotator.h"

#include "utils/background_call.h"
#include "utils/photo_decoding.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/zoom_pan_view.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <cmath>

Q_LOGGING_CATEGORY(lcAnnotator, "rovelin.annotator")

namespace Geo = PhotoAnnotatorGeometry;

namespace {
// Limits both the view's zoom and the zoom for which a scaled copy is requested, so the two stay
// in step.
constexpr double kMaxZoom = 4.0;
const QColor kPlaceholderGrey = AppTheme::color(u"divider");
} // namespace

// The content of the zoom view: as large as the view, with the photo centred in it. It takes
// the mouse only in edit mode; in view mode presses pass to the view, which pans.
class DefectPhotoAnnotator::Canvas : public QWidget
{
public:
    explicit Canvas(DefectPhotoAnnotator *owner) : m_owner(owner)
    {
        // Qt does not erase the background first, so paintCanvas() must fill the whole canvas
        // itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(false);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Asking during a paint catches a changed zoom, size or pixel ratio without separate
        // bookkeeping. The request returns at once when the right copy exists or is being made.
        m_owner->_requestScaledCopy(std::clamp(m_owner->m_view->scale(), 1.0, kMaxZoom),
                                    m_owner->m_view->devicePixelRatioF());
        m_owner->paintCanvas(painter);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (!m_owner->m_editMode || event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        event->accept();
        m_pressed = true;
        m_dragging = false;
        m_press = toPhoto(event->position());
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_pressed) {
            event->ignore();
            return;
        }
        event->accept();
        const QPointF p = toPhoto(event->position());
        if (!m_dragging) {
            // Until the pointer has moved far enough the press still counts as a tap. With a drag
            // distance of 10, a move of 4 across and 3 down adds up to 7 and starts nothing.
            if ((p - m_press).manhattanLength() < QApplication::startDragDistance())
                return;
            m_dragging = true;
            // The drag starts from the press point, not the present one, so a small handle that
            // was hit is not missed because of the distance already travelled.
            m_owner->_handlePanStart(m_press);
        }
        m_owner->_handlePanUpdate(p);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!m_pressed) {
            event->ignore();
            return;
        }
        event->accept();
        const bool dragged = m_dragging;
        // Reset before the handlers run, because they call back into the owner.
        m_pressed = m_dragging = false;
        if (dragged)
            m_owner->_handlePanEnd();
        else
            m_owner->_handleTap(toPhoto(event->position()));
    }

private:
    // The result can be negative or beyond the display size when the pointer is outside the photo.
    QPointF toPhoto(const QPointF &pos) const { return pos - m_owner->_photoBox().topLeft(); }

    DefectPhotoAnnotator *m_owner;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_press;
};

DefectPhotoAnnotator::DefectPhotoAnnotator(QWidget *parent)
    : QWidget(parent), m_annotations(std::make_shared<const std::vector<DefectAnnotation>>()),
      m_effective(m_annotations)
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    // Until the photo is decoded: a grey area 300 high with a progress indicator.
    auto *waiting = new QWidget(this);
    auto *waitingColumn = new QVBoxLayout(waiting);
    waitingColumn->setContentsMargins(0, 0, 0, 0);
    m_placeholder = new QWidget(waiting);
    m_placeholder->setObjectName(QStringLiteral("annotatorPlaceholder"));
    m_placeholder->setFixedHeight(300);
    m_placeholder->setAutoFillBackground(true);
    QPalette grey = m_placeholder->palette();
    grey.setColor(QPalette::Window, kPlaceholderGrey);
    m_placeholder->setPalette(grey);
    auto *spinnerRow = new QVBoxLayout(m_placeholder);
    spinnerRow->addWidget(new BusySpinner(m_placeholder), 0, Qt::AlignCenter);
    waitingColumn->addWidget(m_placeholder);
    waitingColumn->addStretch(1);
    m_stack->addWidget(waiting);

    m_canvas = new Canvas(this);
    m_view = new ZoomPanView(m_canvas, this);
    m_view->setScaleRange(1.0, kMaxZoom);
    m_view->setBoundaryMargin(0);
    // The filter sees wheel and gesture events before the view does, which lets edit mode block
    // zooming.
    m_view->viewport()->installEventFilter(this);
    // A repaint after each zoom change is also what leads to the request for a sharper or smaller
    // copy.
    connect(m_view, &ZoomPanView::transformationChanged, m_canvas, qOverload<>(&QWidget::update));
    m_stack->addWidget(m_view);
    m_stack->setCurrentIndex(0);
}

DefectPhotoAnnotator::~DefectPhotoAnnotator() = default;

void DefectPhotoAnnotator::setPhotoPath(const QString &path)
{
    if (path == m_photoPath)
        return;
    m_photoPath = path;
    _loadImage();
}

// A missing file is not read and changes nothing; the photo shown stays until the new one is
// decoded, and a result for an older path is dropped.
void DefectPhotoAnnotator::_loadImage()
{
    // Raised before the file check, so a decode still running for the previous path is dropped
    // even when the new path has no file.
    const int generation = ++m_loadGeneration;
    const QString path = m_photoPath;
    if (!QFileInfo(path).isFile())
        return;
    runInBackground(
        this, [path] { return decodePhoto(path); },
        [this, generation, path](QImage image) {
            if (generation != m_loadGeneration)
                return;
            if (image.isNull()) {
                qCDebug(lcAnnotator) << "cannot decode" << path;
                return;
            }
            m_photo = image;
            m_photoSize = image.size();
            // The old photo's copy and any size in the making are forgotten; otherwise a matching
            // size would pass for a copy of the new photo.
            m_scaled = QPixmap();
            m_scaling = QSize();
            // Must follow m_photoSize and precede the target below, since it computes
            // m_displaySize from the photo's size.
            _layoutCanvas();
            // The first copy is made here so that the photo shows at once.
            const QSize target = (m_displaySize * devicePixelRatioF()).toSize();
            if (!target.isEmpty())
                m_scaled = QPixmap::fromImage(scaledPhoto(m_photo, target));
            m_stack->setCurrentWidget(m_view);
            m_canvas->update();
            emit photoReady();
        },
        [path](std::exception_ptr) { qCDebug(lcAnnotator) << "cannot read" << path; });
}

// A copy at the size the view needs now (display size × zoom × pixel ratio, never above the
// photo's own size), made on a worker; the old copy is painted until it arrives.
void DefectPhotoAnnotator::_requestScaledCopy(double zoom, double pixelRatio)
{
    if (m_photo.isNull() || m_displaySize.isEmpty())
        return;
    // For a display size of 800×600, zoom 2 and pixel ratio 1.5 the target is 2400×1800; a photo
    // of 2000×1500 caps it at 2000×1500.
    QSize target = (m_displaySize * zoom * pixelRatio).toSize();
    if (target.width() > m_photoSize.width() || target.height() > m_photoSize.height())
        target = m_photoSize;
    // Each paint comes through here, and a finished copy causes another paint, so without this
    // test the work would repeat endlessly.
    if (target.isEmpty() || target == m_scaled.size() || target == m_scaling)
        return;
    // Names the latest size wanted; a worker that finishes with another size finds a mismatch and
    // its result is dropped. A failure clears it, so a later paint can ask again.
    m_scaling = target;
    // QImage shares its pixels, so this is cheap and keeps them alive for the worker even if
    // m_photo is replaced meanwhile.
    const QImage photo = m_photo;
    const int generation = m_loadGeneration;
    runInBackground(
        this, [photo, target] { return scaledPhoto(photo, target); },
        [this, generation, target](QImage scaled) {
            if (generation != m_loadGeneration || target != m_scaling)
                return;
            m_scaling = QSize();
            m_scaled = QPixmap::fromImage(scaled);
            m_canvas->update();
        },
        [this](std::exception_ptr) { m_scaling = QSize(); });
}

void DefectPhotoAnnotator::setAnnotations(std::vector<DefectAnnotation> annotations)
{
    // A new list replaces the old one instead of being written into it, so code still holding the
    // old pointer keeps a valid, unchanged list.
    m_annotations = std::make_shared<const std::vector<DefectAnnotation>>(std::move(annotations));
    m_effective = m_annotations;
    m_canvas->update();
}

void DefectPhotoAnnotator::setEditMode(bool editMode)
{
    if (editMode == m_editMode)
        return;
    m_editMode = editMode;
    // A drag under way is abandoned without a report to the owner.
    _clearGesture();
    m_effective = m_annotations;
    m_canvas->update();
}

void DefectPhotoAnnotator::setSelectedIndex(std::optional<int> index)
{
    // The index is stored unchecked; _handlePanUpdate() tests it against the list before using it.
    m_selectedIndex = index;
    m_canvas->update();
}

void DefectPhotoAnnotator::setCurrentShape(AnnotationShape shape)
{
    m_currentShape = shape;
}

QRectF DefectPhotoAnnotator::_photoBox() const
{
    // Centres the photo: on a canvas of 800×700 a display size of 800×600 gives a box that starts
    // at (0, 50).
    const QSizeF area = m_canvas->size();
    return QRectF(
        QPointF((area.width() - m_displaySize.width()) / 2, (area.height() - m_displaySize.height()) / 2),
        m_displaySize);
}

QPoint DefectPhotoAnnotator::viewportPos(const QPointF &fraction) const
{
    const QRectF box = _photoBox();
    const QPointF content(box.left() + fraction.x() * box.width(), box.top() + fraction.y() * box.height());
    return m_view->transformation().map(content).toPoint();
}

void DefectPhotoAnnotator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _layoutCanvas();
}

void DefectPhotoAnnotator::_layoutCanvas()
{
    // While the viewport has no size yet, the widget's own size stands in for it.
    const QSize area = m_view->viewport()->size().isEmpty() ? size() : m_view->viewport()->size();
    m_canvas->setFixedSize(area);
    m_displaySize = Geo::_getDisplaySize(QSizeF(m_photoSize), QSizeF(area));
    m_canvas->update();
}

bool DefectPhotoAnnotator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport()) {
        // Zooming and panning are for view mode; the scroll wheel does nothing in edit mode.
        if (m_editMode && (event->type() == QEvent::Wheel || event->type() == QEvent::NativeGesture ||
                           event->type() == QEvent::Gesture))
            return true;
        // Queued, so that the canvas gets its new fixed size after the view has handled the
        // resize, not in the middle of it.
        if (event->type() == QEvent::Resize)
            QMetaObject::invokeMethod(this, &DefectPhotoAnnotator::_layoutCanvas, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

std::vector<DefectAnnotation> DefectPhotoAnnotator::_effectiveAnnotations() const
{
    return *m_effective;
}

void DefectPhotoAnnotator::_clearGesture()
{
    // Leaves m_effective alone; callers that end a drag must set it back to m_annotations
    // themselves.
    m_mode = GestureMode::none;
    m_activeHandle.reset();
    m_drawStart.reset();
    m_drawCurrent.reset();
    m_moveStart.reset();
    m_dragOrigin.reset();
    m_pending.reset();
}

void DefectPhotoAnnotator::_handleTap(const QPointF &p)
{
    if (!m_editMode)
        return;
    // A tap on an empty spot gives no index, and passing that on clears the selection.
    const std::optional<int> hit = Geo::_hitTestTopmost(*m_annotations, p, m_displaySize);
    if (onSelect)
        onSelect(hit);
}

void DefectPhotoAnnotator::_handlePanStart(const QPointF &p)
{
    if (!m_editMode || m_displaySize.isEmpty())
        return;
    // onSelect below may make the owner replace m_annotations. This pointer keeps the tested list
    // alive, so the target's index still fits it.
    const auto list = m_annotations; // the list as the owner passed it now
    const Geo::DragTarget target = Geo::_dragTarget(*list, m_selectedIndex, p, m_displaySize);
    switch (target.kind) {
    case Geo::DragTarget::Kind::resize:
        m_mode = GestureMode::resizing;
        m_activeHandle = target.handle;
        m_dragOrigin = (*list)[size_t(*target.index)];
        return;
    case Geo::DragTarget::Kind::move:
        // The owner is expected to answer with setSelectedIndex(): the moved annotation is
        // previewed at m_selectedIndex, not at the index found here.
        if (onSelect)
            onSelect(target.index);
        m_mode = GestureMode::moving;
        // Kept as fractions of the photo, unlike the drawing points: (200, 150) on 800×600 becomes
        // (0.25, 0.25).
        m_moveStart = QPointF(p.x() / m_displaySize.width(), p.y() / m_displaySize.height());
        m_dragOrigin = (*list)[size_t(*target.index)];
        return;
    case Geo::DragTarget::Kind::draw:
        break;
    }
    if (onSelect)
        onSelect(std::nullopt);
    m_mode = GestureMode::drawing;
    m_drawStart = p;
    m_drawCurrent = p;
    m_canvas->update();
}

void DefectPhotoAnnotator::_handlePanUpdate(const QPointF &p)
{
    if (!m_editMode || m_displaySize.isEmpty())
        return;
    switch (m_mode) {
    case GestureMode::drawing:
        m_drawCurrent = p;
        break;
    case GestureMode::moving:
        if (!m_moveStart || !m_dragOrigin)
            return;
        // Each step starts from the annotation as it was when the drag began, so steps do not add
        // up and rounding does not accumulate.
        m_pending = Geo::_applyMove(*m_dragOrigin, *m_moveStart, p, m_displaySize);
        break;
    case GestureMode::resizing:
        if (!m_dragOrigin || !m_activeHandle)
            return;
        m_pending = Geo::_applyResize(*m_dragOrigin, *m_activeHandle, p, m_displaySize);
        break;
    case GestureMode::none:
        return;
    }
    // Selection and list belong to the owner and can change during a drag, so the index is checked
    // at every step.
    if (m_pending && m_selectedIndex && *m_selectedIndex >= 0 &&
        *m_selectedIndex < int(m_annotations->size())) {
        // The shared list is const and may be held elsewhere, so the preview goes into a fresh
        // copy.
        auto copy = std::make_shared<std::vector<DefectAnnotation>>(*m_annotations);
        (*copy)[size_t(*m_selectedIndex)] = *m_pending;
        m_effective = std::move(copy);
    }
    m_canvas->update();
}

void DefectPhotoAnnotator::_handlePanEnd()
{
    if (!m_editMode)
        return;
    // The gesture is copied to locals and cleared before any callback, so the owner can call the
    // setters from inside one and their effect is not overwritten here.
    const GestureMode mode = m_mode;
    const auto drawStart = m_drawStart, drawCurrent = m_drawCurrent;
    const auto pending = m_pending;
    const QSizeF display = m_displaySize;
    _clearGesture();
    m_effective = m_annotations;
    m_canvas->update();
    if (mode == GestureMode::drawing) {
        if (drawStart && drawCurrent) {
            // No shape comes back for some drags, and then nothing is reported.
            if (auto shape = Geo::_drawnShape(*drawStart, *drawCurrent, display, m_currentShape);
                shape && onAnnotationCreated)
                onAnnotationCreated(shape->start, shape->end, shape->shape);
        }
    } else if (pending && onAnnotationChanged) {
        // Reached after a move or resize; drawing never sets a pending annotation.
        onAnnotationChanged(*pending);
    }
}

void DefectPhotoAnnotator::paintCanvas(QPainter &painter)
{
    // Comes before the early return, since the opaque canvas needs its background even when there
    // is no photo to show.
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(m_canvas->size())),
                     m_canvas->palette().color(QPalette::Window));
    if (m_displaySize.isEmpty())
        return;
    const QRectF box = _photoBox();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The copy is stretched to the box whatever its size, so an older one still fills the right
    // place.
    if (!m_scaled.isNull())
        painter.drawPixmap(box, m_scaled, QRectF(QPointF(0, 0), QSizeF(m_scaled.size())));
    // From here the origin is the photo's corner, the same coordinates the gesture handlers use.
    painter.translate(box.topLeft());
    if (m_mode == GestureMode::drawing && m_drawStart && m_drawCurrent)
        DefectAnnotationPainter::paintDrawingPreview(painter, *m_drawStart, *m_drawCurrent, m_currentShape);
    DefectAnnotationPainter(m_effective, m_selectedIndex, m_editMode).paint(painter, m_displaySize);
    painter.restore();
}
