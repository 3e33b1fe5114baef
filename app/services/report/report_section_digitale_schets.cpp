// The digital sketch of the report.
#include "services/report/report_section_digitale_schets.h"

#include "services/report/pdf_rapport_data.h"
#include "services/report/report_engine.h"
#include "utils/library_errors.h"
#include "domain/schets_geometrie.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

using namespace report;

namespace {

// Draws the digital sketch on one landscape page, followed by a table of the block remarks when
// there are any. DigitaleSchetsSection::voegToe decides whether the sketch is shown and indexes
// the switchboards by id. _addDigitaleSchetsPages then finds the box around all blocks, moves
// blocks and routes to its origin and gives them to a SchetsBlok_, which scales and paints them.
// Painting goes from lines to arrowheads, labels and blocks, so that each layer covers the one
// before. Block sizes come from the same helpers in the box calculation and in tekenBlok, which
// keeps both in step.
const QColor kLijnKleur(0x42, 0x42, 0x42);
const QColor kVerdelerKleur(0x19, 0x76, 0xD2);
const QColor kVerwijderdKleur(0xF4, 0x43, 0x36);
const QColor kOnderdeelKleur(0x60, 0x7D, 0x8B);
const QColor kVerdelerAchtergrond(0xE3, 0xF2, 0xFD);
const QColor kGrijsTekst(0x61, 0x61, 0x61);
const QColor kScheiding(0xBD, 0xBD, 0xBD);


// A route ready to paint, in coordinates relative to the sketch's origin. It needs at least four
// points, because the painting reads the points 0 to 3 by index.
struct SchetsRouteMetLabel
{
    QString label;
    QList<QPointF> punten;
};

// Cuts text off at the width without an ellipsis ("what does not fit is cut off").
QStringList regels(const QString &tekst, const QFont &font, double breedte, int maxRegels)
{
    // Uses the same measuring device as tekenBlok does for its line heights, so widths and heights
    // are in the same units.
    const QFontMetricsF metrics(font, pdf::measureDevice());
    QStringList uit;
    QString rest = tekst;
    while (!rest.isEmpty() && int(uit.size()) < maxRegels) {
        // Starts with the whole rest and drops characters until it fits. At least one character
        // stays, so the loop moves on even when the width is too small for a single one.
        int n = rest.size();
        while (n > 1 && metrics.horizontalAdvance(rest.left(n)) > breedte)
            --n;
        // Break at a space when the line is cut inside a word and more lines may follow.
        if (n < rest.size() && int(uit.size()) + 1 < maxRegels) {
            // For "Hoofdverdeler kelder" with room for 17 characters the space is at 13, so n
            // becomes 14 and "kelder" moves to the next line. The last permitted line is cut
            // inside the word instead, to use its full width.
            const int space = rest.left(n).lastIndexOf(QLatin1Char(' '));
            if (space > 0)
                n = space + 1;
        }
        uit << rest.left(n).trimmed();
        rest = rest.mid(n).trimmed();
    }
    // Empty text gives an empty list, so callers that want one line use value(0) rather than
    // at(0).
    return uit;
}

void tekenBlok(QPainter &painter, const SchetsBlok &blok, const SchetsVerdelers &verdelers,
               const QPointF &hoek)
{
    // Stays null for a block that is no switchboard, has no switchboard id or has an id that is
    // not in verdelers. It points into the caller's hash, which must not change during the
    // drawing.
    const Switchboard *verdeler = nullptr;
    if (blok.isVerdeler() && blok.switchboardId()) {
        const auto it = verdelers.constFind(*blok.switchboardId());
        if (it != verdelers.constEnd())
            verdeler = &it.value();
    }
    // Three cases: an ordinary part, a switchboard that was found, and a switchboard block whose
    // switchboard is not found. The last keeps the switchboard background but gets the red border
    // and title.
    const QColor kleur = !blok.isVerdeler() ? kOnderdeelKleur : verdeler ? kVerdelerKleur : kVerwijderdKleur;
    const double hoogte = schetsBlokHoogte(blok);
    const QRectF vak(hoek, QSizeF(schetsBlokBreedte, hoogte));
    painter.setPen(QPen(kleur, 1.5));
    painter.setBrush(blok.isVerdeler() ? kVerdelerAchtergrond : QColor(Qt::white));
    painter.drawRoundedRect(vak, 6, 6);

    // The asterisk refers the reader to the remarks table after the sketch, where this block's
    // remark is written out.
    QString titel = schetsBlokTitel(blok, verdelers);
    if (!blok.opmerking().isEmpty())
        titel += QStringLiteral(" *");
    const QString ondertitel = schetsBlokOndertitel(blok, verdelers);
    const QFont titelFont = pdf::Style{}.withSize(12).withBold().font();
    const QFont kleinFont = pdf::Style{}.withSize(10).font();
    const QFont waardeFont = pdf::Style{}.withSize(10).withBold().font();
    const QFontMetricsF titelMaat(titelFont, pdf::measureDevice());
    const QFontMetricsF kleinMaat(kleinFont, pdf::measureDevice());
    // Leaves 8 units on both sides, matching the left edge x below.
    const double binnenBreedte = schetsBlokBreedte - 16;

    // Only a block with neither a subtitle nor switchboard data has room for a second title line.
    const QStringList titelRegels =
        regels(titel, titelFont, binnenBreedte, verdeler || !ondertitel.isEmpty() ? 1 : 2);
    double inhoudHoogte = titelRegels.size() * titelMaat.height();
    if (!ondertitel.isEmpty())
        inhoudHoogte += kleinMaat.height();
    QList<SchetsGegevensRij> rijen;
    if (verdeler) {
        rijen = schetsVerdelerGegevens(*verdeler);
        inhoudHoogte += 6 + rijen.size() * kleinMaat.height();
    }
    // Top-aligned with a switchboard, centred without one.
    double y = verdeler ? vak.top() + 6 : vak.top() + std::max(6.0, (hoogte - inhoudHoogte) / 2);
    const double x = vak.left() + 8;
    painter.save();
    // Keeps text that is too high for the block inside its border. The clip holds until the
    // restore at the end, so the next block starts without it.
    painter.setClipRect(vak.adjusted(1, 1, -1, -1));
    painter.setPen(blok.isVerdeler() ? kleur : QColor(Qt::black));
    painter.setFont(titelFont);
    for (const QString &regel : titelRegels) {
        painter.drawText(QRectF(x, y, binnenBreedte, titelMaat.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         regel);
        y += titelMaat.height();
    }
    if (!ondertitel.isEmpty()) {
        painter.setPen(kGrijsTekst);
        painter.setFont(kleinFont);
        painter.drawText(QRectF(x, y, binnenBreedte, kleinMaat.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         regels(ondertitel, kleinFont, binnenBreedte, 1).value(0));
        y += kleinMaat.height();
    }
    if (verdeler) {
        painter.setPen(QPen(kScheiding, 0.5));
        painter.drawLine(QPointF(x, y + 3), QPointF(x + binnenBreedte, y + 3));
        y += 6;
        for (const SchetsGegevensRij &rij : rijen) {
            painter.setPen(kGrijsTekst);
            painter.setFont(kleinFont);
            painter.drawText(QRectF(x, y, 70, kleinMaat.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             rij.first);
            painter.setPen(Qt::black);
            painter.setFont(waardeFont);
            // The value gets what is left beside the label column of 70. An empty value yields no
            // lines, and value(0) then draws an empty string.
            painter.drawText(QRectF(x + 70, y, binnenBreedte - 70, kleinMaat.height()),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             regels(rij.second, waardeFont, binnenBreedte - 70, 1).value(0));
            y += kleinMaat.height();
        }
    }
    painter.restore();
}

// The sketch, W x H units with its blocks and routes already moved by the origin; takes the
// free height of the page, scaled down (never up) to fit it and centred.
class SchetsBlok_ : public pdf::Block
{
public:
    SchetsBlok_(double breedte, double hoogte, std::vector<SchetsBlok> blokken, SchetsVerdelers verdelers,
                std::vector<SchetsRouteMetLabel> routes)
        : m_breedte(breedte), m_hoogte(hoogte), m_blokken(std::move(blokken)),
          m_verdelers(std::move(verdelers)), m_routes(std::move(routes))
    {
    }
    // Asks for no height of its own; the flex of 1 claims what the title and the spacer leave over
    // in the column.
    double measure(double) override { return 0; }
    double flex() const override { return 1; }
    void paint(QPainter &painter, const QRectF &rect) override
    {
        // Prevents a division by zero below; written as a negation it also stops on NaN.
        if (!(m_breedte > 0) || !(m_hoogte > 0))
            return;
        // A sketch of 1000 x 400 in a space of 500 x 300 gets min(1, 0.5, 0.75) = 0.5. It is drawn
        // as 500 x 200, with 50 free above and below.
        const double schaal = std::min({1.0, rect.width() / m_breedte, rect.height() / m_hoogte});
        const QSizeF getekend(m_breedte * schaal, m_hoogte * schaal);
        const QPointF links(rect.left() + (rect.width() - getekend.width()) / 2,
                            rect.top() + (rect.height() - getekend.height()) / 2);
        painter.save();
        // The clip is set in page coordinates, so it comes before the translation. The translation
        // comes before the scaling, or the offset would be scaled as well.
        painter.setClipRect(QRectF(links, getekend));
        painter.translate(links);
        painter.scale(schaal, schaal);
        painter.setRenderHint(QPainter::Antialiasing);

        painter.setPen(QPen(kLijnKleur, 1.5));
        // Without this a brush would fill the area enclosed by a bent route.
        painter.setBrush(Qt::NoBrush);
        for (const SchetsRouteMetLabel &route : m_routes) {
            QPainterPath pad(route.punten.at(0));
            for (int i = 1; i < route.punten.size(); ++i)
                pad.lineTo(route.punten.at(i));
            painter.drawPath(pad);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(kLijnKleur);
        for (const SchetsRouteMetLabel &route : m_routes) {
            // The arrow points along the last stretch, from point 2 to point 3. Coming from the
            // left and ending at (100, 0) the angle is 0, and the back corners lie at about (91.9,
            // 3.9) and (91.9, -3.9). When both points coincide there is no direction and the arrow
            // points right.
            const QPointF p = route.punten.at(3);
            const QPointF q = route.punten.at(2);
            const double a = p == q ? 0.0 : std::atan2(p.y() - q.y(), p.x() - q.x());
            QPainterPath kop(p);
            kop.lineTo(p.x() - 9 * std::cos(a - 0.45), p.y() - 9 * std::sin(a - 0.45));
            kop.lineTo(p.x() - 9 * std::cos(a + 0.45), p.y() - 9 * std::sin(a + 0.45));
            kop.closeSubpath();
            painter.drawPath(kop);
        }
        const QFont labelFont = pdf::Style{}.withSize(10).font();
        const QFontMetricsF labelMaat(labelFont, pdf::measureDevice());
        painter.setFont(labelFont);
        for (const SchetsRouteMetLabel &route : m_routes) {
            if (route.label.isEmpty())
                continue;
            // The label is centred on the middle stretch of the route, between points 1 and 2.
            const QPointF m = (route.punten.at(1) + route.punten.at(2)) / 2;
            // The box is at most 160 wide with 3 units of space on both sides, so the text gets
            // 154. The white box interrupts the line behind the label to keep it readable.
            const QString tekst = labelMaat.elidedText(route.label, Qt::ElideRight, 160 - 6);
            const double w = std::min(160.0, labelMaat.horizontalAdvance(tekst) + 6);
            const QRectF achtergrond(m.x() - w / 2, m.y() - 8, w, 16);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawRect(achtergrond);
            painter.setPen(Qt::black);
            painter.drawText(achtergrond, Qt::AlignCenter, tekst);
        }
        // Blocks come last, so they cover lines and labels that run underneath them.
        for (const SchetsBlok &blok : m_blokken)
            tekenBlok(painter, blok, m_verdelers, QPointF(blok.x(), blok.y()));
        painter.restore();
    }

private:
    double m_breedte;
    double m_hoogte;
    std::vector<SchetsBlok> m_blokken;
    SchetsVerdelers m_verdelers;
    std::vector<SchetsRouteMetLabel> m_routes;
};

} // namespace

void report::DigitaleSchetsSection::voegToe(pdf::Document &doc, const ReportContext &ctx) const
{
    const PdfRapportData &data = ctx.data();
    // The test for blocks is also a precondition of _addDigitaleSchetsPages, which reads the first
    // block without checking.
    if (!data.schets.inPdf() || data.schets.blokken().isEmpty())
        return;
    SchetsVerdelers verdelers;
    for (const Switchboard &verdeler : data.switchboards)
        if (verdeler.id())
            verdelers.insert(*verdeler.id(), verdeler);
    _addDigitaleSchetsPages(ctx, doc, data.schets, verdelers, data.logo);
}

void report::_addDigitaleSchetsPages(const ReportContext &ctx, pdf::Document &doc,
                                     const DigitaleSchets &schets, const SchetsVerdelers &verdelers,
                                     const std::optional<QByteArray> &logo)
{
    const QList<SchetsBlok> &blokken = schets.blokken();
    // Starts at the first block and not at zero, so a sketch far from the origin gets no empty
    // strip and negative positions count too.
    double minX = blokken.first().x();
    double minY = blokken.first().y();
    double maxX = blokken.first().x() + schetsBlokBreedte;
    double maxY = blokken.first().y() + schetsBlokHoogte(blokken.first());
    for (const SchetsBlok &blok : blokken) {
        minX = std::min(minX, blok.x());
        minY = std::min(minY, blok.y());
        maxX = std::max(maxX, blok.x() + schetsBlokBreedte);
        maxY = std::max(maxY, blok.y() + schetsBlokHoogte(blok));
    }
    // Leaves a margin of 20 around the blocks. With minX 100 and maxX 500, ox is 80 and breedte
    // 440, and the leftmost block ends up at x = 20.
    const double ox = minX - 20;
    const double oy = minY - 20;
    const double breedte = maxX + 20 - ox;
    const double hoogte = maxY + 20 - oy;

    // Holds pointers into blokken, which stays unchanged until the end of the function.
    QHash<QString, const SchetsBlok *> index;
    for (const SchetsBlok &blok : blokken)
        index.insert(blok.id(), &blok);
    std::vector<SchetsRouteMetLabel> routes;
    for (const SchetsVerbinding &v : schets.verbindingen()) {
        const SchetsBlok *van = index.value(v.van());
        const SchetsBlok *naar = index.value(v.naar());
        // A connection with an end that matches no block can't be routed and is left out.
        if (!van || !naar)
            continue;
        // The route is computed from the original positions and then moved by the same origin as
        // the blocks; moving only one of them would detach the lines.
        QList<QPointF> punten = schetsVerbindingsPunten(*van, *naar);
        for (QPointF &p : punten)
            p -= QPointF(ox, oy);
        routes.push_back({v.label(), punten});
    }
    std::vector<SchetsBlok> verschoven;
    verschoven.reserve(size_t(blokken.size()));
    // Moves copies, because schets is const and its own positions must stay as they are.
    for (const SchetsBlok &blok : blokken) {
        SchetsBlokChanges c;
        c.x = blok.x() - ox;
        c.y = blok.y() - oy;
        verschoven.push_back(blok.copyWith(c));
    }

    // Landscape applies to this setup only; the remarks below take a new frame.
    pdf::PageSetup liggend = _paginaFrame(ctx, logo);
    liggend.orientation = QPageLayout::Landscape;
    doc.addPage(liggend,
                pdf::column({_sectionTitle(ctx, _t(ctx, QStringLiteral("ds.titel"))), pdf::spacer(10),
                             std::make_shared<SchetsBlok_>(breedte, hoogte, std::move(verschoven), verdelers,
                                                           std::move(routes))}));

    std::vector<std::vector<pdf::BlockPtr>> rijen;
    pdf::Style vet;
    vet.size = ctx.opmaak.tabelGrootte();
    vet.bold = true;
    pdf::Style gewoon;
    gewoon.size = ctx.opmaak.tabelGrootte();
    // Keeps the order of the blocks. The titles come from the same helper as in the sketch,
    // without the asterisk, so a reader can match them.
    for (const SchetsBlok &blok : blokken) {
        if (blok.opmerking().isEmpty())
            continue;
        rijen.push_back({pdf::padding(pdf::text(schetsBlokTitel(blok, verdelers), vet), 4, 4, 4, 4),
                         pdf::padding(pdf::text(blok.opmerking(), gewoon), 4, 4, 4, 4)});
    }
    // Without remarks the sketch page is the only page, with no empty table after it.
    if (rijen.empty())
        return;
    pdf::TableLook look;
    look.lineWidth = 0.5;
    // A flow instead of a fixed page, so that a long list of remarks can continue on further
    // pages.
    doc.addFlow(_paginaFrame(ctx, logo),
                {_sectionTitle(ctx, _t(ctx, QStringLiteral("ds.titel"))), pdf::spacer(8),
                 _subTitle(ctx, _t(ctx, QStringLiteral("ds.opmerkingen"))), pdf::spacer(4),
                 std::make_shared<pdf::Table>(std::vector<double>{1, 2}, std::vector<pdf::BlockPtr>{},
                                              std::move(rijen), look)});
}
