/*
 * Checks how the blocks of a sketch are connected, labelled and measured. One test fixes the four
 * points of the line between two blocks, another the title, subtitle and height of a block, and
 * the last the four data rows shown for a switchboard. A block refers to its switchboard by id and
 * the texts are looked up in a separate map, so a block can outlive its switchboard. The cases are
 * tables of inputs with exact expected values, and no state passes between the tests.
 */
#include <gtest/gtest.h>

#include "domain/schets_geometrie.h"

namespace {

// Without a switchboardId the block has no link at all, which for type verdeler must look the same
// as a link to a deleted switchboard.
SchetsBlok blok(const QString &id, const QString &type, double x, double y,
                std::optional<qint64> switchboardId = std::nullopt, const QString &soort = {},
                const QString &label = {})
{
    SchetsBlokFields f;
    f.type = type;
    f.x = x;
    f.y = y;
    f.switchboardId = switchboardId;
    f.soort = soort;
    f.label = label;
    return SchetsBlok(id, f);
}

SchetsBlok onderdeel(double x, double y)
{
    return blok("o", "onderdeel", x, y);
}

SchetsBlok verdeler(double x, double y)
{
    return blok("v", "verdeler", x, y, 1);
}

// The argument order differs from the row order in the result: voorbeveiliging comes last here but
// fills the third row, ahead of the main switch.
HoofdschakelaarEntry entry(const QString &type = {}, const QString &doorsnede = {}, const QString &aders = {},
                           const QString &stroom = {}, const QString &polen = {},
                           const QString &voorbeveiliging = {})
{
    HoofdschakelaarEntry::Fields f;
    f.leidingType = type;
    f.leidingDoorsnede = doorsnede;
    f.leidingAders = aders;
    f.hoofdschakelaar = stroom;
    f.aantalPolen = polen;
    f.voorbeveiliging = voorbeveiliging;
    return HoofdschakelaarEntry(f);
}

} // namespace

