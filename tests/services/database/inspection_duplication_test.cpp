// Duplicating an inspection with every row and its own copies of the files.
#include "services/database/database_service.h"
#include "services/database/duplication_store.h"
#include "services/database/inspection_tables.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/sql/sql_database.h"
#include "support/lock_holder.h"
#include "support/qt_print.h"
#include "support/test_env.h"
#include "utils/errors.h"
#include "utils/staging_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace {

// Creates missing parent folders and hands the path back, so a call can stand inside a row literal
// and make the file the row names.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Every file and folder below the photo folders, hidden ones included, relative to photos/.
std::set<QString> photoTree()
{
    const QDir root(QDir(AppPaths::documentsDir()).filePath("photos"));
    // An ordered set, so two snapshots can be compared with a plain equality whatever order the
    // iterator walks the folders in.
    std::set<QString> entries;
    // Staging folders and partly written files start with a dot; without the Hidden flag a
    // leftover of that kind would go unnoticed.
    QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.insert(root.relativeFilePath(it.next()));
    return entries;
}

// Gives every test its own environment and database and lets it write rows straight into the
// tables, past the stores. A test thus controls exactly what the source inspection holds, runs the
// duplication, and reads the copy back as raw rows.
class DuplicationTest : public ::testing::Test
{
protected:
    // The tests insert into the inspection tables by name, so these must exist before the first
    // insert.
    void SetUp() override { service.ensureInspectionSchemas(); }

    SqlDatabase &db() { return service.database(); }
    qint64 add(const QString &table, const RowMap &row) { return db().insert(table, row); }
    // The old dates and the exported and synced states differ from what a fresh draft has, so a
    // value wrongly carried over to the copy is visible.
    qint64 addInspection(const QString &type = {}, const QString &hidden = {})
    {
        return add("inspections", {{"created_at", "2020-01-01T00:00:00.000"},
                                   {"updated_at", "2020-01-01T00:00:00.000"},
                                   {"status", "exported"},
                                   {"sync_status", "synced"},
                                   {"type", type},
                                   {"hidden_modules", hidden}});
    }
    // Ordered by id, because the tests pick rows by position and rely on the copies having been
    // inserted in source order.
    std::vector<RowMap> rows(const QString &table, const QString &where, const SqlArgs &args)
    {
        QueryOptions options;
        options.where = where;
        options.whereArgs = args;
        options.orderBy = "id";
        return db().query(table, options);
    }
    // at() throws when the row is missing, which fails the test instead of reading past the end.
    RowMap row(const QString &table, qint64 id) { return rows(table, "id = ?", {id}).at(0); }
    qint64 count(const QString &table) { return db().scalarInt("SELECT COUNT(*) FROM " + table); }
    QString photosDir(qint64 id) { return PhotoService::instance().getPhotosDir(id); }

    // Must stay above service: members are built in declaration order and the service takes its
    // path from env. Destruction runs the other way, so the service goes first.
    TestEnv env;
    DatabaseService service{env.databasePath()};
};

} // namespace

TEST_F(DuplicationTest, TheCopyIsAFreshDraftWithTheSuffixedTitle)
{
    struct Case
    {
        SqlValue title;
        QString suffix;
        QString expected;
    };
    // A null title counts as empty text, so the copy's title is the suffix alone; an empty suffix
    // leaves the title as it was.
    const std::vector<Case> cases{{"Rapport", " (kopie)", "Rapport (kopie)"},
                                  {"Rapport", "", "Rapport"},
                                  {nullptr, " (kopie)", " (kopie)"},
                                  {"Report", " (copy)", "Report (copy)"}};
    for (const Case &c : cases) {
        const qint64 source = addInspection("brandmeld", "solar,bijlagen");
        add("title_pages",
            {{"inspection_id", source}, {"title", c.title}, {"subtitle", "Sub"}, {"title_x", 0.25}});
        const qint64 copy = service.stores().duplication().duplicateInspection(source, c.suffix);
        ASSERT_NE(copy, source);

        const RowMap inspection = row("inspections", copy);
        EXPECT_EQ(inspection.text("status"), "draft");
        EXPECT_EQ(inspection.text("sync_status"), "pending");
        EXPECT_EQ(inspection.text("type"), "brandmeld");
        EXPECT_EQ(inspection.text("hidden_modules"), "solar,bijlagen");
        // Both times of the copy must be one and the same moment, and the next check makes sure it
        // is not the source's.
        EXPECT_EQ(inspection.text("created_at"), inspection.text("updated_at"));
        EXPECT_NE(inspection.text("created_at"), "2020-01-01T00:00:00.000");

        const std::vector<RowMap> pages = rows("title_pages", "inspection_id = ?", {copy});
        // An assert rather than an expect, since the lines below index the first element.
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].text("title"), c.expected);
        EXPECT_EQ(pages[0].text("subtitle"), "Sub");
        // 0.25 has an exact binary form, so comparing with == holds without a tolerance.
        EXPECT_EQ(pages[0].real("title_x"), 0.25);
        EXPECT_EQ(row("inspections", source).text("status"), "exported") << "the source is only read";
    }

    // No source row: an empty draft with the column defaults.
    const qint64 empty = service.stores().duplication().duplicateInspection(9999, " (kopie)");
    EXPECT_EQ(row("inspections", empty).text("type"), "");
    EXPECT_EQ(row("inspections", empty).text("status"), "draft");
    EXPECT_TRUE(rows("title_pages", "inspection_id = ?", {empty}).empty());
}

