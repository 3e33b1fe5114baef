/*
 * Checks how checklists and checklist templates store their items as JSON text in the items_json
 * column. A Checklist holds entries with an id, label and value, while a ChecklistTemplate holds
 * plain texts. Both pass through fromMap, copyWith and toMap, and a written row must read back to
 * the same row. Missing content gets a default, but content of the wrong shape raises an error.
 */
#include "models/checklist.h"
#include "utils/errors.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

TEST(ChecklistTest, EmptyItemsColumn)
{
    // Null and the empty string both read as no items, yet the column is written as "[]", so
    // reading and writing such a row changes its text.
    for (const SqlValue &empty : {SqlValue(), SqlValue("")}) {
        const Checklist c = Checklist::fromMap({{"inspection_id", 1}, {"items_json", empty}});
        EXPECT_TRUE(c.items().isEmpty());
        EXPECT_EQ(c.name(), QString());
        EXPECT_EQ(c.sortOrder(), 0);
        EXPECT_EQ(c.toMap().value("items_json"), SqlValue("[]"));
    }
}

TEST(ChecklistTest, ItemReading)
{
    // A missing id becomes 0, a null value becomes "N.v.t." and a missing label becomes empty.
    // "Misschien" is kept as it stands.
    const auto items = ChecklistItemEntry::listFromJson(QStringLiteral(
        R"([{"label":"Kabels","value":null},{"id":3,"label":"Aarding","value":"Ja"},{"id":4,"value":"Misschien"}])"));
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].id(), 0);
    EXPECT_EQ(items[0].value(), QStringLiteral("N.v.t."));
    EXPECT_EQ(items[1].id(), 3);
    EXPECT_EQ(items[1].value(), QStringLiteral("Ja"));
    EXPECT_EQ(items[2].label(), QString());
    EXPECT_EQ(items[2].value(), QStringLiteral("Misschien"));

    // EXPECT_THROW also accepts derived classes, so broken JSON and wrongly typed entries need
    // just AppException as a common base here.
    for (const char *bad : {R"(["a","b"])", "{", R"({"id":1})", R"([{"id":"1"}])", R"([{"label":2}])"})
        EXPECT_THROW(ChecklistItemEntry::listFromJson(QString::fromUtf8(bad)), AppException) << bad;
    EXPECT_THROW(Checklist::fromMap({{"inspection_id", 1}, {"items_json", R"(["a"])"}}), AppException);
}

TEST(ChecklistTest, ToMapCompactItemsAndRoundTrip)
{
    // The 3 is the sort order and the 7 the row id, two integers that are easily swapped. The
    // second entry has no value and is written as "N.v.t.".
    const Checklist c(2, "Verdeler", 3, 7,
                      {ChecklistItemEntry(1, "Kabels", "Ja"), ChecklistItemEntry(2, "Aarding")});
    const RowMap map = c.toMap();
    EXPECT_EQ(map.keys(), QStringList({"id", "inspection_id", "name", "items_json", "sort_order"}));
    EXPECT_EQ(
        map.value("items_json"),
        SqlValue(R"([{"id":1,"label":"Kabels","value":"Ja"},{"id":2,"label":"Aarding","value":"N.v.t."}])"));
    EXPECT_EQ(Checklist::fromMap(map).toMap(), map);
    EXPECT_FALSE(Checklist(2, "x", 0).toMap().contains("id"));
}

TEST(ChecklistTest, CopyWith)
{
    const Checklist c(2, "Verdeler", 3, 7, {ChecklistItemEntry(1, "Kabels")});
    // copyWith replaces the list as a whole, so changing one entry means copying that entry and
    // passing a new list.
    const Checklist d = c.copyWith({.items = QList<ChecklistItemEntry>{c.items()[0].copyWith("Nee")}});
    EXPECT_EQ(d.id(), 7);
    EXPECT_EQ(d.sortOrder(), 3);
    EXPECT_EQ(d.name(), QStringLiteral("Verdeler"));
    EXPECT_EQ(d.items()[0].value(), QStringLiteral("Nee"));
    EXPECT_EQ(d.items()[0].label(), QStringLiteral("Kabels"));
    EXPECT_EQ(c.copyWith({.name = "Nieuw"}).items().size(), 1);
}

TEST(ChecklistTemplateTest, ItemsAsTexts)
{
    struct Case
    {
        SqlValue json;
        QStringList expected;
    };
    // Elements that are not strings become text, and null becomes the word "null" instead of being
    // skipped, so four elements stay four items.
    const std::vector<Case> cases = {
        {SqlValue(), {}},
        {"", {}},
        {"[]", {}},
        {R"(["Kabels","Aarding"])", {"Kabels", "Aarding"}},
        {R"([5,null,"x",true])", {"5", "null", "x", "true"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChecklistTemplate::fromMap({{"name", "T"}, {"items_json", c.json}}).items(), c.expected);
    // "[1" fails to parse, whereas "{}" is valid JSON that fails because it is not a list.
    EXPECT_THROW(ChecklistTemplate::fromMap({{"items_json", "[1"}}), FormatException);
    EXPECT_THROW(ChecklistTemplate::fromMap({{"items_json", "{}"}}), AppException);
}

TEST(ChecklistTemplateTest, ToMapRoundTripAndCopyWith)
{
    const ChecklistTemplate t("Standaard", 2, 5, {"Kabels", "Aarding"});
    const RowMap map = t.toMap();
    EXPECT_EQ(map.keys(), QStringList({"id", "name", "items_json", "sort_order"}));
    EXPECT_EQ(map.value("items_json"), SqlValue(R"(["Kabels","Aarding"])"));
    EXPECT_EQ(ChecklistTemplate::fromMap(map).toMap(), map);

    const ChecklistTemplate u = t.copyWith({.sortOrder = 9});
    EXPECT_EQ(u.sortOrder(), 9);
    EXPECT_EQ(u.id(), 5);
    EXPECT_EQ(u.items(), t.items());
    // An empty list counts as a given value and clears the items; leaving the field unset keeps
    // them, as for u above.
    EXPECT_EQ(t.copyWith({.id = 6, .name = "N", .items = QStringList{}}).toMap().value("items_json"),
              SqlValue("[]"));
}
