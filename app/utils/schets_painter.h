#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// One connection as the painter draws it: its label and its route of four points
// (schetsVerbindingsPunten), from the feeding block to the fed block.
struct SchetsRoute
{
    QString label;
    QList<QPointF> punten;
};

// The bottom layer of the sketch canvas: a light grid every 20 units over the canvas, then each
// connection as a line along its route with an arrow head at the fed block and its label, when it
// has one, in a small white box over the middle segment. Nothing is cached.
class SchetsPainter
{
public:
    explicit SchetsPainter(QList<SchetsRoute> routes) : m_routes(std::move(routes)) {}

    // Paints on a canvas of the given size in canvas units. Only the grid lines that cross
    // `exposed` are drawn (a canvas can be very large); the picture is the same as drawing all.
    // An empty `exposed` means the whole canvas.
    void paint(QPainter &painter, const QSizeF &canvas, const QRectF &exposed = QRectF()) const;

    // The box of a label centred on c, as it is painted (text width + 8 by text height + 4).
    static QRectF labelBox(const QString &label, const QPointF &c);

private:
    QList<SchetsRoute> m_routes;
};