TEST_F(DuplicationTest, RowsAreCopiedWithTheirIdsRemappedAndTheirOwnFiles)
{
    const qint64 source = addInspection();
    // Named by a switchboard, two defects and an emergency lighting finding, to show that a file
    // used many times is copied once.
    const QString shared = writeFile(photosDir(source) + "/kast.jpg", "kast");
    const QString thermal = writeFile(photosDir(source) + "/ir.is2", "ir");
    // No row names this side file; it can reach the copy only by following ir.is2, whose name it
    // extends.
    writeFile(thermal + ".json", "edits");
    // Only the path exists: the file is never written, so there is nothing to copy.
    const QString gone = photosDir(source) + "/weg.jpg";

    const qint64 sb1 =
        add("switchboards", {{"inspection_id", source}, {"name", "HV"}, {"photo1_path", shared}});
    // The measurement group further down points at this second switchboard, so a mapping that
    // simply took the first one would fail.
    const qint64 sb2 = add("switchboards", {{"inspection_id", source}, {"name", "OV"}});
    const qint64 d1 = add("defects", {{"inspection_id", source},
                                      {"description", "A"},
                                      {"photo1_path", shared},
                                      {"defect_number", 4},
                                      {"sort_order", 2},
                                      {"has_annotations", 1}});
    const qint64 d2 = add(
        "defects",
        {{"inspection_id", source}, {"description", "B"}, {"photo1_path", shared}, {"photo2_path", gone}});
    add("defect_annotations", {{"defect_id", d1}, {"label", "L"}, {"order_number", 3}});
    add("herstel", {{"defect_id", d1}, {"naam", "Jan"}, {"herstel_token", "tok-defect"}});

    const qint64 tekening = add("tekeningen", {{"inspection_id", source}, {"bestand_pad", thermal}});
    add("tekening_pins", {{"tekening_id", tekening}, {"defect_id", d2}, {"volgnummer", 1}});
    // The three pins cover a defect of this inspection, no defect, and an id (7777) that belongs
    // to no defect here.
    add("tekening_pins", {{"tekening_id", tekening}, {"defect_id", nullptr}, {"volgnummer", 2}});
    add("tekening_pins", {{"tekening_id", tekening}, {"defect_id", 7777}, {"volgnummer", 3}});

    const qint64 g1 =
        add("measurement_groups", {{"inspection_id", source}, {"switchboard_id", sb2}, {"label", "g1"}});
    add("measurement_groups", {{"inspection_id", source}, {"switchboard_id", nullptr}, {"label", "g2"}});
    add("measurement_readings", {{"group_id", g1}, {"punt_nummer", "1.1"}});

    // The switchboard id sits inside JSON text instead of a column, so the copy has to rewrite the
    // text itself to point at the new switchboard.
    add("digitale_schetsen",
        {{"inspection_id", source},
         {"data_json",
          QString("{\"blokken\":[{\"id\":\"b1\",\"type\":\"verdeler\",\"switchboard_id\":%1}]}").arg(sb1)}});

    // Three levels deep: installation, inverter, string measurement. Each level can be inserted
    // only once the new id of the level above is known.
    const qint64 solar = add("solar_installations", {{"inspection_id", source}, {"location", "Dak"}});
    const qint64 inverter =
        add("solar_inverters", {{"solar_installation_id", solar}, {"inverter_name", "WR1"}});
    add("solar_string_measurements", {{"solar_inverter_id", inverter}, {"strang", "S1"}});
    add("solar_vereffeningsrijen", {{"solar_installation_id", solar}, {"volgnummer", 1}});

    const qint64 unit = add("noodverlichting_installations", {{"inspection_id", source}, {"name", "NV1"}});
    add("noodverlichting_defecten", {{"noodverlichting_installation_id", unit}, {"photo1_path", shared}});
    add("noodverlichting_herstel", {{"noodverlichting_installation_id", unit}, {"herstel_token", "tok-nv"}});

    // One bare row per table that hangs directly on the inspection; the loop near the end looks
    // for exactly one copy of each.
    for (const char *table : {"general_data", "inspection_details", "final_assessment", "bijlagen",
                              "thermogrammen", "checklists", "brandmeld_installaties", "nen_objectgegevens"})
        add(table, {{"inspection_id", source}});
    add("steekproef_items",
        {{"inspection_id", source}, {"omvang_partij", 10}, {"steekproef", 2}, {"g", 0}, {"f", 1}});

    const qint64 copy = service.stores().duplication().duplicateInspection(source, " (kopie)");

    // Files: one copy per source file, with side files; a missing file keeps its path.
    const QString copyDir = photosDir(copy);
    // Compares the whole listing, so a second copy of kast.jpg under another name or a file made
    // for weg.jpg fails here too.
    EXPECT_EQ(QDir(copyDir).entryList(QDir::Files, QDir::Name),
              (QStringList{"ir.is2", "ir.is2.json", "kast.jpg"}));
    const std::vector<RowMap> defects = rows("defects", "inspection_id = ?", {copy});
    ASSERT_EQ(defects.size(), 2u);
    EXPECT_EQ(defects[0].text("photo1_path"), copyDir + "/kast.jpg");
    EXPECT_EQ(defects[1].text("photo1_path"), copyDir + "/kast.jpg");
    EXPECT_EQ(defects[1].text("photo2_path"), gone);
    EXPECT_EQ(defects[0].integer("defect_number"), 4);
    EXPECT_EQ(defects[0].integer("sort_order"), 2);
    EXPECT_EQ(rows("tekeningen", "inspection_id = ?", {copy}).at(0).text("bestand_pad"), copyDir + "/ir.is2");

    // Children follow their new parents.
    const qint64 newD1 = defects[0].requireInt("id"), newD2 = defects[1].requireInt("id");
    const auto annotations = rows("defect_annotations", "defect_id = ?", {newD1});
    ASSERT_EQ(annotations.size(), 1u);
    EXPECT_EQ(annotations[0].integer("order_number"), 3);
    const auto herstel = rows("herstel", "defect_id = ?", {newD1});
    ASSERT_EQ(herstel.size(), 1u);
    EXPECT_EQ(herstel[0].text("naam"), "Jan");
    EXPECT_TRUE(herstel[0].value("herstel_token").isNull()) << "a copied repair row gets no token";

    const qint64 newTekening = rows("tekeningen", "inspection_id = ?", {copy}).at(0).requireInt("id");
    const auto pins = rows("tekening_pins", "tekening_id = ?", {newTekening});
    ASSERT_EQ(pins.size(), 3u);
    // The pins are in the order of their numbers 1 to 3. The first moves to the new defect, the
    // second stays empty, and the third is emptied rather than left pointing at an id outside the
    // copy.
    EXPECT_EQ(pins[0].optInt("defect_id"), newD2);
    EXPECT_EQ(pins[1].optInt("defect_id"), std::nullopt);
    EXPECT_EQ(pins[2].optInt("defect_id"), std::nullopt) << "a defect outside the inspection";

    const auto switchboards = rows("switchboards", "inspection_id = ?", {copy});
    ASSERT_EQ(switchboards.size(), 2u);
    const qint64 newSb1 = switchboards[0].requireInt("id"), newSb2 = switchboards[1].requireInt("id");
    const auto groups = rows("measurement_groups", "inspection_id = ?", {copy});
    ASSERT_EQ(groups.size(), 2u);
    // g1 followed sb2 to its copy, while the group without a switchboard still has none.
    EXPECT_EQ(groups[0].optInt("switchboard_id"), newSb2);
    EXPECT_EQ(groups[1].optInt("switchboard_id"), std::nullopt);
    EXPECT_EQ(rows("measurement_readings", "group_id = ?", {groups[0].requireInt("id")}).size(), 1u);
    // Source and copy are both in the table, so newSb1 differs from sb1; JSON taken over unchanged
    // would still carry the old id and fail.
    EXPECT_TRUE(rows("digitale_schetsen", "inspection_id = ?", {copy})
                    .at(0)
                    .text("data_json")
                    .contains(QString("\"switchboard_id\":%1").arg(newSb1)));

    const auto solars = rows("solar_installations", "inspection_id = ?", {copy});
    ASSERT_EQ(solars.size(), 1u);
    // Walks down from the new installation by its new ids, so a child still tied to a source
    // parent would not be found.
    const auto inverters = rows("solar_inverters", "solar_installation_id = ?", {solars[0].requireInt("id")});
    ASSERT_EQ(inverters.size(), 1u);
    EXPECT_EQ(
        rows("solar_string_measurements", "solar_inverter_id = ?", {inverters[0].requireInt("id")}).size(),
        1u);
    EXPECT_EQ(
        rows("solar_vereffeningsrijen", "solar_installation_id = ?", {solars[0].requireInt("id")}).size(),
        1u);

    const auto units = rows("noodverlichting_installations", "inspection_id = ?", {copy});
    ASSERT_EQ(units.size(), 1u);
    const qint64 newUnit = units[0].requireInt("id");
    // The photo shared with the defects resolves to the same copied file, so the mapping of files
    // holds across tables.
    EXPECT_EQ(rows("noodverlichting_defecten", "noodverlichting_installation_id = ?", {newUnit})
                  .at(0)
                  .text("photo1_path"),
              copyDir + "/kast.jpg");
    const auto nvHerstel = rows("noodverlichting_herstel", "noodverlichting_installation_id = ?", {newUnit});
    ASSERT_EQ(nvHerstel.size(), 1u);
    // Unit repairs follow the same rule as defect repairs: the row is copied, its token is not.
    EXPECT_TRUE(nvHerstel[0].value("herstel_token").isNull());

    for (const char *table :
         {"general_data", "inspection_details", "final_assessment", "bijlagen", "thermogrammen", "checklists",
          "brandmeld_installaties", "nen_objectgegevens", "steekproef_items"})
        EXPECT_EQ(rows(table, "inspection_id = ?", {copy}).size(), 1u) << table;

    // The source keeps its own rows and tokens.
    EXPECT_EQ(rows("herstel", "defect_id = ?", {d1}).at(0).text("herstel_token"), "tok-defect");
    EXPECT_EQ(row("defects", d1).text("photo1_path"), shared);
}

