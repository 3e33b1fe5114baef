#include "widgets/screen_icons.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

namespace {
QByteArray iconSource(const QString &name)
{
    static QHash<QString, QByteArray> sources;
    auto it = sources.find(name);
    if (it != sources.end())
        return *it;
    QFile file(QStringLiteral(":/screen_icons/%1.svg").arg(name));
    QByteArray data;
    if (file.open(QIODevice::ReadOnly))
        data = file.readAll();
    sources.insert(name, data);
    return data;
}
} // namespace

QIcon screenIcon(const QString &name, const QColor &color)
{
    QByteArray svg = iconSource(name);
    if (svg.isEmpty())
        return QIcon();
    const QColor ink = color.isValid() ? color : QApplication::palette().color(QPalette::WindowText);
    // Rendered once per name and colour: lists build hundreds of rows with the same icons. Icons
    // are made on the UI thread only, like every pixmap.
    static QHash<QString, QIcon> cache;
    const QString key = name + QLatin1Char('|') + ink.name(QColor::HexRgb);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    svg.replace("currentColor", ink.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(svg);
    QIcon icon;
    for (int size : {16, 20, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    cache.insert(key, icon);
    return icon;
}
