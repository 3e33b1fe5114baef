/*
 * Works out the measures, connection routes and texts of the sketch's blocks without drawing or
 * keeping state. A switchboard block's texts come from the switchboard found by its id in the hash
 * passed in; when there is none, title and subtitle say that it is gone. The data rows read their
 * values through _hoofdschakelaars(), so they needn't know whether the main switches are stored as
 * a list or in single fields.
 */
#include "domain/schets_geometrie.h"

namespace {

QString numberText(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QString();
}

// Gives null for a block without an id and for an id that isn't in the hash. Otherwise the pointer
// leads into verdelers itself, so it holds only while that hash exists and is not changed.
const Switchboard *findVerdeler(const SchetsBlok &blok, const SchetsVerdelers &verdelers)
{
    if (!blok.switchboardId())
        return nullptr;
    const auto it = verdelers.constFind(*blok.switchboardId());
    return it == verdelers.constEnd() ? nullptr : &it.value();
}

} // namespace

double schetsBlokHoogte(const SchetsBlok &blok)
{
    return blok.isVerdeler() ? schetsVerdelerHoogte : schetsOnderdeelHoogte;
}

QList<QPointF> schetsVerbindingsPunten(const SchetsBlok &van, const SchetsBlok &naar)
{
    const double hA = schetsBlokHoogte(van);
    const double hB = schetsBlokHoogte(naar);
    const double half = schetsBlokBreedte / 2;
    // With a switchboard block at y 0 the bottom is 136, so a fed block at y 156 or lower gets the
    // top-down route. At 156 the horizontal part runs at m = 146, halfway the gap.
    if (naar.y() >= van.y() + hA + schetsVerticaleRouteAfstand) {
        const QPointF start(van.x() + half, van.y() + hA);
        const QPointF end(naar.x() + half, naar.y());
        const double m = (van.y() + hA + naar.y()) / 2;
        return {start, QPointF(start.x(), m), QPointF(end.x(), m), end};
    }
    // Too little room below, or the fed block is higher: the route runs from side to side. With
    // van.x 40 and naar.x 280 it leaves at 240, turns at 260 and enters at 280.
    const bool rechts = naar.x() >= van.x();
    const double startX = rechts ? van.x() + schetsBlokBreedte : van.x();
    const double endX = rechts ? naar.x() : naar.x() + schetsBlokBreedte;
    const QPointF start(startX, van.y() + hA / 2);
    const QPointF end(endX, naar.y() + hB / 2);
    const double mx = (startX + endX) / 2;
    return {start, QPointF(mx, start.y()), QPointF(mx, end.y()), end};
}

QString schetsVerdelerNaam(const Switchboard &verdeler)
{
    return verdeler.name().isEmpty() ? QStringLiteral("(naamloze verdeler)") : verdeler.name();
}

QString schetsBlokTitel(const SchetsBlok &blok, const SchetsVerdelers &verdelers)
{
    if (blok.isVerdeler()) {
        const Switchboard *verdeler = findVerdeler(blok, verdelers);
        return verdeler ? schetsVerdelerNaam(*verdeler) : QStringLiteral("Verdeler verwijderd");
    }
    // The kind stands in for a missing label; schetsBlokOndertitel() then returns nothing, so the
    // kind isn't shown twice.
    return blok.label().isEmpty() ? blok.soort() : blok.label();
}

QString schetsBlokOndertitel(const SchetsBlok &blok, const SchetsVerdelers &verdelers)
{
    if (blok.isVerdeler()) {
        const Switchboard *verdeler = findVerdeler(blok, verdelers);
        return verdeler ? verdeler->locationFull() : QStringLiteral("Niet meer aanwezig in deze inspectie");
    }
    return blok.label().isEmpty() ? QString() : blok.soort();
}

QList<HoofdschakelaarEntry> _hoofdschakelaars(const Switchboard &verdeler)
{
    if (!verdeler.hoofdschakelaars().isEmpty())
        return verdeler.hoofdschakelaars();
    // One filled field is enough to make an entry. With none filled the list stays empty, and the
    // data rows show dashes.
    if (verdeler.protection().isEmpty() && !verdeler.mainSwitchCurrent() && !verdeler.mainSwitchPoles() &&
        !verdeler.cableType() && !verdeler.cableCrossSection() && !verdeler.cableLength())
        return {};
    HoofdschakelaarEntry::Fields f;
    f.id = 0;
    f.leidingType = verdeler.cableType().value_or(QString());
    f.leidingDoorsnede = numberText(verdeler.cableCrossSection());
    f.leidingLengte = numberText(verdeler.cableLength());
    f.hoofdschakelaar = numberText(verdeler.mainSwitchCurrent());
    f.aantalPolen = numberText(verdeler.mainSwitchPoles());
    f.voorbeveiliging = verdeler.protection();
    return {HoofdschakelaarEntry(f)};
}

QList<SchetsGegevensRij> schetsVerdelerGegevens(const Switchboard &verdeler)
{
    const QList<HoofdschakelaarEntry> entries = _hoofdschakelaars(verdeler);
    const HoofdschakelaarEntry *e = entries.isEmpty() ? nullptr : &entries.first();
    const QString streep = QStringLiteral("-");

    const QString leiding = e && !e->leidingType().isEmpty() ? e->leidingType() : streep;

    QString doorsnede = streep;
    if (e && !e->leidingDoorsnede().isEmpty()) {
        // Cores "5" and cross-section "16" give "5x16 mm²"; without cores it is "16 mm²".
        doorsnede = e->leidingAders().isEmpty() ? QString() : e->leidingAders() + QLatin1Char('x');
        doorsnede += e->leidingDoorsnede() + QStringLiteral(" mm²");
    }

    const QString beveiliging = e && !e->voorbeveiliging().isEmpty() ? e->voorbeveiliging() : streep;

    QString hoofdschakelaar = streep;
    if (e && !e->hoofdschakelaar().isEmpty()) {
        hoofdschakelaar = e->hoofdschakelaar() + QStringLiteral(" A");
        if (!e->aantalPolen().isEmpty())
            hoofdschakelaar += QStringLiteral(", ") + e->aantalPolen() + QStringLiteral("-polig");
    }
    // Only the first main switch is written out. Three entries add "  (+2)", even behind a dash.
    if (entries.size() >= 2)
        hoofdschakelaar += QStringLiteral("  (+%1)").arg(entries.size() - 1);

    return {
        {QStringLiteral("Leiding"), leiding},
        {QStringLiteral("Doorsnede"), doorsnede},
        {QStringLiteral("Beveiliging"), beveiliging},
        {QStringLiteral("Hoofdschak."), hoofdschakelaar},
    };
}