TEST_F(DuplicationTest, BuildingPartsGoInAfterTheirParentsAndForeignFindingsAreLeftOut)
{
    const qint64 source = addInspection();
    const qint64 other = addInspection();
    const QString foto = writeFile(photosDir(source) + "/gebrek.jpg", "g");
    // Lies in the source's own folder, yet belongs to the finding that is left out, so its absence
    // from the copy proves that files follow the copied rows and not the folder.
    const QString foreignFoto = writeFile(photosDir(source) + "/vreemd.jpg", "v");

    // The child comes first by id, its parent later; two parts name each other; one part hangs
    // on a part of another inspection.
    const qint64 foreignPart = add("nen_bouwdelen", {{"inspection_id", other}, {"naam", "elders"}});
    const qint64 child = add("nen_bouwdelen", {{"inspection_id", source}, {"naam", "kind"}});
    const qint64 parent = add("nen_bouwdelen", {{"inspection_id", source}, {"naam", "ouder"}});
    // The parent is filled in afterwards because its id did not exist when the child was inserted;
    // the two parts that name each other need the same detour.
    db().update("nen_bouwdelen", {{"parent_id", parent}}, "id = ?", {child});
    const qint64 cycleA = add("nen_bouwdelen", {{"inspection_id", source}, {"naam", "a"}});
    const qint64 cycleB =
        add("nen_bouwdelen", {{"inspection_id", source}, {"naam", "b"}, {"parent_id", cycleA}});
    db().update("nen_bouwdelen", {{"parent_id", cycleB}}, "id = ?", {cycleA});
    add("nen_bouwdelen", {{"inspection_id", source}, {"naam", "los"}, {"parent_id", foreignPart}});

    const qint64 gebrek = add("nen_gebreken", {{"inspection_id", source}, {"bouwdeel_id", child}});
    add("nen_gebrek_fotos", {{"gebrek_id", gebrek}, {"foto_path", foto}});
    // The finding carries the source's inspection id, but its building part is in the other
    // inspection and so has no counterpart in the copy.
    const qint64 foreign = add("nen_gebreken", {{"inspection_id", source}, {"bouwdeel_id", foreignPart}});
    add("nen_gebrek_fotos", {{"gebrek_id", foreign}, {"foto_path", foreignFoto}});

    const qint64 copy = service.stores().duplication().duplicateInspection(source, {});

    // Looked up by name, since parents go in before their children and the order of the copies
    // differs from that of the source.
    QHash<QString, RowMap> parts;
    for (const RowMap &r : rows("nen_bouwdelen", "inspection_id = ?", {copy}))
        parts.insert(r.text("naam"), r);
    // The five are kind, ouder, a, b and los; elders stays behind with the other inspection.
    ASSERT_EQ(parts.size(), 5);
    EXPECT_EQ(parts["kind"].optInt("parent_id"), parts["ouder"].optInt("id"));
    // The lower id shows that the parent was inserted first, although it came second in the
    // source.
    EXPECT_LT(parts["ouder"].requireInt("id"), parts["kind"].requireInt("id"));
    // A cycle has no parent to start with, so one link is cut: a, the first by id, loses its
    // parent and b keeps pointing at a.
    EXPECT_EQ(parts["a"].optInt("parent_id"), std::nullopt);
    EXPECT_EQ(parts["b"].optInt("parent_id"), parts["a"].optInt("id"));
    // A part whose parent is elsewhere is kept as a top-level part, unlike a finding on a foreign
    // part, which is dropped.
    EXPECT_EQ(parts["los"].optInt("parent_id"), std::nullopt);

    const auto gebreken = rows("nen_gebreken", "inspection_id = ?", {copy});
    // The source has two findings; only the one on its own building part comes along.
    ASSERT_EQ(gebreken.size(), 1u);
    EXPECT_EQ(gebreken[0].optInt("bouwdeel_id"), parts["kind"].optInt("id"));
    const auto fotos = rows("nen_gebrek_fotos", "gebrek_id = ?", {gebreken[0].requireInt("id")});
    ASSERT_EQ(fotos.size(), 1u);
    EXPECT_EQ(fotos[0].text("foto_path"), photosDir(copy) + "/gebrek.jpg");
    EXPECT_FALSE(QFileInfo::exists(photosDir(copy) + "/vreemd.jpg"));
}

