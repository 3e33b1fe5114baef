/*
 * Checks the general data of an inspection: a long row of texts with three addresses, each kept as
 * a separate postcode and city plus one joined column. Reading splits the joined column only when
 * both separate ones are empty, and writing builds the joined column again from the two. The other
 * tests guard the column order, copying with changes and the refusal of wrong kinds. The helper
 * fills the record from the same macro list of columns that it includes from the model.
 */
#include "models/general_data.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

namespace {

// Gives every listed column its own text, so two swapped columns show up in a comparison.
GeneralData filled()
{
    RowMap row{{"id", 11}, {"inspection_id", 4}};
    int n = 0;
// Expanded once for each entry of the list, so a column added there is filled here as well. The
// counter numbers the entries in list order, and the variadic tail takes up whatever further
// arguments an entry has.
#define ROVELIN_X(name, column, ...) row.insert(column, QStringLiteral("%1 %2").arg(#name).arg(++n));
    ROVELIN_GENERAL_DATA_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    return GeneralData::fromMap(row);
}

} // namespace

TEST(GeneralDataTest, RoundTripsAFilledRecordInColumnOrder)
{
    const GeneralData data = filled();
    const RowMap map = data.toMap();
    EXPECT_EQ(GeneralData::fromMap(map).toMap(), map);
    EXPECT_EQ(map.keys(),
              QStringList({"id", "inspection_id", "client_company", "client_address", "client_postal_code",
                           "client_city", "client_postal_city", "client_contact", "client_phone", "client_email",
                           "installation_responsible_name", "installation_responsible_phone",
                           "inspection_address_name", "inspection_address_street", "inspection_address_postal_code",
                           "inspection_address_city", "inspection_address_postal_city", "inspection_address_contact",
                           "inspection_address_phone", "inspection_address_email", "inspector_company",
                           "inspector_address", "inspector_postal_code", "inspector_city", "inspector_postal_city",
                           "inspector_phone", "inspector_email", "inspector_contact", "inspector_final_responsible",
                           "inspector_author", "inspectors", "measurement_instruments"}));
    // Joined from entries 3 and 4. The three joined columns are not in the macro list and take no
    // number, which is why inspectorAuthor gets 25 although it is the 28th text in the row.
    EXPECT_EQ(map["client_postal_city"], SqlValue("clientPostalCode 3 clientCity 4"));
    EXPECT_EQ(data.inspectorAuthor(), "inspectorAuthor 25");
    EXPECT_FALSE(GeneralData(4).toMap().contains("id"));
}

TEST(GeneralDataTest, SplitsLegacyPostalCityColumns)
{
    struct Case
    {
        const char *legacy;
        const char *postcode;
        const char *city;
    };
    // A postcode is four digits with optionally two letters, which are put in capitals. "1234ABC"
    // has three letters and goes to the city whole. In "1234 Delft" the letters "De" belong to a
    // longer word, so only the digits are split off. "1234AB" gets no space added.
    const Case cases[] = {
        {"1234 ab  Amsterdam", "1234 AB", "Amsterdam"},
        {"Amsterdam", "", "Amsterdam"},
        {"1234AB", "1234AB", ""},
        {"1234ABC", "", "1234ABC"},
        {"1234 Delft", "1234", "Delft"},
    };
    for (const auto &c : cases) {
        // Null and empty text both count as not filled, so the joined column is split here. The
        // same text goes into all three addresses, which must follow one rule.
        const auto data = GeneralData::fromMap({{"inspection_id", 1}, {"client_postal_code", nullptr},
                                                {"client_city", ""}, {"client_postal_city", c.legacy},
                                                {"inspection_address_postal_city", c.legacy},
                                                {"inspector_postal_city", c.legacy}});
        for (const auto &[postcode, city] :
             {std::pair(data.clientPostalCode(), data.clientCity()),
              std::pair(data.inspectionAddressPostalCode(), data.inspectionAddressCity()),
              std::pair(data.inspectorPostalCode(), data.inspectorCity())}) {
            EXPECT_EQ(postcode, c.postcode) << c.legacy;
            EXPECT_EQ(city, c.city) << c.legacy;
        }
    }

    // Reading and writing an old row fills the separate columns and also tidies the joined one:
    // capitals, and one space before the city.
    const RowMap written =
        GeneralData::fromMap({{"inspection_id", 1}, {"client_postal_city", "1234 ab  Amsterdam"}}).toMap();
    EXPECT_EQ(written["client_postal_code"], SqlValue("1234 AB"));
    EXPECT_EQ(written["client_city"], SqlValue("Amsterdam"));
    EXPECT_EQ(written["client_postal_city"], SqlValue("1234 AB Amsterdam"));
}

