/*
 * Checks the import service in two halves: the mappings that turn free text into fixed values,
 * numbers and model objects, and _applyImport, which writes a gathered result into an inspection.
 * The mapping tests need no database. The apply tests use an ImportFixture with its own database,
 * document folder and inspection, import fullResult() or a variation of it, and read rows and
 * files back. The failure tests let a trigger refuse one inverter late in the import, to show that
 * rows and photos then remain as they were.
 */
#include "models/defect.h"
#include "models/general_data.h"
#include "models/inspection_detail.h"
#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "models/switchboard.h"
#include "models/title_page.h"
#include "services/database/database_service.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/exchange/file_maker_import_service.h"
#include "services/photos/photo_service.h"
#include "services/sql/sql_database.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include <QDir>
#include <QFile>

namespace {

using Photo = FileMakerImportResult::Photo;

// The keys are field names as the import receives them, so portal rows keep their "table::"
// prefix.
FileMakerRecord rec(const QString &id, const char *fieldsJson)
{
    return FileMakerRecord(id, Json::parse(fieldsJson));
}

// A file that cannot be opened reads as empty, so comparing with non-empty content also proves
// that the file exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A null pointer stands for "no value", which keeps it apart from an empty text in the case
// tables.
std::optional<QString> opt(const char *text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

} // namespace

// --- value mappings ---

TEST(FileMakerImportValues, Keuze)
{
    // Case, dots and surrounding blanks do not count. "Niet akkoord" has to become "Nee" although
    // it contains "akkoord", and "nvt-x" shows that the beginning is enough for "N.v.t.". Text
    // that fits none of the three gives no value, so the caller can tell it from a real answer.
    const std::vector<std::pair<QString, const char *>> cases = {
        {"n.v.t.", "N.v.t."},
        {"NVT", "N.v.t."},
        {"Niet van toepassing", "N.v.t."},
        {"nvt-x", "N.v.t."},
        {"OK", "Ja"},
        {" ja ", "Ja"},
        {"j", "Ja"},
        {"Akkoord", "Ja"},
        {"Niet akkoord", "Nee"},
        {"N", "Nee"},
        {"n.o.k.", "Nee"},
        {"nee", "Nee"},
        {"?", nullptr},
        {"", nullptr},
        {"  ", nullptr},
        {"misschien", nullptr},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(FileMakerImportService::keuze(text), opt(expected));
    }
}

TEST(FileMakerImportValues, ConnectionTexts)
{
    // Blanks, underscores, dots and lower case are all accepted between the letters: "tn_s" gives
    // "TN-S". Text that is no known system passes through unchanged, so nothing the inspector
    // typed is lost.
    const std::vector<std::pair<QString, QString>> aarding = {{"tn-c-s", "TN-C-S"}, {"TN C", "TN-C"},
                                                              {"tn_s", "TN-S"},     {"T.T.", "TT"},
                                                              {"IT", "IT"},         {"onbekend", "onbekend"}};
    for (const auto &[in, out] : aarding)
        EXPECT_EQ(FileMakerImportService::_aardingsstelsel(in), out) << in.toStdString();

    // The number of phases at the start decides. "1x35A" and "1x 230V" contain a 3 as well but
    // must stay single-phase, so looking for a 3 anywhere would be wrong.
    const std::vector<std::pair<QString, QString>> net = {
        {"3 x 230/400 V", "230/400V 50Hz~"}, {"3x25A", "230/400V 50Hz~"}, {"3 fase", "230/400V 50Hz~"},
        {"1x 230V", "230V 50Hz~"},           {"1x35A", "230V 50Hz~"},     {"1 Fase", "230V 50Hz~"},
        {"Zie schema", "Zie schema"},
    };
    for (const auto &[in, out] : net)
        EXPECT_EQ(FileMakerImportService::_netaansluiting(in), out) << in.toStdString();

    // The current is wanted, not the phase count: "3x35A" gives 35, not 3. Text without a number
    // is returned as it is, and empty stays empty.
    const std::vector<std::pair<QString, QString>> hoofd = {
        {"3x35A", "35"}, {"35", "35"}, {"1x 40 A gG", "40"}, {"onbekend", "onbekend"}, {"", ""}};
    for (const auto &[in, out] : hoofd)
        EXPECT_EQ(FileMakerImportService::_hoofdaansluiting(in), out) << in.toStdString();

    // Arabic and Roman numerals give the same result, and two classes are joined with a slash
    // whatever stood between them. The bare word "klasse" says nothing and gives no value, while
    // other text is kept without its outer blanks.
    const std::vector<std::pair<QString, const char *>> klasse = {
        {"klasse 2", "II"}, {"1/2", "I/II"},     {"III", "III"},
        {"Klasse I", "I"},  {"I + II", "I/II"},  {"1&2", "I/II"},
        {"", nullptr},      {"klasse", nullptr}, {" iets anders ", "iets anders"}};
    for (const auto &[in, out] : klasse)
        EXPECT_EQ(FileMakerImportService::_beschermingsklasse(in), opt(out)) << in.toStdString();
}

// Switchboard numbers: the first number's whole part.
TEST(FileMakerImportValues, WholeNumbers)
{
    // Comma and dot are both decimal marks here and the fraction is cut off, not rounded: "2.9
    // mm2" gives 2 and "1.250" gives 1. Twenty nines do not fit in 64 bits and give no value
    // instead of a wrapped number.
    const std::vector<std::pair<QString, std::optional<qint64>>> cases = {
        {"10", 10},
        {"2,5", 2},
        {"2.9 mm2", 2},
        {"ca. 16 kA", 16},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"1.250", 1},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(FileMakerImportService::wholeNumber(text), expected) << text.toStdString();
    // Returns the number as text with the comma turned into a point, so it can be converted
    // further; without digits the text is empty.
    EXPECT_EQ(FileMakerImportService::_digits("ca 12,5 kWp"), QStringLiteral("12.5"));
    EXPECT_EQ(FileMakerImportService::_digits("geen"), QString());
}

// Solar counts: thousands dots, halves away from zero, "kw".
TEST(FileMakerImportValues, SolarNumbers)
{
    // A dot followed by exactly three digits separates thousands, so "1.250" is 1250 here but 1 in
    // wholeNumber. "1.2345" has four digits after the dot and is read as a decimal, giving 1.
    // Mixing up the two functions would change values by a factor of a thousand.
    const std::vector<std::pair<QString, std::optional<qint64>>> counted = {
        {"1.250", 1250},    {"1.5", 2},
        {"2,5", 3},         {"12,4", 12},
        {"1.2345", 1},      {"1.250.000", 1250000},
        {"24 panelen", 24}, {"geen", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[text, expected] : counted)
        EXPECT_EQ(FileMakerImportService::countedNumber(text), expected) << text.toStdString();

    // With "kw" in any case the number is multiplied by 1000 before rounding: 12,5 gives 12500,
    // where rounding first would give 13000. Without it the number is taken as watts, so "4.800
    // Wp" is 4800.
    const std::vector<std::pair<QString, std::optional<qint64>>> watt = {
        {"12,5 kWp", 12500}, {"4.800 Wp", 4800}, {"5 KW", 5000},
        {"3.5 kw", 3500},    {"300", 300},       {"n.b.", std::nullopt},
    };
    for (const auto &[text, expected] : watt)
        EXPECT_EQ(FileMakerImportService::wattPeakNumber(text), expected) << text.toStdString();

    // "10" and "12,4" add up to 22 and the unreadable "?" is skipped. When no row has a usable
    // count the sum has no value, which is different from zero panels.
    const QList<FileMakerRecord> rows = {
        rec("1", R"({"module_inspectie_zonnestroom::aantal_panelen":"10"})"),
        rec("2", R"({"module_inspectie_zonnestroom::aantal_panelen":"12,4"})"),
        rec("3", R"({"module_inspectie_zonnestroom::aantal_panelen":"?"})")};
    EXPECT_EQ(FileMakerImportService::_somPanelen(rows), 22);
    EXPECT_EQ(FileMakerImportService::_somPanelen({rows.at(2)}), std::nullopt);
    EXPECT_EQ(FileMakerImportService::_somPanelen({}), std::nullopt);
}

TEST(FileMakerImportValues, DefectClassificationAndDescription)
{
    // Only "Or" and "I" come through as themselves in this table; the other inputs, the empty one
    // included, end up as "Gr".
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"Er", "Gr"}, {"rd", "Gr"}, {"Or", "Or"}, {"I", "I"}, {"", "Gr"}, {"Rd ", "Gr"}};
    for (const auto &[in, out] : cases) {
        Json fields = Json::object();
        fields["kwalificatie"] = in;
        const Defect d =
            FileMakerImportService::defectFrom(4, FileMakerRecord("1", fields), std::nullopt, std::nullopt);
        EXPECT_EQ(d.classification(), QString(out)) << in;
    }
    // The two description fields are joined by a line break. The second holds just blanks and is
    // still added as it stands, so the test fixes that this text is not trimmed.
    const Defect d = FileMakerImportService::defectFrom(
        4, rec("1", R"({"Afwijking":"Kap ontbreekt","afwijkingen":"  ","Locatie_Gebouwdeel":"Kelder"})"),
        QStringLiteral("/p1"), std::nullopt);
    EXPECT_EQ(d.description(), QStringLiteral("Kap ontbreekt\n  "));
    EXPECT_EQ(d.location(), QStringLiteral("Kelder"));
    EXPECT_EQ(d.photo1Path(), std::optional<QString>("/p1"));
    EXPECT_FALSE(d.photo2Path());
    // The import does not number defects; the field stays without a value.
    EXPECT_FALSE(d.defectNumber());
}