TEST_F(DuplicationTest, AFailureHalfWayLeavesNoRowAndNoFileOfTheCopy)
{
    const qint64 source = addInspection();
    add("title_pages", {{"inspection_id", source}, {"title", "T"}});
    add("switchboards", {{"inspection_id", source},
                         {"name", "HV"},
                         {"photo1_path", writeFile(photosDir(source) + "/s.jpg", "s")}});
    add("defects",
        {{"inspection_id", source}, {"photo1_path", writeFile(photosDir(source) + "/d.jpg", "d")}});
    add("bijlagen", {{"inspection_id", source}, {"naam", "bijlage"}});

    std::map<QString, qint64> before;
    // Counted separately from the tables in the list, because the new inspection row itself must
    // disappear as well.
    before["inspections"] = count("inspections");
    for (const InspectionTable &entry : inspectionTables())
        before[entry.table()] = count(entry.table());
    // Taken after the source files are written, so any difference later on comes from the
    // duplication.
    const std::set<QString> filesBefore = photoTree();

    // The attachments come after the switchboards and the defects (whose photos are copied by then).
    db().execute(
        "CREATE TRIGGER fail_copy BEFORE INSERT ON bijlagen BEGIN SELECT RAISE(ABORT, 'kapot'); END");
    try {
        service.stores().duplication().duplicateInspection(source, " (kopie)");
        FAIL() << "the duplication should fail";
    } catch (const DatabaseException &e) {
        // Checks that the trigger caused the failure; an earlier error would also leave nothing
        // behind and make the checks below pass for the wrong reason.
        EXPECT_TRUE(e.message().contains("kapot")) << e.message().toStdString();
    }

    for (const auto &[table, n] : before)
        EXPECT_EQ(count(table), n) << table.toStdString();
    // The snapshot includes folders and hidden entries, so neither an empty photo folder for the
    // copy nor a staging folder may remain.
    EXPECT_EQ(photoTree(), filesBefore);

    // The next copy takes the same id and finds its folder empty: its files keep their names.
    db().execute("DROP TRIGGER fail_copy");
    const qint64 copy = service.stores().duplication().duplicateInspection(source, " (kopie)");
    EXPECT_EQ(rows("bijlagen", "inspection_id = ?", {copy}).size(), 1u);
    EXPECT_EQ(rows("title_pages", "inspection_id = ?", {copy}).at(0).text("title"), "T (kopie)");
    EXPECT_EQ(rows("defects", "inspection_id = ?", {copy}).at(0).text("photo1_path"),
              photosDir(copy) + "/d.jpg");
    EXPECT_EQ(rows("switchboards", "inspection_id = ?", {copy}).at(0).text("photo1_path"),
              photosDir(copy) + "/s.jpg");
    // Hidden files are listed too, so a partly written file left in the folder would break the
    // equality.
    EXPECT_EQ(QDir(photosDir(copy)).entryList(QDir::Files | QDir::Hidden), QStringList({"d.jpg", "s.jpg"}));
}

