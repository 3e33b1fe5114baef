/*
 * Checks the repair record, which can belong to either of two sources, each with its own table and
 * owner column. HerstelBron selects that column in fromMap and toMap, with gebrek as the default,
 * while the remaining columns are the same for both. A record must therefore be read with the
 * source it was written for.
 */
#include "models/herstel.h"
#include "utils/errors.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

TEST(HerstelTest, BronTables)
{
    EXPECT_EQ(herstelBronTable(HerstelBron::gebrek), QStringLiteral("herstel"));
    EXPECT_EQ(herstelBronTable(HerstelBron::noodverlichting), QStringLiteral("noodverlichting_herstel"));
    EXPECT_EQ(herstelBronOwnerColumn(HerstelBron::gebrek), QStringLiteral("defect_id"));
    EXPECT_EQ(herstelBronOwnerColumn(HerstelBron::noodverlichting),
              QStringLiteral("noodverlichting_installation_id"));
    EXPECT_EQ(herstelBronText(HerstelBron::noodverlichting), QStringLiteral("HerstelBron.noodverlichting"));
}

TEST(HerstelTest, ReadingRules)
{
    const Herstel h = Herstel::fromMap({{"defect_id", 5}, {"is_hersteld", 1}});
    EXPECT_TRUE(h.isHersteld());
    // Absent token and id stay unset, but an absent datum becomes an empty text.
    EXPECT_FALSE(h.token());
    EXPECT_FALSE(h.id());
    EXPECT_EQ(h.datum(), QString());

    // Only 1 reads as repaired; another non-zero number such as 2 does not.
    EXPECT_FALSE(Herstel::fromMap({{"defect_id", 5}, {"is_hersteld", 2}}).isHersteld());
    // The row has defect_id, but this source looks for noodverlichting_installation_id, so the
    // required owner is missing.
    EXPECT_THROW(Herstel::fromMap({{"defect_id", 5}}, HerstelBron::noodverlichting), TypeError);
    EXPECT_EQ(
        Herstel::fromMap({{"noodverlichting_installation_id", 8}}, HerstelBron::noodverlichting).bronId(), 8);
    EXPECT_THROW(Herstel::fromMap({{"defect_id", 5}, {"naam", 3}}), TypeError);
}

TEST(HerstelTest, ToMapPerBronAndRoundTrip)
{
    const Herstel h(5, {.id = 1,
                        .isHersteld = true,
                        .datum = "01-02-2025",
                        .naam = "P. de Vries",
                        .photo1Path = "/h/1.jpg",
                        .photo2Path = "/h/2.jpg",
                        .toelichting = "Vervangen",
                        .token = "abcdefghijklmnopqrstuv"});
    // The record itself does not change between the two rounds; only the name of the owner column
    // does.
    for (HerstelBron bron : {HerstelBron::gebrek, HerstelBron::noodverlichting}) {
        const RowMap map = h.toMap(bron);
        const QString owner = herstelBronOwnerColumn(bron);
        EXPECT_EQ(map.keys(), QStringList({"id", owner, "is_hersteld", "datum", "naam", "photo1_path",
                                           "photo2_path", "toelichting", "herstel_token"}));
        EXPECT_EQ(Herstel::fromMap(map, bron).toMap(bron), map);
    }
    EXPECT_FALSE(h.toMap(HerstelBron::gebrek).contains("noodverlichting_installation_id"));
    EXPECT_FALSE(h.toMap(HerstelBron::noodverlichting).contains("defect_id"));

    // A new record leaves id out, yet writes herstel_token as an explicit null and is_hersteld as
    // 0.
    const RowMap fresh = Herstel(5).toMap();
    EXPECT_FALSE(fresh.contains("id"));
    EXPECT_TRUE(fresh.value("herstel_token").isNull());
    EXPECT_EQ(fresh.value("is_hersteld"), SqlValue(0));
}

TEST(HerstelTest, CopyWithReplacesOnlyWhatIsGiven)
{
    const Herstel h(5, {.id = 1, .isHersteld = true, .datum = "01-02-2025", .photo1Path = "/h/1.jpg"});
    const Herstel t = h.copyWith({.token = "tok"});
    EXPECT_EQ(t.token(), QStringLiteral("tok"));
    EXPECT_EQ(t.id(), 1);
    EXPECT_TRUE(t.isHersteld());
    EXPECT_EQ(t.photo1Path(), QStringLiteral("/h/1.jpg"));
    EXPECT_EQ(t.toMap().value("datum"), SqlValue("01-02-2025"));

    // false is a value that was given, so it replaces true. The owner is not part of the change
    // and stays 5.
    const Herstel n = h.copyWith({.id = 9, .isHersteld = false, .naam = "X"});
    EXPECT_EQ(n.id(), 9);
    EXPECT_FALSE(n.isHersteld());
    EXPECT_EQ(n.bronId(), 5);
}
