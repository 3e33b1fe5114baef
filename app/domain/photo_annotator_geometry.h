#pragma once

#include "models/defect_annotation.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

// The drawing tool of the photo annotator.
enum class AnnotationShape { rectangle, arrow, doubleArrow };

// The geometry of the photo annotator, free of widgets: how large the photo is shown, which
// annotation or handle a pointer hits, and what a move, a resize or a drawing drag makes of an
// annotation. Positions on the photo are display pixels relative to its top-left corner;
// annotations hold fractions of the photo.
namespace PhotoAnnotatorGeometry {

// Distance from the handles and bodies within which a pointer hits them.
constexpr double kHandleReach = 22;
constexpr double kArrowReach = 14;
constexpr double kRectMargin = 8;
// The smallest side of a rectangle, and the smallest new shape, in fractions of the photo.
constexpr double kMinSize = 0.02;

// The stored shape text of a tool: "rect", "arrow" or "double_arrow".
QString shapeText(AnnotationShape shape);
// "arrow" and "double_arrow" are arrows; every other text is drawn and hit as a rectangle.
bool _isArrowShape(const QString &shape);

// Clamps v to lo…hi; when hi lies below lo the lower bound wins, and a value that is not a
// number gives lo. Annotations that came from elsewhere can make hi < lo (a rectangle wider
// than the photo), where an ordinary clamp is undefined.
double clampTotal(double v, double lo, double hi);

// The photo scaled to fill the space in one direction, proportions kept; the whole space while
// the photo size is unknown (zero).
QSizeF _getDisplaySize(const QSizeF &photo, const QSizeF &maximum);

double _distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b);
// Whether p (display pixels) lies on the annotation: within 14 of an arrow's shaft, or inside a
// rectangle grown by 8 on every side.
bool _hitTestBody(const DefectAnnotation &annotation, const QPointF &p, const QSizeF &display);
// The handle of the (selected) annotation within 22 of p: "start" or "end" for arrows, the
// first of "tl", "tr", "bl", "br" for rectangles; none otherwise.
std::optional<QString> _hitTestHandle(const DefectAnnotation &annotation, const QPointF &p,
                                      const QSizeF &display);

// The topmost annotation (tried from the last to the first) whose body p hits, or none.
std::optional<int> _hitTestTopmost(const std::vector<DefectAnnotation> &annotations, const QPointF &p,
                                   const QSizeF &display);

// What a drag starting at p does: resize the selected annotation when p is on one of its
// handles (handles win over the bodies of all annotations), else move the topmost annotation
// under p, else draw a new shape.
struct DragTarget
{
    enum class Kind { resize, move, draw };
    Kind kind = Kind::draw;
    std::optional<int> index;
    std::optional<QString> handle;
};
DragTarget _dragTarget(const std::vector<DefectAnnotation> &annotations, std::optional<int> selectedIndex,
                       const QPointF &p, const QSizeF &display);

// The origin moved by the pointer's way since moveStart (fractions); a rectangle stays on the
// photo as a whole, an arrow keeps its tail on it.
DefectAnnotation _applyMove(const DefectAnnotation &origin, const QPointF &moveStart, const QPointF &pointer,
                            const QSizeF &display);
// The origin with the handle dragged to the pointer (display pixels); the opposite corner or
// end stays.
DefectAnnotation _applyResize(const DefectAnnotation &origin, const QString &handle, const QPointF &pointer,
                              const QSizeF &display);

// A shape drawn from start to current (display pixels), as fractions of the photo: for a
// rectangle the top-left and bottom-right corners, for arrows the tail and the tip. None when it
// is too small.
struct DrawnShape
{
    QPointF start;
    QPointF end;
    QString shape;
};
std::optional<DrawnShape> _drawnShape(const QPointF &start, const QPointF &current, const QSizeF &display,
                                      AnnotationShape tool);

} // namespace PhotoAnnotatorGeometry