TEST(GeneralDataTest, SeparateColumnsWinOverTheLegacyColumn)
{
    // One filled separate column is enough to ignore the joined one: the city stays empty and does
    // not become "Delft".
    const auto data = GeneralData::fromMap({{"inspection_id", 1}, {"inspector_postal_code", "9999 ZZ"},
                                            {"inspector_postal_city", "1234 AB Delft"},
                                            {"client_city", " "}, {"client_postal_city", "1234 AB Delft"}});
    EXPECT_EQ(data.inspectorPostalCode(), "9999 ZZ");
    EXPECT_EQ(data.inspectorCity(), "");
    // One space counts as filled: no split.
    EXPECT_EQ(data.clientPostalCode(), "");
    EXPECT_EQ(data.clientCity(), " ");
    // The joined text is trimmed, so a city of one space yields nothing.
    EXPECT_EQ(data.clientPostalCity(), "");

    const auto empty = GeneralData::fromMap({{"inspection_id", 1}, {"inspection_address_postal_code", nullptr},
                                             {"inspection_address_city", nullptr},
                                             {"inspection_address_postal_city", nullptr}});
    EXPECT_EQ(empty.inspectionAddressPostalCode(), "");
    EXPECT_EQ(empty.inspectionAddressCity(), "");
}

TEST(GeneralDataTest, WritesTheJoinedPostalCity)
{
    // Both parts are trimmed and joined by one space, and an empty part leaves no stray space
    // behind.
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"", "Utrecht", "Utrecht"}, {"1234 AB", "", "1234 AB"}, {"", "", ""}, {" 1234AB ", " Zwolle ", "1234AB Zwolle"}};
    for (const auto &[postcode, city, joined] : cases) {
        const auto data = GeneralData(1).copyWith({.inspectionAddressPostalCode = postcode,
                                                   .inspectionAddressCity = city});
        EXPECT_EQ(data.inspectionAddressPostalCity(), joined);
        EXPECT_EQ(data.toMap()["inspection_address_postal_city"], SqlValue(joined));
    }
}

TEST(GeneralDataTest, CopyWithChangesOnlyWhatIsGiven)
{
    const GeneralData data = filled();
    RowMap expected = data.toMap();
    expected.insert("inspector_final_responsible", "Jansen");
    EXPECT_EQ(data.copyWith({.inspectorFinalResponsible = "Jansen"}).toMap(), expected);
    EXPECT_EQ(data.copyWith({}).toMap(), data.toMap());
    // An empty text counts as a given value and clears the field, unlike a field that is left out.
    EXPECT_EQ(data.copyWith({.clientCompany = ""}).clientCompany(), "");
}

TEST(GeneralDataTest, RefusesValuesOfTheWrongKind)
{
    // The rows fail on a missing and a null inspection_id, a fractional id, and a number in a text
    // column. The last shows that the joined column is checked for its kind too.
    const RowMap rows[] = {
        {{"client_company", "x"}},
        {{"inspection_id", nullptr}},
        {{"inspection_id", 1}, {"id", 1.5}},
        {{"inspection_id", 1}, {"inspectors", 3}},
        {{"inspection_id", 1}, {"client_postal_city", 1234}},
    };
    for (const auto &row : rows)
        EXPECT_THROW(GeneralData::fromMap(row), TypeError) << row.toDebugString().toStdString();
}
