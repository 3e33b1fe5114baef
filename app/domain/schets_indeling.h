#pragma once

#include "models/digitale_schets.h"

#include <QList>

// "Automatisch indelen": every block gets a new position by the feeding relation. Blocks that
// nothing feeds form the top row, the blocks they feed the row below (the shortest feeding path
// decides the row), each row filled from left to right: x = 40 + column × 240, y = 40 + row × 190.
// The answer holds every block exactly once, in the order of placing; all other fields are kept.
// Blocks sharing one id (possible in stored sketches) are placed one after the other.
QList<SchetsBlok> schetsAutomatischIndelen(const QList<SchetsBlok> &blokken,
                                           const QList<SchetsVerbinding> &verbindingen);
