/*
 * Checks how a TitlePage is read from a RowMap with fromMap, written back with toMap, and derived
 * with copyWith and withLayoutFrom. Many checks compare whole toMap() rows instead of single
 * getters, so one comparison covers each column. filledPage() supplies a page with known values to
 * the round-trip and copy tests, while pages built from ids alone show the defaults.
 */
#include "models/title_page.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

namespace {

TitlePage filledPage()
{
    RowMap row{{"id", 7}, {"inspection_id", 3}};
    row.insert("title", "Titel");
    row.insert("subtitle", "Sub");
    row.insert("photo_path", "/p/foto.jpg");
    row.insert("logo_titelpagina_path", "/p/achtergrond.png");
    row.insert("inspection_date", "01-02-2024");
    row.insert("inspection_date_end", "03-02-2024");
    row.insert("identification_code", "ID-1");
    row.insert("project_number", "P-9");
    // The step is added before each insert, so the first geometry column gets 0.02, the next 0.03
    // and so on. No two columns share a value, so reading one in place of another changes the row.
    double v = 0.01;
#define ROVELIN_X(name, column, ...) row.insert(column, v += 0.01);
    ROVELIN_TITLE_PAGE_GEOMETRY(ROVELIN_X)
#undef ROVELIN_X
    row.insert("show_zadur_logo", 0);
    // All five flags hold the opposite of what a bare row yields, so a flag that is dropped on the
    // way falls back to its default and shows.
    row.insert("date_color_white", 1);
    row.insert("code_color_white", 1);
    row.insert("project_color_white", 1);
    row.insert("layout_locked", 0);
    return TitlePage::fromMap(row);
}

} // namespace

TEST(TitlePageTest, BareRowReadsTheBuiltInLayout)
{
    const auto page = TitlePage::fromMap({{"id", 1}, {"inspection_id", 2}});
    EXPECT_EQ(page.title(), "");
    EXPECT_EQ(page.projectNumber(), "");
    // A missing path reads as no value, whereas the missing texts above read as empty strings.
    EXPECT_FALSE(page.photoPath().has_value());
    EXPECT_FALSE(page.logoTitelpaginaPath().has_value());
    EXPECT_DOUBLE_EQ(page.titleX(), 0.5);
    EXPECT_DOUBLE_EQ(page.titleY(), 0.15);
    EXPECT_DOUBLE_EQ(page.titleW(), 0.8);
    EXPECT_DOUBLE_EQ(page.titleH(), 0.1);
    EXPECT_DOUBLE_EQ(page.logoX(), 0.82);
    EXPECT_DOUBLE_EQ(page.addressNameH(), 0.065);
    EXPECT_TRUE(page.showZadurLogo());
    EXPECT_FALSE(page.dateColorWhite());
    EXPECT_FALSE(page.codeColorWhite());
    EXPECT_FALSE(page.projectColorWhite());
    EXPECT_TRUE(page.layoutLocked());
    // Every geometry column of the bare row equals that of a new page.
    EXPECT_EQ(page.toMap(), TitlePage(2, 1).toMap());
}

TEST(TitlePageTest, RoundTripsAFilledRow)
{
    const auto page = filledPage();
    const RowMap map = page.toMap();
    EXPECT_EQ(TitlePage::fromMap(map).toMap(), map);
    // 47 is 2 ids, 8 texts and paths, 32 geometry columns and 5 flags.
    EXPECT_EQ(map.size(), 47);
    // The order is toMap's own: filledPage inserts photo_path before inspection_date, yet the
    // dates come first here.
    EXPECT_EQ(map.keys().mid(0, 11),
              QStringList({"id", "inspection_id", "title", "subtitle", "inspection_date", "inspection_date_end",
                           "identification_code", "project_number", "photo_path", "logo_titelpagina_path",
                           "title_x"}));
    EXPECT_EQ(map.keys().last(), "layout_locked");
    EXPECT_EQ(map["show_zadur_logo"], SqlValue(0));
    EXPECT_EQ(map["date_color_white"], SqlValue(1));
}

