/*
 * Exercises BrandmeldInstallatie, which keeps most of its content as one JSON document in the
 * data_json column beside a few plain columns. In most tests a document goes in through fromMap,
 * accessors or met operations work on the parsed value, and toMap gives back text that is compared
 * character for character. Member order, key order and compact formatting are therefore part of
 * what the tests fix. The model acts as a value: a change returns a new object and the source
 * keeps its content.
 */
#include "models/brandmeld_installatie.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

namespace {

// The normal form of a document without content: all six members present, in this order and
// without spaces. It is compared as text, so moving a member or changing the formatting breaks the
// tests that use it.
const char *const emptyDocument =
    R"({"velden":{},"beoordelingen":{},"lijsten":{},"voedingen":[],"draadloze_componenten":[],"foto_paden":[]})";

// Adds inspection_id because fromMap refuses a row without it; the other columns may be left out.
BrandmeldInstallatie fromDocument(const QString &json)
{
    return BrandmeldInstallatie::fromMap({{"inspection_id", 1}, {"data_json", json}});
}

QString documentOf(const BrandmeldInstallatie &b)
{
    return b.toMap()["data_json"].asText();
}

// The requirements carry nothing but their key, which is enough for the counting functions to look
// up a judgement.
BmiEisenSectie sectie(std::initializer_list<const char *> keys)
{
    BmiEisenSectie s;
    for (const char *k : keys)
        s.eisen.push_back(BmiEis{.sleutel = k});
    return s;
}

} // namespace

TEST(BrandmeldInstallatieTest, EmptyDocumentWritesAllSixMembers)
{
    // A null column, an empty string and an empty object must all be read as no content and
    // written back in the same normal form.
    for (const SqlValue &data : {SqlValue(nullptr), SqlValue(""), SqlValue("{}")}) {
        const auto b = BrandmeldInstallatie::fromMap({{"id", 3}, {"inspection_id", 1}, {"naam", nullptr},
                                                      {"sort_order", nullptr}, {"data_json", data}});
        EXPECT_TRUE(b.velden().isEmpty());
        EXPECT_TRUE(b.beoordelingen().isEmpty());
        EXPECT_TRUE(b.voedingen().isEmpty());
        EXPECT_TRUE(b.fotoPaden().isEmpty());
        EXPECT_EQ(b.naam(), "");
        EXPECT_EQ(b.sortOrder(), 0);
        const RowMap map = b.toMap();
        EXPECT_EQ(map.keys(), QStringList({"id", "inspection_id", "naam", "sort_order", "data_json"}));
        EXPECT_EQ(map["data_json"], SqlValue(emptyDocument)) << data.toDebugString().toStdString();
    }
    // An object without an id leaves the key out of the row instead of writing it as null.
    EXPECT_FALSE(BrandmeldInstallatie(1).toMap().contains("id"));
}

TEST(BrandmeldInstallatieTest, RoundTripsAFullDocumentKeepingKeyOrder)
{
    // The keys are out of alphabetical order (z_laatst before a_eerst, l2 before l1) because a
    // container that sorts its keys, such as QMap or QJsonObject, would then fail the text
    // comparison. The input is already in normal form, so the output must equal it exactly,
    // including the empty entry in voedingen.
    const QString json = QString::fromUtf8(
        R"({"velden":{"z_laatst":"1","a_eerst":"Één \"quote\""},)"
        R"("beoordelingen":{"bmi_b":{"voldoet":"Nee","opmerking":"x","omschrijving":""},)"
        R"("bmi_a_dienst":{"voldoet":"Ja","opmerking":"","omschrijving":"ring"}},)"
        R"("lijsten":{"l2":["b","a"],"l1":[]},)"
        R"("voedingen":[{"type":"Accu","ah":"12"},{}],)"
        R"("draadloze_componenten":[{"element_nummer":"1","element_tekst":"Melder","datum_accu":"2023"}],)"
        R"("foto_paden":["/f/2.jpg","/f/1.jpg"]})");
    const auto b = BrandmeldInstallatie::fromMap(
        {{"id", 2}, {"inspection_id", 9}, {"naam", "BMI 1"}, {"sort_order", 4}, {"data_json", json}});
    EXPECT_EQ(documentOf(b), json);
    EXPECT_EQ(b.velden().keys(), QStringList({"z_laatst", "a_eerst"}));
    EXPECT_EQ(b.veld("a_eerst"), QString::fromUtf8("Één \"quote\""));
    EXPECT_EQ(b.beoordeling("bmi_a_dienst").omschrijving(), "ring");
    EXPECT_EQ(b.lijst("l2"), QStringList({"b", "a"}));
    EXPECT_EQ(b.voedingen().at(0).value("ah"), "12");
    EXPECT_EQ(b.draadlozeComponenten().at(0).elementTekst(), "Melder");
    EXPECT_EQ(b.toMap()["naam"], SqlValue("BMI 1"));
    EXPECT_EQ(BrandmeldInstallatie::fromMap(b.toMap()).toMap(), b.toMap());
}

