// The per-inspection table list, queryWhereIn and the repair of files shared by inspections.
#include "models/inspection.h"
#include "services/database/database_service.h"
#include "services/database/inspection_tables.h"
#include "services/database/shared_file_repair.h"
#include "services/photos/photo_service.h"
#include "services/sql/sql_database.h"
#include "support/platform_fakes.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace {

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RepairTest : public ::testing::Test
{
protected:
    // Runs before each test. GoogleTest builds a new fixture object per test, so the tables belong
    // to a fresh environment and rows of one test cannot reach another.
    void SetUp() override { service.ensureInspectionSchemas(); }

    SqlDatabase &db() { return service.database(); }

    // The id is given by the caller because the tests depend on which inspection has the lowest
    // one. The fixed old times make a later change of updated_at visible.
    void addInspection(qint64 id)
    {
        db().insert("inspections", {{"id", id},
                                    {"created_at", "2024-01-01T00:00:00.000"},
                                    {"updated_at", "2024-01-01T00:00:00.000"}});
    }
    // Leaving out the second photo stores NULL in photo2_path, not an empty text. Returns the id
    // of the new row, which the tests use to read the path back after the repair.
    qint64 addDefect(qint64 inspectionId, const QString &photo1, const QString &photo2 = {})
    {
        return db().insert("defects", {{"inspection_id", inspectionId},
                                       {"photo1_path", photo1},
                                       {"photo2_path", photo2.isEmpty() ? SqlValue() : SqlValue(photo2)}});
    }
    QString defectPhoto(qint64 id, const char *column = "photo1_path")
    {
        return db().query("defects", {.where = "id = ?", .whereArgs = {id}}).at(0).text(column);
    }
    QString photosDir(qint64 id) { return PhotoService::instance().getPhotosDir(id); }

    // Must stay above service: members are built in order of declaration and service takes its
    // database path from env. Destruction runs the other way round, so the database goes before
    // its environment.
    TestEnv env;
    DatabaseService service{env.databasePath()};
};

} // namespace

// Goes through the list once while remembering the tables already passed. Code that walks the list
// from top to bottom needs the rows of a parent before it can look up the children, so an entry
// placed above its parent fails here.
TEST(InspectionTablesTest, ListsParentsBeforeChildrenAndMatchesTheSchema)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    service.ensureInspectionSchemas();
    SqlDatabase &db = service.database();

    const auto &tables = inspectionTables();
    // The size and three fixed positions pin the list. Adding or moving a table means changing
    // these numbers too.
    ASSERT_EQ(tables.size(), 29u);
    EXPECT_EQ(tables.front().table(), "title_pages");
    EXPECT_EQ(tables[12].table(), "herstel");
    EXPECT_EQ(tables.back().table(), "nen_gebrek_fotos");

    // Starts with inspections, so that tables directly below an inspection find their parent.
    QStringList seen{"inspections"};
    for (const InspectionTable &entry : tables) {
        SCOPED_TRACE(entry.table().toStdString());
        EXPECT_TRUE(seen.contains(entry.parentTable()));
        const std::set<QString> columns = db.tableColumns(entry.table());
        EXPECT_TRUE(columns.count("id"));
        EXPECT_TRUE(columns.count(entry.parentColumn()));
        // Besides the parent, a table can have columns with the id of another row. Such a column
        // must exist in the real schema and point to a table already passed or to the table
        // itself. The second case needs its own test because the entry joins seen at the end of
        // the loop.
        for (const auto &[column, table] : entry.idColumns()) {
            EXPECT_TRUE(columns.count(column)) << column.toStdString();
            EXPECT_TRUE(seen.contains(table) || table == entry.table());
        }
        seen << entry.table();
    }
    EXPECT_EQ(seen.size(), 30) << "no table twice";
}

