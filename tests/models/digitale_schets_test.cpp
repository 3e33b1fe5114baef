/*
 * Pins how a DigitaleSchets turns its data_json column into blocks, connections and a PDF flag,
 * and how it writes them back. The tests build a sketch with fromMap or the constructor, read it
 * through the accessors and compare the text from toMap literally, so key order and number
 * formatting are part of the contract. remapSwitchboards works from text to text, so its output is
 * parsed again through fromMap or matched by its start and end. The last test covers copying
 * single blocks and connections.
 */
#include "models/digitale_schets.h"
#include "utils/errors.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace {

// Goes through toMap, so a comparison with it checks the written form and not the text that was
// read in.
QString dataOf(const DigitaleSchets &s)
{
    return s.toMap().value("data_json").asText();
}

} // namespace

TEST(DigitaleSchetsTest, EmptyDocument)
{
    // SQL NULL and an empty text both mean a document without content. Writing it back still gives
    // all three root keys.
    for (const SqlValue &empty : {SqlValue(), SqlValue("")}) {
        const DigitaleSchets s = DigitaleSchets::fromMap({{"inspection_id", 3}, {"data_json", empty}});
        EXPECT_TRUE(s.blokken().isEmpty());
        EXPECT_TRUE(s.verbindingen().isEmpty());
        EXPECT_FALSE(s.inPdf());
        EXPECT_EQ(dataOf(s), QStringLiteral(R"({"blokken":[],"verbindingen":[],"in_pdf":false})"));
    }
}

TEST(DigitaleSchetsTest, BlockWithOnlyAnIdNormalises)
{
    const DigitaleSchets s =
        DigitaleSchets::fromMap({{"inspection_id", 3}, {"data_json", R"({"blokken":[{"id":"b1"}]})"}});
    ASSERT_EQ(s.blokken().size(), 1);
    const SchetsBlok &b = s.blokken()[0];
    EXPECT_EQ(b.type(), QStringLiteral("onderdeel"));
    EXPECT_FALSE(b.isVerdeler());
    // A missing switchboard stays unset, and the expected text below has no switchboard_id key for
    // it. The other missing fields are written out with their defaults, a coordinate of 0 as 0.0.
    EXPECT_FALSE(b.switchboardId());
    EXPECT_DOUBLE_EQ(b.x(), 0);
    EXPECT_EQ(
        dataOf(s),
        QStringLiteral(R"({"blokken":[{"id":"b1","type":"onderdeel","soort":"","label":"","opmerking":"",)"
                       R"("x":0.0,"y":0.0}],"verbindingen":[],"in_pdf":false})"));
}

TEST(DigitaleSchetsTest, InPdfOnlyForJsonTrue)
{
    // Only the JSON literal true sets the flag. The number 1 and the text "true" read as false
    // without an exception, unlike a wrong kind inside a block, which is refused.
    const std::vector<std::pair<const char *, bool>> cases = {
        {R"({"in_pdf":true})", true},  {R"({"in_pdf":1})", false},     {R"({"in_pdf":"true"})", false},
        {R"({"in_pdf":null})", false}, {R"({"in_pdf":false})", false}, {"{}", false},
    };
    for (const auto &[json, expected] : cases)
        EXPECT_EQ(DigitaleSchets::fromMap({{"inspection_id", 1}, {"data_json", json}}).inPdf(), expected)
            << json;
}

TEST(DigitaleSchetsTest, BrokenDocumentsFail)
{
    // Each text breaks one rule: cut-off JSON, a root that is no object, a block without id, a
    // numeric id, a coordinate as text, a switchboard id as text, a block that is no object,
    // blokken that is no list, and a connection without naar.
    for (const char *bad : {
             "{",
             "[]",
             R"({"blokken":[{"type":"verdeler"}]})",
             R"({"blokken":[{"id":5}]})",
             R"({"blokken":[{"id":"b","x":"1"}]})",
             R"({"blokken":[{"id":"b","switchboard_id":"1"}]})",
             R"({"blokken":["b"]})",
             R"({"blokken":{}})",
             R"({"verbindingen":[{"id":"v","van":"a"}]})",
         }) {
        EXPECT_THROW(DigitaleSchets::fromMap({{"inspection_id", 1}, {"data_json", bad}}), AppException)
            << bad;
        // The mapping is empty here, so remapping has to check the whole document even when it has
        // no id to replace.
        EXPECT_THROW(DigitaleSchets::remapSwitchboards(QString::fromUtf8(bad), {}), AppException) << bad;
    }
}

