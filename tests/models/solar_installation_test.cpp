/*
 * Checks a solar installation record and the smaller numbered record that belongs to it, both read
 * from rows, copied with changes and written back. Required texts turn null into an empty string,
 * while optional texts, numbers and photo paths keep the null. The filled row gives the expected
 * column order as well as the values, so its inserts must follow the order in which toMap writes.
 * Values of an unsuitable kind are refused with TypeError.
 */
#include "models/solar_installation.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

namespace {

// Fills all 27 columns. The order of the inserts matters, because the round-trip test compares the
// keys of this row with those of a new record.
RowMap filledRow()
{
    RowMap row{{"id", 5},
               {"inspection_id", 2},
               {"location", "Dak"},
               {"location_a", "Oost"},
               {"location_b", "Vak 1"},
               {"panel_sublocation", "Plat dak"},
               {"panel_count", 24},
               {"inverter_count", 2},
               {"watt_peak", 9600},
               {"construction_type", "2019"}};
// Uses the field name as the value, so that every optional text is different and a mix-up between
// columns is visible.
#define ROVELIN_X(name, column, ...) row.insert(column, #name);
    ROVELIN_SOLAR_OPTIONAL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, ...) row.insert(column, "/foto/" #name ".jpg");
    ROVELIN_SOLAR_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
    row.insert("is_gemarkeerd", 1);
    return row;
}

} // namespace

TEST(SolarInstallationTest, RoundTripsInColumnOrder)
{
    const RowMap row = filledRow();
    EXPECT_EQ(SolarInstallation::fromMap(row).toMap(), row);
    EXPECT_EQ(row.size(), 27);

    const RowMap fresh = SolarInstallation(2).toMap();
    EXPECT_FALSE(fresh.contains("id"));
    // Skips the id, the first key, which a new record does not write; the other 26 keys must match
    // in order.
    EXPECT_EQ(fresh.keys(), row.keys().mid(1));
    EXPECT_TRUE(fresh["building_type"].isNull());
    EXPECT_TRUE(fresh["panel_count"].isNull());
    // The mark is written as the number 0 or 1 and is not null on a new record, unlike the counts.
    EXPECT_EQ(fresh["is_gemarkeerd"], SqlValue(0));
}

TEST(SolarInstallationTest, ReadsNullsAndTheMark)
{
    const auto nulls =
        SolarInstallation::fromMap({{"inspection_id", 2}, {"location_b", nullptr}, {"building_type", nullptr}});
    EXPECT_EQ(nulls.locationB(), "");
    // A null in a required text is not restored on writing: it comes back as an empty string.
    EXPECT_EQ(nulls.toMap()["location_b"], SqlValue(""));
    EXPECT_FALSE(nulls.buildingType().has_value());
    EXPECT_TRUE(nulls.toMap()["building_type"].isNull());

    // Just the value 1 counts as marked. Other numbers, 2 and -1 among them, read as false, so
    // this is not a test for non-zero.
    const std::pair<SqlValue, bool> marks[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {nullptr, false}};
    for (const auto &[value, marked] : marks)
        EXPECT_EQ(SolarInstallation::fromMap({{"inspection_id", 2}, {"is_gemarkeerd", value}}).isGemarkeerd(), marked)
            << value.toDebugString().toStdString();
}

