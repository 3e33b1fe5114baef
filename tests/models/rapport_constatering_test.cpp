/*
 * Checks how a finding text is read from a row, copied under another id and written back. Reading
 * supplies a default for kwalificatie alone when the column is absent or null, and text columns
 * refuse numbers.
 */
#include "models/rapport_constatering.h"
#include "utils/errors.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

// Null and an absent column give "Ge", but an empty string is a stored value and stays empty.
// Unfamiliar codes such as "NO" pass through unchecked.
TEST(RapportConstateringTest, KwalificatieDefault)
{
    struct Case
    {
        SqlValue value;
        QString expected;
    };
    for (const auto &c : std::vector<Case>{{SqlValue(), "Ge"}, {"", ""}, {"Er", "Er"}, {"NO", "NO"}})
        EXPECT_EQ(RapportConstatering::fromMap({{"kwalificatie", c.value}}).kwalificatie(), c.expected);
    EXPECT_EQ(RapportConstatering::fromMap({}).kwalificatie(), QStringLiteral("Ge"));
    EXPECT_THROW(RapportConstatering::fromMap({{"tekst", 1}}), TypeError);
}

TEST(RapportConstateringTest, ToMapRoundTripAndCopyWith)
{
    const RapportConstatering r({.id = 4,
                                 .groep = "Verdelers",
                                 .beschrijving = "Afdekking ontbreekt",
                                 .tekst = "De afdekking ontbreekt.",
                                 .kwalificatie = "Er",
                                 .norm = "NEN 1010 411.2",
                                 .toelichting = "Direct aanraakbaar"});
    const RowMap map = r.toMap();
    EXPECT_EQ(map.keys(),
              QStringList({"id", "groep", "beschrijving", "tekst", "kwalificatie", "norm", "toelichting"}));
    EXPECT_EQ(RapportConstatering::fromMap(map).toMap(), map);
    // Without an id the key is left out instead of being written as null.
    EXPECT_FALSE(RapportConstatering().toMap().contains("id"));

    const RapportConstatering copy = r.copyWith(12);
    EXPECT_EQ(copy.id(), 12);
    EXPECT_EQ(copy.beschrijving(), r.beschrijving());
    // An empty optional means "keep the id", so copyWith cannot be used to remove one.
    EXPECT_EQ(r.copyWith(std::nullopt).id(), 4);
}
