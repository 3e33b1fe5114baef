/*
 * Turns mouse drags on a canvas block into movement reports for its owner. The body and the corner
 * handle each keep their own drag flag and last pointer position, and hand the difference to their
 * own pair of callbacks. The owner answers through setGeometryFractions, which ends in _place,
 * where the item's geometry, its content, the handle and the mask are set together.
 */
#include "widgets/draggable_resizable_item.h"

#include "utils/block_geometry.h"
#include "widgets/app_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

// The square on the bottom-right corner: keeps the pointer events that hit it to itself.
class DraggableResizableItem::Handle : public QWidget
{
public:
    explicit Handle(DraggableResizableItem *item) : QWidget(item), m_item(item)
    {
        setObjectName(QStringLiteral("resizeHandle"));
        setFixedSize(kHandleSize, kHandleSize);
        setCursor(Qt::SizeFDiagCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppTheme::color(u"blueGrey400"), 1));
        p.setBrush(Qt::white);
        // The half-pixel inset puts the 1-pixel outline on whole pixels inside the widget, so that
        // no side is cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        // A small diagonal double arrow.
        QPen pen(AppTheme::color(u"blueGrey700"), 1.3);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Both ends lie 4 pixels from the centre (9, 9) of the 18-pixel square, so the arrow sits
        // in its middle.
        const QPointF a(5, 5), b(13, 13);
        p.drawLine(a, b);
        QPainterPath heads;
        heads.moveTo(a + QPointF(3.5, 0));
        heads.lineTo(a);
        heads.lineTo(a + QPointF(0, 3.5));
        heads.moveTo(b - QPointF(3.5, 0));
        heads.lineTo(b);
        heads.lineTo(b - QPointF(0, 3.5));
        p.drawPath(heads);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || m_item->m_locked) {
            // Accepted even when nothing starts: an ignored press would go on to the item, the
            // handle's parent.
            event->accept();
            return;
        }
        m_dragging = true;
        // Global coordinates, because the handle itself moves while the block is resized;
        // positions relative to it would shift along with it.
        m_last = event->globalPosition();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        event->accept();
        if (!m_dragging)
            return;
        const QPointF now = event->globalPosition();
        const QPointF delta = now - m_last;
        // Moved on before the report, so that each one covers a single step: pointer x at 100,
        // 104, 109 reports 4, then 5.
        m_last = now;
        if (m_item->m_callbacks.onResize)
            m_item->m_callbacks.onResize(delta.x(), delta.y());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        if (!m_dragging || event->button() != Qt::LeftButton)
            return;
        m_dragging = false;
        if (m_item->m_callbacks.onResizeEnd)
            m_item->m_callbacks.onResizeEnd();
    }

private:
    DraggableResizableItem *m_item;
    bool m_dragging = false;
    QPointF m_last;
};

DraggableResizableItem::DraggableResizableItem(double x, double y, double w, double h, double canvasWidth,
                                               double canvasHeight, Callbacks callbacks, bool locked,
                                               QWidget *child, QWidget *canvas)
    : QWidget(canvas), m_x(x), m_y(y), m_w(w), m_h(h), m_canvasWidth(canvasWidth),
      m_canvasHeight(canvasHeight), m_callbacks(std::move(callbacks)), m_locked(locked), m_child(child)
{
    setObjectName(QStringLiteral("draggableResizableItem"));
    if (m_child) {
        m_child->setParent(this);
        // The item handles the pointer over its content.
        m_child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The handle must exist before setLocked, which calls _place, and that uses m_handle without a
    // null check. The content, by contrast, may be null.
    m_handle = new Handle(this);
    setLocked(locked);
}

void DraggableResizableItem::setGeometryFractions(double x, double y, double w, double h, double canvasWidth,
                                                  double canvasHeight)
{
    m_x = x;
    m_y = y;
    m_w = w;
    m_h = h;
    m_canvasWidth = canvasWidth;
    m_canvasHeight = canvasHeight;
    _place();
}

void DraggableResizableItem::setLocked(bool locked)
{
    m_locked = locked;
    // Locking during a move drops the drag without calling onMoveEnd; the mouse moves and the
    // release that follow are then ignored.
    if (locked && m_dragging) {
        m_dragging = false;
    }
    setCursor(locked ? Qt::ArrowCursor : Qt::SizeAllCursor);
    _place();
}

void DraggableResizableItem::_place()
{
    m_box = blockgeometry::pixelBox(m_x, m_y, m_w, m_h, m_canvasWidth, m_canvasHeight);
    // The extra margin is there only for the handle. A box of 200 × 100 gives an unlocked widget
    // of 209 × 109, with the handle at (191, 91) ending exactly at its edge; locked, widget and
    // box have the same size.
    const int reach = m_locked ? 0 : kHandleReach;
    setGeometry(m_box.x(), m_box.y(), m_box.width() + reach, m_box.height() + reach);
    if (m_child)
        m_child->setGeometry(0, 0, m_box.width(), m_box.height());
    m_handle->setVisible(!m_locked);
    m_handle->move(m_box.width() - kHandleReach, m_box.height() - kHandleReach);
    m_handle->raise();
    // The shape is the box plus the handle's square. The remaining strips along the right and
    // bottom edges belong to neither, so clicks there reach what lies underneath.
    QRegion shape(0, 0, m_box.width(), m_box.height());
    if (!m_locked)
        shape += m_handle->geometry();
    // An empty mask would mean no mask at all: keep one pixel of a block without size.
    setMask(shape.isEmpty() ? QRegion(0, 0, 1, 1) : shape);
}

void DraggableResizableItem::mousePressEvent(QMouseEvent *event)
{
    if (m_locked || event->button() != Qt::LeftButton) {
        // Ignoring passes the press on to the canvas, which is how a locked block lets the pointer
        // through to it.
        event->ignore();
        return;
    }
    m_dragging = true;
    m_last = event->globalPosition();
    event->accept();
}

void DraggableResizableItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointF now = event->globalPosition();
    const QPointF delta = now - m_last;
    m_last = now;
    if (m_callbacks.onMove)
        m_callbacks.onMove(delta.x(), delta.y());
}

void DraggableResizableItem::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button leaves a running drag as it is; only the left button ends it.
    if (!m_dragging || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Cleared before the callback, so that an owner that redraws or locks the item from there
    // finds no drag in progress.
    m_dragging = false;
    if (m_callbacks.onMoveEnd)
        m_callbacks.onMoveEnd();
}