// A duplication killed during its run leaves its staging folder, and maybe files it had moved
// into place before the commit. The next open removes the folder and the listed files that no
// row names; a listed file that a row names stays.
TEST_F(DuplicationTest, TheNextOpenRemovesWhatAKilledDuplicationLeft)
{
    const qint64 inspection = addInspection();
    const QString named = writeFile(photosDir(inspection) + "/named.jpg", "n");
    // Placed in the folder of an id that has no inspection, as a copy would leave it when it dies
    // before the commit.
    const QString orphan = writeFile(photosDir(inspection + 1) + "/orphan.jpg", "o");
    // No row names this file either, but it is in no list, so the clean-up has no ground to remove
    // it.
    const QString unlisted = writeFile(photosDir(inspection) + "/unlisted.jpg", "u");
    add("defects", {{"inspection_id", inspection}, {"photo1_path", named}});

    const QString photos = QDir(AppPaths::documentsDir()).filePath("photos");
    const struct
    {
        QString folder;
        bool removed;
    } leftovers[] = {
        {QStringLiteral(".kopie-%1-1a2b").arg(QCoreApplication::applicationPid()), true},
        {QStringLiteral(".kopie-onleesbaar"), true},
    };
    for (const auto &leftover : leftovers) {
        const QString folder = QDir(photos).filePath(leftover.folder);
        writeFile(folder + "/orphan.jpg", "o");
        writeFile(folder + "/.orphan.jpg.1-0.part", "o");
        // The list has one path per line. It names a file that a row uses, one that no row uses,
        // and one outside the photo folders. Both leftovers carry the same list, so the orphan is
        // already gone when the second is handled.
        writeFile(folder + "/geplaatst.txt", (named + "\n" + orphan + "\n/etc/hostname\n").toUtf8());
    }

    DatabaseService reopened(env.databasePath());
    // Called only to have the database open, and with it the clean-up done, before the checks; the
    // result is not used.
    reopened.database();
    for (const auto &leftover : leftovers)
        EXPECT_EQ(QFileInfo::exists(QDir(photos).filePath(leftover.folder)), !leftover.removed)
            << leftover.folder.toStdString();
    EXPECT_TRUE(QFileInfo::exists(named));
    EXPECT_FALSE(QFileInfo::exists(orphan));
    // Together the four checks pin down the condition: a file goes only when it is listed, no row
    // names it and it lies below the photo folders.
    EXPECT_TRUE(QFileInfo::exists(unlisted));
    EXPECT_TRUE(QFileInfo::exists("/etc/hostname"));
}