TEST(InspectionTablesTest, QueryWhereInReadsInSlicesOfFiveHundred)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    SqlDatabase &db = service.database();
    // 600 rows are enough for one full slice of 500 and a rest of 100, so the border between two
    // slices is exercised.
    SqlBatch batch;
    for (int i = 1; i <= 600; ++i)
        batch.insert("defects", {{"id", i}, {"inspection_id", 1}});
    db.commitBatch(batch);

    // An empty id list gives no rows and no error, so callers need no check of their own.
    EXPECT_TRUE(queryWhereIn(db, "defects", "id", {}).empty());

    // Ids given from 600 down to 1: the first slice holds 600..101, the second 100..1; each slice
    // comes back ordered by id.
    std::vector<qint64> ids;
    for (int i = 600; i >= 1; --i)
        ids.push_back(i);
    const std::vector<RowMap> rows = queryWhereIn(db, "defects", "id", ids);
    ASSERT_EQ(rows.size(), 600u);
    // The result is sorted within a slice but not as a whole: 101..600 come first, then 1..100.
    // Positions 499 and 500 lie on either side of the border. Callers that need one overall order
    // have to sort the rows themselves.
    EXPECT_EQ(rows[0].integer("id"), 101);
    EXPECT_EQ(rows[499].integer("id"), 600);
    EXPECT_EQ(rows[500].integer("id"), 1);
    EXPECT_EQ(rows[599].integer("id"), 100);

    // The slices limit the number of ids, not the number of rows: one id here brings back all 600
    // rows.
    EXPECT_EQ(queryWhereIn(db, "defects", "inspection_id", {1}).size(), 600u);
}

TEST_F(RepairTest, TheOwnerOfThePhotoFolderKeepsTheFileOthersGetACopy)
{
    // Ids with gaps, so that the order of ids, the order of insertion and the owner of a folder
    // can each point to a different inspection.
    for (qint64 id : {2, 4, 7, 9, 12})
        addInspection(id);
    // The file lies in the photo folder of 12, while 7 has the lower id. Ownership of the folder
    // decides: 12 keeps the path and 7 gets a copy.
    const QString inFolder = writeFile(photosDir(12) + "/kast.jpg", "kast");
    const qint64 d7 = addDefect(7, inFolder);
    const qint64 d12 = addDefect(12, inFolder);

    // This file lies in none of the photo folders, so the lowest id decides. The rows are added in
    // the order 4, 9, 2, which shows that 2 keeps the file because of its id and not because it
    // came first.
    const QString outside = writeFile(env.filePath("elders/plan.png"), "plan");
    const qint64 d4 = addDefect(4, outside);
    const qint64 d9 = addDefect(9, outside);
    const qint64 d2 = addDefect(2, outside);

    // One changed path for kast.jpg (inspection 7) and two for plan.png (inspections 4 and 9).
    EXPECT_EQ(repairSharedInspectionFiles(db()), 3);

    EXPECT_EQ(defectPhoto(d12), inFolder);
    EXPECT_EQ(defectPhoto(d7), photosDir(7) + "/kast.jpg");
    EXPECT_EQ(readFile(defectPhoto(d7)), "kast");

    EXPECT_EQ(defectPhoto(d2), outside);
    EXPECT_EQ(defectPhoto(d4), photosDir(4) + "/plan.png");
    EXPECT_EQ(defectPhoto(d9), photosDir(9) + "/plan.png");
    // The keeper still refers to the original, so the repair must copy it and may not move it.
    EXPECT_TRUE(QFileInfo::exists(outside));

    // A second run finds nothing shared any more.
    EXPECT_EQ(repairSharedInspectionFiles(db()), 0);
}

TEST_F(RepairTest, OneCopyPerInspectionAndUnsharedOrMissingFilesAreLeftAlone)
{
    addInspection(1);
    addInspection(2);
    // Three kinds of path: shared is used by both inspections, ownTwice twice but within
    // inspection 2, and missing by both without a file on disk. The first is the one to be
    // repaired.
    const QString shared = writeFile(env.filePath("elders/foto.jpg"), "f");
    const QString ownTwice = writeFile(env.filePath("elders/eigen.jpg"), "e");
    const QString missing = env.filePath("elders/weg.jpg");

    addDefect(1, shared, missing);
    const qint64 a = addDefect(2, shared, ownTwice);
    const qint64 b = addDefect(2, ownTwice, missing);
    // These rows do not carry the inspection themselves. herstel reaches inspection 2 through its
    // defect, and the noodverlichting defect through its installation, so the repair has to follow
    // the parents to know whose path it is.
    const qint64 herstel = db().insert("herstel", {{"defect_id", b}, {"photo1_path", shared}});
    const qint64 unit = db().insert("noodverlichting_installations", {{"inspection_id", 2}});
    const qint64 nvDefect = db().insert("noodverlichting_defecten",
                                        {{"noodverlichting_installation_id", unit}, {"photo2_path", shared}});
    const QString before = db().query("inspections", {.where = "id = 2"}).at(0).text("updated_at");

    // Counts changed references, not copied files: photo1 of defect a, photo1 of the herstel row
    // and photo2 of the noodverlichting defect, which all end up at the same copy.
    EXPECT_EQ(repairSharedInspectionFiles(db()), 3);

    const QString copy = photosDir(2) + "/foto.jpg";
    EXPECT_EQ(defectPhoto(a), copy);
    EXPECT_EQ(db().query("herstel", {.where = "id = ?", .whereArgs = {herstel}}).at(0).text("photo1_path"),
              copy);
    EXPECT_EQ(db().query("noodverlichting_defecten", {.where = "id = ?", .whereArgs = {nvDefect}})
                  .at(0)
                  .text("photo2_path"),
              copy);
    // A copy per reference would have left numbered files such as foto_2.jpg here.
    EXPECT_EQ(QDir(photosDir(2)).entryList(QDir::Files), QStringList{"foto.jpg"});

    EXPECT_EQ(defectPhoto(a, "photo2_path"), ownTwice);
    EXPECT_EQ(defectPhoto(b), ownTwice);
    EXPECT_EQ(defectPhoto(b, "photo2_path"), missing);
    // The repair may not touch updated_at. The row was added with a time in 2024, so a write of
    // the current time would be seen.
    EXPECT_EQ(db().query("inspections", {.where = "id = 2"}).at(0).text("updated_at"), before);
}

