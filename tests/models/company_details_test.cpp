/*
 * Checks the row mapping of the company record, its inspectors and its measuring instruments. Each
 * model is read with fromMap and written with toMap, and a written row must survive another pass
 * unchanged. The company record also carries a combined postal_city column, which is derived on
 * writing and is split on reading as a fallback when the separate fields are empty. Values of the
 * wrong type are refused instead of converted.
 */
#include "models/company_details.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

namespace {

// Sets every written column except postal_city, so the combined value in the output can come only
// from postal_code and city.
CompanyDetails filled()
{
    return CompanyDetails::fromMap({{"id", 1},
                                    {"company_name", "Keur BV"},
                                    {"address", "Straat 1"},
                                    {"postal_code", "1234 AB"},
                                    {"city", "Delft"},
                                    {"phone", "015"},
                                    {"email", "a@b.nl"},
                                    {"contact_person", "Jan"},
                                    {"final_responsible", "Piet"},
                                    {"inspectors", "Jan, Piet"},
                                    {"logo_path", "/l/logo.png"},
                                    {"logo_titelpagina_path", "/l/titel.png"},
                                    {"logo_zadur_path", "/l/zadur.png"},
                                    {"herstel_firebase_project_id", "proj"},
                                    {"herstel_firebase_storage_bucket", "bucket"},
                                    {"herstel_web_domain", "herstel.example.nl"}});
}

} // namespace

TEST(CompanyDetailsTest, RoundTripsInColumnOrder)
{
    const RowMap map = filled().toMap();
    EXPECT_EQ(CompanyDetails::fromMap(map).toMap(), map);
    // postal_city sits right after city in the written row; QStringList comparison makes the order
    // count as well as the names.
    EXPECT_EQ(map.keys(),
              QStringList({"id", "company_name", "address", "postal_code", "city", "postal_city", "phone", "email",
                           "contact_person", "final_responsible", "inspectors", "logo_path", "logo_titelpagina_path",
                           "logo_zadur_path", "herstel_firebase_project_id", "herstel_firebase_storage_bucket",
                           "herstel_web_domain"}));
    EXPECT_EQ(map["postal_city"], SqlValue("1234 AB Delft"));

    // A new record has no id key, while an absent logo is written as null. With both parts empty
    // the combined column is empty too, without a stray separating space.
    const RowMap fresh = CompanyDetails().toMap();
    EXPECT_FALSE(fresh.contains("id"));
    EXPECT_TRUE(fresh["logo_path"].isNull());
    EXPECT_EQ(fresh["postal_city"], SqlValue(""));
}

TEST(CompanyDetailsTest, SplitsThePostalCityOnlyWhenBothPartsAreEmpty)
{
    // The combined text is trimmed, split at the run of spaces and the code put in capitals: "
    // 2611ab   Delft " gives "2611AB" and "Delft". Writing then fills all three columns, so the
    // split is needed just once.
    const auto legacy = CompanyDetails::fromMap({{"postal_code", ""}, {"postal_city", " 2611ab   Delft "}});
    EXPECT_EQ(legacy.postalCode(), "2611AB");
    EXPECT_EQ(legacy.city(), "Delft");
    const RowMap written = legacy.toMap();
    EXPECT_EQ(written["postal_code"], SqlValue("2611AB"));
    EXPECT_EQ(written["city"], SqlValue("Delft"));
    EXPECT_EQ(written["postal_city"], SqlValue("2611AB Delft"));

    // One filled part is enough to ignore the combined column. The city stays empty here; taking
    // "Delft" would mix it with the unrelated code 1000 AA.
    const auto split = CompanyDetails::fromMap({{"postal_code", "1000 AA"}, {"postal_city", "2611AB Delft"}});
    EXPECT_EQ(split.postalCode(), "1000 AA");
    EXPECT_EQ(split.city(), "");

    // Text without a postal code must not end up in postalCode, but postalCity still returns it.
    const auto cityOnly = CompanyDetails::fromMap({{"postal_city", "Delft"}});
    EXPECT_EQ(cityOnly.postalCode(), "");
    EXPECT_EQ(cityOnly.postalCity(), "Delft");
    EXPECT_EQ(CompanyDetails().postalCity(), "");
}