// A staging folder belongs to whoever holds its lock: a duplication under way in this process or
// in another one keeps it through the clean-up of another open; once the owner is killed, the
// next open removes it, also when a process happens to carry the pid in its name.
TEST_F(DuplicationTest, OnlyAStagingFolderWhoseOwnerIsGoneIsRemoved)
{
    const QString photos = QDir(AppPaths::documentsDir()).filePath("photos");
    const QString heldHere = QDir(photos).filePath(".kopie-hier");
    const QString heldElsewhere = QDir(photos).filePath(".kopie-elders");
    // The name carries the pid of the live test process while the lock is held by a LockHolder, so
    // a decision based on the pid would wrongly keep this folder.
    const QString killed =
        QDir(photos).filePath(QStringLiteral(".kopie-%1-1a2b").arg(QCoreApplication::applicationPid()));
    // mkdir further down makes only the last level of a path, so the parent has to be there
    // already.
    QDir().mkpath(photos);

    // Makes the folder and takes its lock in one call, whereas the other two are made by hand and
    // then locked through a LockHolder.
    StagingLock here = StagingLock::createFolder(heldHere);
    ASSERT_TRUE(QDir().mkdir(heldElsewhere));
    LockHolder elsewhere(heldElsewhere);
    ASSERT_TRUE(QDir().mkdir(killed));
    LockHolder killedOwner(killed);
    // Without this check a holder that never got its lock would make the folder look abandoned
    // from the start and the kill below would prove nothing.
    ASSERT_TRUE(elsewhere.holds() && killedOwner.holds());
    killedOwner.kill();
    // Puts a file one level down, so removing a folder has to work on its whole contents.
    for (const QString &folder : {heldHere, heldElsewhere, killed})
        writeFile(folder + "/bestanden/foto.jpg", "f");

    DatabaseService second(env.databasePath());
    second.database();
    // Looks at the file inside, so a folder that was kept but emptied fails as well.
    EXPECT_TRUE(QFileInfo::exists(heldHere + "/bestanden/foto.jpg"));
    EXPECT_TRUE(QFileInfo::exists(heldElsewhere + "/bestanden/foto.jpg"));
    EXPECT_FALSE(QFileInfo::exists(killed));

    // The two ways a lock ends: given up by its owner in this process, and lost with the process
    // that held it. The third open must treat both folders as abandoned.
    here.release();
    elsewhere.kill();
    DatabaseService third(env.databasePath());
    third.database();
    EXPECT_FALSE(QFileInfo::exists(heldHere));
    EXPECT_FALSE(QFileInfo::exists(heldElsewhere));
}