TEST(BrandmeldInstallatieTest, TolerantPartsReadWhatTheyCan)
{
    struct Case
    {
        const char *json;
        const char *document;
    };
    // Values under velden become text: 12 gives "12", null gives "", and [1,"x"] gives "[1, x]"
    // without inner quotes. In voedingen the stray "x" becomes {} instead of being dropped, so
    // {"v":3} stays at index 1. The unknown member extra disappears on writing, and an empty
    // judgement gains its three fields.
    const Case cases[] = {
        {R"({"velden":{"a":12,"b":null,"c":true,"d":1.5,"e":[1,"x"]}})",
         R"({"velden":{"a":"12","b":"","c":"true","d":"1.5","e":"[1, x]"},"beoordelingen":{},"lijsten":{},"voedingen":[],"draadloze_componenten":[],"foto_paden":[]})"},
        {R"({"velden":["a"],"voedingen":["x",{"v":3}]})",
         R"({"velden":{},"beoordelingen":{},"lijsten":{},"voedingen":[{},{"v":"3"}],"draadloze_componenten":[],"foto_paden":[]})"},
        {R"({"lijsten":{"l":[1,"a"]},"foto_paden":[2],"extra":1,"beoordelingen":{"k":{}}})",
         R"({"velden":{},"beoordelingen":{"k":{"voldoet":"","opmerking":"","omschrijving":""}},"lijsten":{"l":["1","a"]},"voedingen":[],"draadloze_componenten":[],"foto_paden":["2"]})"},
        {R"({"beoordelingen":null,"lijsten":null,"voedingen":null,"draadloze_componenten":null,"foto_paden":null,"velden":null})",
         emptyDocument},
    };
    for (const auto &c : cases)
        EXPECT_EQ(documentOf(fromDocument(c.json)), QString::fromUtf8(c.document)) << c.json;
}

TEST(BrandmeldInstallatieTest, MembersOfTheWrongKindAreErrors)
{
    // These members are stricter than velden, which reads ["a"] as empty and turns 12 into text.
    // Here a wrong container is refused, and so is a number for voldoet or datum_accu. Elements
    // inside a list of lijsten are still converted, but the list itself must be an array.
    const char *typeErrors[] = {
        R"([])",
        R"("tekst")",
        R"({"beoordelingen":[]})",
        R"({"beoordelingen":{"k":"Ja"}})",
        R"({"beoordelingen":{"k":{"voldoet":1}}})",
        R"({"lijsten":{"l":"a"}})",
        R"({"lijsten":[]})",
        R"({"voedingen":{}})",
        R"({"draadloze_componenten":[1]})",
        R"({"draadloze_componenten":[{"datum_accu":2023}]})",
        R"({"foto_paden":"pad"})",
    };
    for (const char *json : typeErrors)
        EXPECT_THROW(fromDocument(json), TypeError) << json;
    // Text that does not parse raises FormatException, while text that parses into the wrong shape
    // raises TypeError.
    EXPECT_THROW(fromDocument("{niet json"), FormatException);
    EXPECT_THROW(BrandmeldInstallatie::fromMap({{"data_json", "{}"}}), TypeError);
    EXPECT_THROW(BrandmeldInstallatie::fromMap({{"inspection_id", 1}, {"data_json", 5}}), TypeError);
}

TEST(BrandmeldInstallatieTest, AccessorsOfAbsentKeys)
{
    // Absent keys give empty values instead of errors, so a caller cannot tell a missing field
    // from an empty one without checking velden().
    const BrandmeldInstallatie b(1);
    EXPECT_EQ(b.veld("x"), "");
    EXPECT_EQ(b.beoordeling("x"), BmiBeoordeling());
    EXPECT_TRUE(b.lijst("x").isEmpty());
}

