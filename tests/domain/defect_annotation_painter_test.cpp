#include <gtest/gtest.h>

#include "domain/defect_annotation_painter.h"

#include <QImage>
#include <QPainter>
#include <cmath>

namespace {

DefectAnnotation make(const QString &shape, double x, double y, double w, double h, const QString &color,
                      qint64 number = 1, const QString &label = {})
{
    DefectAnnotation::Fields f;
    f.shape = shape;
    f.color = color;
    f.orderNumber = number;
    f.label = label;
    return DefectAnnotation(1, 1, x, y, w, h, f);
}

QImage render(const DefectAnnotationPainter &painter, QSize size = {400, 300})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    painter.paint(p, QSizeF(size));
    return image;
}

bool near(QRgb a, QColor b, int tolerance = 12)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

} // namespace

TEST(DefectAnnotationPainterTest, LabelTextWidthAndPlacement)
{
    EXPECT_EQ(DefectAnnotationPainter::_labelText(make("rect", 0, 0, 1, 1, "Rd", 3, "Kabel los")),
              "3. Kabel los");
    EXPECT_EQ(DefectAnnotationPainter::_labelText(make("rect", 0, 0, 1, 1, "Rd", 3, "")), "3");
    EXPECT_EQ(DefectAnnotationPainter::_labelMaxWidth(QRectF(0, 0, 20, 20)), 100);
    EXPECT_EQ(DefectAnnotationPainter::_labelMaxWidth(QRectF(0, 0, 21, 20)), 17);

    struct Case
    {
        QRectF r;
        QSizeF text;
        QRectF box;
    };
    for (const Case &c : {// Room above: the box's bottom edge lies on the rectangle's top edge.
                          Case{{50, 100, 80, 40}, {30, 14}, {50, 82, 38, 18}},
                          // The rectangle's top 5 below the surface's top: the box's top at height + 4.
                          Case{{50, 5, 80, 40}, {30, 14}, {50, 44, 38, 18}},
                          Case{{0, 0, 10, 10}, {12, 14}, {0, 14, 20, 18}}}) {
        EXPECT_EQ(DefectAnnotationPainter::_labelBox(c.r, c.text), c.box) << c.r.top();
    }
}

TEST(DefectAnnotationPainterTest, ArrowHeadIsSixteenLongAndHalfARadianOffTheShaft)
{
    const QPainterPath head = DefectAnnotationPainter::_arrowHeadPath({0, 0}, {100, 0});
    ASSERT_EQ(head.elementCount(), 4);
    EXPECT_EQ(QPointF(head.elementAt(0)), QPointF(100, 0));
    const QPointF side1 = head.elementAt(1), side2 = head.elementAt(2);
    EXPECT_NEAR(side1.x(), 100 - 16 * std::cos(-0.5), 1e-9);
    EXPECT_NEAR(side1.y(), -16 * std::sin(-0.5), 1e-9);
    EXPECT_NEAR(side2.y(), -16 * std::sin(0.5), 1e-9);
}

TEST(DefectAnnotationPainterTest, RepaintsOnlyForANewListSelectionOrHandleFlag)
{
    auto list = std::make_shared<const std::vector<DefectAnnotation>>(
        std::vector<DefectAnnotation>{make("rect", 0.1, 0.1, 0.2, 0.2, "Ge")});
    const DefectAnnotationPainter old(list, 0, true);
    EXPECT_FALSE(DefectAnnotationPainter(list, 0, true).shouldRepaint(old));
    EXPECT_TRUE(DefectAnnotationPainter(list, std::nullopt, true).shouldRepaint(old));
    EXPECT_TRUE(DefectAnnotationPainter(list, 0, false).shouldRepaint(old));
    auto same = std::make_shared<const std::vector<DefectAnnotation>>(*list);
    EXPECT_TRUE(DefectAnnotationPainter(same, 0, true).shouldRepaint(old));
}

// What lands on the pixels: each annotation in the colour of its own code, tinted fill, heads,
// handles only for the selected one when asked, and unknown shapes as rectangles.
TEST(DefectAnnotationPainterTest, PaintsEachAnnotationInItsColour)
{
    const std::vector<DefectAnnotation> list = {
        make("rect", 0.1, 0.3, 0.3, 0.4, "Bl", 1, "Label"), // 40..160 x 90..210
        make("arrow", 0.6, 0.5, 0.3, 0.0, "Rd", 2),         // 240..360 at y 150
        make("blob", 0.6, 0.8, 0.2, 0.1, "Pa", 3),          // drawn as a rectangle
    };
    const QImage plain = render(DefectAnnotationPainter(list));
    const QColor blue(0x1E, 0x88, 0xE5), red(0xE5, 0x39, 0x35), purple(0x8E, 0x24, 0xAA);
    EXPECT_TRUE(near(plain.pixel(40, 150), blue)) << "outline";
    QColor tint = blue;
    tint.setAlphaF(0.15);
    const QColor mixed(255 - int(0.15 * (255 - blue.red())), 255 - int(0.15 * (255 - blue.green())),
                       255 - int(0.15 * (255 - blue.blue())));
    EXPECT_TRUE(near(plain.pixel(100, 180), mixed, 4)) << "fill at 15 %";
    EXPECT_TRUE(near(plain.pixel(300, 150), red)) << "shaft";
    EXPECT_TRUE(near(plain.pixel(352, 148), red)) << "head at the tip";
    EXPECT_TRUE(near(plain.pixel(240, 150), red)) << "round cap at the tail";
    EXPECT_TRUE(near(plain.pixel(245, 144), Qt::white)) << "no head at the tail of a single arrow";
    EXPECT_TRUE(near(plain.pixel(240, 270), purple));
    // The label box of the rectangle sits on its top edge, in the colour.
    EXPECT_TRUE(near(plain.pixel(42, 80), blue, 40));

    // Selected with handles: a white handle on the top-left corner; without handles none.
    const QImage handles = render(DefectAnnotationPainter(list, 0, true));
    EXPECT_TRUE(near(handles.pixel(40, 210), Qt::white, 20));
    const QImage heavy = render(DefectAnnotationPainter(list, 0, false));
    EXPECT_TRUE(near(heavy.pixel(40, 210), blue, 40));

    // A double arrow has a head at its tail too.
    const QImage both = render(DefectAnnotationPainter({make("double_arrow", 0.6, 0.5, 0.3, 0.0, "Rd")}));
    EXPECT_TRUE(near(both.pixel(248, 152), red));
}
