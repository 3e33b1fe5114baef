/*
 * Checks the closing assessment of an inspection and the sampling items that go with it, both
 * stored as rows. Rows go through fromMap and back through toMap and must come out equal. Texts
 * are lenient about null and absence, while the owning inspection and the counts are required.
 * copyWith carries over what it is not given.
 */
#include "models/final_assessment.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

TEST(FinalAssessmentTest, RoundTripsAndDefaultsNullTexts)
{
    const RowMap row{{"id", 3},           {"inspection_id", 8},   {"eindbeoordeling", "Goed"},
                     {"volgend_inspectie", "5 jaar"}, {"naam1", "A"}, {"functie1", "Inspecteur"},
                     {"datum1", "01-01-2024"}, {"handtekening1", "iVBOR"}, {"naam2", "B"},
                     {"functie2", "Directeur"}, {"datum2", "02-01-2024"}, {"handtekening2", "iVBOR2"}};
    EXPECT_EQ(FinalAssessment::fromMap(row).toMap(), row);

    // A null text and the absent ones all read as empty. The written row then has 11 keys: the 12
    // of the full row above without id.
    const auto bare = FinalAssessment::fromMap({{"inspection_id", 8}, {"handtekening2", nullptr}});
    EXPECT_EQ(bare.handtekening2(), "");
    const RowMap written = bare.toMap();
    EXPECT_FALSE(written.contains("id"));
    EXPECT_EQ(written.size(), 11);
    EXPECT_EQ(written["handtekening2"], SqlValue(""));
    EXPECT_EQ(written, FinalAssessment(8).toMap());
}

TEST(FinalAssessmentTest, CopyWithKeepsNullArguments)
{
    const auto base = FinalAssessment(1).copyWith("Akkoord", "3 jaar", {.naam1 = "Piet"});
    const auto next = base.copyWith(std::nullopt, "5 jaar");
    EXPECT_EQ(next.eindbeoordeling(), "Akkoord");
    EXPECT_EQ(next.volgendInspectie(), "5 jaar");
    EXPECT_EQ(next.naam1(), "Piet");
    // Passing nullopt explicitly is the same as leaving the field out, so "Piet" stays.
    const auto signed2 = next.copyWith(std::nullopt, std::nullopt, {.naam1 = std::nullopt, .handtekening2 = "abc"});
    EXPECT_EQ(signed2.handtekening2(), "abc");
    EXPECT_EQ(signed2.naam1(), "Piet");
}

TEST(FinalAssessmentTest, SteekproefItemRoundTripsAndTakesItsId)
{
    const SteekproefItem item(std::nullopt, 4, "Wandcontactdozen", 150, 20, 1, 2);
    const RowMap map = item.toMap();
    // An item without an id writes no id key. Once copyWith(12) has set one, id is the first key.
    EXPECT_EQ(map.keys(), QStringList({"inspection_id", "beschrijving", "omvang_partij", "steekproef", "g", "f"}));
    const RowMap stored = item.copyWith(12).toMap();
    EXPECT_EQ(stored.keys().first(), "id");
    EXPECT_EQ(stored["id"], SqlValue(12));
    EXPECT_EQ(SteekproefItem::fromMap(stored).toMap(), stored);
    EXPECT_EQ(SteekproefItem::fromMap({{"inspection_id", 1}, {"beschrijving", nullptr}, {"omvang_partij", 1},
                                       {"steekproef", 1}, {"g", 0}, {"f", 1}})
                  .beschrijving(),
              "");
}

TEST(FinalAssessmentTest, RefusesValuesOfTheWrongKind)
{
    // A missing inspection_id is refused, and a date given as a number is not converted to text.
    EXPECT_THROW(FinalAssessment::fromMap({{"naam1", "x"}}), TypeError);
    EXPECT_THROW(FinalAssessment::fromMap({{"inspection_id", 1}, {"datum1", 20240101}}), TypeError);
    // Counts have no default. The rows fail on an absent f, an omvang_partij given as text and a
    // null steekproef.
    const RowMap items[] = {
        {{"inspection_id", 1}, {"omvang_partij", 1}, {"steekproef", 1}, {"g", 0}},
        {{"inspection_id", 1}, {"omvang_partij", "1"}, {"steekproef", 1}, {"g", 0}, {"f", 1}},
        {{"inspection_id", 1}, {"omvang_partij", 1}, {"steekproef", nullptr}, {"g", 0}, {"f", 1}},
    };
    for (const auto &row : items)
        EXPECT_THROW(SteekproefItem::fromMap(row), TypeError) << row.toDebugString().toStdString();
}