TEST(CompanyDetailsTest, CopyWithKeepsIdInspectorsAndLogos)
{
    const auto details = filled();
    EXPECT_EQ(details.copyWith({}).toMap(), details.toMap());
    // std::nullopt means the same as leaving the field out, so the old logo stays and this is no
    // way to remove it. The combined postal city follows the new city because it is built from the
    // current parts.
    const auto changed = details.copyWith({.city = "Leiden", .logoPath = std::nullopt, .herstelWebDomain = "x.nl"});
    EXPECT_EQ(changed.city(), "Leiden");
    EXPECT_EQ(changed.postalCity(), "1234 AB Leiden");
    EXPECT_EQ(changed.logoPath(), "/l/logo.png");
    EXPECT_EQ(changed.inspectors(), "Jan, Piet");
    EXPECT_EQ(changed.id(), 1);
    EXPECT_EQ(changed.herstelWebDomain(), "x.nl");
}

TEST(CompanyDetailsTest, InspectorRoundTripsAndWritesAnEmptySignature)
{
    const CompanyInspector inspector(4, "Jan", "Inspecteur", "iVBORw0KGgo=");
    EXPECT_EQ(CompanyInspector::fromMap(inspector.toMap()).toMap(), inspector.toMap());
    EXPECT_EQ(inspector.toMap().keys(), QStringList({"id", "name", "functie", "handtekening"}));

    // A null signature is read as an empty string and written as one, so null does not survive the
    // round trip. The trailing underscore in the name is needed because unsigned is a keyword.
    const auto unsigned_ = CompanyInspector::fromMap({{"name", "Piet"}, {"handtekening", nullptr}});
    EXPECT_EQ(unsigned_.handtekening(), "");
    EXPECT_FALSE(unsigned_.toMap().contains("id"));
    EXPECT_EQ(unsigned_.toMap()["handtekening"], SqlValue(""));
}

TEST(CompanyDetailsTest, InstrumentRoundTripsWithAndWithoutInspector)
{
    // All fields are filled, so one that fromMap overlooks shows up as a difference between the
    // two maps.
    const MeasurementInstrument linked({.id = 9, .inspectorId = 4, .fabrikant = "Fluke", .model = "1664",
                                        .serienummer = "S1", .kalibratieDatum = "01-01-2024",
                                        .herkalibratieDatum = "01-01-2025", .certificaatnummer = "C",
                                        .kalibratieFrequentie = "1", .registratienummer = "R", .status = "OK"});
    const RowMap map = linked.toMap();
    EXPECT_EQ(MeasurementInstrument::fromMap(map).toMap(), map);
    EXPECT_EQ(map.keys(), QStringList({"id", "inspector_id", "fabrikant", "model", "serienummer", "kalibratie_datum",
                                       "herkalibratie_datum", "certificaatnummer", "kalibratie_frequentie",
                                       "registratienummer", "status"}));

    // The two absent numbers are treated differently: id is left out of the row, while
    // inspector_id stays in it as an explicit null.
    const RowMap unlinked = MeasurementInstrument({.model = "X"}).toMap();
    EXPECT_FALSE(unlinked.contains("id"));
    EXPECT_TRUE(unlinked.contains("inspector_id"));
    EXPECT_TRUE(unlinked["inspector_id"].isNull());
}

TEST(CompanyDetailsTest, InstrumentDisplayName)
{
    struct Case
    {
        const char *fabrikant;
        const char *model;
        const char *serienummer;
        const char *expected;
    };
    // Non-empty maker and model are joined by a space, and the serial number gets brackets only
    // when something precedes it, so "S1" alone stays bare. With nothing to show the name is an en
    // dash. A single space counts as content and is returned untrimmed.
    const Case cases[] = {
        {"Fluke", "1664", "S1", "Fluke 1664 (S1)"},
        {"", "1664", "", "1664"},
        {"Fluke", "", "", "Fluke"},
        {"", "", "S1", "S1"},
        {"", "", "", "\u2013"},
        {" ", "", "", " "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MeasurementInstrument({.fabrikant = c.fabrikant, .model = c.model, .serienummer = c.serienummer})
                      .displayName(),
                  QString::fromUtf8(c.expected))
            << c.fabrikant << "|" << c.model << "|" << c.serienummer;
}

TEST(CompanyDetailsTest, RefusesValuesOfTheWrongKind)
{
    // There is no conversion in either direction: "1" is not accepted as an id, nor 5 as a city. A
    // nullable column such as logo_path or inspector_id accepts null but not another type.
    EXPECT_THROW(CompanyDetails::fromMap({{"id", "1"}}), TypeError);
    EXPECT_THROW(CompanyDetails::fromMap({{"city", 5}}), TypeError);
    EXPECT_THROW(CompanyDetails::fromMap({{"logo_path", 5}}), TypeError);
    EXPECT_THROW(CompanyInspector::fromMap({{"name", 5}}), TypeError);
    EXPECT_THROW(MeasurementInstrument::fromMap({{"inspector_id", "4"}}), TypeError);
    EXPECT_THROW(MeasurementInstrument::fromMap({{"status", 1}}), TypeError);
}
