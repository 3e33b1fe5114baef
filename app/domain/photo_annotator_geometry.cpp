/*
 * Converts between pointer pixels and the fractions that annotations hold. At the start of a drag
 * _dragTarget() uses the hit tests to choose between resizing, moving and drawing; _applyMove(),
 * _applyResize() or _drawnShape() then works out the result. No state is kept here: moving and
 * resizing start from an origin annotation and return a changed copy. For a rectangle, width and
 * height are sizes; for an arrow they are the signed way from tail to tip.
 */
#include "domain/photo_annotator_geometry.h"

#include <algorithm>
#include <cmath>

namespace PhotoAnnotatorGeometry {

QString shapeText(AnnotationShape shape)
{
    switch (shape) {
    case AnnotationShape::arrow:
        return QStringLiteral("arrow");
    case AnnotationShape::doubleArrow:
        return QStringLiteral("double_arrow");
    case AnnotationShape::rectangle:
        break;
    }
    return QStringLiteral("rect");
}

bool _isArrowShape(const QString &shape)
{
    return shape == QLatin1String("arrow") || shape == QLatin1String("double_arrow");
}

double clampTotal(double v, double lo, double hi)
{
    if (std::isnan(v))
        return lo;
    // The lower bound is applied last and therefore wins: 0.5 within 0 to -0.2 becomes -0.2 and
    // then 0.
    return std::max(lo, std::min(v, hi));
}

QSizeF _getDisplaySize(const QSizeF &photo, const QSizeF &maximum)
{
    if (photo.width() <= 0 || photo.height() <= 0)
        return maximum;
    if (maximum.width() <= 0 || maximum.height() <= 0)
        return QSizeF(0, 0);
    // The larger ratio decides, so both sides fit. A photo of 4000 x 3000 in 800 x 800 has ratios
    // 5 and 3.75 and is shown at 800 x 600; one of 400 x 300 is enlarged to the same size.
    const double scale = std::max(photo.width() / maximum.width(), photo.height() / maximum.height());
    return QSizeF(photo.width() / scale, photo.height() / scale);
}

double _distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF d = b - a;
    const double lengthSquared = QPointF::dotProduct(d, d);
    QPointF nearest = a;
    if (lengthSquared != 0) {
        // t is the place of p's projection along the segment, 0 at a and 1 at b. The clamp makes
        // points past an end measure to that end: for a (0, 0), b (10, 0) and p (13, 4), t goes
        // from 1.3 to 1 and the distance is 5. A segment of length zero skips this division and
        // measures to a.
        const double t = std::clamp(QPointF::dotProduct(p - a, d) / lengthSquared, 0.0, 1.0);
        nearest = a + t * d;
    }
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

namespace {
double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}
} // namespace

bool _hitTestBody(const DefectAnnotation &annotation, const QPointF &p, const QSizeF &display)
{
    if (_isArrowShape(annotation.shape()))
        return _distanceToSegment(p, annotation.getStartOffset(display), annotation.getEndOffset(display)) <=
               kArrowReach;
    // Normalising has to come first: with negative sides, adjusted() would move the edges inwards
    // instead of outwards.
    const QRectF r = annotation.getDisplayRect(display).normalized().adjusted(-kRectMargin, -kRectMargin,
                                                                              kRectMargin, kRectMargin);
    return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
}

std::optional<QString> _hitTestHandle(const DefectAnnotation &annotation, const QPointF &p,
                                      const QSizeF &display)
{
    if (_isArrowShape(annotation.shape())) {
        // On a short arrow both ends can be within reach; the tail is then chosen.
        if (distance(p, annotation.getStartOffset(display)) <= kHandleReach)
            return QStringLiteral("start");
        if (distance(p, annotation.getEndOffset(display)) <= kHandleReach)
            return QStringLiteral("end");
        return std::nullopt;
    }
    const QRectF r = annotation.getDisplayRect(display);
    const std::pair<const char *, QPointF> corners[] = {
        {"tl", QPointF(r.left(), r.top())},
        {"tr", QPointF(r.left() + r.width(), r.top())},
        {"bl", QPointF(r.left(), r.top() + r.height())},
        {"br", QPointF(r.left() + r.width(), r.top() + r.height())},
    };
    // The order of the array settles overlaps: on a rectangle 20 pixels wide, a pointer exactly on
    // the top right corner still gives "tl".
    for (const auto &[name, corner] : corners) {
        if (distance(p, corner) <= kHandleReach)
            return QString::fromLatin1(name);
    }
    return std::nullopt;
}

std::optional<int> _hitTestTopmost(const std::vector<DefectAnnotation> &annotations, const QPointF &p,
                                   const QSizeF &display)
{
    // The index is signed so that it can pass below 0; an empty list starts at -1 and skips the
    // loop.
    for (int i = int(annotations.size()) - 1; i >= 0; --i) {
        if (_hitTestBody(annotations[size_t(i)], p, display))
            return i;
    }
    return std::nullopt;
}

DragTarget _dragTarget(const std::vector<DefectAnnotation> &annotations, std::optional<int> selectedIndex,
                       const QPointF &p, const QSizeF &display)
{
    // A selection that does not fit the list is ignored, and the press is handled as if nothing
    // were selected.
    if (selectedIndex && *selectedIndex >= 0 && *selectedIndex < int(annotations.size())) {
        if (auto handle = _hitTestHandle(annotations[size_t(*selectedIndex)], p, display))
            return DragTarget{DragTarget::Kind::resize, selectedIndex, handle};
    }
    if (auto index = _hitTestTopmost(annotations, p, display))
        return DragTarget{DragTarget::Kind::move, index, std::nullopt};
    return DragTarget{};
}

