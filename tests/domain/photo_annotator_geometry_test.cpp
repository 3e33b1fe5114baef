/*
 * Checks the geometry behind drawing, hitting, resizing and moving marks on a photo. Mark
 * positions are fractions of the photo while pointer positions arrive in display units, so the
 * fixtures convert between the two with at() and a display of 1000 by 1000. Each test walks
 * through a table of cases and compares the results with boxes worked out by hand; nothing is
 * carried from one case to the next. Arrows differ from the rectangle-like shapes throughout: they
 * keep their direction and may have negative or zero extents.
 */
#include <gtest/gtest.h>

#include "domain/photo_annotator_geometry.h"

#include <cmath>
#include <limits>

namespace Geo = PhotoAnnotatorGeometry;

namespace {

// The four numbers are fractions of the photo. For an arrow, x and y are the tail and w and h the
// signed offset to the tip, so the arrow (0.2, 0.2, 0.4, 0.2) points at (0.6, 0.4).
DefectAnnotation shape(const QString &kind, double x, double y, double w, double h)
{
    DefectAnnotation::Fields f;
    f.id = 1;
    f.shape = kind;
    return DefectAnnotation(5, 1, x, y, w, h, f);
}

struct Box
{
    double x, y, w, h;
};

// Compares with a tolerance, because results such as 0.6 - 0.02 are not exact in binary floating
// point.
void expectBox(const DefectAnnotation &a, const Box &b)
{
    EXPECT_NEAR(a.x(), b.x, 1e-9);
    EXPECT_NEAR(a.y(), b.y, 1e-9);
    EXPECT_NEAR(a.width(), b.w, 1e-9);
    EXPECT_NEAR(a.height(), b.h, 1e-9);
}

// A side of 1000 puts fraction 0.4 on pixel 400, so reaches and margins in display units can be
// read straight off the coordinates.
const QSizeF kSquare(1000, 1000);

QPointF at(double fx, double fy, const QSizeF &display = kSquare)
{
    return QPointF(fx * display.width(), fy * display.height());
}

} // namespace

// The photo is fitted into the space with its aspect ratio kept, and is enlarged when it is
// smaller: 400 by 300 in 800 by 800 gives factor 2 and so 800 by 600. An empty photo size has no
// ratio and gives the whole space back.
TEST(PhotoAnnotatorGeometryTest, DisplaySizeAndTotalClamp)
{
    struct Case
    {
        QSizeF photo, space, expected;
    };
    for (const Case &c :
         {Case{{4000, 3000}, {800, 800}, {800, 600}}, Case{{400, 300}, {800, 800}, {800, 600}},
          Case{{3000, 4000}, {800, 800}, {600, 800}}, Case{{0, 0}, {700, 500}, {700, 500}}}) {
        EXPECT_EQ(Geo::_getDisplaySize(c.photo, c.space), c.expected);
    }

    struct Clamp
    {
        double v, lo, hi, expected;
    };
    // clampTotal must also answer for inputs that std::clamp leaves undefined. With crossed bounds
    // the lower one wins (0.5 between 0.02 and 0.01 gives 0.02), and NaN ends on the lower bound
    // too, so it cannot travel on into a box.
    for (const Clamp &c :
         {Clamp{5, 0, 1, 1}, Clamp{-1, 0, 1, 0}, Clamp{0.5, 0, 1, 0.5}, Clamp{0.5, 0.02, 0.01, 0.02},
          Clamp{-3, 0, -0.2, 0}, Clamp{std::numeric_limits<double>::quiet_NaN(), 0, 1, 0}}) {
        EXPECT_EQ(Geo::clampTotal(c.v, c.lo, c.hi), c.expected) << c.v << " " << c.lo << " " << c.hi;
    }
}