TEST(DigitaleSchetsTest, WrittenDocumentKeepsOrderAndRoundTrips)
{
    // The second block gives no type and no switchboard, so it is written as "onderdeel" without a
    // switchboard_id key.
    const DigitaleSchets s(
        3, 8,
        {SchetsBlok("b1", {.type = "verdeler", .switchboardId = 12, .label = "HV", .x = 10, .y = 20.5}),
         SchetsBlok("b2", {.soort = "Omvormer", .opmerking = "dak"})},
        {SchetsVerbinding("v1", "b1", "b2", "5x10")}, true);
    const RowMap map = s.toMap();
    EXPECT_EQ(map.keys(), QStringList({"id", "inspection_id", "data_json"}));
    EXPECT_EQ(map.value("data_json").asText(),
              QStringLiteral(
                  R"({"blokken":[{"id":"b1","type":"verdeler","switchboard_id":12,"soort":"","label":"HV",)"
                  R"("opmerking":"","x":10.0,"y":20.5},{"id":"b2","type":"onderdeel","soort":"Omvormer",)"
                  R"("label":"","opmerking":"dak","x":0.0,"y":0.0}],)"
                  R"("verbindingen":[{"id":"v1","van":"b1","naar":"b2","label":"5x10"}],"in_pdf":true})"));
    EXPECT_EQ(DigitaleSchets::fromMap(map).toMap(), map);
    // Without an id the key is left out altogether instead of being written as null.
    EXPECT_FALSE(DigitaleSchets(3).toMap().contains("id"));
}

TEST(DigitaleSchetsTest, RemapSwitchboards)
{
    // Root and connection keys stand in a different order than the written form, "extra" is an
    // unknown key, and v1 has no label. The blocks refer to switchboards 1, 2, 3 and none.
    const QString doc = QStringLiteral(
        R"({"in_pdf":true,"extra":1,"verbindingen":[{"label":"L","naar":"b2","van":"b1","id":"v2"},)"
        R"({"id":"v1","van":"b2","naar":"b3"}],"blokken":[{"id":"b1","type":"verdeler","switchboard_id":1,"x":5},)"
        R"({"id":"b2","type":"verdeler","switchboard_id":2},{"id":"b3","switchboard_id":3},{"id":"b4"}]})");

    // Empty text comes back empty and does not turn into a normalised empty document.
    EXPECT_EQ(DigitaleSchets::remapSwitchboards(QString(), {{1, 10}}), QString());

    // Switchboard 1 becomes 10. Switchboard 2 is in the mapping without a new id and keeps 2, 3 is
    // not in the mapping and keeps 3, and 99 matches no block.
    const QString remapped = DigitaleSchets::remapSwitchboards(doc, {{1, 10}, {2, std::nullopt}, {99, 100}});
    const DigitaleSchets s = DigitaleSchets::fromMap({{"inspection_id", 1}, {"data_json", remapped}});
    ASSERT_EQ(s.blokken().size(), 4);
    EXPECT_EQ(s.blokken()[0].switchboardId(), 10);
    EXPECT_EQ(s.blokken()[1].switchboardId(), 2);
    EXPECT_EQ(s.blokken()[2].switchboardId(), 3);
    EXPECT_FALSE(s.blokken()[3].switchboardId());
    ASSERT_EQ(s.verbindingen().size(), 2);
    // Connections keep the order of the input: v2 came first and is not sorted behind v1.
    EXPECT_EQ(s.verbindingen()[0].id(), QStringLiteral("v2"));
    EXPECT_EQ(s.verbindingen()[0].label(), QStringLiteral("L"));
    EXPECT_TRUE(s.inPdf());

    // Nothing mapped: still the normalised form.
    const QString untouched = DigitaleSchets::remapSwitchboards(doc, {{99, 100}});
    // The normalised form fills in the missing texts, turns x from 5 into 5.0 and adds y as 0.0.
    EXPECT_TRUE(
        untouched.startsWith(QStringLiteral(R"({"blokken":[{"id":"b1","type":"verdeler","switchboard_id":1,)"
                                            R"("soort":"","label":"","opmerking":"","x":5.0,"y":0.0})")));
    // Keys the model does not know are lost in a remap, even when no id changes.
    EXPECT_FALSE(untouched.contains(QStringLiteral("extra")));
    EXPECT_TRUE(untouched.contains(QStringLiteral(R"({"id":"v2","van":"b1","naar":"b2","label":"L"})")));
    EXPECT_TRUE(untouched.endsWith(QStringLiteral(R"("in_pdf":true})")));
}

TEST(SchetsBlokTest, CopyWith)
{
    const SchetsBlok b("b1", {.type = "verdeler", .switchboardId = 4, .label = "A"});
    // Fields not named in the change keep their value, so the type and switchboard 4 carry over
    // from b.
    const SchetsBlok c = b.copyWith({.label = "B", .x = 3.5});
    EXPECT_EQ(c.id(), QStringLiteral("b1"));
    EXPECT_TRUE(c.isVerdeler());
    EXPECT_EQ(c.switchboardId(), 4);
    EXPECT_EQ(c.label(), QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(c.x(), 3.5);

    const SchetsVerbinding v("v", "a", "b", "x");
    const SchetsVerbinding w = v.copyWith("y");
    EXPECT_EQ(w.van(), QStringLiteral("a"));
    EXPECT_EQ(w.label(), QStringLiteral("y"));
}
