/*
 * Lays out the sketch as rows by walking the connections breadth-first from the blocks that
 * nothing feeds. The walk settles a row for each id and an order of ids; a last pass turns these
 * into columns and coordinates and copies the blocks. Blocks the walk can't reach are added behind
 * it in the top row.
 */
#include "domain/schets_indeling.h"

#include <QHash>
#include <QSet>

namespace {

constexpr double marge = 40;
constexpr double kolomAfstand = 240;
constexpr double rijAfstand = 190;

} // namespace

QList<SchetsBlok> schetsAutomatischIndelen(const QList<SchetsBlok> &blokken,
                                           const QList<SchetsVerbinding> &verbindingen)
{
    if (blokken.isEmpty())
        return {};

    QHash<QString, QStringList> voedt;
    QSet<QString> gevoed;
    for (const SchetsVerbinding &v : verbindingen) {
        voedt[v.van()].append(v.naar());
        gevoed.insert(v.naar());
    }

    QStringList wachtrij;
    for (const SchetsBlok &blok : blokken)
        if (!gevoed.contains(blok.id()) && !wachtrij.contains(blok.id()))
            wachtrij.append(blok.id());
    // When every block is fed, as in a closed loop, the walk needs some start, so the first block
    // takes the top row.
    if (wachtrij.isEmpty())
        wachtrij.append(blokken.first().id());

    QHash<QString, int> niveau;
    for (const QString &id : std::as_const(wachtrij))
        niveau.insert(id, 0);
    for (qsizetype i = 0; i < wachtrij.size(); ++i) {
        const QString huidig = wachtrij.at(i);
        const int volgend = niveau.value(huidig) + 1;
        for (const QString &naar : voedt.value(huidig)) {
            // The first visit comes by the shortest path, so a later one must not change the row.
            // Skipping it also ends loops.
            if (niveau.contains(naar))
                continue;
            niveau.insert(naar, volgend);
            wachtrij.append(naar);
        }
    }

    // A loop beside a normal tree is never reached from the start blocks; its blocks follow here
    // with row 0.
    QStringList volgorde = wachtrij;
    QSet<QString> inWachtrij(wachtrij.cbegin(), wachtrij.cend());
    for (const SchetsBlok &blok : blokken) {
        if (inWachtrij.contains(blok.id()))
            continue;
        inWachtrij.insert(blok.id());
        volgorde.append(blok.id());
        niveau.insert(blok.id(), 0);
    }

    // Blocks by id, in list order; an id may name more than one block.
    QHash<QString, QList<qsizetype>> opId;
    for (qsizetype i = 0; i < blokken.size(); ++i)
        opId[blokken.at(i).id()].append(i);

    QHash<int, int> geplaatstOpNiveau;
    QList<SchetsBlok> resultaat;
    resultaat.reserve(blokken.size());
    for (const QString &id : std::as_const(volgorde)) {
        const auto it = opId.constFind(id);
        if (it == opId.constEnd())
            continue; // the dangling end of a connection
        const int rij = niveau.value(id);
        for (qsizetype index : it.value()) {
            // Columns are counted per row, and a dangling id takes none. The third block of row 1
            // lands at x 520, y 230.
            const int kolom = geplaatstOpNiveau.value(rij);
            geplaatstOpNiveau.insert(rij, kolom + 1);
            SchetsBlokChanges c;
            c.x = marge + kolom * kolomAfstand;
            c.y = marge + rij * rijAfstand;
            resultaat.append(blokken.at(index).copyWith(c));
        }
    }
    return resultaat;
}
