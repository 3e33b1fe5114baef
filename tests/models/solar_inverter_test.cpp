/*
 * Checks how inverter records and their string measurements move between database rows and model
 * objects: fromMap reads a row, copyWith makes a changed copy and toMap writes the columns back.
 * The getters that compose a text are tested with tables that hold the inputs and the expected
 * text side by side, so a new case is one more table line. filledRow and cableOf build the inputs,
 * and no database is involved.
 */
#include "models/solar_inverter.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

namespace {

// Each text column gets the name of its own member as value, so a column wired to the wrong member
// gives a recognisable text. The copyWith test depends on this when it expects inverterSerial() to
// return "inverterSerial".
RowMap filledRow()
{
    RowMap row{{"id", 8}, {"solar_installation_id", 5}};
// Expands to one insert per entry of the model's column list, in the order of that list. #name
// turns the member name into a text, and further arguments of an entry are ignored.
#define ROVELIN_X(name, column, ...) row.insert(column, #name);
    ROVELIN_SOLAR_INVERTER_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    row.insert("photo_path", "/f/omvormer.jpg");
    row.insert("type_plaatje_path", "/f/plaatje.jpg");
    // The two switches get opposite values, so swapping them would break the round trip.
    row.insert("show_inverter_fields", 0);
    row.insert("show_panel_fields", 1);
    return row;
}

// Goes through fromMap so that the older "cable" text can be set next to the four separate cable
// parts.
SolarInverter cableOf(const char *type, const char *section, const char *cores, const char *length,
                      const char *oldCable = "")
{
    return SolarInverter::fromMap({{"solar_installation_id", 1},
                                   {"cable", oldCable},
                                   {"cable_type", type},
                                   {"cable_cross_section", section},
                                   {"cable_cores", cores},
                                   {"cable_length", length}});
}

} // namespace

TEST(SolarInverterTest, RoundTripsInColumnOrder)
{
    const RowMap row = filledRow();
    EXPECT_EQ(SolarInverter::fromMap(row).toMap(), row);
    // Six columns are inserted by hand and the other 25 come from the macro, so a new text column
    // in the model also changes this number.
    EXPECT_EQ(row.size(), 31);
    const RowMap fresh = SolarInverter(5).toMap();
    EXPECT_FALSE(fresh.contains("id"));
    // id is the first key, so mid(1) is the complete column list without it. Comparing key lists
    // checks the order as well as the names.
    EXPECT_EQ(fresh.keys(), row.keys().mid(1));
    EXPECT_TRUE(fresh["photo_path"].isNull());
    // Without a stored value the switch starts as on.
    EXPECT_EQ(fresh["show_inverter_fields"], SqlValue(1));
}

TEST(SolarInverterTest, SwitchesAreOffOnlyForZero)
{
    // Zero is the sole value that switches off; 2 and null both read as on.
    const std::pair<SqlValue, bool> cases[] = {{0, false}, {1, true}, {2, true}, {nullptr, true}};
    for (const auto &[value, on] : cases) {
        const auto inv = SolarInverter::fromMap(
            {{"solar_installation_id", 1}, {"show_inverter_fields", value}, {"show_panel_fields", value}});
        EXPECT_EQ(inv.showInverterFields(), on) << value.toDebugString().toStdString();
        EXPECT_EQ(inv.showPanelFields(), on);
    }
    // A column that is absent from the row behaves like null.
    EXPECT_TRUE(SolarInverter::fromMap({{"solar_installation_id", 1}}).showPanelFields());
}

