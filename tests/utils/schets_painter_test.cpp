#include <gtest/gtest.h>

#include "domain/schets_geometrie.h"
#include "utils/schets_painter.h"

#include <QImage>
#include <QPainter>

namespace {

QImage paint(const QList<SchetsRoute> &routes, QSize size, double ratio = 1.0, QRectF exposed = {})
{
    QImage image(size * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    SchetsPainter(routes).paint(painter, QSizeF(size), exposed);
    return image;
}

bool isGrid(QRgb pixel)
{
    return qRed(pixel) == 0xEE && qGreen(pixel) == 0xEE && qBlue(pixel) == 0xEE;
}

bool isDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

} // namespace

TEST(SchetsPainterTest, GridLinesEveryTwentyUnitsInLightGrey)
{
    const QImage image = paint({}, QSize(100, 60));
    for (int x = 0; x < 100; ++x)
        EXPECT_EQ(isGrid(image.pixel(x, 10)), x % 20 == 0) << "x " << x;
    for (int y = 0; y < 60; ++y)
        EXPECT_EQ(isGrid(image.pixel(10, y)), y % 20 == 0) << "y " << y;
}

TEST(SchetsPainterTest, ArrowHeadPointsAlongAStraightRoute)
{
    SchetsBlokFields links;
    SchetsBlokFields rechts;
    rechts.x = 300;
    const QList<QPointF> punten = schetsVerbindingsPunten(SchetsBlok("a", links), SchetsBlok("b", rechts));
    const QImage image = paint({{QString(), punten}}, QSize(400, 100));
    // The route runs along y = 36 to x = 300; the head is a triangle whose base lies 9·cos(0.45) ≈ 8.1
    // before the tip, about ±3.9 wide there.
    EXPECT_TRUE(isDark(image.pixel(295, 36)));
    EXPECT_TRUE(isDark(image.pixel(294, 37)));
    EXPECT_TRUE(isDark(image.pixel(294, 34)));
    EXPECT_FALSE(isDark(image.pixel(305, 36))); // nothing beyond the tip
    EXPECT_FALSE(isDark(image.pixel(270, 38))); // the line itself is only two wide
}

TEST(SchetsPainterTest, LabelsWrapAtOneHundredSixtyAndEmptyLabelsDrawNoBox)
{
    const QRectF kort = SchetsPainter::labelBox("L1", QPointF(100, 100));
    const QRectF lang =
        SchetsPainter::labelBox("een heel lange omschrijving van deze aansluiting die niet op "
                                "een regel past",
                                QPointF(100, 100));
    EXPECT_LE(lang.width(), 160 + 8);
    EXPECT_GT(lang.height(), 2 * (kort.height() - 4));
    EXPECT_DOUBLE_EQ(lang.center().x(), 100);
    EXPECT_DOUBLE_EQ(lang.center().y(), 100);

    // A vertical route over grey grid lines: a label's white box hides the grid, no label leaves it.
    const QList<QPointF> punten = {QPointF(50, 0), QPointF(50, 40), QPointF(150, 40), QPointF(150, 80)};
    const QImage zonder = paint({{QString(), punten}}, QSize(200, 100));
    const QImage met = paint({{"L", punten}}, QSize(200, 100));
    const QRectF box = SchetsPainter::labelBox("L", QPointF(100, 40));
    ASSERT_LT(box.left(), 100);
    EXPECT_TRUE(isGrid(zonder.pixel(100, 30)) || isGrid(zonder.pixel(100, 41)));
    int grid = 0;
    for (int y = int(box.top()) + 1; y < int(box.bottom()); ++y)
        grid += isGrid(met.pixel(int(box.left()) + 1, y)) ? 1 : 0;
    EXPECT_EQ(grid, 0);
}

TEST(SchetsPainterTest, SharpAtRatioTwoAndBoundedOnAFarAwayBlock)
{
    const QImage twice = paint({}, QSize(100, 60), 2.0);
    EXPECT_EQ(twice.width(), 200);
    EXPECT_TRUE(isGrid(twice.pixel(40, 10)));
    EXPECT_FALSE(isGrid(twice.pixel(42, 10)));

    // A canvas reaching a block at x 1e18 paints only what is exposed.
    SchetsBlokFields near;
    SchetsBlokFields far;
    far.x = 1e18;
    const QList<QPointF> punten = schetsVerbindingsPunten(SchetsBlok("a", near), SchetsBlok("b", far));
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    SchetsPainter({{"ver weg", punten}}).paint(painter, QSizeF(1e18 + 400, 1400), QRectF(0, 0, 300, 200));
    painter.end();
    EXPECT_TRUE(isGrid(image.pixel(20, 5)));
    EXPECT_TRUE(isDark(image.pixel(250, 36)));

    // Exposing the whole of such a canvas is bounded too.
    QImage small(50, 50, QImage::Format_ARGB32);
    QPainter p2(&small);
    SchetsPainter({}).paint(p2, QSizeF(1e18, 1e18));
}
