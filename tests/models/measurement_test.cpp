/*
 * Checks measurements from template to stored row. A measurement type is a text that parse splits
 * into a template and a variant. The values of a reading are kept as a JSON list of l, v and u in
 * one column, with a quick path for the exact form the program writes and the JSON library for
 * everything else. Readings belong to a group, which may stand apart from a switchboard. The tests
 * also fix how values are printed and how copies carry over ids and order.
 */
#include "models/measurement.h"
#include "utils/errors.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

TEST(MeasurementTemplatesTest, ParsePicksTheTemplateAndVariant)
{
    struct Case
    {
        QString metingType;
        QString name; // empty: no match
        QString variant;
    };
    // A match needs the exact template name, one space and a known variant. "Zi/Zs 3 fase C63A"
    // must go to the three-phase template and not to "Zi/Zs" with a longer variant. An unknown or
    // missing variant, a doubled or trailing space and lower case all give no match.
    const std::vector<Case> cases = {
        {"Zi/Zs 3 fase C63A", "Zi/Zs 3 fase", "C63A"},
        {"Zi/Zs C63A", "Zi/Zs", "C63A"},
        {"RCD 300 mA [S]", "RCD", "300 mA [S]"},
        {"Riso 500 V", "Riso", "500 V"},
        {"RCD 50 mA", "", ""},
        {"RCD", "", ""},
        {"RCD ", "", ""},
        {"Zi/Zs C63A ", "", ""},
        {"Zi/Zs  C63A", "", ""},
        {"rcd 30 mA", "", ""},
        {"Vrije meting", "", ""},
    };
    for (const auto &c : cases) {
        const auto match = MeasurementTemplates::parse(c.metingType);
        if (c.name.isEmpty()) {
            EXPECT_FALSE(match) << c.metingType.toStdString();
            continue;
        }
        // Stops the test when there is no match, because the lines below read through the
        // optional.
        ASSERT_TRUE(match) << c.metingType.toStdString();
        EXPECT_EQ(match->type.name, c.name);
        EXPECT_EQ(match->variant, c.variant);
    }
}

TEST(MeasurementTemplatesTest, TheFourTemplates)
{
    const auto &templates = MeasurementTemplates::templates();
    ASSERT_EQ(templates.size(), 4);
    EXPECT_EQ(templates[0].fields.size(), 5);
    EXPECT_EQ(templates[0].fields[3].label, QStringLiteral("L1-PE"));
    EXPECT_EQ(templates[0].fields[0].units, QStringList({"MΩ", "Ω"}));
    EXPECT_EQ(templates[1].fields[0].units, QStringList({"msec"}));
    EXPECT_EQ(templates[2].variants.size(), 16);
    EXPECT_EQ(templates[2].variants.first(), QStringLiteral("B16A"));
    EXPECT_EQ(templates[2].variants.last(), QStringLiteral("C80A"));
    // Both Zi/Zs templates offer the same 16 variants in the same order.
    EXPECT_EQ(templates[3].variants, templates[2].variants);
    EXPECT_EQ(templates[3].fields[1].label, QStringLiteral("Zs"));
    EXPECT_EQ(templates[3].fields[1].units, QStringList({"Ω", "mΩ"}));
}