DefectAnnotation _applyMove(const DefectAnnotation &origin, const QPointF &moveStart, const QPointF &pointer,
                            const QSizeF &display)
{
    // The pointer is in pixels but moveStart already in fractions: pointer 400 on a width of 800
    // with a start of 0.25 gives 0.25. The display size must not be zero.
    const double dx = pointer.x() / display.width() - moveStart.x();
    const double dy = pointer.y() / display.height() - moveStart.y();
    DefectAnnotationChanges c;
    if (_isArrowShape(origin.shape())) {
        c.x = clampTotal(origin.x() + dx, 0, 1);
        c.y = clampTotal(origin.y() + dy, 0, 1);
    } else {
        // The upper bound leaves room for the whole rectangle: one of width 0.3 at 0.6, moved by
        // 0.2, stops at 0.7.
        c.x = clampTotal(origin.x() + dx, 0, 1 - origin.width());
        c.y = clampTotal(origin.y() + dy, 0, 1 - origin.height());
    }
    return origin.copyWith(c);
}

DefectAnnotation _applyResize(const DefectAnnotation &origin, const QString &handle, const QPointF &pointer,
                              const QSizeF &display)
{
    const double fx = clampTotal(pointer.x() / display.width(), 0, 1);
    const double fy = clampTotal(pointer.y() / display.height(), 0, 1);
    const double x = origin.x(), y = origin.y(), w = origin.width(), h = origin.height();
    const double r = x + w, b = y + h;
    DefectAnnotationChanges c;
    if (_isArrowShape(origin.shape())) {
        // The tip stays because the width is taken again from the old end: with x 0.2 and width
        // 0.5 the tip is at 0.7, so a tail dragged to 0.4 gets width 0.3. Past the tip the width
        // turns negative, which an arrow allows.
        if (handle == QLatin1String("start")) {
            c.x = fx;
            c.y = fy;
            c.width = r - fx;
            c.height = b - fy;
        } else if (handle == QLatin1String("end")) {
            c.width = fx - x;
            c.height = fy - y;
        }
        return origin.copyWith(c);
    }
    const bool left = handle == QLatin1String("tl") || handle == QLatin1String("bl");
    const bool top = handle == QLatin1String("tl") || handle == QLatin1String("tr");
    // "br" is neither left nor top, so it is checked by name; otherwise any unknown handle would
    // resize the bottom right corner.
    const bool known = left || top || handle == QLatin1String("br");
    if (!known)
        return origin;
    // The width is limited first and x derived from it, which holds the right edge in place. For a
    // rectangle from 0.2 to 0.5 with the pointer at 0.49, the width 0.01 becomes 0.02 and x
    // becomes 0.48.
    if (left) {
        const double newWidth = clampTotal(r - fx, kMinSize, 1);
        c.width = newWidth;
        c.x = clampTotal(r - newWidth, 0, 1);
    } else {
        // The left edge stays and the width ends at the photo's edge. With x above 0.98 that room
        // is smaller than kMinSize, and the minimum wins.
        c.width = clampTotal(fx - x, kMinSize, 1 - x);
    }
    // The vertical side is independent of the horizontal one: "tr" changes the top edge here and
    // the right edge above.
    if (top) {
        const double newHeight = clampTotal(b - fy, kMinSize, 1);
        c.height = newHeight;
        c.y = clampTotal(b - newHeight, 0, 1);
    } else {
        c.height = clampTotal(fy - y, kMinSize, 1 - y);
    }
    return origin.copyWith(c);
}

std::optional<DrawnShape> _drawnShape(const QPointF &start, const QPointF &current, const QSizeF &display,
                                      AnnotationShape tool)
{
    if (display.width() <= 0 || display.height() <= 0)
        return std::nullopt;
    // Both points are brought onto the photo before measuring, so the part of a drag outside it
    // does not count towards the size.
    const double a = clampTotal(start.x() / display.width(), 0, 1);
    const double b = clampTotal(start.y() / display.height(), 0, 1);
    const double c = clampTotal(current.x() / display.width(), 0, 1);
    const double d = clampTotal(current.y() / display.height(), 0, 1);
    if (tool == AnnotationShape::rectangle) {
        const double left = std::min(a, c), top = std::min(b, d);
        const double width = std::abs(a - c), height = std::abs(b - d);
        // Both sides must exceed the minimum, whereas an arrow needs only its length, so it may be
        // quite flat. A drag of 30 x 5 pixels on 1000 x 500 gives 0.03 by 0.01: no rectangle, but
        // an arrow of length 0.032.
        if (!(width > kMinSize && height > kMinSize))
            return std::nullopt;
        return DrawnShape{QPointF(left, top), QPointF(left + width, top + height), shapeText(tool)};
    }
    if (!(std::hypot(c - a, d - b) > kMinSize))
        return std::nullopt;
    // The points keep their drawn order, since it tells the tail from the tip.
    return DrawnShape{QPointF(a, b), QPointF(c, d), shapeText(tool)};
}

} // namespace PhotoAnnotatorGeometry