TEST(TitlePageTest, ToMapLeavesOutAMissingIdAndWritesNullPaths)
{
    const RowMap map = TitlePage(3).toMap();
    EXPECT_FALSE(map.contains("id"));
    EXPECT_EQ(map.keys().first(), "inspection_id");
    // Presence is checked apart from null, because the column must be written with a null and not
    // left out like id.
    EXPECT_TRUE(map.contains("photo_path"));
    EXPECT_TRUE(map["photo_path"].isNull());
    EXPECT_TRUE(map["logo_titelpagina_path"].isNull());
    EXPECT_EQ(TitlePage(3, 7).toMap()["id"], SqlValue(7));
}

TEST(TitlePageTest, ReadsNumbersAndFlags)
{
    struct Case
    {
        SqlValue flag;
        bool expected;
        qint64 written;
    };
    // Only 1 reads as true. 2 and -1 read as false and are written back as 0, while null counts as
    // absent and takes the default, true.
    const Case cases[] = {{0, false, 0}, {1, true, 1}, {2, false, 0}, {-1, false, 0}, {nullptr, true, 1}};
    for (const auto &c : cases) {
        const auto page = TitlePage::fromMap({{"inspection_id", 1}, {"show_zadur_logo", c.flag}});
        EXPECT_EQ(page.showZadurLogo(), c.expected) << c.flag.toDebugString().toStdString();
        EXPECT_EQ(page.toMap()["show_zadur_logo"], SqlValue(c.written));
    }
    // An integer is accepted for a geometry column but held as a real, so 1 is written back as
    // 1.0.
    const auto page = TitlePage::fromMap({{"inspection_id", 1}, {"photo_w", 1}});
    EXPECT_TRUE(page.toMap()["photo_w"].isReal());
    EXPECT_DOUBLE_EQ(page.photoW(), 1.0);
}

TEST(TitlePageTest, RefusesValuesOfTheWrongKind)
{
    // The first row fails because inspection_id is required. The others show that nothing is
    // converted: not text to number, number to text, or the real 1.0 to a flag.
    const RowMap rows[] = {
        {{"id", 1}},
        {{"inspection_id", "1"}},
        {{"inspection_id", 1}, {"title_x", "0.5"}},
        {{"inspection_id", 1}, {"title", 5}},
        {{"inspection_id", 1}, {"layout_locked", 1.0}},
        {{"inspection_id", 1}, {"photo_path", 3}},
    };
    for (const auto &row : rows)
        EXPECT_THROW(TitlePage::fromMap(row), TypeError) << row.toDebugString().toStdString();
}

TEST(TitlePageTest, CopyWithChangesOnlyWhatIsGiven)
{
    const auto page = filledPage();
    const auto renamed = page.copyWith({.title = "Nieuw"});
    RowMap expected = page.toMap();
    expected.insert("title", "Nieuw");
    EXPECT_EQ(renamed.toMap(), expected);

    // nullopt means "not given", so copyWith keeps the old path and cannot clear it.
    EXPECT_EQ(page.copyWith({.photoPath = std::nullopt}).photoPath(), "/p/foto.jpg");
    const auto moved = page.copyWith({.codeY = 0.5, .showZadurLogo = true, .projectColorWhite = false});
    EXPECT_DOUBLE_EQ(moved.codeY(), 0.5);
    EXPECT_TRUE(moved.showZadurLogo());
    EXPECT_FALSE(moved.projectColorWhite());
    EXPECT_FALSE(moved.layoutLocked());
    EXPECT_EQ(moved.logoTitelpaginaPath(), "/p/achtergrond.png");
}

TEST(TitlePageTest, WithLayoutFromTakesExactlyTheGeometry)
{
    const auto page = filledPage();
    // The layout page also differs in ids, title and logo flag, so any of these leaking into the
    // result would fail below.
    const TitlePage layout = TitlePage(99, 100).copyWith({.title = "Layout", .showZadurLogo = true});
    const RowMap result = page.withLayoutFrom(layout).toMap();
    const RowMap pageMap = page.toMap();
    const RowMap layoutMap = layout.toMap();
    int geometry = 0;
    for (const auto &[key, value] : result) {
        const bool isGeometry = key.endsWith("_x") || key.endsWith("_y") || key.endsWith("_w") || key.endsWith("_h");
        geometry += isGeometry;
        EXPECT_EQ(value, isGeometry ? layoutMap[key] : pageMap[key]) << key.toStdString();
    }
    // Guards the loop above: if the suffixes matched too few columns, the comparison would prove
    // less than it seems.
    EXPECT_EQ(geometry, 32);
    EXPECT_EQ(result.keys(), pageMap.keys());
}
