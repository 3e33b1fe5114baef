#include "widgets/screen_icons.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <memory>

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
// The sizes an icon offers, as a list of rendered pixmaps would: it is not drawn larger than the
// largest.
constexpr int kIconSizes[] = {16, 20, 24, 32, 48, 64};
constexpr int kLargestIconSize = 64;

// Renders the icon's drawing at a size the first time that size is painted, so that building a
// screen costs no drawing of icons it does not show. Copies of the icon share the drawings.
class ScreenIconEngine : public QIconEngine
{
public:
    explicit ScreenIconEngine(QByteArray svg) : m_shared(std::make_shared<Shared>())
    {
        m_shared->svg = std::move(svg);
    }

    QIconEngine *clone() const override { return new ScreenIconEngine(*this); }
    QString key() const override { return QStringLiteral("ScreenIconEngine"); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int size : kIconSizes)
            sizes.append(QSize(size, size));
        return sizes;
    }
    // Square, no larger than asked and no larger than the largest size offered.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min({size.width(), size.height(), kLargestIconSize});
        return side > 0 ? QSize(side, side) : QSize();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize actual = actualSize(size, mode, state);
        if (actual.isEmpty())
            return QPixmap();
        QPixmap drawn = m_shared->drawn.value(actual.width());
        if (drawn.isNull()) {
            drawn = QPixmap(actual);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            m_shared->renderer().render(&painter);
            painter.end();
            m_shared->drawn.insert(actual.width(), drawn);
        }
        // Disabled and selected looks come from the style, as for an icon made of pixmaps.
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            QStyleOption option(0);
            option.palette = QApplication::palette();
            if (QStyle *style = QApplication::style())
                return style->generatedIconPixmap(mode, drawn, &option);
        }
        return drawn;
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        if (drawn.isNull())
            return;
        drawn.setDevicePixelRatio(ratio);
        const QSize shown = drawn.deviceIndependentSize().toSize();
        painter->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, shown, rect), drawn);
    }

private:
    struct Shared
    {
        QByteArray svg;
        std::unique_ptr<QSvgRenderer> parsed;
        QHash<int, QPixmap> drawn; // by side
        QSvgRenderer &renderer()
        {
            if (!parsed)
                parsed = std::make_unique<QSvgRenderer>(svg);
            return *parsed;
        }
    };
    std::shared_ptr<Shared> m_shared;
};
} // namespace

QIcon screenIcon(const QString &name, const QColor &color)
{
    QByteArray svg = iconSource(name);
    if (svg.isEmpty())
        return QIcon();
    const QColor ink = color.isValid() ? color : QApplication::palette().color(QPalette::WindowText);
    // One icon per name and colour, drawn at each size once: lists build hundreds of rows with the
    // same icons. Icons are made and drawn on the UI thread only, like every pixmap.
    static QHash<QString, QIcon> cache;
    const QString key = name + QLatin1Char('|') + ink.name(QColor::HexRgb);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    svg.replace("currentColor", ink.name(QColor::HexRgb).toLatin1());
    const QIcon icon(new ScreenIconEngine(std::move(svg)));
    cache.insert(key, icon);
    return icon;
}
