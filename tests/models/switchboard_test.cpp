/*
 * Tests how a switchboard is read from a row, copied and written back, including the checklists,
 * measurements and main-switch entries that are stored as JSON text inside single columns. baseRow
 * and rowWith build minimal rows in which one column differs, and filledSwitchboard supplies a
 * record for the round trip and copy tests. Reading is strict: absent values get defaults, but
 * broken JSON or a value of the wrong type throws. The last tests cover the main-switch entry
 * class on its own.
 */
#include "models/switchboard.h"
#include "utils/errors.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace {

// The smallest row that can be read: the inspection id is the one column without which fromMap
// throws.
RowMap baseRow()
{
    return RowMap{{QStringLiteral("inspection_id"), 7}};
}

// Adds one column to the minimal row, so the outcome of a test can be traced to that column.
RowMap rowWith(const QString &key, SqlValue value)
{
    RowMap row = baseRow();
    row.insert(key, std::move(value));
    return row;
}

// Values differ from the defaults where there is one, for example TN-C-S instead of TN-S and false
// for includeChecklistInPdf. A field lost on the way would otherwise fall back to its default
// unnoticed.
Switchboard filledSwitchboard()
{
    Switchboard::Fields f;
    f.id = 3;
    f.name = QStringLiteral("V1");
    f.location = QStringLiteral("Kelder");
    f.locationA = QStringLiteral("Ruimte 2");
    f.locationB = QStringLiteral("Wand");
    f.installationComponent = QStringLiteral("Hoofdverdeler");
    f.system = QStringLiteral("TN-C-S");
    f.shortCircuitCurrent = 6;
    f.protection = QStringLiteral("C 63 A");
    f.protectionClass = QStringLiteral("IP65");
    f.beschermingsklasse = QStringLiteral("II");
    f.cableType = QStringLiteral("YMvK");
    f.cableCrossSection = 16;
    f.cableLength = 25;
    f.mainSwitchCurrent = 80;
    f.mainSwitchPoles = 4;
    f.photo1Path = QStringLiteral("/p/1.jpg");
    f.photo2Path = QStringLiteral("/p/2.jpg");
    // Two items instead of the standard 13, so the round trip also covers a partly filled
    // checklist.
    f.visualInspection = {{QStringLiteral("Verdeler toegankelijk"), QStringLiteral("Ja")},
                          {QStringLiteral("Eigen punt"), QStringLiteral("Nee")}};
    f.measurements = {{QStringLiteral("Thermografie"), QStringLiteral("Ja")}};
    f.electricalMeasurements = {{QStringLiteral("un_l1_n"), QStringLiteral("230")},
                                {QStringLiteral("zcir_unit"), QStringLiteral("mΩ")}};
    f.hoofdschakelaars = {HoofdschakelaarEntry({.id = 1,
                                                .leidingType = QStringLiteral("YMvK"),
                                                .leidingDoorsnede = QStringLiteral("4x16"),
                                                .leidingAders = QStringLiteral("4"),
                                                .leidingLengte = QStringLiteral("12"),
                                                .hoofdschakelaar = QStringLiteral("80 A"),
                                                .aantalPolen = QStringLiteral("4"),
                                                .karakteristiek = QStringLiteral("C"),
                                                .voorbeveiliging = QStringLiteral("100 A"),
                                                .kortsluitstroom = QStringLiteral("6 kA")})};
    f.opmerking = QStringLiteral("Opmerking");
    f.interneOpmerking = QStringLiteral("Intern");
    f.includeChecklistInPdf = false;
    f.sortOrder = 4;
    f.isGemarkeerd = true;
    return Switchboard(7, f);
}

} // namespace

TEST(SwitchboardTest, NullOrEmptyChecklistColumnsGiveAllItemsNvt)
{
    // SQL null and an empty text must both be treated as "nothing recorded yet".
    for (const SqlValue &value : {SqlValue(), SqlValue(QString())}) {
        const RowMap row = rowWith(QStringLiteral("visual_inspection_json"), value);
        const Switchboard board = Switchboard::fromMap(row);
        // ASSERT stops the test here if the size is wrong, before the separate items are compared.
        ASSERT_EQ(board.visualInspection().size(), 13);
        // Compares the key lists, so the items must also be in the standard order.
        EXPECT_EQ(board.visualInspection().keys(), Switchboard::visualInspectionItems());
        for (const auto &[item, answer] : board.visualInspection())
            EXPECT_EQ(answer, QStringLiteral("N.v.t.")) << item.toStdString();
        // The measurements column is not in the row at all and still gets its full list of items.
        // The electrical measurements and the main switches have no such standard list and stay
        // empty.
        EXPECT_EQ(board.measurements().keys(), Switchboard::measurementItems());
        EXPECT_TRUE(board.electricalMeasurements().isEmpty());
        EXPECT_TRUE(board.hoofdschakelaars().isEmpty());
    }
    // Pins both ends of the list, so a changed text or position at either end is noticed here.
    EXPECT_EQ(Switchboard::visualInspectionItems().first(), QStringLiteral("Verdeler eenduidig herkenbaar"));
    EXPECT_EQ(Switchboard::visualInspectionItems().last(),
              QStringLiteral("Schakelaars/scheiders juist gekozen zijn"));
}

