#pragma once

#include <QRectF>

// Where a marker's label goes so that the whole label stays on the picture: the preferred place
// (below the marker) unless it runs past the picture's bottom, then the alternative (above the
// marker); either is moved sideways, and if need be up or down, until it lies inside the
// picture. A label larger than the picture keeps its top-left corner on the picture's.
QRectF labelInsidePicture(const QRectF &below, const QRectF &above, const QRectF &picture);
