#pragma once

#include "models/digitale_schets.h"
#include "models/switchboard.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>

// How the single-line sketch is measured and labelled. The sketch editor, its painter and the
// report all use these functions, so the report prints the sketch as it was drawn.
//
// Coordinates are sketch units, origin at the top-left, y growing downwards; a block's position
// is its top-left corner. At zoom 1 one unit is one logical pixel.

// Width of every block.
inline constexpr double schetsBlokBreedte = 200;
// Height of a switchboard block and of any other block.
inline constexpr double schetsVerdelerHoogte = 136;
inline constexpr double schetsOnderdeelHoogte = 72;
// The least free space between the feeding block's bottom and the fed block's top for a
// top-down route.
inline constexpr double schetsVerticaleRouteAfstand = 20;

// The switchboards of the inspection by id.
using SchetsVerdelers = QHash<qint64, Switchboard>;
// One data row of a switchboard block: (label, value).
using SchetsGegevensRij = QPair<QString, QString>;

// 136 for a switchboard block (also when its switchboard is gone), 72 for any other.
double schetsBlokHoogte(const SchetsBlok &blok);

// The route of a connection from the feeding block van to the fed block naar: always four points
// (start, first bend, second bend, end); the end lies on naar's edge.
QList<QPointF> schetsVerbindingsPunten(const SchetsBlok &van, const SchetsBlok &naar);

// The switchboard's name, or "(naamloze verdeler)".
QString schetsVerdelerNaam(const Switchboard &verdeler);

QString schetsBlokTitel(const SchetsBlok &blok, const SchetsVerdelers &verdelers);
QString schetsBlokOndertitel(const SchetsBlok &blok, const SchetsVerdelers &verdelers);

// "Leiding", "Doorsnede", "Beveiliging" and "Hoofdschak." of a switchboard block, in this order.
QList<SchetsGegevensRij> schetsVerdelerGegevens(const Switchboard &verdeler);

// The main switches the data rows are built from: the list, or one entry made of the older
// single fields, or none.
QList<HoofdschakelaarEntry> _hoofdschakelaars(const Switchboard &verdeler);