TEST(SwitchboardTest, ChecklistDocumentKeepsItsKeysOrderAndValueTexts)
{
    struct Case
    {
        const char *json;
        QStringList keys;
        QStringList values;
    };
    // A stored document is taken as it is. "{}" stays empty and is not filled with the 13 standard
    // items, unlike a null column. Values that are no text are turned into their JSON notation:
    // null becomes "null" and 2.5 becomes "2.5". The keys b, a, c, d show that nothing is sorted.
    const std::vector<Case> cases = {
        {"{}", {}, {}},
        {R"({"Verdeler toegankelijk":"Ja","Installatieschema actueel":"Nee","Eigen":"N.v.t."})",
         {QStringLiteral("Verdeler toegankelijk"), QStringLiteral("Installatieschema actueel"),
          QStringLiteral("Eigen")},
         {QStringLiteral("Ja"), QStringLiteral("Nee"), QStringLiteral("N.v.t.")}},
        {R"({"b":null,"a":1,"c":true,"d":2.5})",
         {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")},
         {QStringLiteral("null"), QStringLiteral("1"), QStringLiteral("true"), QStringLiteral("2.5")}},
    };
    for (const auto &c : cases) {
        const Switchboard board = Switchboard::fromMap(
            rowWith(QStringLiteral("visual_inspection_json"), QString::fromUtf8(c.json)));
        EXPECT_EQ(board.visualInspection().keys(), c.keys) << c.json;
        QStringList values;
        for (const auto &entry : board.visualInspection())
            values << entry.second;
        EXPECT_EQ(values, c.values) << c.json;
    }

    // The keys are deliberately not alphabetical; a sorting container would write Alfa first and
    // change the stored text.
    const QString document = QStringLiteral(R"({"Zeta":"Ja","Alfa":"Nee","Midden":"N.v.t."})");
    const Switchboard board =
        Switchboard::fromMap(rowWith(QStringLiteral("visual_inspection_json"), document));
    EXPECT_EQ(board.toMap().value(QStringLiteral("visual_inspection_json")).asText(), document);
}

TEST(SwitchboardTest, FlagColumnsFollowTheirOwnRules)
{
    struct Case
    {
        SqlValue include;
        SqlValue marked;
        bool expectInclude;
        bool expectMarked;
    };
    // The two flags read unusual values in opposite ways. The checklist flag is off only for 0, so
    // null and 2 mean on. The mark is on only for 1, so null and 2 mean off.
    const std::vector<Case> cases = {
        {SqlValue(), SqlValue(), true, false},
        {SqlValue(0), SqlValue(0), false, false},
        {SqlValue(1), SqlValue(1), true, true},
        {SqlValue(2), SqlValue(2), true, false},
    };
    for (const auto &c : cases) {
        RowMap row = baseRow();
        row.insert(QStringLiteral("include_checklist_in_pdf"), c.include);
        row.insert(QStringLiteral("is_gemarkeerd"), c.marked);
        const Switchboard board = Switchboard::fromMap(row);
        EXPECT_EQ(board.includeChecklistInPdf(), c.expectInclude) << c.include.toDebugString().toStdString();
        EXPECT_EQ(board.isGemarkeerd(), c.expectMarked) << c.marked.toDebugString().toStdString();
    }
}

TEST(SwitchboardTest, DefaultsOfARowWithOnlyTheInspection)
{
    const Switchboard board = Switchboard::fromMap(baseRow());
    EXPECT_FALSE(board.id());
    // These defaults come from the model, since the row holds nothing but the inspection id.
    EXPECT_EQ(board.system(), QStringLiteral("TN-S"));
    EXPECT_EQ(board.protection(), QStringLiteral("B 40 A"));
    EXPECT_EQ(board.protectionClass(), QStringLiteral("IP54"));
    EXPECT_EQ(board.sortOrder(), 0);
    EXPECT_FALSE(board.cableType());
    EXPECT_FALSE(board.photo1Path());

    const RowMap map = board.toMap();
    EXPECT_FALSE(map.contains(QStringLiteral("id")));
    // All 28 columns except id, which is left out until the record has one.
    EXPECT_EQ(map.size(), 27);
    // Empty collections are written as an empty JSON list or object, not as null.
    EXPECT_EQ(map.value(QStringLiteral("hoofdschakelaars_json")), SqlValue("[]"));
    EXPECT_EQ(map.value(QStringLiteral("electrical_measurements_json")), SqlValue("{}"));
    // Flags are stored as the integers 1 and 0.
    EXPECT_EQ(map.value(QStringLiteral("include_checklist_in_pdf")), SqlValue(1));
    EXPECT_EQ(map.value(QStringLiteral("is_gemarkeerd")), SqlValue(0));
    // Optional fields without a value keep their key and hold null, so saving a record can also
    // empty such a column.
    EXPECT_TRUE(map.value(QStringLiteral("cable_length")).isNull());
}

TEST(SwitchboardTest, ToMapKeyOrderAndRoundTrip)
{
    const Switchboard board = filledSwitchboard();
    const RowMap map = board.toMap();
    // Pins names and order together; a new column has to be added here at the same position as in
    // toMap.
    EXPECT_EQ(map.keys(), QStringList({"id",
                                       "inspection_id",
                                       "name",
                                       "location",
                                       "location_a",
                                       "location_b",
                                       "installation_component",
                                       "system",
                                       "short_circuit_current",
                                       "protection",
                                       "protection_class",
                                       "beschermingsklasse",
                                       "cable_type",
                                       "cable_cross_section",
                                       "cable_length",
                                       "main_switch_current",
                                       "main_switch_poles",
                                       "photo1_path",
                                       "photo2_path",
                                       "visual_inspection_json",
                                       "measurements_json",
                                       "electrical_measurements_json",
                                       "hoofdschakelaars_json",
                                       "opmerking",
                                       "interne_opmerking",
                                       "include_checklist_in_pdf",
                                       "sort_order",
                                       "is_gemarkeerd"}));
    // The JSON is compact, with the keys in a fixed order, the id as a number and the other values
    // as texts. The adjacent raw strings are joined by the compiler into one literal.
    EXPECT_EQ(
        map.value(QStringLiteral("hoofdschakelaars_json")).asText(),
        QStringLiteral(R"([{"id":1,"leiding_type":"YMvK","leiding_doorsnede":"4x16","leiding_aders":"4",)"
                       R"("leiding_lengte":"12","hoofdschakelaar":"80 A","aantal_polen":"4",)"
                       R"("karakteristiek":"C","voorbeveiliging":"100 A","kortsluitstroom":"6 kA"}])"));
    // The ohm sign is written as itself and not as an escape sequence.
    EXPECT_EQ(map.value(QStringLiteral("electrical_measurements_json")).asText(),
              QStringLiteral(R"({"un_l1_n":"230","zcir_unit":"mΩ"})"));
    // Compares rows instead of objects, which covers the columns in one step.
    EXPECT_EQ(Switchboard::fromMap(map).toMap(), map);
}

TEST(SwitchboardTest, BrokenRowsFail)
{
    // Covers three levels of damage: text that is not JSON, valid JSON of the wrong shape (a list
    // where an object belongs, or the reverse), and a wrong type inside an entry or a plain
    // column. Numbers are not converted either: an id of 1.5, a cable length of 2.5 and the text
    // "6" for a current are all refused.
    const std::vector<std::pair<QString, SqlValue>> cases = {
        {QStringLiteral("visual_inspection_json"), SqlValue("{niet json")},
        {QStringLiteral("visual_inspection_json"), SqlValue("[]")},
        {QStringLiteral("measurements_json"), SqlValue("\"tekst\"")},
        {QStringLiteral("electrical_measurements_json"), SqlValue("[1]")},
        {QStringLiteral("hoofdschakelaars_json"), SqlValue("{}")},
        {QStringLiteral("hoofdschakelaars_json"), SqlValue("[1]")},
        {QStringLiteral("hoofdschakelaars_json"), SqlValue(R"([{"id":"1"}])")},
        {QStringLiteral("hoofdschakelaars_json"), SqlValue(R"([{"id":1.5}])")},
        {QStringLiteral("hoofdschakelaars_json"), SqlValue(R"([{"leiding_type":16}])")},
        {QStringLiteral("name"), SqlValue(5)},
        {QStringLiteral("cable_length"), SqlValue(2.5)},
        {QStringLiteral("short_circuit_current"), SqlValue("6")},
    };
    for (const auto &[key, value] : cases)
        EXPECT_THROW(Switchboard::fromMap(rowWith(key, value)), AppException) << key.toStdString();
    // The inspection id has no default: leaving it out and giving it as text both raise a
    // TypeError.
    EXPECT_THROW(Switchboard::fromMap(RowMap{}), TypeError);
    EXPECT_THROW(Switchboard::fromMap(RowMap{{QStringLiteral("inspection_id"), "7"}}), TypeError);
}

TEST(SwitchboardTest, CopyWithKeepsAndClears)
{
    const Switchboard board = filledSwitchboard();

    // The clear flag beats the new path given with it and affects the first photo only.
    const Switchboard cleared =
        board.copyWith({.photo1Path = QStringLiteral("/p/nieuw.jpg"), .clearPhoto1Path = true});
    EXPECT_FALSE(cleared.photo1Path());
    EXPECT_EQ(cleared.photo2Path(), board.photo2Path());

    // Changes two fields and then samples others, among them the id, the sort order and the mark,
    // that must come along unchanged.
    const Switchboard renamed =
        board.copyWith({.name = QStringLiteral("V2"), .cableType = QStringLiteral("XMvK")});
    EXPECT_EQ(renamed.name(), QStringLiteral("V2"));
    EXPECT_EQ(renamed.cableType(), QStringLiteral("XMvK"));
    EXPECT_EQ(renamed.cableLength(), 25);
    EXPECT_EQ(renamed.id(), board.id());
    EXPECT_EQ(renamed.sortOrder(), 4);
    EXPECT_TRUE(renamed.isGemarkeerd());

    // The complete comparison for an empty set of changes; a field forgotten in copyWith would
    // show up here.
    const Switchboard same = board.copyWith({});
    EXPECT_EQ(same.toMap(), board.toMap());
}

TEST(SwitchboardTest, LocationFullJoinsNonEmptyParts)
{
    struct Case
    {
        QString a, b, c, expected;
    };
    // Empty parts are skipped, so "Hal" and "Kast" get one space between them. Parts are not
    // trimmed: a part that is a single space counts as filled, which gives three spaces in a row,
    // two separators and the part itself.
    const std::vector<Case> cases = {
        {"Hal", "", "Kast", "Hal Kast"},
        {"", "", "Kast", "Kast"},
        {"", "", "", ""},
        {"Hal", " ", "Kast", "Hal   Kast"},
        {"Hal", "Gang", "Kast", "Hal Gang Kast"},
    };
    for (const auto &c : cases) {
        const Switchboard board(1, {.location = c.a, .locationA = c.b, .locationB = c.c});
        EXPECT_EQ(board.locationFull(), c.expected);
    }
}

TEST(HoofdschakelaarEntryTest, ListFromJson)
{
    // No value, an empty text and an empty list all mean that there are no entries, without an
    // error.
    EXPECT_TRUE(HoofdschakelaarEntry::listFromJson(std::nullopt).isEmpty());
    EXPECT_TRUE(HoofdschakelaarEntry::listFromJson(QString()).isEmpty());
    EXPECT_TRUE(HoofdschakelaarEntry::listFromJson(QStringLiteral("[]")).isEmpty());

    // The first object has no id and a null text, the second lacks most keys; both are accepted,
    // in contrast to values of a wrong type.
    const auto list = HoofdschakelaarEntry::listFromJson(
        QStringLiteral(R"([{"leiding_type":"A","kortsluitstroom":null},{"id":4,"aantal_polen":"3"}])"));
    ASSERT_EQ(list.size(), 2);
    // A missing id reads as 0.
    EXPECT_EQ(list[0].id(), 0);
    EXPECT_EQ(list[0].leidingType(), QStringLiteral("A"));
    EXPECT_EQ(list[0].kortsluitstroom(), QString());
    EXPECT_EQ(list[1].id(), 4);
    EXPECT_EQ(list[1].aantalPolen(), QStringLiteral("3"));
    // Writing completes the entry: two keys were read, but all ten come out.
    EXPECT_EQ(list[0].toMap().size(), 10u);
}

TEST(HoofdschakelaarEntryTest, CopyWithKeepsIdAndShortCircuitCurrent)
{
    // The id and the short-circuit current are not among the changes, so the copy has to take them
    // from the original.
    const HoofdschakelaarEntry entry({.id = 2, .leidingType = "A", .kortsluitstroom = "3 kA"});
    const HoofdschakelaarEntry copy = entry.copyWith({.leidingType = QStringLiteral("B")});
    EXPECT_EQ(copy.id(), 2);
    EXPECT_EQ(copy.leidingType(), QStringLiteral("B"));
    EXPECT_EQ(copy.kortsluitstroom(), QStringLiteral("3 kA"));
}
