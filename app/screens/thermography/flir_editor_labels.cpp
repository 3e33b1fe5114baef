/*
 * Turns a palette or a colour distribution into the text shown to the user. Both functions are
 * plain lookups without state, and the wording is independent of the enumerator names.
 */
#include "screens/thermography/flir_editor_labels.h"

// The switch has no default branch, so compilers that check enum switches can warn when a palette
// is added without a label.
QString flirPaletteLabel(FlirPalette palette)
{
    switch (palette) {
    case FlirPalette::iron:
        return QStringLiteral("Iron");
    case FlirPalette::rainbow:
        return QStringLiteral("Rainbow");
    case FlirPalette::whitehot:
        return QStringLiteral("White Hot");
    case FlirPalette::blackhot:
        return QStringLiteral("Black Hot");
    case FlirPalette::arctic:
        return QStringLiteral("Arctic");
    case FlirPalette::lava:
        return QStringLiteral("Lava");
    case FlirPalette::rainHC:
        return QStringLiteral("Rain HC");
    case FlirPalette::doubleRainbow:
        return QStringLiteral("Double Rainbow");
    case FlirPalette::hottest:
        return QStringLiteral("Hottest");
    case FlirPalette::coldest:
        return QStringLiteral("Coldest");
    case FlirPalette::bw:
        return QStringLiteral("Zwart-wit");
    case FlirPalette::colorwheel:
        return QStringLiteral("Color Wheel");
    case FlirPalette::colorwheel6:
        return QStringLiteral("Color Wheel 6");
    case FlirPalette::colorwheel12:
        return QStringLiteral("Color Wheel 12");
    }
    // Reached only for a value that has no case above; the caller then gets a null string, which
    // shows as empty text.
    return QString();
}

// Built like flirPaletteLabel(). The two linear variants differ only in the part between brackets,
// temperature or signal, so keep that part when changing the text.
QString flirColorDistLabel(FlirColorDist dist)
{
    switch (dist) {
    case FlirColorDist::linear:
        return QStringLiteral("Lineair (temp.)");
    case FlirColorDist::histogram:
        return QStringLiteral("Histogram EQ");
    case FlirColorDist::signal:
        return QStringLiteral("Lineair (signaal)");
    case FlirColorDist::plateau:
        return QStringLiteral("Plateau Hist. EQ");
    case FlirColorDist::dde:
        return QStringLiteral("DDE");
    case FlirColorDist::entropy:
        return QStringLiteral("Entropy");
    case FlirColorDist::ade:
        return QStringLiteral("ADE");
    case FlirColorDist::fsx:
        return QStringLiteral("FSX");
    case FlirColorDist::lce:
        return QStringLiteral("LCE");
    }
    return QString();
}