TEST(SolarInverterTest, DisplayName)
{
    struct Case
    {
        std::optional<qint64> id;
        const char *name;
        const char *brand;
        const char *type;
        const char *expected;
    };
    // The name wins as soon as it is not empty, without trimming, so a single space is shown as it
    // is. Next comes the brand, joined to the type if there is one. A type without a brand is not
    // used: the fallback is "Omvormer " plus the id, and without an id the trailing space remains.
    const Case cases[] = {
        {8, "INV-1", "SMA", "Tripower", "INV-1"},
        {8, " ", "SMA", "", " "},
        {8, "", "SMA", "Tripower", "SMA Tripower"},
        {8, "", "SMA", "", "SMA"},
        {8, "", "", "Tripower", "Omvormer 8"},
        {std::nullopt, "", "", "", "Omvormer "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SolarInverter(1, c.id)
                      .copyWith({.inverterName = c.name, .inverterBrand = c.brand, .inverterType = c.type})
                      .displayName(),
                  c.expected);
}

TEST(SolarInverterTest, ProtectionText)
{
    // Characteristic and current are trimmed and joined. " A" is added to a bare number, so "16"
    // gives "C 16 A" while "16A" stays as typed. The older text appears only when both parts are
    // blank after trimming.
    const std::tuple<const char *, const char *, const char *, const char *> cases[] = {
        {"C", "16", "oud", "C 16 A"},
        {"C", "16A", "oud", "C 16A"},
        {"", "", "B 20 A", "B 20 A"},
        {" ", " ", "B 20 A", "B 20 A"},
        {"", " 25 ", "oud", "25 A"},
        {" D ", "", "oud", "D"},
    };
    for (const auto &[characteristic, current, old, expected] : cases)
        EXPECT_EQ(SolarInverter::fromMap({{"solar_installation_id", 1},
                                          {"protection", old},
                                          {"protection_characteristic", characteristic},
                                          {"protection_current", current}})
                      .protectionText(),
                  expected);
}

TEST(SolarInverterTest, CableText)
{
    struct Case
    {
        const char *type;
        const char *section;
        const char *cores;
        const char *length;
        const char *oldCable;
        const char *expected;
    };
    // Cores and section are joined with an x, and a bare number gets its unit: "2" and "6" give
    // "2x6 mm²", but "2,5mm" and "12 m" keep what was typed. Cores without a section stand alone,
    // without x or unit. One filled part is enough to suppress the older text; a part with just a
    // space does not count as filled.
    const Case cases[] = {
        {"YMvK", "6", "2", "15", "oud", "YMvK 2x6 mm\u00b2 15 m"},
        {"", "2,5mm", "3", "", "", "3x2,5mm"},
        {"", "", "", "12 m", "", "12 m"},
        {"", "", "4", "", "", "4"},
        {"", "6", "", "", "oud", "6 mm\u00b2"},
        {"", "6", "", "20 m", "", "6 mm\u00b2 20 m"},
        {"", "", "", "", "XVB 3x2,5", "XVB 3x2,5"},
        {" ", "", "", "", "XVB", "XVB"},
    };
    // The expected texts hold a superscript two, so they are decoded as UTF-8 before comparing.
    for (const auto &c : cases)
        EXPECT_EQ(cableOf(c.type, c.section, c.cores, c.length, c.oldCable).cableText(), QString::fromUtf8(c.expected))
            << c.type << "|" << c.section << "|" << c.cores << "|" << c.length;
}

TEST(SolarInverterTest, CopyWithKeepsTheOlderTextsAndClearsPhotos)
{
    const auto inv = SolarInverter::fromMap(filledRow());
    // photoPath is given together with its clear flag, and the flag has to win.
    const auto changed = inv.copyWith({.inverterBrand = "Fronius",
                                       .photoPath = "/nieuw.jpg",
                                       .typePlaatjePath = "/plaatje2.jpg",
                                       .showInverterFields = true,
                                       .clearPhotoPath = true});
    EXPECT_EQ(changed.inverterBrand(), "Fronius");
    EXPECT_FALSE(changed.photoPath().has_value());
    EXPECT_EQ(changed.typePlaatjePath(), "/plaatje2.jpg");
    EXPECT_TRUE(changed.showInverterFields());
    EXPECT_EQ(changed.inverterSerial(), "inverterSerial");
    EXPECT_EQ(changed.protection(), "protection");
    EXPECT_EQ(changed.cable(), "cable");
    EXPECT_EQ(changed.id(), 8);
    EXPECT_EQ(changed.solarInstallationId(), 5);
    // An empty set of changes must reproduce the record exactly, including the older texts.
    EXPECT_EQ(inv.copyWith({}).toMap(), inv.toMap());
}

TEST(SolarInverterTest, StringMeasurementRoundTripsAndTakesItsId)
{
    // Measured values are texts, which lets entries such as "9,1" and ">200" come back unchanged.
    const RowMap row{{"id", 4},         {"solar_inverter_id", 8}, {"strang", "A"}, {"panel_count", "12"},
                     {"irradiation", "800"}, {"cell_temp", "35"}, {"uoc", "480"}, {"isc", "9,1"},
                     {"riso", ">200"}};
    EXPECT_EQ(SolarStringMeasurement::fromMap(row).toMap(), row);

    const auto fresh = SolarStringMeasurement(8).copyWith({.strang = "B"});
    EXPECT_FALSE(fresh.toMap().contains("id"));
    // A new measurement has no id; copyWith can supply one later without touching the other
    // members.
    const auto stored = fresh.copyWith({.id = 21});
    EXPECT_EQ(stored.id(), 21);
    EXPECT_EQ(stored.solarInverterId(), 8);
    EXPECT_EQ(stored.strang(), "B");
    EXPECT_EQ(SolarStringMeasurement::fromMap({{"solar_inverter_id", 8}, {"riso", nullptr}}).riso(), "");
}

TEST(SolarInverterTest, RefusesValuesOfTheWrongKind)
{
    // Two kinds of refusal: a required parent id that is missing or null, and a value of another
    // type. Nothing is converted, so the number 1000 in a text column and the text "0" in a switch
    // column both throw.
    EXPECT_THROW(SolarInverter::fromMap({{"inverter_name", "x"}}), TypeError);
    EXPECT_THROW(SolarInverter::fromMap({{"solar_installation_id", 1}, {"inverter_max_vdc", 1000}}), TypeError);
    EXPECT_THROW(SolarInverter::fromMap({{"solar_installation_id", 1}, {"show_panel_fields", "0"}}), TypeError);
    EXPECT_THROW(SolarStringMeasurement::fromMap({{"solar_inverter_id", nullptr}}), TypeError);
    EXPECT_THROW(SolarStringMeasurement::fromMap({{"solar_inverter_id", 1}, {"uoc", 480}}), TypeError);
}
