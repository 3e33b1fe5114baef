// The signature pad: strokes drawn with the mouse and their PNG export.
#include "widgets/app_theme.h"
#include "widgets/signature_pad.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drags the mouse over the pad through the points, as a user signs.
void drawStroke(SignaturePad &pad, const std::vector<QPoint> &points)
{
    QTest::mousePress(&pad, Qt::LeftButton, {}, points.front());
    for (size_t i = 1; i < points.size(); ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(points[i]), pad.mapToGlobal(QPointF(points[i])),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&pad, &move);
    }
    QTest::mouseRelease(&pad, Qt::LeftButton, {}, points.back());
}

int darkPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

} // namespace

TEST(SignaturePadTest, ExportIsTheStrokesExtentPlusAMarginOnWhite)
{
    AppTheme::apply(*qApp);
    SignaturePad pad(QStringLiteral("Teken hier..."));
    pad.resize(400, 150);
    pad.show();
    EXPECT_TRUE(pad.isEmpty());
    EXPECT_TRUE(pad.toPngBytes().isEmpty()) << "an empty pad exports nothing";
    EXPECT_TRUE(pad.toBase64Png().isEmpty());

    drawStroke(pad, {{10, 10}, {30, 20}, {50, 30}});
    drawStroke(pad, {{60, 12}, {70, 40}});
    ASSERT_FALSE(pad.isEmpty());
    ASSERT_EQ(pad.strokes().size(), 2);

    const QByteArray png = pad.toPngBytes();
    QImage image;
    ASSERT_TRUE(image.loadFromData(png, "PNG"));
    // x from 10 to 70, y from 10 to 40, plus 2 on each side.
    EXPECT_EQ(image.size(), QSize(64, 34));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::white));
    EXPECT_GT(darkPixels(image), 40);

    // Stored as standard Base64 with padding, which reads back to the same PNG.
    const QString text = pad.toBase64Png();
    EXPECT_EQ(text.size() % 4, 0);
    EXPECT_EQ(QByteArray::fromBase64(text.toLatin1()), png);

    pad.clear();
    EXPECT_TRUE(pad.isEmpty());
    EXPECT_TRUE(pad.toPngBytes().isEmpty());
}

TEST(SignaturePadTest, FractionsOfTheExtentAreDropped)
{
    SignaturePad pad;
    pad.resize(200, 100);
    pad.show();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10.25, 10.5), QPointF(10.25, 10.5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&pad, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(20.0, 13.2), QPointF(20.0, 13.2), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&pad, &move);
    // 9.75 + 4 and 2.7 + 4, fractions dropped.
    EXPECT_EQ(pad.toImage().size(), QSize(13, 6));
}