TEST_F(RepairTest, WalksChildrenOfMoreThanFiveHundredParents)
{
    addInspection(1);
    addInspection(2);
    const QString shared = writeFile(env.filePath("elders/ann.jpg"), "a");
    SqlBatch batch;
    // 501 parents is one more than fits in a slice of 500 ids.
    for (int i = 0; i < 501; ++i)
        batch.insert("defects", {{"inspection_id", 2}});
    db().commitBatch(batch);
    // The herstel row hangs under the defect with the highest id. In ascending order that is
    // parent 501, alone in the second slice, so a walk that stopped after the first slice would
    // miss its photo.
    const qint64 last = db().scalarInt("SELECT MAX(id) FROM defects");
    const qint64 herstel = db().insert("herstel", {{"defect_id", last}, {"photo1_path", shared}});
    // Inspection 1 has the lower id and keeps the file, although its row was added last. That
    // leaves one path to change, the one below inspection 2.
    const qint64 keeper = addDefect(1, shared);

    EXPECT_EQ(repairSharedInspectionFiles(db()), 1);
    EXPECT_EQ(defectPhoto(keeper), shared);
    EXPECT_EQ(db().query("herstel", {.where = "id = ?", .whereArgs = {herstel}}).at(0).text("photo1_path"),
              photosDir(2) + "/ann.jpg");
}

TEST_F(RepairTest, OnceSetsThePreferenceOnlyAfterSuccess)
{
    FakePreferences preferences;
    addInspection(1);
    addInspection(2);
    const QString shared = writeFile(env.filePath("elders/a.jpg"), "a");
    const QString other = writeFile(env.filePath("elders/b.jpg"), "b");
    // Inspection 1 uses both files and keeps them, so inspection 2 needs two copies, one for each
    // photo column of the same row.
    const qint64 first = addDefect(1, shared);
    const qint64 second = addDefect(2, shared, other);
    addDefect(1, other);

    // Inspection 2 cannot get a photo folder: its first copy fails. The copy for the path met first
    // ("a.jpg") fails before any update, so nothing changes and the preference stays unset.
    writeFile(QDir(AppPaths::documentsDir()).filePath("photos/2"), "in the way");
    EXPECT_THROW(repairSharedInspectionFilesOnce(service, preferences), AppException);
    EXPECT_FALSE(preferences.getBool(kSharedInspectionFilesRepairedKey).has_value());
    EXPECT_EQ(defectPhoto(second), shared);

    // With the obstacle gone the folder can be made. The second call does the work again because
    // the failed one left the preference unset.
    QFile::remove(QDir(AppPaths::documentsDir()).filePath("photos/2"));
    repairSharedInspectionFilesOnce(service, preferences);
    EXPECT_EQ(preferences.getBool(kSharedInspectionFilesRepairedKey), true);
    EXPECT_EQ(defectPhoto(first), shared);
    EXPECT_EQ(defectPhoto(second), photosDir(2) + "/a.jpg");
    EXPECT_EQ(defectPhoto(second, "photo2_path"), photosDir(2) + "/b.jpg");

    // With the preference set nothing is read or written: a new shared path stays shared.
    const int writes = preferences.writes();
    // Inspection 1 still uses b.jpg, so a real run would give this row a copy in the folder of
    // inspection 2. The unchanged path shows that the run was skipped.
    const qint64 third = addDefect(2, other);
    repairSharedInspectionFilesOnce(service, preferences);
    EXPECT_EQ(defectPhoto(third), other);
    // The skipped run does not write the preference again either.
    EXPECT_EQ(preferences.writes(), writes);
}