// Both an omitted change and an explicit std::nullopt keep the old value; removing one takes the
// matching clear flag, which also beats a new path.
TEST(SolarInstallationTest, CopyWithKeepsNullsAndClearsPhotos)
{
    const auto inst = SolarInstallation::fromMap(filledRow());
    const auto cleared = inst.copyWith({.photoRoof1Path = "/nieuw.jpg", .clearPhotoRoof1Path = true});
    EXPECT_FALSE(cleared.photoRoof1Path().has_value());
    EXPECT_EQ(cleared.photoRoof2Path(), "/foto/photoRoof2Path.jpg");

    const auto kept = inst.copyWith({.panelCount = std::nullopt, .buildingType = std::nullopt});
    EXPECT_EQ(kept.toMap(), inst.toMap());

    // The empty locationB is a given value and replaces "Vak 1", which an empty optional would not
    // do.
    const auto changed = inst.copyWith({.locationB = "", .wattPeak = 10000, .roofType = "Plat",
                                        .photoInverter2Path = "/i2.jpg"});
    EXPECT_EQ(changed.locationB(), "");
    EXPECT_EQ(changed.wattPeak(), 10000);
    EXPECT_EQ(changed.roofType(), "Plat");
    EXPECT_EQ(changed.photoInverter2Path(), "/i2.jpg");
    EXPECT_TRUE(changed.isGemarkeerd());
    EXPECT_EQ(changed.id(), 5);

    // The clear flags of the three numbers empty them and win over a given number.
    const auto emptied = inst.copyWith({.panelCount = 3,
                                        .wattPeak = 1,
                                        .clearPanelCount = true,
                                        .clearInverterCount = true,
                                        .clearWattPeak = true});
    EXPECT_EQ(emptied.panelCount(), std::nullopt);
    EXPECT_EQ(emptied.inverterCount(), std::nullopt);
    EXPECT_EQ(emptied.wattPeak(), std::nullopt);
    // The flags work independently: clearing one number leaves the others as they were.
    EXPECT_EQ(inst.copyWith({.clearInverterCount = true}).panelCount(), inst.panelCount());
}

// Empty parts are skipped together with their separator, but a lone space counts as content and is
// kept.
TEST(SolarInstallationTest, LocationFull)
{
    const std::tuple<const char *, const char *, const char *, const char *> cases[] = {
        {"Dak", "", "Noord", "Dak Noord"}, {"", " ", "", " "}, {"", "", "", ""}};
    for (const auto &[a, b, c, expected] : cases)
        EXPECT_EQ(SolarInstallation(1).copyWith({.location = a, .locationA = b, .locationB = c}).locationFull(),
                  expected);
}

// The resistance is text with a decimal comma, "0,12", and must return character for character.
TEST(SolarInstallationTest, VereffeningRoundTripsAndDefaultsItsNumber)
{
    const RowMap row{{"id", 3},           {"solar_installation_id", 5}, {"volgnummer", 2},
                     {"omschrijving", "Frame"}, {"leiding_type", "VD"},    {"leiding_mm2", "6"},
                     {"rlow", "0,12"}};
    EXPECT_EQ(SolarVereffening::fromMap(row).toMap(), row);
    // A null volgnummer reads as 1, whereas the parent id has no default.
    EXPECT_EQ(SolarVereffening::fromMap({{"solar_installation_id", 5}, {"volgnummer", nullptr}}).volgnummer(), 1);
    // The arguments are the parent id 5 and the volgnummer 4; texts that were not given are
    // written as empty strings, not as null.
    const RowMap fresh = SolarVereffening(5, 4).toMap();
    EXPECT_FALSE(fresh.contains("id"));
    EXPECT_EQ(fresh["volgnummer"], SqlValue(4));
    EXPECT_EQ(fresh["rlow"], SqlValue(""));

    const auto changed = SolarVereffening::fromMap(row).copyWith({.volgnummer = 7, .rlow = "0,2"});
    EXPECT_EQ(changed.volgnummer(), 7);
    EXPECT_EQ(changed.rlow(), "0,2");
    EXPECT_EQ(changed.omschrijving(), "Frame");
    EXPECT_EQ(changed.id(), 3);
}

// An absent inspection_id and a null one are both refused. Numeric text is not converted either,
// so "24" fails as a panel count and "1" fails as a mark.
TEST(SolarInstallationTest, RefusesValuesOfTheWrongKind)
{
    const RowMap rows[] = {
        {{"location", "x"}},
        {{"inspection_id", nullptr}},
        {{"inspection_id", 1}, {"panel_count", "24"}},
        {{"inspection_id", 1}, {"building_type", 3}},
        {{"inspection_id", 1}, {"is_gemarkeerd", "1"}},
    };
    for (const auto &row : rows)
        EXPECT_THROW(SolarInstallation::fromMap(row), TypeError) << row.toDebugString().toStdString();
    EXPECT_THROW(SolarVereffening::fromMap({{"volgnummer", 1}}), TypeError);
    // A numeric rlow is refused although it looks like a measurement, because the column holds
    // text.
    EXPECT_THROW(SolarVereffening::fromMap({{"solar_installation_id", 1}, {"rlow", 0.1}}), TypeError);
}