TEST(FileMakerImportValues, SwitchboardFromRecord)
{
    // A record with many fields filled, chosen so that results differ by source: main switch 2 is
    // empty between 1 and 3, some numbers carry units, and one field of switch 1 has a shorter
    // name than its counterpart for switch 3.
    const Switchboard full = FileMakerImportService::switchboardFrom(
        7, rec("1", R"({"verdelerNaam":"HV","Visuele inspectie3":"n.v.t.","Visuele inspectie1":"OK",
            "Visuele inspectie2":"Niet akkoord","Visuele inspectie4":"?","Metingen_4":"ja",
            "verdelerVoeding_Leiding_Parallel":"2","verdelerVoeding_Leiding_Doorsnede":" 10 ",
            "verdelerKortsluitvermogen":"6,3 kA","verdelerHoofdschakelaar 1_Vermogen":"63A",
            "1_aantal polen":"3","verdelerHoofdschakelaar 1_Voorbeveiliging":"80 A",
            "verdelerHoofdschakelaar 1_Voorbeveiliging Karakt":"gG","verdelerHoofdschakelaar 2_Vermogen":"",
            "verdelerHoofdschakelaar 3_Vermogen":"40A","verdelerHoofdschakelaar 3_aantal polen":"4",
            "verdelerVoeding_Leiding_Type":"YMvK","verdelerVoeding_Leiding_Lengte":"12,5 m",
            "verdelerBeschermingsklasse":"klasse 2","Stelsel":"TN-C-S"})"),
        std::nullopt, std::nullopt);
    EXPECT_EQ(full.visualInspection().value("Verdeler eenduidig herkenbaar"), QStringLiteral("Ja"));
    EXPECT_EQ(full.visualInspection().value("Installatieschema actueel"), QStringLiteral("Nee"));
    EXPECT_EQ(full.visualInspection().value("Codering; aansluitklemmen, bedrading"),
              QStringLiteral("N.v.t."));
    EXPECT_EQ(full.visualInspection().value("Verdeler aanraakveilig"), QStringLiteral("N.v.t."));
    // Four inspection fields are given, but the map must be as long as the model's own list of
    // items, so items without a source field get an entry too. The same holds for the
    // measurements, where one field is given.
    EXPECT_EQ(full.visualInspection().size(), Switchboard::visualInspectionItems().size());
    EXPECT_EQ(full.measurements().value("Thermografie"), QStringLiteral("Ja"));
    EXPECT_EQ(full.measurements().size(), Switchboard::measurementItems().size());
    // Switch 2 has no data and is dropped, and switch 3 moves up to id 2. Ids therefore follow the
    // list, not the number in the field name.
    ASSERT_EQ(full.hoofdschakelaars().size(), 2);
    const HoofdschakelaarEntry &e1 = full.hoofdschakelaars().at(0);
    EXPECT_EQ(e1.id(), 1);
    // Parallel count 2 and cross-section " 10 " are joined to "2x10", without the blanks.
    EXPECT_EQ(e1.leidingDoorsnede(), QStringLiteral("2x10"));
    EXPECT_EQ(e1.aantalPolen(), QStringLiteral("3"));
    EXPECT_EQ(e1.kortsluitstroom(), QStringLiteral("6,3 kA"));
    EXPECT_EQ(e1.leidingType(), QStringLiteral("YMvK"));
    const HoofdschakelaarEntry &e2 = full.hoofdschakelaars().at(1);
    EXPECT_EQ(e2.id(), 2);
    EXPECT_EQ(e2.hoofdschakelaar(), QStringLiteral("40A"));
    EXPECT_EQ(e2.aantalPolen(), QStringLiteral("4"));
    // The supply cable's data belongs to the first entry; later entries leave those fields empty.
    EXPECT_EQ(e2.leidingType(), QString());
    // The board's own columns hold whole numbers from the same texts as the entry: 10 without the
    // parallel count, 12 from "12,5 m" and 6 from "6,3 kA". The entry keeps the original text.
    EXPECT_EQ(full.cableCrossSection(), 10);
    EXPECT_EQ(full.cableLength(), 12);
    EXPECT_EQ(full.shortCircuitCurrent(), 6);
    EXPECT_EQ(full.mainSwitchCurrent(), 63);
    EXPECT_EQ(full.mainSwitchPoles(), 3);
    EXPECT_EQ(full.cableType(), std::optional<QString>("YMvK"));
    // The protection text is characteristic first, then current. The fields of main switch 1
    // supply it here; the supply cable's own fields are the next choice, as the "C 25 A" case
    // below shows.
    EXPECT_EQ(full.protection(), QStringLiteral("gG 80 A"));
    EXPECT_EQ(full.beschermingsklasse(), QStringLiteral("II"));
    EXPECT_EQ(full.system(), QStringLiteral("TN-C-S"));

    const Switchboard thin = FileMakerImportService::switchboardFrom(
        7, rec("2", R"({"verdelerVoeding_Leiding_Doorsnede":"2,5","verdelerKortsluitvermogen":"10"})"),
        std::nullopt, std::nullopt);
    ASSERT_EQ(thin.hoofdschakelaars().size(), 1); // the cross-section alone keeps entry 1
    // Without a parallel count the text stays as given, while the whole-number column cuts 2,5
    // down to 2.
    EXPECT_EQ(thin.hoofdschakelaars().first().leidingDoorsnede(), QStringLiteral("2,5"));
    EXPECT_EQ(thin.cableCrossSection(), 2);

    // An empty field counts the same as an absent one, so the protection becomes "B 40 A" and the
    // system "TN-S". The cable type has no such default and stays without a value.
    const Switchboard empty = FileMakerImportService::switchboardFrom(
        7, rec("3", R"({"verdelerKortsluitvermogen":"10","verdelerVoeding_Voorbeveiliging_stroom":""})"),
        std::nullopt, std::nullopt);
    EXPECT_TRUE(empty.hoofdschakelaars().isEmpty()); // the short-circuit value alone does not count
    EXPECT_EQ(empty.protection(), QStringLiteral("B 40 A"));
    EXPECT_EQ(empty.system(), QStringLiteral("TN-S"));
    EXPECT_FALSE(empty.cableType());

    const Switchboard fallback = FileMakerImportService::switchboardFrom(
        7,
        rec("4",
            R"({"verdelerVoeding_Voorbeveiliging_Karakteristiek":"C","verdelerVoeding_Voorbeveiliging_stroom":"25 A"})"),
        std::nullopt, std::nullopt);
    EXPECT_EQ(fallback.protection(), QStringLiteral("C 25 A"));
}