TEST(SchetsGeometrieTest, RoutesRunTopDownFromTheGapOnAndThroughTheSidesOtherwise)
{
    using P = QPointF;
    struct Case
    {
        const char *name;
        // The points start at van and end at naar, so the order of the two blocks matters.
        SchetsBlok van;
        SchetsBlok naar;
        QList<QPointF> punten;
    };
    // With at least 20 free below van, the line leaves the middle of the bottom edge and turns
    // halfway down: 72 and 92 give 82. Otherwise it leaves a side at half height, 36 for a
    // component, and turns halfway between the edges: 200 and 300 give 250. It leaves on the left
    // when naar lies to the left, and on the right when both have the same x.
    const std::vector<Case> cases = {
        // component 72 high at y 0: its bottom is 72, so the gap of 20 starts at 92
        {"exactly the gap",
         onderdeel(0, 0),
         onderdeel(300, 92),
         {P(100, 72), P(100, 82), P(400, 82), P(400, 92)}},
        {"just under the gap",
         onderdeel(0, 0),
         onderdeel(300, 91.9),
         {P(200, 36), P(250, 36), P(250, 127.9), P(300, 127.9)}},
        {"switchboard feeding a component below",
         verdeler(40, 40),
         onderdeel(40, 230),
         {P(140, 176), P(140, 203), P(140, 203), P(140, 230)}},
        {"fed block above, to the left",
         onderdeel(300, 300),
         onderdeel(0, 0),
         {P(300, 336), P(250, 336), P(250, 36), P(200, 36)}},
        {"overlapping vertically at the same x leaves through the right edge",
         onderdeel(100, 0),
         onderdeel(100, 50),
         {P(300, 36), P(200, 36), P(200, 86), P(100, 86)}},
        {"side by side at one height: four points on one line",
         onderdeel(0, 0),
         onderdeel(400, 0),
         {P(200, 36), P(300, 36), P(300, 36), P(400, 36)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QPointF> punten = schetsVerbindingsPunten(c.van, c.naar);
        // punten is indexed up to 3 below, so a wrong count has to stop the test here.
        ASSERT_EQ(punten.size(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(punten[i].x(), c.punten[i].x()) << "point " << i;
            EXPECT_DOUBLE_EQ(punten[i].y(), c.punten[i].y()) << "point " << i;
        }
    }
}

TEST(SchetsGeometrieTest, TitlesAndSubtitles)
{
    // Id 7 in the cases has no entry in this map, which is what a deleted switchboard looks like
    // to a block.
    SchetsVerdelers verdelers;
    SwitchboardFields hoofd;
    hoofd.id = 1;
    hoofd.name = "HVK";
    hoofd.location = "Kelder";
    hoofd.locationB = "Ruimte 2";
    verdelers.insert(1, Switchboard(9, hoofd));
    SwitchboardFields naamloos;
    naamloos.id = 2;
    verdelers.insert(2, Switchboard(9, naamloos));

    struct Case
    {
        const char *name;
        SchetsBlok blok;
        QString titel;
        QString ondertitel;
        double hoogte;
    };
    // A component shows its label as title and soort as subtitle. Without a label soort moves up
    // to the title and the subtitle stays empty, so the text does not appear twice. Type iets
    // follows the same rule although it carries id 1: the type decides, not the id.
    const std::vector<Case> cases = {
        {"switchboard", blok("a", "verdeler", 0, 0, 1), "HVK", "Kelder Ruimte 2", 136},
        {"nameless switchboard without location", blok("b", "verdeler", 0, 0, 2), "(naamloze verdeler)", "",
         136},
        {"deleted switchboard", blok("c", "verdeler", 0, 0, 7), "Verdeler verwijderd",
         "Niet meer aanwezig in deze inspectie", 136},
        {"switchboard block without id", blok("d", "verdeler", 0, 0), "Verdeler verwijderd",
         "Niet meer aanwezig in deze inspectie", 136},
        {"component with label", blok("e", "onderdeel", 0, 0, {}, "Hoofdaansluiting", "Net"), "Net",
         "Hoofdaansluiting", 72},
        {"component without label", blok("f", "onderdeel", 0, 0, {}, "Hoofdaansluiting"), "Hoofdaansluiting",
         "", 72},
        {"unknown type counts as a component", blok("g", "iets", 0, 0, 1, "Soort", "Label"), "Label", "Soort",
         72},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(schetsBlokTitel(c.blok, verdelers), c.titel);
        EXPECT_EQ(schetsBlokOndertitel(c.blok, verdelers), c.ondertitel);
        EXPECT_EQ(schetsBlokHoogte(c.blok), c.hoogte);
    }
}

TEST(SchetsGeometrieTest, DataRowsOfASwitchboard)
{
    // f keeps its default protection. The dash expected for entries without voorbeveiliging
    // therefore shows that the single fields do not fill gaps once there are entries.
    auto withEntries = [](QList<HoofdschakelaarEntry> entries) {
        SwitchboardFields f;
        f.hoofdschakelaars = std::move(entries);
        return Switchboard(1, f);
    };
    SwitchboardFields legacy;
    legacy.cableType = "YMvK";
    legacy.cableCrossSection = 10;
    // The length appears in none of the expected rows.
    legacy.cableLength = 25;
    legacy.mainSwitchCurrent = 63;
    legacy.mainSwitchPoles = 4;
    legacy.protection = "gG 80 A";
    SwitchboardFields empty;
    // The default protection has to be cleared, otherwise the third row would read "B 40 A".
    empty.protection.clear();
    SwitchboardFields polesOnly;
    polesOnly.protection.clear();
    polesOnly.mainSwitchPoles = 3;

    struct Case
    {
        const char *name;
        Switchboard verdeler;
        QStringList values;
    };
    // The first entry fills the rows and the others are merely counted, so three entries give
    // (+2), and the count follows even a dash. Poles are shown together with a current and dropped
    // without one. Cores go in front of the cross-section, as in 5x10, and the decimal comma of
    // 2,5 is passed through as text.
    const std::vector<Case> cases = {
        {"default protection only", Switchboard(1), {"-", "-", "B 40 A", "-"}},
        {"all empty", Switchboard(1, empty), {"-", "-", "-", "-"}},
        {"legacy fields", Switchboard(1, legacy), {"YMvK", "10 mm²", "gG 80 A", "63 A, 4-polig"}},
        {"legacy poles without current", Switchboard(1, polesOnly), {"-", "-", "-", "-"}},
        {"entry with cores",
         withEntries({entry("XMvK", "10", "5", "63", "4", "gG 63 A")}),
         {"XMvK", "5x10 mm²", "gG 63 A", "63 A, 4-polig"}},
        {"entry with poles but no current",
         withEntries({entry("", "2,5", "", "", "3", "")}),
         {"-", "2,5 mm²", "-", "-"}},
        {"three entries",
         withEntries({entry("A", "", "", "40", "", ""), entry("B", "", "", "", "", ""), entry()}),
         {"A", "-", "-", "40 A  (+2)"}},
        {"two entries, the first without current",
         withEntries({entry(), entry("B", "", "", "40", "", "")}),
         {"-", "-", "-", "-  (+1)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<SchetsGegevensRij> rows = schetsVerdelerGegevens(c.verdeler);
        ASSERT_EQ(rows.size(), 4);
        const QStringList labels = {"Leiding", "Doorsnede", "Beveiliging", "Hoofdschak."};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(rows[i].first, labels[i]);
            EXPECT_EQ(rows[i].second, c.values[i]) << labels[i].toStdString();
        }
    }
}
