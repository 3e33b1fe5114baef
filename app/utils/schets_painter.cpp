/*
 * Draws the grid first and then route by route the line, its arrow head and its label, so later
 * routes lie over earlier ones. Pen and brush are shared state that each step sets for itself or
 * takes over from the step before, which makes the order of the calls matter. Label boxes are
 * measured with the same font, wrap width and flags that the text is drawn with.
 */
#include "utils/schets_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double rooster = 20;
constexpr double labelBreedte = 160;
// No view shows more grid lines than this in one direction; a bound against absurd canvases.
constexpr double maxRoosterLijnen = 100000;

const QColor roosterKleur(0xEE, 0xEE, 0xEE);
const QColor lijnKleur = QColor::fromRgba(0xDD000000);

QFont labelFont()
{
    QFont font;
    font.setPixelSize(11);
    return font;
}

QRectF labelTextRect(const QString &label)
{
    const QFontMetricsF metrics(labelFont());
    // The height of 1e6 leaves room for any number of wrapped lines; only the width limits the
    // text.
    return metrics.boundingRect(QRectF(0, 0, labelBreedte, 1e6),
                                Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, label);
}

// The grid lines at 0, 20, 40, … below `extent` that fall within [from, to].
template <typename Draw> void roosterLijnen(double extent, double from, double to, Draw draw)
{
    // Written as negated comparisons so that NaN is turned away too.
    if (!(extent > 0) || !(to >= from))
        return;
    const double eerste = std::max(0.0, std::ceil(from / rooster));
    // The line at `extent` itself is left out: extent 100 ends at index 4 (80). From 30 to 70
    // gives indices 2 and 3, the lines at 40 and 60.
    const double laatste = std::min(std::ceil(extent / rooster) - 1, std::floor(to / rooster));
    if (!(laatste >= eerste))
        return;
    // Bounded while still a double, because casting a value too large for qint64 is undefined.
    const double aantal = std::min(laatste - eerste + 1, maxRoosterLijnen);
    for (qint64 k = 0; k < static_cast<qint64>(aantal); ++k) {
        const double pos = (eerste + static_cast<double>(k)) * rooster;
        if (pos < extent)
            draw(pos);
    }
}

} // namespace

QRectF SchetsPainter::labelBox(const QString &label, const QPointF &c)
{
    const QRectF text = labelTextRect(label);
    const double w = text.width();
    const double h = text.height();
    return QRectF(c.x() - (w + 8) / 2, c.y() - (h + 4) / 2, w + 8, h + 4);
}

void SchetsPainter::paint(QPainter &painter, const QSizeF &canvas, const QRectF &exposed) const
{
    const QRectF area = exposed.isEmpty() ? QRectF(QPointF(0, 0), canvas) : exposed;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(roosterKleur, 1));
    const double top = std::max(0.0, area.top());
    const double bottom = std::min(canvas.height(), area.bottom());
    const double left = std::max(0.0, area.left());
    const double right = std::min(canvas.width(), area.right());
    roosterLijnen(canvas.width(), area.left(), area.right(),
                  [&](double x) { painter.drawLine(QPointF(x, top), QPointF(x, bottom)); });
    roosterLijnen(canvas.height(), area.top(), area.bottom(),
                  [&](double y) { painter.drawLine(QPointF(left, y), QPointF(right, y)); });

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(labelFont());
    for (const SchetsRoute &route : m_routes) {
        if (route.punten.size() < 2)
            continue;
        QPainterPath pad(route.punten.first());
        for (qsizetype i = 1; i < route.punten.size(); ++i)
            pad.lineTo(route.punten.at(i));
        painter.setPen(QPen(lijnKleur, 2));
        // Clears the brush that the previous route's head or label left behind; drawPath would
        // otherwise fill the bent line.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(pad);

        const QPointF p = route.punten.last();
        const QPointF q = route.punten.at(route.punten.size() - 2);
        // When the last two points coincide there is no direction, and the head points right.
        const double a = p == q ? 0.0 : std::atan2(p.y() - q.y(), p.x() - q.x());
        QPainterPath kop(p);
        // The two back corners lie 9 units from the tip, 0.45 radians to either side of the line.
        // With the tip at (100, 50) and angle 0 they are about (91.9, 53.9) and (91.9, 46.1).
        kop.lineTo(p.x() - 9 * std::cos(a - 0.45), p.y() - 9 * std::sin(a - 0.45));
        kop.lineTo(p.x() - 9 * std::cos(a + 0.45), p.y() - 9 * std::sin(a + 0.45));
        kop.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(lijnKleur);
        painter.drawPath(kop);

        if (route.label.isEmpty() || route.punten.size() < 3)
            continue;
        const QPointF c = (route.punten.at(1) + route.punten.at(2)) / 2;
        const QRectF box = labelBox(route.label, c);
        // The pen is still Qt::NoPen from the head, so the box gets no outline.
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(lijnKleur);
        // Starts at half the box's padding, but keeps the full wrap width: the narrower box could
        // break lines elsewhere than measured.
        painter.drawText(QRectF(box.left() + 4, box.top() + 2, labelBreedte, box.height()),
                         Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, route.label);
    }
    painter.restore();
}