// --- writing into an inspection ---

namespace {

// The order of the members matters: the folder and the database take their paths from env, and
// since destruction runs in reverse, the database goes before the environment that holds its file.
struct ImportFixture
{
    TestEnv env;
    QString docs = env.filePath("docs");
    DatabaseService db{env.databasePath()};
    qint64 inspection = 0;

    ImportFixture()
    {
        QDir().mkpath(docs);
        inspection = db.stores().inspections().createInspection();
    }
    QString doc(const QString &name) const { return QDir(docs).filePath(name); }
    // Each call builds a new service, so a second import in the same test can depend on the first
    // one just through the database and the folder.
    QString apply(const FileMakerImportResult &result)
    {
        return FileMakerImportService(db, docs)._applyImport(inspection, result);
    }
};

// One report with something for each part of the inspection. Photo lists have the same length as
// the record lists they belong to, with nullopt where a record has no photo, so a test that
// removes a record must remove its photo places too.
FileMakerImportResult fullResult()
{
    FileMakerImportResult r;
    // The year has blanks around it and the roof type carries a table prefix in its name; both
    // must still reach the inspection.
    r.moduleRapport = rec("77", R"({"ID_rapport":"77","Datum":"03-02-2026","object_bouwjaar":" 1985 ",
        "Module Rapport::tekstveld_type_dak":"Plat","tekstveld_totaal_aangelsoten_vermogen":"12,5 kWp"})");
    r.moduleKlant = rec("1", R"({"bedrijf":" Klant BV ","adres":"","plaats":"Utrecht"})");
    // The first name field is empty, so the second spelling has to supply "Hal 3".
    r.moduleObject = rec("2", R"({"Object_naam":"","Object naam":"Hal 3","objectPostcode":"1234 AB",
        "objectInstallatie_Stelsel":"tn c s","objectInstallatie_Spanning":"3x25A"})");
    r.modulePlan = rec("3", R"({"Omvang":"","omvang_beschrijving":"Hele gebouw","Aanleiding":"Periodiek"})");
    // The first item has just blanks as its value. The import must go on to the next suitable
    // item, whose "3x35A" becomes 35.
    r.moduleObjectContainerItems = {rec("5", R"({"Item":"Hoofdaansluiting","Item_Waarde":"  "})"),
                                    rec("6", R"({"Item":"Aansluitgegevens","Item_Waarde":"3x35A"})")};
    r.moduleConstatering = {rec("10", R"({"Afwijking":"Kap weg","kwalificatie":"Or"})"),
                            rec("11", R"({"Afwijking":"Label","kwalificatie":"xx"})")};
    r.constateringFotos = {QByteArray("foto-c0"), std::nullopt};
    r.constateringFotosDetail = {std::nullopt, QByteArray("foto-c1-detail")};
    r.moduleSVI = {rec("20", R"({"verdelerNaam":"HV"})")};
    r.sviFotos = {QByteArray("foto-v0")};
    r.sviFotosDetail = {std::nullopt};
    // The first and third rows name the same place apart from case and blanks, and another place
    // stands between them. Grouping must therefore compare cleaned-up texts and not rely on
    // neighbouring rows.
    r.moduleZonnestroom = {
        rec("41",
            R"({"module_inspectie_zonnestroom::Locatie_1":"Dak","module_inspectie_zonnestroom::Locatie_2":"Noord",
            "module_inspectie_zonnestroom::Locatie_4":"Omv 1","module_inspectie_zonnestroom::beveiliging_stroom":"16",
            "module_inspectie_zonnestroom::beveiliging_eenheid":"A","module_inspectie_zonnestroom::aantal_panelen":"10"})"),
        rec("42", R"({"module_inspectie_zonnestroom::Locatie_1":"Garage",
            "module_inspectie_zonnestroom::beveiliging_stroom":"16","module_inspectie_zonnestroom::beveiliging_eenheid":"mA"})"),
        rec("43",
            R"({"module_inspectie_zonnestroom::Locatie_1":" dak ","module_inspectie_zonnestroom::Locatie_2":"noord ",
            "module_inspectie_zonnestroom::Locatie_4":"laatste","module_inspectie_zonnestroom::aantal_panelen":"12,4"})")};
    r.zonnestroomGevonden = r.moduleZonnestroom;
    r.zonnestroomFotos1 = {QByteArray("omv-0"), std::nullopt, std::nullopt};
    r.zonnestroomFotos2 = {std::nullopt, std::nullopt, QByteArray("omv-2-type")};
    r.objectFoto = QByteArray("objectfoto");
    r.importLog = {"ITEMS  geen ID_Object in rapport", "PV     geen ID_rapport in rapport"};
    return r;
}

} // namespace