TEST(MeasurementValueTest, PrintsLabelThenValueWithUnit)
{
    struct Case
    {
        MeasurementValue value;
        QString expected;
    };
    // Label and value are separated by a space, while the unit follows the value directly. An
    // empty part leaves no space behind: a value without label starts at once, and a lone label
    // has nothing after it.
    const std::vector<Case> cases = {
        {{"L1-N", "0,5", "MΩ"}, "L1-N 0,5MΩ"}, {{"", "0,5", ""}, "0,5"}, {{"", "12", "msec"}, "12msec"},
        {{"Zs", "0,42", ""}, "Zs 0,42"},       {{"Zs", "", ""}, "Zs"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.value.toString(), c.expected);
}

TEST(MeasurementReadingTest, WaardenColumn)
{
    // Null, empty text and an empty list all read as no values, and all three are written back as
    // "[]".
    for (const SqlValue &empty : {SqlValue(), SqlValue(""), SqlValue("[]")}) {
        const auto reading = MeasurementReading::fromMap({{"group_id", 1}, {"waarden_json", empty}});
        EXPECT_TRUE(reading.waarden().isEmpty());
        EXPECT_EQ(reading.toMap().value("waarden_json"), SqlValue("[]"));
    }

    // Within an entry, a null or absent key becomes an empty text: the second entry has only a
    // null v, the third only an l.
    const auto reading = MeasurementReading::fromMap(
        {{"group_id", 1}, {"waarden_json", R"([{"l":"L1-N","v":"0,5","u":"MΩ"},{"v":null},{"l":"x"}])"}});
    ASSERT_EQ(reading.waarden().size(), 3);
    EXPECT_EQ(reading.waarden()[1].l(), QString());
    EXPECT_EQ(reading.waarden()[1].v(), QString());
    EXPECT_EQ(reading.waarden()[2].l(), QStringLiteral("x"));

    // Cut-off JSON, a root that is no list, an entry that is no object and a numeric v are
    // refused.
    for (const char *bad : {"{", R"({"l":"a"})", R"(["a"])", R"([{"v":5}])"})
        EXPECT_THROW(MeasurementReading::fromMap({{"group_id", 1}, {"waarden_json", bad}}), AppException)
            << bad;
    // The values are fine here; it is the missing group_id that raises the error.
    EXPECT_THROW(MeasurementReading::fromMap({{"waarden_json", "[]"}}), TypeError);
}

TEST(MeasurementReadingTest, WaardenAsWrittenAndAsAnyOtherJsonReadTheSame)
{
    struct Case
    {
        const char *text;
        bool plain; // read without the JSON library
        QStringList values; // l|v|u per value
    };
    const std::vector<Case> cases = {
        {R"([])", true, {}},
        {R"([{"l":"L1-N","v":"0,42","u":"Ω"},{"l":"Ik","v":"548","u":"A"}])", true, {"L1-N|0,42|Ω", "Ik|548|A"}},
        {R"([{"l":"","v":"","u":""}])", true, {"||"}},
        {R"([ {"l":"a","v":"1","u":"V"} ])", false, {"a|1|V"}},
        {R"([{"u":"V","l":"a","v":"1"}])", false, {"a|1|V"}},
        {R"([{"l":"a\"b","v":"\u00e9","u":"x\/y"}])", false, {"a\"b|é|x/y"}},
        {R"([{"l":"a","v":"1","u":"V","extra":true}])", false, {"a|1|V"}},
        {R"([{"l":"a","v":"1","u":"V"}]x)", false, {}}, // refused by both
        {R"([{"l":"a","v":1,"u":"V"}])", false, {}},    // a number: refused
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // No result here only means the text is not in the plain form, not that it is wrong: four
        // of the six such cases are still read below.
        EXPECT_EQ(MeasurementValue::plainListFromJson(text).has_value(), c.plain);
        // An empty list of expected values stands for a refusal, except for "[]", where no values
        // is the right answer.
        const bool refused = c.values.isEmpty() && QByteArray(c.text) != "[]";
        if (refused) {
            EXPECT_THROW(MeasurementValue::listFromJson(text), AppException);
            continue;
        }
        QStringList read;
        // The three parts are joined with bars so that empty ones stay visible: an entry with
        // three empty texts gives "||".
        for (const MeasurementValue &v : MeasurementValue::listFromJson(text))
            read << v.l() + "|" + v.v() + "|" + v.u();
        EXPECT_EQ(read, c.values);
    }
}

