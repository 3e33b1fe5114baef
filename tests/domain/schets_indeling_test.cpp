/*
 * Checks the automatic placement of blocks on a grid. Rows follow the feeding relation: a block
 * stands one row below the nearest block that feeds it, and blocks without a feeder stand in the
 * first row. The grid starts at 40,40 with steps of 240 across and 190 down. Helpers build blocks
 * and connections from ids and flatten the result to strings, so order and position are compared
 * together.
 */
#include <gtest/gtest.h>

#include "domain/schets_indeling.h"

namespace {

// The default position 7,9 lies off the grid, so a block left unplaced shows up in the result.
SchetsBlok blok(const QString &id, double x = 7, double y = 9, const QString &label = {})
{
    SchetsBlokFields f;
    f.x = x;
    f.y = y;
    f.label = label;
    return SchetsBlok(id, f);
}

QList<SchetsBlok> blokken(const QStringList &ids)
{
    QList<SchetsBlok> list;
    for (const QString &id : ids)
        list.append(blok(id));
    return list;
}

QList<SchetsVerbinding> verbindingen(const QList<QPair<QString, QString>> &pairs)
{
    QList<SchetsVerbinding> list;
    int n = 0;
    for (const auto &[van, naar] : pairs)
        list.append(SchetsVerbinding(QString("v%1").arg(++n), van, naar));
    return list;
}

// "id@x,y" for each placed block, in the answer's order.
QStringList placed(const QList<SchetsBlok> &list)
{
    QStringList out;
    for (const SchetsBlok &b : list)
        out.append(QString("%1@%2,%3").arg(b.id()).arg(b.x()).arg(b.y()));
    return out;
}

} // namespace

TEST(SchetsIndelingTest, PlacesBlocksInRowsByTheFeedingRelation)
{
    struct Case
    {
        const char *name;
        QStringList ids;
        QList<QPair<QString, QString>> connections;
        QStringList expected;
    };
    // x is three steps from r by way of a and b but one step directly, so it lands in the second
    // row at y 230. The mutual pair cannot be reached from c, and both blocks join the first row
    // after it. With a duplicate id, both blocks move to the row of that id.
    const std::vector<Case> cases = {
        {"no connections: one row", {"a", "b", "c"}, {}, {"a@40,40", "b@280,40", "c@520,40"}},
        {"a chain fanning out to three",
         {"s1", "net", "hoofd", "s2", "s3"},
         {{"net", "hoofd"}, {"hoofd", "s1"}, {"hoofd", "s2"}, {"hoofd", "s3"}},
         {"net@40,40", "hoofd@40,230", "s1@40,420", "s2@280,420", "s3@520,420"}},
        {"the shortest feeding path wins",
         {"r", "a", "b", "x"},
         {{"r", "a"}, {"a", "b"}, {"b", "x"}, {"r", "x"}},
         {"r@40,40", "a@40,230", "x@280,230", "b@40,420"}},
        {"a mutual pair beside a free block",
         {"a", "b", "c"},
         {{"a", "b"}, {"b", "a"}},
         {"c@40,40", "a@280,40", "b@520,40"}},
        {"a full cycle starts at the first block",
         {"a", "b", "c"},
         {{"a", "b"}, {"b", "c"}, {"c", "a"}},
         {"a@40,40", "b@40,230", "c@40,420"}},
        {"a connection naming no block is passed over",
         {"a", "b"},
         {{"a", "ghost"}, {"ghost", "b"}, {"a", "b"}},
         {"a@40,40", "b@40,230"}},
        {"duplicate ids: no block lost",
         {"a", "d", "d", "b"},
         {{"a", "d"}},
         {"a@40,40", "b@280,40", "d@40,230", "d@280,230"}},
        {"an empty list stays empty", {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The answer comes back row by row and not in input order, so the second run below may
        // start from another order and must still agree.
        const QList<SchetsBlok> first = schetsAutomatischIndelen(blokken(c.ids), verbindingen(c.connections));
        EXPECT_EQ(placed(first), c.expected);
        EXPECT_EQ(first.size(), c.ids.size());
        // A second run keeps the positions.
        EXPECT_EQ(placed(schetsAutomatischIndelen(first, verbindingen(c.connections))), c.expected);
    }
}

TEST(SchetsIndelingTest, KeepsEveryOtherFieldOfABlock)
{
    SchetsBlokFields f;
    f.type = "verdeler";
    f.switchboardId = 12;
    f.soort = "Soort";
    f.label = "Label";
    f.opmerking = "Opmerking";
    f.x = 999;
    const QList<SchetsBlok> out = schetsAutomatischIndelen({SchetsBlok("a", f)}, {});
    // Guards the out[0] accesses that follow.
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].type(), "verdeler");
    EXPECT_EQ(out[0].switchboardId(), 12);
    EXPECT_EQ(out[0].soort(), "Soort");
    EXPECT_EQ(out[0].label(), "Label");
    EXPECT_EQ(out[0].opmerking(), "Opmerking");
    EXPECT_EQ(out[0].x(), 40);
    EXPECT_EQ(out[0].y(), 40);
}