TEST(FileMakerImportApply, WritesTheReportIntoTheInspection)
{
    ImportFixture f;
    // Older data shows how merging works: the company has a new value, the address is empty in the
    // report and the phone number does not occur in it.
    GeneralDataChanges existing;
    existing.clientCompany = "Oud BV";
    existing.clientAddress = "Oude straat 1";
    existing.clientPhone = "010-123";
    f.db.stores().generalSections().insertGeneralData(GeneralData(f.inspection).copyWith(existing));

    const QString snapshot = f.apply(fullResult());
    const qint64 id = f.inspection;

    // Details: the first non-empty plan field, mapped connection texts, the report's year.
    const auto detail = f.db.stores().generalSections().getInspectionDetail(id);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->scopeDescription(), QStringLiteral("Hele gebouw"));
    EXPECT_EQ(detail->inspectionReason(), QStringLiteral("Periodiek"));
    EXPECT_EQ(detail->aardingsstelsel(), QStringLiteral("TN-C-S"));
    EXPECT_EQ(detail->netaansluiting(), QStringLiteral("230/400V 50Hz~"));
    EXPECT_EQ(detail->hoofdaansluiting(), QStringLiteral("35"));
    EXPECT_EQ(detail->bouwjaar(), QStringLiteral("1985"));

    // General data: empty sources keep what was there.
    const auto general = f.db.stores().generalSections().getGeneralData(id);
    ASSERT_TRUE(general);
    // The new company name is stored without its outer blanks. The address and the phone number
    // keep their old values because the report offers nothing in their place.
    EXPECT_EQ(general->clientCompany(), QStringLiteral("Klant BV"));
    EXPECT_EQ(general->clientAddress(), QStringLiteral("Oude straat 1"));
    EXPECT_EQ(general->clientPhone(), QStringLiteral("010-123"));
    EXPECT_EQ(general->clientCity(), QStringLiteral("Utrecht"));
    EXPECT_EQ(general->inspectionAddressName(), QStringLiteral("Hal 3"));
    EXPECT_EQ(general->inspectionAddressPostalCode(), QStringLiteral("1234 AB"));

    const auto defects = f.db.stores().defects().getDefects(id);
    ASSERT_EQ(defects.size(), 2u);
    EXPECT_EQ(defects[0].classification(), QStringLiteral("Or"));
    // "xx" is no known classification and becomes "Gr", like the other unknown codes in the
    // mapping test.
    EXPECT_EQ(defects[1].classification(), QStringLiteral("Gr"));
    // The file name is built from the inspection id, the record's position in the list and the
    // photo number 1 or 2. A later import of the same inspection arrives at the same names.
    EXPECT_EQ(defects[0].photo1Path(),
              std::optional<QString>(f.doc(QStringLiteral("constatering_%1_0_1.jpg").arg(id))));
    EXPECT_FALSE(defects[0].photo2Path());
    EXPECT_FALSE(defects[1].photo1Path());
    EXPECT_EQ(readFile(*defects[1].photo2Path()), QByteArray("foto-c1-detail"));
    EXPECT_EQ(readFile(f.doc(QStringLiteral("constatering_%1_0_1.jpg").arg(id))), QByteArray("foto-c0"));

    const auto boards = f.db.stores().switchboards().getSwitchboards(id);
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].name(), QStringLiteral("HV"));
    EXPECT_EQ(readFile(*boards[0].photo1Path()), QByteArray("foto-v0"));
    EXPECT_EQ(*boards[0].photo1Path(), f.doc(QStringLiteral("verdeler_%1_0_1.jpg").arg(id)));

    // Solar: "Dak|Noord" and " dak | noord " are one installation.
    const auto installations = f.db.stores().solar().getSolarInstallations(id);
    ASSERT_EQ(installations.size(), 2u);
    EXPECT_EQ(installations[0].location(), QStringLiteral("Dak"));
    EXPECT_EQ(installations[0].locationA(), QStringLiteral("Noord"));
    // Rows one and three share this installation: 10 panels plus 12 from "12,4" make 22, and two
    // rows make two inverters.
    EXPECT_EQ(installations[0].panelCount(), 22);
    EXPECT_EQ(installations[0].inverterCount(), 2);
    EXPECT_EQ(installations[0].wattPeak(), 12500);
    EXPECT_EQ(installations[0].roofType(), std::optional<QString>("Plat"));
    EXPECT_FALSE(installations[0].frame());
    EXPECT_EQ(installations[1].location(), QStringLiteral("Garage"));
    EXPECT_EQ(installations[1].inverterCount(), 1);
    // The garage row has no panel field, so the count has no value instead of 0.
    EXPECT_FALSE(installations[1].panelCount());
    const auto inverters = f.db.stores().solar().getSolarInverters(*installations[0].id());
    ASSERT_EQ(inverters.size(), 2u);
    EXPECT_EQ(inverters[0].inverterName(), QStringLiteral("Omv 1"));
    // Unit "A" is left off, as ampere is what the field holds by itself; the garage inverter's
    // "mA" is kept in "16 mA", since dropping it would change the meaning.
    EXPECT_EQ(inverters[0].protectionCurrent(), QStringLiteral("16"));
    EXPECT_EQ(*inverters[0].photoPath(), f.doc(QStringLiteral("omvormer_%1_0_0_1.jpg").arg(id)));
    EXPECT_FALSE(inverters[0].typePlaatjePath());
    // The 2 before the last part is the row's position in the whole inverter list. This is only
    // the second inverter of its installation, so numbering within the installation would give 1.
    EXPECT_EQ(*inverters[1].typePlaatjePath(), f.doc(QStringLiteral("omvormer_%1_0_2_2.jpg").arg(id)));
    EXPECT_EQ(readFile(*inverters[1].typePlaatjePath()), QByteArray("omv-2-type"));
    EXPECT_EQ(f.db.stores().solar().getSolarInverters(*installations[1].id()).at(0).protectionCurrent(),
              QStringLiteral("16 mA"));

    EXPECT_EQ(f.db.stores().generalSections().getTitlePage(id)->inspectionDate(),
              QStringLiteral("03-02-2026"));

    // Files: the object photo, the snapshot with two-space indentation in fixed member order.
    EXPECT_EQ(readFile(f.doc(QStringLiteral("tessarin_objectfoto_%1.jpg").arg(id))),
              QByteArray("objectfoto"));
    // The returned text and the saved file are the same bytes, so a caller may use either one.
    EXPECT_EQ(readFile(f.doc(QStringLiteral("download_%1.json").arg(id))), snapshot.toUtf8());
    EXPECT_TRUE(
        snapshot.startsWith("{\n  \"moduleRapport\": {\n    \"recordId\": \"77\",\n    \"fieldData\": {"));
    const Json parsed = Json::parse(snapshot.toStdString());
    // The expected order is not alphabetical, so this holds only while the Json type keeps members
    // in the order in which they were added.
    std::vector<std::string> keys;
    for (const auto &[key, value] : parsed.items())
        keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"moduleRapport", "moduleKlant", "moduleObject", "modulePlan",
                                        "moduleConstatering", "moduleSVI", "moduleObjectContainerItems_2",
                                        "moduleZonnestroom", "importLog", "Objectfoto"}));
    // The ten bytes are the length of the text "objectfoto" that stands in for the picture; the
    // snapshot records size and path, not the content.
    EXPECT_EQ(parsed["Objectfoto"]["bytes"], 10);
    EXPECT_EQ(parsed["Objectfoto"]["opgeslagen"],
              f.doc(QStringLiteral("tessarin_objectfoto_%1.jpg").arg(id)).toStdString());
    EXPECT_EQ(parsed["importLog"].size(), 2u);
    // Files with this ending are intermediate ones and must be gone once the import has finished.
    for (const QString &name : QDir(f.docs).entryList(QDir::Files))
        EXPECT_FALSE(name.endsWith(".import-tmp")) << name.toStdString();

    // Without an object photo the member is left out.
    FileMakerImportResult bare;
    bare.moduleRapport = rec("1", "{}");
    const Json noPhoto = Json::parse(FileMakerImportService::snapshotText(bare, std::nullopt).toStdString());
    EXPECT_FALSE(noPhoto.contains("Objectfoto"));
    // A client that was not found is written as an empty object, so the member is there in either
    // case.
    EXPECT_EQ(noPhoto["moduleKlant"], Json::object());
}

