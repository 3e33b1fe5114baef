/*
 * Shows one widget through a graphics scene and keeps its zoom and pan in the view's own transform
 * and scroll position. Ctrl+wheel, pinch, zoom keys and drags all end in setTransformation(),
 * which limits the scale, scrolls to the wanted place and signals the change; plain wheel
 * scrolling and resizing go through the base class and signal for themselves. The scene rectangle,
 * content plus margin, limits the panning. A left press that no control in the content takes
 * starts a pan, and its release counts as a tap if the drag distance was never reached.
 */
#include "widgets/zoom_pan_view.h"

#include "widgets/view_zoom_keys.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

ZoomPanView::ZoomPanView(QWidget *content, QWidget *parent) : QGraphicsView(parent), m_content(content)
{
    auto *scene = new QGraphicsScene(this);
    setScene(scene);
    // The content must be a top-level widget; from here on it and its proxy share one lifetime.
    m_proxy = scene->addWidget(content);
    m_proxy->setPos(0, 0);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // setTransformation() positions the view itself, so Qt must not shift it around an anchor of
    // its own.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    viewport()->grabGesture(Qt::PinchGesture);
    // The pan limits follow when the content changes its size.
    connect(m_proxy, &QGraphicsWidget::geometryChanged, this, &ZoomPanView::updateSceneRect);
    updateSceneRect();
    resetTransformation();
    addViewZoomKeys(
        this, [this](double factor) { zoomAt(factor, QRectF(viewport()->rect()).center()); },
        [this] { resetTransformation(); });
}

void ZoomPanView::setScaleRange(double minimum, double maximum)
{
    // The bounds may come in either order; the lower one stays above zero because
    // setTransformation() divides by the scale.
    m_minScale = std::max(1e-6, std::min(minimum, maximum));
    m_maxScale = std::max(minimum, maximum);
    // Applying the current transformation again brings a scale outside the new range back into it.
    setTransformation(transformation());
}

void ZoomPanView::setBoundaryMargin(double margin)
{
    m_margin = std::max(0.0, margin);
    updateSceneRect();
}

void ZoomPanView::updateSceneRect()
{
    const QRectF content = m_proxy->boundingRect().translated(m_proxy->pos());
    // With a margin of 50, content of 800 by 600 at the origin gives a rectangle from (-50, -50)
    // to (850, 650).
    setSceneRect(content.adjusted(-m_margin, -m_margin, m_margin, m_margin));
}

double ZoomPanView::scale() const
{
    return transform().m11();
}

QTransform ZoomPanView::transformation() const
{
    // viewportTransform() includes the scroll offset, which transform() leaves out.
    const QTransform t = viewportTransform();
    return QTransform(t.m11(), 0, 0, t.m22(), t.dx(), t.dy());
}

void ZoomPanView::setTransformation(const QTransform &t)
{
    // A scale that is zero, negative or not finite counts as 1 before the range is applied.
    const double s =
        std::clamp(std::isfinite(t.m11()) && t.m11() > 0 ? t.m11() : 1.0, m_minScale, m_maxScale);
    QGraphicsView::setTransform(QTransform::fromScale(s, s));
    // The view's left edge shows content x = -dx / s; the scroll bars keep it within the margins.
    const QPointF topLeft(-t.dx() / s, -t.dy() / s);
    // centerOn() wants the middle, so half a viewport in content units is added: with s = 2, dx =
    // -100 and a width of 800, the left edge is at 50 and the centre at 50 + 200 = 250.
    const QPointF centre = topLeft + QPointF(viewport()->width() / (2 * s), viewport()->height() / (2 * s));
    centerOn(centre);
    emit transformationChanged();
}

void ZoomPanView::resetTransformation()
{
    setTransformation(QTransform());
}

void ZoomPanView::zoomAt(double factor, const QPointF &viewPos)
{
    // Written as a negation so that NaN is refused too.
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    // The range is applied before the offset is worked out; with an unlimited scale the point
    // under viewPos would drift at the limits.
    const double s = std::clamp(scale() * factor, m_minScale, m_maxScale);
    const QPointF contentPoint = toContent(viewPos);
    // Keep contentPoint under viewPos: viewPos = contentPoint * s + d.
    const QPointF d = viewPos - contentPoint * s;
    setTransformation(QTransform(s, 0, 0, s, d.x(), d.y()));
}

QPointF ZoomPanView::toContent(const QPointF &viewPos) const
{
    // The inverse gives scene coordinates; taking off the proxy's position makes them the
    // content's own.
    return viewportTransform().inverted().map(viewPos) - m_proxy->pos();
}

bool ZoomPanView::event(QEvent *event)
{
    // Tab leaves the view for the next control of the page, instead of circling in the content.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Backtab, or Tab with Shift, goes backwards; with Ctrl or Alt the key is left to the base
        // class, as it is when no other control takes the focus.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            QWidget::focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)))
            return true;
    }
    return QGraphicsView::event(event);
}

bool ZoomPanView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The value is a relative change: 0.1 zooms by 1.1.
            zoomAt(1.0 + gesture->value(), gesture->position());
            return true;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

void ZoomPanView::mousePressEvent(QMouseEvent *event)
{
    // The scene gets the press first, so that a control in the content can grab the mouse before a
    // pan is considered.
    QGraphicsView::mousePressEvent(event);
    if (event->isAccepted() && scene()->mouseGrabberItem())
        return; // a control inside the content takes it
    if (event->button() != Qt::LeftButton)
        return;
    m_panning = true;
    m_dragged = false;
    m_pressPos = m_lastPos = event->position().toPoint();
    event->accept();
}

void ZoomPanView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_panning) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    // m_lastPos stays at the press point until the threshold is reached, so the first step covers
    // the whole distance and the content does not lag behind the pointer.
    if (!m_dragged && (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    if (!m_dragged)
        viewport()->setCursor(Qt::ClosedHandCursor);
    m_dragged = true;
    const QPoint delta = pos - m_lastPos;
    m_lastPos = pos;
    const QTransform t = transformation();
    // The offset is in view pixels, so within the margins the content follows the pointer one to
    // one at any scale.
    setTransformation(QTransform(t.m11(), 0, 0, t.m22(), t.dx() + delta.x(), t.dy() + delta.y()));
    event->accept();
}

void ZoomPanView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_panning) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    m_panning = false;
    viewport()->unsetCursor();
    if (!m_dragged)
        emit tapped(toContent(event->position()));
    m_dragged = false;
    event->accept();
}

void ZoomPanView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // A wheel notch is 120 units: an angle of 240 makes 2 steps and a factor of 1.15 * 1.15 =
        // 1.3225, and -120 makes 1 / 1.15.
        const double steps = event->angleDelta().y() / 120.0;
        zoomAt(std::pow(1.15, steps), event->position());
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
    emit transformationChanged();
}

void ZoomPanView::keyPressEvent(QKeyEvent *event)
{
    // Enter and Space tap the middle of the view, as a click there does.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // A held key taps once, since repeats are passed over. While a control inside the content has
    // the focus, the key goes to that control instead.
    if (plain && !event->isAutoRepeat() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        (!m_content->focusWidget() || m_content->focusWidget() == m_content)) {
        emit tapped(toContent(QRectF(viewport()->rect()).center()));
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void ZoomPanView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    emit transformationChanged();
}
