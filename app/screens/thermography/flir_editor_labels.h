#pragma once

#include "models/flir_types.h"

#include <QString>

// Palette and colour-distribution labels of the thermal image editor's control panel and top bar.
QString flirPaletteLabel(FlirPalette palette);
QString flirColorDistLabel(FlirColorDist dist);
