/*
 * Chooses between two label places and shifts the chosen one into the picture, per axis.
 */
#include "utils/label_placement.h"

#include <algorithm>

namespace {

double keepInside(double start, double length, double low, double high)
{
    // The low bound is applied last and so wins: on 0 to 100, a label of 30 at 90 moves to 70, and
    // one of 120 starts at 0.
    return std::max(low, std::min(start, high - length));
}

} // namespace

QRectF labelInsidePicture(const QRectF &below, const QRectF &above, const QRectF &picture)
{
    QRectF label = below.bottom() > picture.bottom() ? above : below;
    label.moveLeft(keepInside(label.left(), label.width(), picture.left(), picture.right()));
    label.moveTop(keepInside(label.top(), label.height(), picture.top(), picture.bottom()));
    return label;
}
