#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>

// One block on a page canvas, placed by page fractions: its content fills a box of w·W by h·H
// pixels centred on (x·W, y·H) of a canvas of W × H pixels. While unlocked, dragging the box
// reports the pointer's movements (onMove, then onMoveEnd), and a square handle centred on the
// bottom-right corner reports its own (onResize, then onResizeEnd). Movements are in logical
// pixels since the previous event, rightwards and downwards positive. The item changes no
// geometry and clamps nothing: the owner turns movements into fractions and passes them back.
//
// The item is a child of the canvas. It is a little larger than its box so that the handle can
// reach 9 pixels beyond the box's corner; a mask keeps the rest of that margin out of the way.
class DraggableResizableItem : public QWidget
{
    Q_OBJECT
public:
    using MoveHandler = std::function<void(double dx, double dy)>;
    using EndHandler = std::function<void()>;

    struct Callbacks
    {
        MoveHandler onMove;
        EndHandler onMoveEnd;
        MoveHandler onResize;
        EndHandler onResizeEnd;
    };

    // The size of the corner handle and how far it reaches beyond the box.
    static constexpr int kHandleSize = 18;
    static constexpr int kHandleReach = kHandleSize / 2;

    // Takes ownership of the content and makes it the item's child.
    DraggableResizableItem(double x, double y, double w, double h, double canvasWidth, double canvasHeight,
                           Callbacks callbacks, bool locked, QWidget *child, QWidget *canvas);

    // The owner's redraw: new fractions and canvas size.
    void setGeometryFractions(double x, double y, double w, double h, double canvasWidth,
                              double canvasHeight);
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }

    // The block's box, in the canvas's coordinates.
    QRect box() const { return m_box; }
    QWidget *content() const { return m_child; }
    // The corner handle; hidden while locked.
    QWidget *handle() const { return m_handle; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    class Handle;
    friend class Handle;

    void _place();

    double m_x, m_y, m_w, m_h, m_canvasWidth, m_canvasHeight;
    Callbacks m_callbacks;
    bool m_locked;
    QWidget *m_child;
    QWidget *m_handle;
    QRect m_box;
    bool m_dragging = false;
    QPointF m_last;
};