TEST(MeasurementReadingTest, DisplayTextSkipsBlankValues)
{
    // An entry whose value is empty or only spaces is skipped, label and unit included. The two
    // that remain are joined with a comma and a space.
    const MeasurementReading reading(
        1, {.waarden = {{"L1-N", "0,5", "MΩ"}, {"L2-N", "  ", "MΩ"}, {"L3-N", "", "MΩ"}, {"", "1,2", "Ω"}}});
    EXPECT_EQ(reading.displayText(), QStringLiteral("L1-N 0,5MΩ, 1,2Ω"));
    EXPECT_EQ(MeasurementReading(1).displayText(), QString());
}

TEST(MeasurementReadingTest, ToMapOrderRoundTripAndCopyWith)
{
    const MeasurementReading reading(9, {.id = 4,
                                         .puntNummer = "3",
                                         .metingType = "Riso 500 V",
                                         .waarden = {{"L1-N", "0,5", "MΩ"}},
                                         .volgorde = 2});
    const RowMap map = reading.toMap();
    EXPECT_EQ(map.keys(),
              QStringList({"id", "group_id", "punt_nummer", "meting_type", "waarden_json", "volgorde"}));
    // Written without spaces and in the order l, v, u, which is the plain form that can be read
    // back without the JSON library.
    EXPECT_EQ(map.value("waarden_json"), SqlValue(R"([{"l":"L1-N","v":"0,5","u":"MΩ"}])"));
    EXPECT_EQ(MeasurementReading::fromMap(map).toMap(), map);

    // All three arguments replace the old content, so the empty list clears the values and does
    // not keep them. The id, group and position carry over.
    const auto copy = reading.copyWith("RCD 30 mA", "5", {});
    EXPECT_EQ(copy.id(), 4);
    EXPECT_EQ(copy.groupId(), 9);
    EXPECT_EQ(copy.volgorde(), 2);
    EXPECT_EQ(copy.metingType(), QStringLiteral("RCD 30 mA"));
    EXPECT_TRUE(copy.waarden().isEmpty());
}

TEST(MeasurementGroupTest, ToMapOrderRoundTripAndCopyWith)
{
    // A group without a switchboard still writes switchboard_id, as null, whereas an absent id is
    // left out of the row.
    const MeasurementGroup loose(3);
    const RowMap looseMap = loose.toMap();
    EXPECT_FALSE(looseMap.contains("id"));
    EXPECT_TRUE(looseMap.contains("switchboard_id"));
    EXPECT_TRUE(looseMap.value("switchboard_id").isNull());

    const MeasurementGroup group(3, {.id = 8,
                                     .switchboardId = 5,
                                     .bronBestand = "meting.xlsx",
                                     .label = "MI 3155",
                                     .groepNummer = "1",
                                     .puntNummer = "2",
                                     .omschrijving = "Verlichting",
                                     .volgorde = 6});
    const RowMap map = group.toMap();
    EXPECT_EQ(map.keys(), QStringList({"id", "inspection_id", "switchboard_id", "bron_bestand", "label",
                                       "groep_nummer", "punt_nummer", "omschrijving", "volgorde"}));
    EXPECT_EQ(MeasurementGroup::fromMap(map).toMap(), map);

    // Only the two numbers and the description are replaced. The switchboard, label and position
    // stay with the copy.
    const auto copy = group.copyWith("10", "11", "Wcd");
    EXPECT_EQ(copy.groepNummer(), QStringLiteral("10"));
    EXPECT_EQ(copy.omschrijving(), QStringLiteral("Wcd"));
    EXPECT_EQ(copy.switchboardId(), 5);
    EXPECT_EQ(copy.label(), QStringLiteral("MI 3155"));
    EXPECT_EQ(copy.volgorde(), 6);

    // As with the other records, a number in a text column is refused and not converted.
    EXPECT_THROW(MeasurementGroup::fromMap({{"inspection_id", 1}, {"label", 3}}), TypeError);
}
