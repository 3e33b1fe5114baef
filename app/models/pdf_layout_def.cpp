/*
 * Holds the table of built-in block layouts and finds layouts and blocks in it by key. The boxes
 * are written in points, but the _a4 and _vak helpers turn them into fractions through
 * PdfBlokPositie::pt while the table is built, so no block keeps its point values. A block is
 * found in two steps, pdfLayout for the layout and then blok on it, because keys such as "kop" and
 * "omschrijving" occur in more than one layout.
 */
#include "models/pdf_layout_def.h"

// The pointer leads into this layout's own list and is valid only as long as the layout lives; an
// unknown key gives null, so test it before use.
const PdfBlokDef *PdfLayoutDef::blok(const QString &sleutel) const
{
    for (const PdfBlokDef &b : m_blokken)
        if (b.sleutel() == sleutel)
            return &b;
    return nullptr;
}

namespace {
constexpr double kA4Breedte = 595.28;
constexpr double kA4Hoogte = 841.89;
constexpr double kVakBreedte = 515;
constexpr double kVakHoogte = 340;
} // namespace

PdfBlokPositie PdfLayoutDef::_a4(double left, double top, double width, double height)
{
    // The box (28, 28, 539, 90) gets its centre at 297.5 / 595.28, about 0.50, and 73 / 841.89,
    // about 0.09; its size becomes about 0.91 by 0.11.
    return PdfBlokPositie::pt(left, top, width, height, kA4Breedte, kA4Hoogte);
}

PdfBlokPositie PdfLayoutDef::_vak(double left, double top, double width, double height)
{
    return PdfBlokPositie::pt(left, top, width, height, kVakBreedte, kVakHoogte);
}

const std::vector<PdfLayoutDef> &pdfLayouts()
{
    // Both helpers are static members, so these are plain function pointers that keep the table
    // entries short.
    const auto _a4 = &PdfLayoutDef::_a4;
    const auto _vak = &PdfLayoutDef::_vak;
    // Built once, on the first call, and constant afterwards, so references and pointers into it
    // stay valid between calls. Each layout must be given the same area size as its helper divides
    // by: kA4Breedte and kA4Hoogte with _a4, kVakBreedte and kVakHoogte with _vak. Mixing them
    // would shift and scale the blocks.
    static const std::vector<PdfLayoutDef> layouts = {
        PdfLayoutDef(
            QStringLiteral("melding_p1"), QStringLiteral(u"Melding gevaarlijke situatie – pagina 1"),
            QStringLiteral("Gegevens van opdrachtgever, locatie en inspecteur"), kA4Breedte, kA4Hoogte,
            {
                {QStringLiteral("kop"), QStringLiteral("Kop met logo"), _a4(28, 28, 539, 90)},
                {QStringLiteral("opdrachtgever"), QStringLiteral("Opdrachtgever"), _a4(28, 134, 539, 105)},
                {QStringLiteral("installatieverantwoordelijke"),
                 QStringLiteral("Installatieverantwoordelijke"), _a4(28, 245, 539, 50)},
                {QStringLiteral("inspectieadres"), QStringLiteral("Inspectieadres"), _a4(28, 301, 539, 92)},
                {QStringLiteral("inspectiebedrijf"), QStringLiteral("Inspectiebedrijf"),
                 _a4(28, 399, 539, 92)},
                {QStringLiteral("meldingstekst"), QStringLiteral("Meldingstekst"), _a4(28, 511, 539, 200)},
            }),
        PdfLayoutDef(
            QStringLiteral("melding_p2"), QStringLiteral(u"Melding gevaarlijke situatie – pagina 2"),
            QStringLiteral("Constatering, opmerkingen en handtekeningen"), kA4Breedte, kA4Hoogte,
            {
                {QStringLiteral("kop"), QStringLiteral("Kop met logo"), _a4(28, 28, 539, 90)},
                {QStringLiteral("classificatie"), QStringLiteral("Classificatiebalk"), _a4(28, 132, 539, 28)},
                {QStringLiteral("fotos"), QStringLiteral("Foto's"), _a4(28, 174, 539, 190)},
                {QStringLiteral("omschrijving"), QStringLiteral("Omschrijving"), _a4(28, 372, 539, 60)},
                {QStringLiteral("opmerkingen"), QStringLiteral("Opmerkingen"), _a4(28, 446, 539, 75)},
                {QStringLiteral("datum"), QStringLiteral("Datum"), _a4(28, 537, 200, 24)},
                {QStringLiteral("inspecteur"), QStringLiteral("Inspecteur"), _a4(28, 573, 259, 140)},
                {QStringLiteral("klant"), QStringLiteral("Klant"), _a4(307, 573, 260, 140)},
            }),
        PdfLayoutDef(
            QStringLiteral("constatering"), QStringLiteral("Constateringsblok"),
            QStringLiteral(u"Indeling van één constatering op de constateringspagina's; het vlak schaalt "
                           u"mee met het aantal constateringen per pagina"),
            kVakBreedte, kVakHoogte,
            {
                {QStringLiteral("kop"), QStringLiteral("Nummer, klasse en locatie"), _vak(0, 0, 455, 52)},
                {QStringLiteral("qr"), QStringLiteral("QR-code herstel"), _vak(465, 0, 50, 50)},
                {QStringLiteral("foto1"), QStringLiteral("Foto 1"), _vak(0, 58, 253, 180)},
                {QStringLiteral("foto2"), QStringLiteral("Foto 2"), _vak(262, 58, 253, 180)},
                {QStringLiteral("omschrijving"), QStringLiteral("Omschrijving"), _vak(0, 244, 515, 60)},
                {QStringLiteral("toelichting"), QStringLiteral("Toelichting"), _vak(0, 308, 515, 32)},
            }),
    };
    return layouts;
}

const PdfLayoutDef *pdfLayout(const QString &sleutel)
{
    // The key must match exactly, including case. A layout that is found belongs to the static
    // table, so the caller must not delete it.
    for (const PdfLayoutDef &layout : pdfLayouts())
        if (layout.sleutel() == sleutel)
            return &layout;
    return nullptr;
}