// An import replaces a list of records only when it brings something for it. Empty lists and an
// empty date leave the earlier import's data in place.
TEST(FileMakerImportApply, ReportWithoutDataKeepsTheInspectionsOwn)
{
    ImportFixture f;
    f.apply(fullResult());
    FileMakerImportResult empty;
    empty.moduleRapport = rec("78", R"({"Datum":""})");
    f.apply(empty);
    EXPECT_EQ(f.db.stores().defects().getDefects(f.inspection).size(), 2u);
    EXPECT_EQ(f.db.stores().switchboards().getSwitchboards(f.inspection).size(), 1u);
    EXPECT_EQ(f.db.stores().solar().getSolarInstallations(f.inspection).size(), 2u);
    EXPECT_EQ(f.db.stores().generalSections().getTitlePage(f.inspection)->inspectionDate(),
              QStringLiteral("03-02-2026"));

    // Only a report text: one installation without location or inverters.
    FileMakerImportResult roof;
    // A roof type by itself is enough to form an installation, and this one then replaces the two
    // from before. There are no inverter rows, so the inverter count has no value.
    roof.moduleRapport = rec("79", R"({"tekstveld_type_dak":"Schuin"})");
    f.apply(roof);
    const auto installations = f.db.stores().solar().getSolarInstallations(f.inspection);
    ASSERT_EQ(installations.size(), 1u);
    EXPECT_EQ(installations[0].location(), QString());
    EXPECT_FALSE(installations[0].inverterCount());
    EXPECT_EQ(installations[0].roofType(), std::optional<QString>("Schuin"));
    EXPECT_TRUE(f.db.stores().solar().getSolarInverters(*installations[0].id()).empty());
}