// New shapes: the minimum size, inverted drags, and drags that end off the photo.
TEST(PhotoAnnotatorGeometryTest, DrawnShapes)
{
    // Unequal sides bring out a mix-up of the axes: x is divided by 1000 and y by 750.
    const QSizeF display(1000, 750);
    struct Case
    {
        const char *name;
        QPointF from, to;
        AnnotationShape tool;
        // No value means that the drag is too small to become a shape.
        std::optional<std::pair<QPointF, QPointF>> expected;
        QString shape;
    };
    // The first drag covers 0.01 of the width, too narrow for a rectangle yet long enough for an
    // arrow. A rectangle drawn backwards is sorted into top-left and bottom-right, while an arrow
    // keeps start and end as drawn. In the last case x 1.4 and y -0.27 are cut to 1 and 0.
    const std::vector<Case> cases = {
        {"narrow rectangle dropped", {10, 10}, {20, 60}, AnnotationShape::rectangle, std::nullopt, ""},
        {"same drag makes an arrow",
         {10, 10},
         {20, 60},
         AnnotationShape::arrow,
         std::pair{QPointF(0.01, 10 / 750.0), QPointF(0.02, 60 / 750.0)},
         "arrow"},
        {"tiny arrow dropped", {10, 10}, {20, 20}, AnnotationShape::doubleArrow, std::nullopt, ""},
        {"rectangle drawn backwards",
         {500, 400},
         {100, 100},
         AnnotationShape::rectangle,
         std::pair{QPointF(0.1, 100 / 750.0), QPointF(0.5, 400 / 750.0)},
         "rect"},
        {"arrow drawn backwards keeps its tail",
         {500, 400},
         {100, 100},
         AnnotationShape::arrow,
         std::pair{QPointF(0.5, 400 / 750.0), QPointF(0.1, 100 / 750.0)},
         "arrow"},
        {"double arrow",
         {100, 100},
         {300, 100},
         AnnotationShape::doubleArrow,
         std::pair{QPointF(0.1, 100 / 750.0), QPointF(0.3, 100 / 750.0)},
         "double_arrow"},
        {"rectangle cut at the edge",
         {800, 600},
         {1400, -200},
         AnnotationShape::rectangle,
         std::pair{QPointF(0.8, 0), QPointF(1, 0.8)},
         "rect"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = Geo::_drawnShape(c.from, c.to, display, c.tool);
        // Stops the test on a mismatch, because the lines below dereference both optionals.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got)
            continue;
        EXPECT_NEAR(got->start.x(), c.expected->first.x(), 1e-9);
        EXPECT_NEAR(got->start.y(), c.expected->first.y(), 1e-9);
        EXPECT_NEAR(got->end.x(), c.expected->second.x(), 1e-9);
        EXPECT_NEAR(got->end.y(), c.expected->second.y(), 1e-9);
        EXPECT_EQ(got->shape, c.shape);
    }
}

// Which gesture a drag starts: handles of the selected annotation win over every body.
TEST(PhotoAnnotatorGeometryTest, HitTestsAndHandlePriority)
{
    // Index order is stacking order: a later entry lies above an earlier one, and its body is hit
    // first.
    const std::vector<DefectAnnotation> list = {
        shape("rect", 0.1, 0.1, 0.2, 0.2),     // 0
        shape("rect", 0.4, 0.4, 0.3, 0.3),     // 1 ("annotation 2")
        shape("rect", 0.38, 0.38, 0.1, 0.1),   // 2 lies on top of 1's top-left corner
        shape("arrow", 0.1, 0.8, 0.5, 0.0),    // 3
        shape("ellipse", 0.8, 0.05, 0.1, 0.1), // 4: unknown shape text, a rectangle
        shape("double_arrow", 0.9, 0.9, 0, 0), // 5: zero length
    };
    using Kind = Geo::DragTarget::Kind;
    struct Case
    {
        const char *name;
        std::optional<int> selected;
        QPointF p;
        Kind kind;
        std::optional<int> index;
        QString handle;
    };
    // Handles are reached by distance: 15 and 15 off a corner is about 21.2, inside 22, while 16
    // and 16 is about 22.6. That second point is also more than 8 past the body edge at 700, so
    // nothing is hit and a new shape starts. Rectangle 0 begins at 100, so 92 is still in and 91
    // is out.
    const std::vector<Case> cases = {
        {"selected handle beats the body on top", 1, {400 + 15, 400 + 15}, Kind::resize, 1, "tl"},
        {"without selection the top body moves", std::nullopt, {415, 415}, Kind::move, 2, ""},
        {"handle reach is 22", 1, {700 + 15, 700 + 15}, Kind::resize, 1, "br"},
        {"beyond the reach and the margin: draw", 1, {700 + 16, 700 + 16}, Kind::draw, std::nullopt, ""},
        {"rectangle body grown by 8", std::nullopt, {92, 150}, Kind::move, 0, ""},
        {"just outside the margin", std::nullopt, {91, 150}, Kind::draw, std::nullopt, ""},
        {"arrow body within 14", std::nullopt, {350, 814}, Kind::move, 3, ""},
        {"arrow body beyond 14", std::nullopt, {350, 815}, Kind::draw, std::nullopt, ""},
        {"arrow start handle", 3, {110, 800}, Kind::resize, 3, "start"},
        {"arrow end handle", 3, {590, 805}, Kind::resize, 3, "end"},
        {"unknown shape hit as a rectangle", 4, {900, 150}, Kind::resize, 4, "br"},
        {"zero-length arrow hit at its tail", std::nullopt, {905, 905}, Kind::move, 5, ""},
        {"selection outside the list is ignored", 17, {415, 415}, Kind::move, 2, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Geo::DragTarget t = Geo::_dragTarget(list, c.selected, c.p, kSquare);
        EXPECT_EQ(int(t.kind), int(c.kind));
        EXPECT_EQ(t.index, c.index);
        // value_or lets a missing handle match the empty string in the table.
        EXPECT_EQ(t.handle.value_or(QString()), c.handle);
    }
    // A small rectangle: the first handle in reach ("tl") wins.
    EXPECT_EQ(Geo::_hitTestHandle(shape("rect", 0.5, 0.5, 0.01, 0.01), {505, 505}, kSquare), "tl");
}

// Resizes and moves, the corner-past-corner and edge cases, and annotations from elsewhere that
// lie partly off the photo or are larger than it.
TEST(PhotoAnnotatorGeometryTest, ResizeAndMove)
{
    const DefectAnnotation rect = shape("rect", 0.2, 0.2, 0.4, 0.4);
    const DefectAnnotation arrow = shape("arrow", 0.2, 0.2, 0.4, 0.2);
    // Its right edge is at 2.19 and its bottom at 2.49, so it is larger than the photo and mostly
    // off it.
    const DefectAnnotation outside = shape("rect", 0.99, 0.99, 1.2, 1.5);
    const DefectAnnotation outsideArrow = shape("double_arrow", 0.99, 1.2, 0.8, -1.5);
    struct Case
    {
        const char *name;
        DefectAnnotation origin;
        QString handle; // empty: a move from `from`
        // A move takes its start in fractions but the current pointer in display units, which is
        // why `to` goes through at() and `from` does not.
        QPointF from;   // fractions, for moves
        QPointF to;     // fractions
        Box expected;
    };
    // The opposite corner stays put during a resize: tl pulled to 0.9 stops at 0.6 - 0.02 = 0.58.
    // A move keeps the size and clamps the position, so 0.2 + 0.6 = 0.8 becomes 1 - 0.4 = 0.6. For
    // an arrow the tail is held on the photo: 0.2 + 0.9 = 1.1 becomes 1.0, and the tip ends at
    // 1.4. "outside br" has 0.01 left up to the edge but needs 0.02, and the minimum wins.
    const std::vector<Case> cases = {
        {"tl past br stops at the minimum", rect, "tl", {}, {0.9, 0.9}, {0.58, 0.58, 0.02, 0.02}},
        {"br past tl stops at the minimum", rect, "br", {}, {0.1, 0.1}, {0.2, 0.2, 0.02, 0.02}},
        {"tr", rect, "tr", {}, {0.7, 0.1}, {0.2, 0.1, 0.5, 0.5}},
        {"bl", rect, "bl", {}, {0.1, 0.7}, {0.1, 0.2, 0.5, 0.5}},
        {"br off the photo stops at the edge", rect, "br", {}, {1.5, 1.5}, {0.2, 0.2, 0.8, 0.8}},
        {"unknown handle", rect, "start", {}, {0.9, 0.9}, {0.2, 0.2, 0.4, 0.4}},
        {"arrow start", arrow, "start", {}, {0.1, 0.5}, {0.1, 0.5, 0.5, -0.1}},
        {"arrow end stays on the photo", arrow, "end", {}, {-0.5, 0.9}, {0.2, 0.2, -0.2, 0.7}},
        {"arrow unknown handle", arrow, "tl", {}, {0.9, 0.9}, {0.2, 0.2, 0.4, 0.2}},
        {"rectangle moved against the right edge", rect, "", {0.3, 0.3}, {0.9, 0.3}, {0.6, 0.2, 0.4, 0.4}},
        {"rectangle moved past the top-left", rect, "", {0.3, 0.3}, {0.0, 0.1}, {0.0, 0.0, 0.4, 0.4}},
        {"arrow tail stops on the edge, tip leaves", arrow, "", {0.3, 0.2}, {1.2, 0.2}, {1.0, 0.2, 0.4, 0.2}},
        // From elsewhere: the upper bound of a clamp lies below its lower bound; the lower wins.
        {"outside tl", outside, "tl", {}, {0.5, 0.5}, {1.0, 1.0, 1.0, 1.0}},
        {"outside tr", outside, "tr", {}, {0.5, 0.5}, {0.99, 1.0, 0.02, 1.0}},
        {"outside bl", outside, "bl", {}, {0.5, 0.5}, {1.0, 0.99, 1.0, 0.02}},
        {"outside br", outside, "br", {}, {0.5, 0.5}, {0.99, 0.99, 0.02, 0.02}},
        {"outside body", outside, "", {0.995, 0.995}, {0.5, 0.5}, {0.0, 0.0, 1.2, 1.5}},
        {"outside arrow start", outsideArrow, "start", {}, {0.5, 0.5}, {0.5, 0.5, 1.29, -0.8}},
        {"outside arrow end", outsideArrow, "end", {}, {0.5, 0.5}, {0.99, 1.2, -0.49, -0.7}},
        {"outside arrow body", outsideArrow, "", {0.995, 0.5}, {0.2, 0.1}, {0.195, 0.8, 0.8, -1.5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DefectAnnotation got =
            c.handle.isEmpty() ? Geo::_applyMove(c.origin, c.from, at(c.to.x(), c.to.y()), kSquare)
                               : Geo::_applyResize(c.origin, c.handle, at(c.to.x(), c.to.y()), kSquare);
        expectBox(got, c.expected);
        for (double v : {got.x(), got.y(), got.width(), got.height()})
            EXPECT_TRUE(std::isfinite(v));
        // Arrows are exempt, since a negative width or height is how they point left or up.
        if (!Geo::_isArrowShape(got.shape())) {
            EXPECT_GE(got.width(), 0.02);
            EXPECT_GE(got.height(), 0.02);
        }
        // Editing keeps the identity: the result carries the id of the annotation it came from.
        EXPECT_EQ(got.id(), c.origin.id());
    }
}
