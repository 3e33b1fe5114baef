/*
 * Checks the inspection record and the modules that can be hidden in it. The hidden_modules column
 * holds keys separated by commas, which parseHiddenModules splits into a list. hiddenPdfOnderdelen
 * then translates such keys into the PDF sections to leave out, following the fixed module list.
 * The remaining tests cover defaults for null, the exact fire alarm type and refused kinds.
 */
#include "models/inspection.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

TEST(InspectionTest, ReadsRowWithDefaultsForNull)
{
    const auto full = Inspection::fromMap({{"id", 4}, {"created_at", "2024-01-02T10:00:00.000"},
                                           {"updated_at", "2024-01-03T11:00:00.000"}, {"status", "exported"},
                                           {"hidden_modules", "solar,bijlagen"}, {"type", "brandmeld"},
                                           {"sync_status", "synced"}});
    EXPECT_EQ(full.id(), 4);
    EXPECT_EQ(full.createdAt(), "2024-01-02T10:00:00.000");
    EXPECT_EQ(full.updatedAt(), "2024-01-03T11:00:00.000");
    EXPECT_EQ(full.status(), "exported");
    EXPECT_TRUE(full.isBrandmeld());
    EXPECT_EQ(full.hiddenModuleSet(), QStringList({"solar", "bijlagen"}));

    // A null status becomes "draft", whereas null modules and type become empty texts.
    const auto bare = Inspection::fromMap({{"id", 5}, {"created_at", "a"}, {"updated_at", "b"}, {"status", nullptr},
                                           {"hidden_modules", nullptr}, {"type", nullptr}});
    EXPECT_EQ(bare.status(), "draft");
    EXPECT_EQ(bare.hiddenModules(), "");
    EXPECT_EQ(bare.type(), "");
    EXPECT_FALSE(bare.isBrandmeld());
    EXPECT_TRUE(bare.hiddenModuleSet().isEmpty());
}

TEST(InspectionTest, FireAlarmTypeIsAnExactComparison)
{
    // The type is compared without trimming or folding case, so a stray space or a capital already
    // makes it an ordinary inspection.
    for (const char *type : {" brandmeld", "Brandmeld", "brandmeld ", ""}) {
        const auto i = Inspection::fromMap({{"created_at", "a"}, {"updated_at", "b"}, {"type", type}});
        EXPECT_FALSE(i.isBrandmeld()) << type;
    }
}

TEST(InspectionTest, RefusesValuesOfTheWrongKind)
{
    // Both timestamps are required. The id, status and sync_status may be absent, but a value that
    // is present must be of the right kind: "1" is no id.
    const RowMap rows[] = {
        {{"created_at", nullptr}, {"updated_at", "b"}},
        {{"created_at", "a"}},
        {{"created_at", 1}, {"updated_at", "b"}},
        {{"id", "1"}, {"created_at", "a"}, {"updated_at", "b"}},
        {{"created_at", "a"}, {"updated_at", "b"}, {"sync_status", 1}},
        {{"created_at", "a"}, {"updated_at", "b"}, {"status", 2}},
    };
    for (const auto &row : rows)
        EXPECT_THROW(Inspection::fromMap(row), TypeError) << row.toDebugString().toStdString();
}

TEST(InspectionTest, ParsesHiddenModuleTexts)
{
    // Splits on commas without trimming. Duplicates are dropped, but empty pieces stay, so "a,,"
    // style gaps yield an empty key; only a wholly empty text gives an empty list. " a" and "a"
    // remain two different keys.
    const std::pair<const char *, QStringList> cases[] = {
        {"", {}},
        {"solar,solar", {"solar"}},
        {"solar", {"solar"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {" a,a", {" a", "a"}},
        {"xyz,tekeningen", {"xyz", "tekeningen"}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(parseHiddenModules(text), expected) << text;
}

TEST(InspectionTest, HiddenPdfOnderdelenFollowTheModuleList)
{
    // Sections come out in the order of the module list and not in that of the input: titelpagina
    // precedes tekeningen although its key came second. Modules without a section and unknown keys
    // such as "xyz" add nothing.
    const std::pair<QStringList, QStringList> cases[] = {
        {{"tekeningen", "titlepage"}, {"titelpagina", "tekeningen"}},
        {{"noodverlichting", "checklists", "xyz"}, {}},
        {{}, {}},
        {{"herstelverklaring", "solar", "generaldata"}, {"algemene_gegevens", "zonnestroom", "herstelverklaring"}},
    };
    for (const auto &[modules, sections] : cases)
        EXPECT_EQ(hiddenPdfOnderdelen(modules), sections) << modules.join(",").toStdString();
}

TEST(InspectionTest, ModuleListIsFixed)
{
    // The positions used below depend on the order of this list, so inserting a module shifts
    // them.
    const auto &modules = inspectionModules();
    ASSERT_EQ(modules.size(), 17u);
    EXPECT_EQ(modules.front().key, "titlepage");
    EXPECT_EQ(modules[6].label, "Zonnestroom-installaties");
    EXPECT_FALSE(modules[9].pdfOnderdeel.has_value());
    EXPECT_EQ(modules.back().pdfOnderdeel, "herstelverklaring");
    QStringList allKeys;
    for (const auto &m : modules)
        allKeys << m.key;
    // Hiding all 17 modules gives only 12 sections, since some modules, such as the one at
    // position 9, have none. The two sections below cannot be hidden this way.
    const QStringList sections = hiddenPdfOnderdelen(allKeys);
    EXPECT_EQ(sections.size(), 12);
    EXPECT_FALSE(sections.contains("constateringen"));
    EXPECT_FALSE(sections.contains("melding_gevaarlijke_situatie"));
}