TEST(FileMakerImportApply, SecondImportOverwritesThePhotos)
{
    ImportFixture f;
    f.apply(fullResult());
    // The same records with one different photo. Two defects afterwards, not four, shows that the
    // records are replaced, and the new content sits under the old file name.
    FileMakerImportResult again = fullResult();
    again.constateringFotos = {QByteArray("nieuw"), std::nullopt};
    f.apply(again);
    EXPECT_EQ(f.db.stores().defects().getDefects(f.inspection).size(), 2u);
    EXPECT_EQ(readFile(f.doc(QStringLiteral("constatering_%1_0_1.jpg").arg(f.inspection))),
              QByteArray("nieuw"));
}

// A failure in the very last insert leaves rows and the photo files they name as they were.
TEST(FileMakerImportApply, FailureLeavesTheInspectionAsItWas)
{
    ImportFixture f;
    // The first import leaves out the inverter "laatste", along with its photo places, so that it
    // does not yet exist when the second import tries to add it.
    FileMakerImportResult first = fullResult();
    first.moduleZonnestroom.removeLast();
    first.zonnestroomGevonden = first.moduleZonnestroom;
    first.zonnestroomFotos1.removeLast();
    first.zonnestroomFotos2.removeLast();
    f.apply(first);
    const qint64 id = f.inspection;
    const QString photo = f.doc(QStringLiteral("constatering_%1_0_1.jpg").arg(id));
    ASSERT_EQ(readFile(photo), QByteArray("foto-c0"));
    // Kept as a whole map, so a change in any stored column of the details shows up in the
    // comparison afterwards.
    const auto detailBefore = f.db.stores().generalSections().getInspectionDetail(id)->toMap();

    // RAISE(ABORT) makes SQLite refuse the insert with an error. It is tied to one inverter name,
    // so the steps before it run normally and there is work to undo.
    f.db.database().execute(
        QStringLiteral("CREATE TRIGGER kapot BEFORE INSERT ON solar_inverters "
                       "WHEN NEW.inverter_name = 'laatste' BEGIN SELECT RAISE(ABORT, 'schijf vol'); END"));
    FileMakerImportResult second = fullResult(); // its last inverter is named "laatste"
    // Text, photo and scope all differ from the first import. The photo gets the same file name as
    // the old one, so writing it in place before the database commits would show up as lost
    // content.
    second.moduleConstatering = {rec("12", R"({"Afwijking":"Nieuw","kwalificatie":"Rd"})")};
    second.constateringFotos = {QByteArray("vervangen")};
    second.constateringFotosDetail = {std::nullopt};
    second.modulePlan = rec("3", R"({"Omvang":"Ander"})");
    EXPECT_THROW(f.apply(second), std::exception);

    const auto defects = f.db.stores().defects().getDefects(id);
    ASSERT_EQ(defects.size(), 2u);
    EXPECT_EQ(defects[0].description(), QStringLiteral("Kap weg"));
    EXPECT_EQ(f.db.stores().switchboards().getSwitchboards(id).size(), 1u);
    const auto installations = f.db.stores().solar().getSolarInstallations(id);
    ASSERT_EQ(installations.size(), 2u);
    // The count from the first import: row three was left out there, so this installation has a
    // single inverter.
    EXPECT_EQ(f.db.stores().solar().getSolarInverters(*installations[0].id()).size(), 1u);
    EXPECT_EQ(f.db.stores().generalSections().getInspectionDetail(id)->toMap(), detailBefore);
    EXPECT_EQ(readFile(photo), QByteArray("foto-c0"));
    // Intermediate photo files have to be cleared away on the failing path as well.
    for (const QString &name : QDir(f.docs).entryList(QDir::Files))
        EXPECT_FALSE(name.endsWith(".import-tmp")) << name.toStdString();
}

