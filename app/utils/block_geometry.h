#pragma once

// Blocks on a report page: centre and size as fractions of the page, origin top left. Editors
// show a block as its top-left corner and its size in percent with one decimal, and read back
// what the user types.

#include <QRect>
#include <QString>

#include <optional>

namespace blockgeometry {

// A number in plain decimal notation: an optional sign, digits with an optional fraction (or a
// fraction alone) and an optional exponent, blanks around it allowed. Anything else (empty,
// letters, a lone sign, "nan", "inf") gives none. An exponent beyond the range of a double
// gives an infinity (or zero), which the callers' clamps bring back.
std::optional<double> parseDecimal(const QString &text);

// A fraction as percent with exactly one decimal and a decimal point: 0.675 -> "67.5".
QString percentText(double fraction);

// Clamps without preconditions: NaN stays NaN; when lo > hi the middle of the two is taken.
double clampSafe(double value, double lo, double hi);

// The centre of a block of size s kept on the page: clamped to [s/2, 1 - s/2]. A block larger
// than the page (s > 1) has no such centre and is centred.
double centreOnPage(double centre, double size);

// The block's box in pixels on a canvas of the given size: w·W by h·H with its top-left corner
// at (x·W − w·W/2, y·H − h·H/2), rounded to whole pixels. Sizes below zero and values that are
// not finite give an empty box at a finite place; everything is bounded so that stored values
// of any size make a box that can be drawn.
QRect pixelBox(double x, double y, double w, double h, double canvasWidth, double canvasHeight);

} // namespace blockgeometry
