#pragma once

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

// A 12 MP camera-like photo for the report benchmarks: a gradient, soft shapes and sensor noise,
// so that it compresses like a real JPEG. The same seed gives the same picture.
inline QImage makePhoto(int seed)
{
    QRandomGenerator rng(quint32(seed) * 7919u + 1u);
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0, QColor::fromHsv(int(rng.bounded(360)), 80, 230));
    sky.setColorAt(1, QColor::fromHsv(int(rng.bounded(360)), 120, 90));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 300; ++i) {
        p.setBrush(QColor::fromHsv(int(rng.bounded(360)), int(rng.bounded(255)), int(rng.bounded(255))));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(rng.bounded(4000), rng.bounded(3000)), 20 + rng.bounded(400),
                      20 + rng.bounded(300));
    }
    p.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(rng.bounded(17)) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                           qBound(0, qBlue(c) + n, 255));
        }
    }
    return image;
}

// A rendering like a thermal camera's, of the given size: a colour ramp with a warm spot, different
// for each index.
inline QImage makeRendering(int index, QSize size = QSize(640, 480))
{
    const int w = size.width(), h = size.height();
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb((x + index) % 256, (y * 2) % 256, (x + y + 3 * index) % 256);
    }
    QPainter painter(&image);
    painter.setBrush(QColor(255, 240, 0));
    painter.drawEllipse(QPoint(w / 6 + index % (w * 5 / 8), h / 4 + index % (h * 5 / 12)), w / 16, h / 16);
    return image;
}
