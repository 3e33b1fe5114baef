/*
 * Checks the detail record of an inspection, a row of texts under one owner. Absent texts read as
 * empty and are all written out, a filled row survives the round trip, and copyWith tells an
 * omitted text from an empty one.
 */
#include "models/inspection_detail.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

TEST(InspectionDetailTest, BareRowReadsEmptyTextsAndWritesThemAll)
{
    const auto detail = InspectionDetail::fromMap({{"id", 2}, {"inspection_id", 5}, {"bouwjaar", nullptr}});
    EXPECT_EQ(detail.bouwjaar(), "");
    const RowMap map = detail.toMap();
    // The 24 columns are id, inspection_id and 22 texts, each of which must be written even when
    // the row read did not have it.
    EXPECT_EQ(map.size(), 24);
    EXPECT_EQ(map.keys().mid(0, 3), QStringList({"id", "inspection_id", "scope_description"}));
    EXPECT_EQ(map.keys().last(), "gebouwhoogte");
    for (const auto &[key, value] : map) {
        if (key != "id" && key != "inspection_id") {
            EXPECT_EQ(value, SqlValue("")) << key.toStdString();
        }
    }
    EXPECT_EQ(map, InspectionDetail(5, 2).toMap());
}

TEST(InspectionDetailTest, RoundTripsAFilledRecord)
{
    RowMap row{{"id", 2}, {"inspection_id", 5}};
// Fills each column with the name of its own field, so a value that lands in the wrong field is
// noticed.
#define ROVELIN_X(name, column, ...) row.insert(column, #name);
    ROVELIN_INSPECTION_DETAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    const auto detail = InspectionDetail::fromMap(row);
    EXPECT_EQ(detail.toMap(), row);
    EXPECT_EQ(detail.herstelVerklaring(), "herstelVerklaring");
    EXPECT_FALSE(InspectionDetail(5).toMap().contains("id"));
}

TEST(InspectionDetailTest, CopyWithClearsWithEmptyTextAndKeepsOmitted)
{
    const auto detail = InspectionDetail(1).copyWith({.typeRapport = "NEN 1010", .oppervlakte = "120"});
    EXPECT_EQ(detail.typeRapport(), "NEN 1010");
    // nullopt keeps the old text; only an empty text clears it.
    EXPECT_EQ(detail.copyWith({.typeRapport = std::nullopt}).typeRapport(), "NEN 1010");
    const auto cleared = detail.copyWith({.typeRapport = ""});
    EXPECT_EQ(cleared.typeRapport(), "");
    EXPECT_EQ(cleared.oppervlakte(), "120");
}

TEST(InspectionDetailTest, RefusesValuesOfTheWrongKind)
{
    // The owner is required, and a year given as the number 1990 is not turned into text.
    EXPECT_THROW(InspectionDetail::fromMap({{"id", 1}}), TypeError);
    EXPECT_THROW(InspectionDetail::fromMap({{"inspection_id", 1}, {"bouwjaar", 1990}}), TypeError);
}
