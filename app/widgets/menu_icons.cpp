/*
 * Draws a named SVG resource in one colour at several sizes and keeps the finished icon by name
 * and colour, so later calls skip the file and the drawing. A name without a file is not
 * remembered and is looked up again each time.
 */
#include "widgets/menu_icons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QIcon menuIcon(const QString &name, const QColor &color)
{
    static QHash<QString, QIcon> cache;
    const QString key = name + QLatin1Char('|') + color.name(QColor::HexArgb);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;

    QFile file(QStringLiteral(":/menu_icons/%1.svg").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return QIcon();
    QByteArray svg = file.readAll();
    // Only parts written as "#000" take the colour.
    svg.replace("#000", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(svg);

    QIcon icon;
    for (const int size : {16, 20, 24, 28, 32, 48, 56}) {
        for (const qreal ratio : {1.0, 2.0}) {
            // At ratio 2 an icon of size 24 gets 48 by 48 pixels but is still drawn in 24 by 24
            // units.
            QPixmap pixmap(QSize(size, size) * ratio);
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter, QRectF(0, 0, size, size));
            painter.end();
            icon.addPixmap(pixmap);
        }
    }
    cache.insert(key, icon);
    return icon;
}