// The photos of the records that an import replaces go once it is committed; a file that a row
// still names, here or in another inspection, and one that no record named stay.
TEST(FileMakerImportApply, PhotosOfTheReplacedRecordsAreRemoved)
{
    ImportFixture f;
    // These older photos lie in the inspection's own photo folder, while the import writes its
    // files to the fixture's document folder.
    const QDir folder(PhotoService::photosDirPath(f.inspection));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    // Uses EXPECT instead of ASSERT because a failing ASSERT returns without a value, which a
    // function that returns a path does not allow.
    const auto photo = [&](const QString &name) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("oud");
        return path;
    };
    const QString defect1 = photo("gebrek_1.jpg"), defect2 = photo("gebrek_2.jpg");
    const QString board = photo("verdeler.jpg"), roof = photo("dak.jpg");
    // "shared" is named by a record of each inspection. "loose" is named by none, so the import
    // has no ground to remove it even though it lies in the same folder.
    const QString shared = photo("gedeeld.jpg"), loose = photo("los.jpg");
    SqlDatabase &db = f.db.database();
    // Rows are inserted directly, with just the columns this test needs. Together they cover both
    // photo columns of a defect, a switchboard photo and a roof photo.
    db.insert("defects",
              {{"inspection_id", f.inspection}, {"photo1_path", defect1}, {"photo2_path", defect2}});
    db.insert("defects", {{"inspection_id", f.inspection}, {"photo1_path", shared}});
    db.insert("switchboards", {{"inspection_id", f.inspection}, {"photo1_path", board}});
    db.insert("solar_installations", {{"inspection_id", f.inspection}, {"photo_roof1_path", roof}});
    // The second inspection is not imported into. Its row still names the shared file after the
    // first inspection's row is gone, which is what keeps the file.
    const qint64 other = f.db.stores().inspections().createInspection();
    db.insert("defects", {{"inspection_id", other}, {"photo1_path", shared}});

    f.apply(fullResult());

    for (const QString &gone : {defect1, defect2, board, roof})
        EXPECT_FALSE(QFile::exists(gone)) << gone.toStdString();
    for (const QString &kept : {shared, loose})
        EXPECT_TRUE(QFile::exists(kept)) << kept.toStdString();
    // The new records' own photos stand.
    for (const Defect &d : f.db.stores().defects().getDefects(f.inspection))
        for (const auto &path : {d.photo1Path(), d.photo2Path()})
            if (path)
                EXPECT_TRUE(QFile::exists(*path)) << path->toStdString();
    EXPECT_EQ(readFile(f.doc(QStringLiteral("constatering_%1_0_1.jpg").arg(f.inspection))),
              QByteArray("foto-c0"));
}

// A failed import removes nothing: the old records and their photos stay.
TEST(FileMakerImportApply, AFailedImportKeepsThePhotosOfTheOldRecords)
{
    ImportFixture f;
    const QString path = QDir(PhotoService::photosDirPath(f.inspection)).filePath("gebrek.jpg");
    // The folder has to exist first, as opening a file for writing does not create it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        // The inner block closes the file, so its content is written before the import starts.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("oud");
    }
    f.db.database().insert("defects", {{"inspection_id", f.inspection}, {"photo1_path", path}});
    // SQLite refuses a trigger on a table that does not exist, and no import has run in this test
    // yet, so the tables are ensured first.
    f.db.ensureInspectionSchemas();
    f.db.database().execute(
        QStringLiteral("CREATE TRIGGER kapot BEFORE INSERT ON solar_inverters "
                       "WHEN NEW.inverter_name = 'laatste' BEGIN SELECT RAISE(ABORT, 'mislukt'); END"));
    EXPECT_THROW(f.apply(fullResult()), std::exception);
    EXPECT_TRUE(QFile::exists(path));
    // One row is the old defect; the two from the failed import must not be there beside it or in
    // its place.
    ASSERT_EQ(f.db.stores().defects().getDefects(f.inspection).size(), 1u);
}