TEST(BrandmeldInstallatieTest, MetOperationsKeepKeyPositions)
{
    const auto b = fromDocument(R"({"velden":{"a":"1","b":"2"},"lijsten":{"x":["1"]}})");
    // Overwriting "a" keeps its first place and the new "c" goes to the end, giving a, b, c. The
    // checks on b show that the source was not touched.
    const auto changed = b.metVeld("a", "9").metVeld("c", "3");
    EXPECT_EQ(changed.velden().keys(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(changed.veld("a"), "9");
    EXPECT_EQ(b.veld("a"), "1");
    EXPECT_FALSE(b.velden().contains("c"));

    // The second call replaces the whole judgement under "eis". Its copyWith starts from a blank
    // BmiBeoordeling, so nothing of the earlier "Ja" survives.
    const auto judged = changed.metBeoordeling("eis", BmiBeoordeling("Ja", "", ""))
                            .metBeoordeling("eis", BmiBeoordeling().copyWith("Nee", "slecht"));
    EXPECT_EQ(judged.beoordeling("eis"), BmiBeoordeling("Nee", "slecht", ""));

    // Appending changes just this local list; judged still holds ["1"] until metLijst builds a new
    // object.
    QStringList lines = judged.lijst("x");
    lines << "2";
    // Although "y" is set first, "x" already existed and keeps its place before it.
    const auto listed = judged.metLijst("y", {}).metLijst("x", lines);
    EXPECT_EQ(listed.lijsten().keys(), QStringList({"x", "y"}));
    EXPECT_EQ(listed.lijst("x"), QStringList({"1", "2"}));
    EXPECT_EQ(judged.lijst("x"), QStringList({"1"}));
    EXPECT_EQ(documentOf(listed),
              R"({"velden":{"a":"9","b":"2","c":"3"},"beoordelingen":{"eis":{"voldoet":"Nee","opmerking":"slecht","omschrijving":""}},)"
              R"("lijsten":{"x":["1","2"],"y":[]},"voedingen":[],"draadloze_componenten":[],"foto_paden":[]})");
}

TEST(BrandmeldInstallatieTest, CountsJudgementsOfASection)
{
    const auto b = BrandmeldInstallatie(1)
                       .metBeoordeling("eis1", BmiBeoordeling("Ja", "", ""))
                       .metBeoordeling("eis2", BmiBeoordeling("", "nog doen", ""))
                       .metBeoordeling("elders", BmiBeoordeling("Ja", "", ""));
    const BmiEisenSectie s = sectie({"eis1", "eis2", "eis3"});
    // eis2 has a remark but no verdict and eis3 has no judgement at all, so both count as open.
    // The "Ja" of "elders" lies outside the section, which leaves one match, and the verdict is
    // compared with case.
    EXPECT_EQ(b.telOpen(s), 2);
    EXPECT_EQ(b.telVoldoet(s, "Ja"), 1);
    EXPECT_EQ(b.telVoldoet(s, "ja"), 0);
    EXPECT_EQ(b.telVoldoet(s, "Nee"), 0);
    EXPECT_EQ(b.telOpen(sectie({})), 0);
}

TEST(BrandmeldInstallatieTest, CopyWithKeepsIdentityAndPosition)
{
    const auto b = BrandmeldInstallatie::fromMap({{"id", 4}, {"inspection_id", 2}, {"naam", "A"}, {"sort_order", 3}});
    // Fields left unset in the argument keep their value, and id and inspection id carry over. The
    // std::nullopt for the component works the same way: it keeps "1" and replaces just the text.
    const auto copy = b.copyWith({.naam = "B",
                                  .voedingen = QList<BmiVelden>{BmiVelden{{"type", "Net"}}},
                                  .draadlozeComponenten = QList<BmiDraadlozeComponent>{
                                      BmiDraadlozeComponent("1", "", "").copyWith(std::nullopt, "Melder")},
                                  .fotoPaden = QStringList{"/f.jpg"}});
    EXPECT_EQ(copy.naam(), "B");
    EXPECT_EQ(copy.sortOrder(), 3);
    EXPECT_EQ(copy.id(), 4);
    EXPECT_EQ(copy.inspectionId(), 2);
    EXPECT_EQ(copy.draadlozeComponenten().at(0), BmiDraadlozeComponent("1", "Melder", ""));
    EXPECT_EQ(documentOf(copy),
              R"({"velden":{},"beoordelingen":{},"lijsten":{},"voedingen":[{"type":"Net"}],)"
              R"("draadloze_componenten":[{"element_nummer":"1","element_tekst":"Melder","datum_accu":""}],"foto_paden":["/f.jpg"]})");
    EXPECT_EQ(b.copyWith({}).toMap(), b.toMap());
}