// The copies are written into the staging folder and the folder moves into place as the copy's
// photo folder; nothing of the staging stays.
TEST_F(DuplicationTest, TheCopiesMoveIntoPlaceAsOneFolder)
{
    const qint64 source = addInspection();
    // File i holds 1000 + i bytes, so its size tells which source it came from; the letter wraps
    // around after z, making d26 start at a again. Every row also names d0.jpg as its second
    // photo.
    for (int i = 0; i < 30; ++i)
        add("defects", {{"inspection_id", source},
                        {"photo1_path", writeFile(photosDir(source) + QStringLiteral("/d%1.jpg").arg(i),
                                                  QByteArray(1000 + i, char('a' + i % 26)))},
                        {"photo2_path", photosDir(source) + "/d0.jpg"}});
    const qint64 copy = service.stores().duplication().duplicateInspection(source, " (kopie)");
    // Built by hand from the documents folder and the new id, to check the final place without
    // leaning on the photo service.
    const QString folder = QDir(AppPaths::documentsDir()).filePath(QStringLiteral("photos/%1").arg(copy));
    // The 30 rows hold 60 references to 30 different files, and d0.jpg, named 31 times, must still
    // be there once.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 30);
    for (const RowMap &defect : rows("defects", "inspection_id = ?", {copy})) {
        const QString photo = defect.text("photo1_path");
        EXPECT_TRUE(photo.startsWith(folder + "/")) << photo.toStdString();
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Reads the number back from the name: d7 gives 7, so 1007 bytes are expected. This ties
        // each path to the right content, not just to a file that exists.
        EXPECT_EQ(file.size(), 1000 + QFileInfo(photo).baseName().mid(1).toInt());
        EXPECT_EQ(defect.text("photo2_path"), folder + "/d0.jpg");
    }
    // Entries are relative to photos/, so a staging folder or anything in it would start with this
    // prefix.
    for (const QString &entry : photoTree())
        EXPECT_FALSE(entry.startsWith(".kopie-")) << entry.toStdString();
}
