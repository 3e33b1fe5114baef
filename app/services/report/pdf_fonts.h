#pragma once

#include <QStringList>

// The report fonts, registered from the application's own assets so that a report never
// depends on the fonts of the machine:
// - Liberation Sans regular, bold and italic: the base family; it has the advance widths of
//   the standard Helvetica and covers Latin-1 and symbols such as "Ω", "²" and "≥";
// - Noto Sans regular and bold: the first fallback, for letters and symbols the base lacks;
// - Noto Sans Mono regular and bold: the last fallback (it has "∅", which neither of the
//   others has).
// Loaded once per run; safe to call from any thread. A failure is logged, never thrown; a
// file that failed is tried again by the next call, and reports are then made with what
// was registered.
class PdfFonts
{
public:
    // Registers the fonts unless they already are; answers whether all are available.
    static bool laad();
    static bool isGeladen();

    // "Liberation Sans": the family every report text is set in.
    static QString basisFamilie();
    // The fallback families behind the base, in order ({"Noto Sans", "Noto Sans Mono"}).
    static QStringList reserve();
    // The fallbacks of bold text ahead of the inherited ones: the bold styles of the
    // fallback families when the fonts are loaded, else an empty list.
    static QStringList vetReserve();
    // The base family followed by its fallbacks: what QFont::setFamilies takes.
    static QStringList families();
};
