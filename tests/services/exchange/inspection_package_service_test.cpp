// The inspection package: what the writer puts in the archive, and the reader turning it back
// into a new inspection with new ids and its own files, or into nothing.
#include "models/inspection.h"
#include "services/database/database_service.h"
#include "services/database/inspection_tables.h"
#include "services/exchange/inspection_package_service.h"
#include "services/photos/photo_service.h"
#include "services/readers/zip_archive_reader.h"
#include "services/sql/sql_database.h"
#include "support/lock_holder.h"
#include "support/platform_fakes.h"
#include "support/test_env.h"
#include "utils/errors.h"
#include "utils/json.h"
#include "utils/staging_lock.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <list>
#include <map>
#include <vector>
#include <zip.h>

namespace {

// Creates missing parent folders and returns the path, so a call can stand directly where a column
// value or file list needs one. A failed open is recorded as a test failure, but the path is still
// returned.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A file that cannot be opened reads as empty, just like an empty file. Comparing with non-empty
// bytes therefore also proves that the file exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A ZIP built in memory from (name, bytes) pairs.
QByteArray makeZip(const std::vector<std::pair<QString, QByteArray>> &entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.zip");
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // libzip reads the buffers at zip_close, not when an entry is added, and the last argument 0
    // leaves their ownership here. The bytes must stay alive until then; a list does not move its
    // earlier elements when it grows, as a vector could.
    std::list<QByteArray> keep;
    for (const auto &[name, bytes] : entries) {
        keep.push_back(bytes);
        zip_source_t *src = zip_source_buffer(z, keep.back().constData(), keep.back().size(), 0);
        // Names go in exactly as given, including ones such as "../../evil.txt", which the import
        // tests need.
        zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    }
    EXPECT_EQ(zip_close(z), 0);
    return readFile(path);
}

// One archive entry as libzip reports it; method is a ZIP_CM_ value, which tells a stored entry
// from a deflated one.
struct EntryInfo
{
    QString name;
    int method;
};

// Lists the entries in archive order, so tests can check the order of writing too. An archive that
// does not open gives an empty list, which the size checks of the callers then catch.
std::vector<EntryInfo> entriesOf(const QString &path)
{
    std::vector<EntryInfo> out;
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, i, 0, &st);
        out.push_back({QString::fromUtf8(st.name), int(st.comp_method)});
    }
    // Closes the archive without writing anything back.
    zip_discard(z);
    return out;
}

class PackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tables must exist before a test calls add(), which reads their columns from the
        // schema to decide what to fill in.
        service.ensureInspectionSchemas();
        PhotoService::instance();
    }

    SqlDatabase &db() { return service.database(); }

    // Inserts a row, giving every required column without a default a value of its type.
    qint64 add(const QString &table, RowMap values)
    {
        // The column list comes from the database itself, so a test names only the values it cares
        // about and keeps working when a table gains a required column.
        for (const RowMap &column :
             db().rawQuery(QStringLiteral("SELECT * FROM pragma_table_info('%1')").arg(table))) {
            const QString name = column.text("name");
            // Leaves alone the id, which the database hands out, the values the test gave, columns
            // that may be null and columns with a default. What remains would make the insert
            // fail.
            if (name == "id" || values.contains(name) || column.integer("notnull") == 0 ||
                !column.value("dflt_value").isNull())
                continue;
            const QString type = column.text("type");
            values.insert(name, type == "INTEGER" ? SqlValue(1)
                                : type == "REAL"  ? SqlValue(1.5)
                                                  : SqlValue("x"));
        }
        return db().insert(table, values);
    }

    // Sorted by id, so for rows added one after another index 0 is the first one inserted; the
    // tests rely on this when they address rows by position.
    std::vector<RowMap> rows(const QString &table, const QString &where, const SqlArgs &args)
    {
        return db().query(table, {.where = where, .whereArgs = args, .orderBy = "id"});
    }

    // Reads the manifest with the same reader the import uses, allowing up to 1 << 26 bytes (64
    // MiB).
    Json manifestOf(const QString &zipPath)
    {
        const auto archive = ZipArchiveReader::openFile(zipPath);
        return Json::parse(archive->readExact("inspection.json", 1 << 26).toStdString());
    }

    // Imports from memory without a file in between. Exceptions pass straight through, so a test
    // can check both their type and their message.
    qint64 importBytes(const QByteArray &zip)
    {
        ZipArchiveReader archive(zip);
        return InspectionPackageService(service).importFromArchive(archive);
    }

    qint64 inspectionCount() { return db().scalarInt("SELECT COUNT(*) FROM inspections"); }

    // The folder above the one the photo service gives without an inspection. It holds one folder
    // per inspection, named by id, and the ".import-<id>" markers of running imports.
    QString photosRoot()
    {
        return QFileInfo(PhotoService::instance()._getPhotosDir(std::nullopt)).absolutePath();
    }

    // The order of these three matters: the environment supplies the database path, the service
    // opens it and the package service works on that service. Destruction runs the other way, so
    // the environment goes last.
    TestEnv env;
    DatabaseService service{env.databasePath()};
    InspectionPackageService packages{service};
};

// A null version or format leaves the key out instead of writing null, which is how tests make a
// manifest without it. Both are Json values rather than an int and a string, so a version can also
// be text or a number beyond the signed range.
QByteArray manifestBytes(const Json &tables, const Json &version = 1,
                         const Json &format = "rovelin-inspection")
{
    Json m = Json::object();
    if (!format.is_null())
        m["format"] = format;
    if (!version.is_null())
        m["version"] = version;
    m["tables"] = tables;
    return QByteArray::fromStdString(m.dump());
}

// ---- Writer ----

TEST_F(PackageTest, WriterLaysOutEntriesAndManifestInOrder)
{
    const qint64 insp = add("inspections", {{"created_at", "2024-01-01T00:00:00.000"},
                                            {"updated_at", "2024-01-02T00:00:00.000"},
                                            {"status", "draft"}});
    // Two files with the same name in different folders: only the number in front, 1_foto.jpg and
    // 2_foto.jpg, keeps them apart in the archive.
    const QString fotoA = writeFile(env.filePath("documents/a/foto.jpg"), QByteArray(5000, 'a'));
    const QString fotoB = writeFile(env.filePath("documents/b/foto.jpg"), "b-bytes");
    const QString planted = writeFile(env.filePath("secret.txt"), "secret");
    const QString link = env.filePath("documents/link.jpg");
    ASSERT_TRUE(QFile::link(fotoB, link));
    // The shared photo twice, the other foto.jpg, a relative and a missing path, a link, and an
    // absolute path planted in a text column.
    add("defects", {{"inspection_id", insp},
                    {"photo1_path", fotoA},
                    {"photo2_path", fotoB},
                    {"sort_order", 1},
                    {"description", planted}});
    add("defects", {{"inspection_id", insp},
                    {"photo1_path", fotoA},
                    {"photo2_path", "rel/foto.jpg"},
                    {"sort_order", 2},
                    {"description", QByteArray("\x00\x01\xff", 3)}});
    add("defects",
        {{"inspection_id", insp}, {"photo1_path", env.filePath("missing.jpg")}, {"photo2_path", link}});
    // An element code that exists in the reference table, so the writer can add its
    // "__elementcode" description. The reference 987654 further down is the opposite case: nothing
    // is found for it, so only the bare number travels.
    const qint64 elementcode = db().scalarInt("SELECT MIN(id) FROM nen_elementcodes");
    const qint64 bouwdeel = add("nen_bouwdelen", {{"inspection_id", insp}, {"elementcode_id", elementcode}});
    add("nen_gebreken",
        {{"inspection_id", insp}, {"bouwdeel_id", bouwdeel}, {"gebrek_referentie_id", 987654}});

    const QString report = writeFile(env.filePath("out/rapport.pdf"), "%PDF-1.4 report");
    // Read and write for the owner alone, which the zipinfo listing below must show as -rw-------.
    QFile::setPermissions(report, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString xml = writeFile(env.filePath("out/inspectie.xml"), "<inspectie/>");
    const QString zipPath = env.filePath("pakket.zip");
    packages.writeZip(zipPath, insp, {report, xml});

    const auto entries = entriesOf(zipPath);
    ASSERT_EQ(entries.size(), 5u);
    // The extra files come first in the order given, then the photos numbered in the order they
    // are first met, and the manifest last. The photo used by two defects is packed once. Photos
    // are stored as they are, the rest is deflated.
    const std::vector<std::pair<QString, int>> expected = {{"rapport.pdf", ZIP_CM_DEFLATE},
                                                           {"inspectie.xml", ZIP_CM_DEFLATE},
                                                           {"files/1_foto.jpg", ZIP_CM_STORE},
                                                           {"files/2_foto.jpg", ZIP_CM_STORE},
                                                           {"inspection.json", ZIP_CM_DEFLATE}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].first);
        EXPECT_EQ(entries[i].method, expected[i].second) << entries[i].name.toStdString();
    }
    // zipinfo agrees and shows the report's permission bits.
    QProcess zipinfo;
    zipinfo.start("zipinfo", {zipPath});
    // zipinfo need not be installed. When it does not start or reports an error, these two checks
    // are skipped and the ones through libzip remain.
    if (zipinfo.waitForFinished() && zipinfo.exitCode() == 0) {
        const QString listing = QString::fromUtf8(zipinfo.readAllStandardOutput());
        EXPECT_TRUE(listing.contains(QRegularExpression("-rw-------.*def[NXF].*rapport.pdf")))
            << listing.toStdString();
        EXPECT_TRUE(listing.contains(QRegularExpression("stor.*files/1_foto.jpg"))) << listing.toStdString();
    }

    const Json m = manifestOf(zipPath);
    EXPECT_EQ(m.size(), 3u);
    EXPECT_EQ(m["format"], "rovelin-inspection");
    EXPECT_EQ(m["version"], 1);
    // Collects the keys as they stand in the manifest. The order can be checked because Json keeps
    // keys in the order of insertion; sorted, "defects" would come before "inspections".
    std::vector<std::string> names;
    for (const auto &[key, value] : m["tables"].items())
        names.push_back(key);
    // The inspections table itself plus the entries of inspectionTables(), hence the shift by one
    // in the loop below. Adding a table to the package means raising this number.
    ASSERT_EQ(names.size(), 30u);
    EXPECT_EQ(names[0], "inspections");
    for (std::size_t i = 0; i < inspectionTables().size(); ++i)
        EXPECT_EQ(names[i + 1], inspectionTables()[i].table().toStdString());
    // A table without rows is written as an empty list, not left out.
    EXPECT_TRUE(m["tables"]["switchboards"].is_array() && m["tables"]["switchboards"].empty());

    const Json &defects = m["tables"]["defects"];
    ASSERT_EQ(defects.size(), 3u);
    std::vector<std::string> columns;
    for (const auto &[key, value] : defects[0].items())
        columns.push_back(key);
    // The manifest must carry every column of the table, in the table's own order, also the ones
    // that are null.
    std::vector<std::string> local;
    for (const RowMap &c : db().rawQuery("SELECT name FROM pragma_table_info('defects')"))
        local.push_back(c.text("name").toStdString());
    EXPECT_EQ(columns, local);
    EXPECT_EQ(defects[0]["photo1_path"], "@file:files/1_foto.jpg");
    EXPECT_EQ(defects[0]["photo2_path"], "@file:files/2_foto.jpg");
    EXPECT_EQ(defects[1]["photo1_path"], "@file:files/1_foto.jpg");
    EXPECT_EQ(defects[1]["photo2_path"], "rel/foto.jpg");
    EXPECT_EQ(defects[2]["photo1_path"], env.filePath("missing.jpg").toStdString());
    EXPECT_EQ(defects[2]["photo2_path"], link.toStdString());    // a link travels as text only
    EXPECT_EQ(defects[0]["description"], planted.toStdString()); // no file column: never shipped
    // Bytes that are not text travel as base64 in an object of their own: 00 01 ff becomes "AAH/".
    EXPECT_EQ(defects[1]["description"], Json({{"__blob", "AAH/"}}));
    // Ids are written as they are in this database; giving out new ones is left to the import.
    EXPECT_EQ(defects[0]["inspection_id"], insp);

    EXPECT_TRUE(m["tables"]["nen_bouwdelen"][0].contains("__elementcode"));
    EXPECT_FALSE(m["tables"]["nen_gebreken"][0].contains("__gebrek_referentie"));
    EXPECT_EQ(m["tables"]["nen_gebreken"][0]["gebrek_referentie_id"], 987654);

    const auto archive = ZipArchiveReader::openFile(zipPath);
    EXPECT_EQ(archive->readExact("files/1_foto.jpg", 1 << 20), readFile(fotoA));
}

TEST_F(PackageTest, UnknownInspectionGivesEmptyTablesAndNoExtrasOnlyFilesAndManifest)
{
    const QString zipPath = env.filePath("leeg.zip");
    // An unknown id is no error for the writer: the manifest lists every table with no rows, and
    // even "inspections" is empty. The reader refuses such a package, as the "no inspection" case
    // further down shows.
    packages.writeZip(zipPath, 4242, {});
    const auto entries = entriesOf(zipPath);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "inspection.json");
    const Json m = manifestOf(zipPath);
    for (const auto &[key, value] : m["tables"].items())
        EXPECT_TRUE(value.is_array() && value.empty()) << key;
}

TEST_F(PackageTest, FailedWriteKeepsTheEarlierFileAndLeavesNoTemporaryFile)
{
    const qint64 insp = add("inspections", {{"created_at", "x"}, {"updated_at", "x"}});
    QDir().mkpath(env.filePath("exports"));
    const QString zipPath = writeFile(env.filePath("exports/pakket.zip"), "earlier package");
    // One extra file that does not exist makes the whole write fail, and the package already at
    // that path must keep its old bytes.
    EXPECT_THROW(packages.writeZip(zipPath, insp, {env.filePath("nope.pdf")}), AppException);
    EXPECT_EQ(readFile(zipPath), "earlier package");
    // A referenced file that vanishes while the archive is written fails at closing.
    const QString foto = writeFile(env.filePath("documents/f/foto.jpg"), "x");
    add("defects", {{"inspection_id", insp}, {"photo1_path", foto}});
    const QString report = writeFile(env.filePath("r.pdf"), "r");
    EXPECT_NO_THROW(packages.writeZip(zipPath, insp, {report}));
    // The report, the photo and the manifest.
    EXPECT_EQ(entriesOf(zipPath).size(), 3u);
    // After one failed and one successful write the folder lists the package alone.
    EXPECT_EQ(QDir(env.filePath("exports")).entryList(QDir::Files), QStringList{"pakket.zip"});
}

// A row can name any file of the machine; only the documents folder's own files travel, and
// each one left out gets a line in the answer.
TEST_F(PackageTest, OnlyFilesInsideTheDocumentsFolderArePacked)
{
    const qint64 insp = add("inspections", {{"created_at", "x"}, {"updated_at", "x"}});
    const QString inside = writeFile(env.filePath("documents/photos/foto.jpg"), "binnen");
    const QString outside = writeFile(env.filePath("buiten/geheim.txt"), "geheim");
    // As text this path starts with the documents folder, but its two ".." steps lead out of it
    // again to buiten/geheim.txt. Comparing only the start of the path would let the file through.
    const QString escape = env.filePath("documents/photos/../../buiten/geheim.txt");
    const QString system = QStringLiteral("/etc/hostname");
    add("defects", {{"inspection_id", insp}, {"photo1_path", inside}, {"photo2_path", outside}});
    // The outside path is named a second time here but reported once in the answer. The escape
    // path leads to the same file and still gets its own line, spelled as in the row.
    add("defects", {{"inspection_id", insp}, {"photo1_path", escape}, {"photo2_path", outside}});
    add("defects", {{"inspection_id", insp}, {"photo1_path", system}});

    const QString zipPath = env.filePath("documents/exports/pakket.zip");
    QDir().mkpath(QFileInfo(zipPath).absolutePath());
    const QStringList skipped = packages.writeZip(zipPath, insp, {});
    QStringList expected{"Niet meegenomen, want buiten de documentenmap: " + outside,
                         "Niet meegenomen, want buiten de documentenmap: " + escape};
    // Not every machine has this file. A path without a file behind it gets no line in the answer,
    // so the expectation depends on its presence.
    if (QFileInfo(system).isFile())
        expected << "Niet meegenomen, want buiten de documentenmap: " + system;
    EXPECT_EQ(skipped, expected);

    QStringList names;
    for (const EntryInfo &entry : entriesOf(zipPath))
        names << entry.name;
    // Files left out do not use up a number: the only packed photo is number 1.
    EXPECT_EQ(names, QStringList({"files/1_foto.jpg", "inspection.json"}));
    const Json manifest = manifestOf(zipPath);
    const Json &defects = manifest["tables"]["defects"];
    EXPECT_EQ(defects[0]["photo1_path"], "@file:files/1_foto.jpg");
    EXPECT_EQ(defects[0]["photo2_path"], outside.toStdString()); // the path stays, as text
    EXPECT_EQ(defects[1]["photo1_path"], escape.toStdString());
    EXPECT_EQ(defects[2]["photo1_path"], system.toStdString());
}

// ---- Round trip ----

TEST_F(PackageTest, RoundTripOfEveryTableRemapsIdsAndCopiesFiles)
{
    // The original is already marked as synced and completed; the checks after the import show
    // which of these states a copy keeps.
    const qint64 insp = add("inspections", {{"created_at", "2024-01-01T00:00:00.000"},
                                            {"updated_at", "2024-01-02T00:00:00.000"},
                                            {"status", "completed"},
                                            {"sync_status", "synced"},
                                            {"type", "nen3140"}});
    const QString foto = writeFile(env.filePath("documents/src/foto.jpg"), QByteArray(3000, 'f'));
    const QString foto2 = writeFile(env.filePath("documents/src2/foto.jpg"), "second");
    // Remembers one row id per table, so that each next table can point to its parent.
    std::map<QString, qint64> ids{{"inspections", insp}};
    std::map<QString, QStringList> fileColumns;
    // Works only because inspectionTables() lists a parent before its children: at() throws when
    // the parent's id is not known yet.
    for (const InspectionTable &entry : inspectionTables()) {
        RowMap values{{entry.parentColumn(), ids.at(entry.parentTable())}};
        // Puts the same photo in every column the package service treats as a file, and remembers
        // those columns, so the comparison below checks them by content instead of by path.
        for (const QString &column : db().tableColumns(entry.table()))
            if (InspectionPackageService::isFileColumn(column)) {
                values.insert(column, foto);
                fileColumns[entry.table()] << column;
            }
        if (entry.table() == "switchboards")
            values.insert("name", "HV");
        ids[entry.table()] = add(entry.table(), values);
    }
    // Special cases on top of one row per table.
    const qint64 defect = ids.at("defects");
    // Two pins: this one names a defect that is not in the package, while the next line links the
    // first pin to the exported defect.
    add("tekening_pins", {{"tekening_id", ids.at("tekeningen")}, {"defect_id", 999999}});
    db().update("tekening_pins", {{"defect_id", defect}}, "id = ?", {ids.at("tekening_pins")});
    // The token must not travel along with the repair, and the second photo gives the package a
    // file number 2.
    db().update("herstel", {{"herstel_token", "geheim"}, {"photo2_path", foto2}}, "id = ?",
                {ids.at("herstel")});
    db().update("measurement_groups", {{"switchboard_id", ids.at("switchboards")}}, "id = ?",
                {ids.at("measurement_groups")});
    const qint64 sb = ids.at("switchboards");
    // Ids can also sit inside JSON text. The first block points to the exported switchboard and
    // the second to 777777, which the package does not contain.
    const QString schets = QStringLiteral(R"({"blokken":[{"id":"b1","type":"verdeler","switchboard_id":%1},)"
                                          R"({"id":"b2","type":"verdeler","switchboard_id":777777}]})")
                               .arg(sb);
    db().update("digitale_schetsen", {{"data_json", schets}}, "id = ?", {ids.at("digitale_schetsen")});
    // The JSON list holds one real file and one path that does not exist on this machine, so both
    // outcomes of the import show up in a single list.
    db().update(
        "brandmeld_installaties",
        {{"data_json", QStringLiteral(R"({"velden":{},"foto_paden":["%1","/elders/weg.jpg"]})").arg(foto2)}},
        "id = ?", {ids.at("brandmeld_installaties")});
    // Building parts: a child listed before its parent, and two parts pointing to each other.
    db().execute(
        "INSERT INTO nen_bouwdelen (id, inspection_id, parent_id, naam) VALUES (500, ?, 501, 'kind')",
        {insp});
    db().execute(
        "INSERT INTO nen_bouwdelen (id, inspection_id, parent_id, naam) VALUES (501, ?, NULL, 'ouder')",
        {insp});
    db().execute("INSERT INTO nen_bouwdelen (id, inspection_id, parent_id, naam) VALUES (600, ?, 601, 'a')",
                 {insp});
    // 600 points to 601 and 601 back to 600, so no order of inserting puts both parents first.
    db().execute("INSERT INTO nen_bouwdelen (id, inspection_id, parent_id, naam) VALUES (601, ?, 600, 'b')",
                 {insp});
    // Any existing row of the reference list will do. The import must find the same row again,
    // which is checked at the end.
    const RowMap referentie = db().query("nen_gebrekenlijst", {.limit = 1}).at(0);
    db().update("nen_gebreken",
                {{"bouwdeel_id", 500},
                 {"gebrek_referentie_id", referentie.integer("id")},
                 {"elementcode_id", db().scalarInt("SELECT MIN(id) FROM nen_elementcodes")}},
                "id = ?", {ids.at("nen_gebreken")});

    const QString zipPath = env.filePath("pakket.zip");
    packages.writeZip(zipPath, insp, {});
    const auto archive = ZipArchiveReader::openFile(zipPath);
    // The original is still in the same database, so its ids are taken. An import that kept the
    // old ids would collide or change the original, and the comparison below would show it.
    const qint64 newId = packages.importFromArchive(*archive);
    ASSERT_NE(newId, insp);

    const RowMap oldRow = rows("inspections", "id = ?", {insp}).at(0);
    const RowMap newRow = rows("inspections", "id = ?", {newId}).at(0);
    EXPECT_EQ(newRow.text("status"), "completed");
    EXPECT_EQ(newRow.text("type"), "nen3140");
    // The copy has not been synced yet, whatever the original said. Its creation time is kept,
    // while the time of the last change is renewed.
    EXPECT_EQ(newRow.text("sync_status"), "pending");
    EXPECT_EQ(newRow.text("created_at"), "2024-01-01T00:00:00.000");
    EXPECT_NE(newRow.text("updated_at"), oldRow.text("updated_at"));

    const QString newFolder = PhotoService::instance().getPhotosDir(newId);
    // Every table: same number of rows, equal apart from ids and paths, files in the new folder.
    std::map<QString, std::vector<qint64>> newIds{{"inspections", {newId}}}, oldIds{{"inspections", {insp}}};
    // Walks the tables from parent to child on both sides: the ids collected for a table select
    // the rows of the tables below it. A row attached to the wrong parent is therefore missing
    // from the counts.
    for (const InspectionTable &entry : inspectionTables()) {
        SCOPED_TRACE(entry.table().toStdString());
        auto oldRows = queryWhereIn(db(), entry.table(), entry.parentColumn(), oldIds[entry.parentTable()]);
        auto newRows = queryWhereIn(db(), entry.table(), entry.parentColumn(), newIds[entry.parentTable()]);
        if (entry.table() == "nen_bouwdelen") { // inserted parents first: compare by name
            const auto byNaam = [](const RowMap &a, const RowMap &b) {
                return a.text("naam") < b.text("naam");
            };
            std::stable_sort(oldRows.begin(), oldRows.end(), byNaam);
            std::stable_sort(newRows.begin(), newRows.end(), byNaam);
        }
        ASSERT_EQ(oldRows.size(), newRows.size());
        // Without this a table that lost its rows on both sides would pass unnoticed.
        ASSERT_FALSE(newRows.empty());
        for (const RowMap &r : oldRows)
            oldIds[entry.table()].push_back(r.integer("id"));
        for (const RowMap &r : newRows)
            newIds[entry.table()].push_back(r.integer("id"));
        // Columns that may differ between original and copy: ids, links and values the import
        // rewrites. Most of them get a check of their own after this loop.
        QStringList skip{"id",         entry.parentColumn(), "herstel_token",
                         "data_json",  "elementcode_id",     "gebrek_referentie_id",
                         "bouwdeel_id"};
        for (const auto &[column, target] : entry.idColumns())
            skip << column;
        skip << fileColumns[entry.table()];
        for (std::size_t i = 0; i < oldRows.size(); ++i) {
            // All other columns must come through unchanged. A new column is compared
            // automatically, so one that the import rewrites has to be added to the skip list.
            for (const auto &[column, value] : oldRows[i]) {
                if (skip.contains(column))
                    continue;
                EXPECT_EQ(newRows[i].value(column), value) << column.toStdString();
            }
            for (const QString &column : fileColumns[entry.table()]) {
                const QString path = newRows[i].text(column);
                // The rows added by hand above have no photo, so there is nothing to compare for
                // them.
                if (oldRows[i].text(column).isEmpty())
                    continue;
                EXPECT_EQ(QFileInfo(path).absolutePath(), newFolder) << column.toStdString();
                // The number from the archive stays part of the file name, as in 1_foto.jpg, so
                // photos with equal names do not overwrite each other in the one new folder.
                EXPECT_TRUE(QFileInfo(path).fileName().contains(QRegularExpression("^[0-9]+_foto\\.jpg$")));
                EXPECT_EQ(readFile(path), readFile(oldRows[i].text(column)));
            }
        }
    }
    // Fixes the numbering as well: the photo met first is number 1, the one added to the repair
    // and the fire-alarm data is number 2.
    EXPECT_EQ(readFile(newFolder + "/1_foto.jpg"), readFile(foto));
    EXPECT_EQ(readFile(newFolder + "/2_foto.jpg"), "second");

    // Pins: the defect in the package is remapped, the foreign one becomes null.
    const auto pins = queryWhereIn(db(), "tekening_pins", "tekening_id", {newIds["tekeningen"].front()});
    ASSERT_EQ(pins.size(), 2u);
    EXPECT_EQ(pins[0].optInt("defect_id"), newIds["defects"].front());
    // The defect 999999 is not in the package. Keeping the number could tie the pin to an
    // unrelated defect in this database.
    EXPECT_FALSE(pins[1].optInt("defect_id"));
    // Repair token gone, switchboard of the measurement group and the sketch remapped.
    const qint64 newSb = newIds["switchboards"].front();
    EXPECT_TRUE(
        rows("herstel", "defect_id = ?", {newIds["defects"].front()}).at(0).value("herstel_token").isNull());
    EXPECT_EQ(rows("measurement_groups", "inspection_id = ?", {newId}).at(0).integer("switchboard_id"),
              newSb);
    const Json sketch = Json::parse(
        rows("digitale_schetsen", "inspection_id = ?", {newId}).at(0).text("data_json").toStdString());
    EXPECT_EQ(sketch["blokken"][0]["switchboard_id"], newSb);
    // Inside the sketch an unknown switchboard id stays as it was, unlike the pin's column, which
    // is emptied.
    EXPECT_EQ(sketch["blokken"][1]["switchboard_id"], 777777);
    // Fire-alarm photos: the file comes along, a path of another machine becomes empty.
    const Json bmi = Json::parse(
        rows("brandmeld_installaties", "inspection_id = ?", {newId}).at(0).text("data_json").toStdString());
    // The list keeps its length and order: the lost photo leaves an empty text in its place, so
    // the entries after it would not shift.
    EXPECT_EQ(bmi["foto_paden"], Json({(newFolder + "/2_foto.jpg").toStdString(), ""}));
    // Building parts: parents first, the pair gets one link.
    const auto parts = rows("nen_bouwdelen", "inspection_id = ?", {newId});
    std::map<QString, RowMap> byName;
    for (const RowMap &p : parts)
        byName[p.text("naam")] = p;
    EXPECT_EQ(byName["kind"].optInt("parent_id"), byName["ouder"].optInt("id"));
    EXPECT_TRUE(byName["ouder"].value("parent_id").isNull());
    const bool aLinked = byName["a"].optInt("parent_id") == byName["b"].optInt("id");
    const bool bLinked = byName["b"].optInt("parent_id") == byName["a"].optInt("id");
    // Exactly one of the two links survives. The next check adds that the other one is null rather
    // than pointing somewhere else.
    EXPECT_NE(aLinked, bLinked);
    EXPECT_TRUE(byName["a"].value("parent_id").isNull() || byName["b"].value("parent_id").isNull());
    const RowMap gebrek = rows("nen_gebreken", "inspection_id = ?", {newId}).at(0);
    EXPECT_EQ(gebrek.optInt("bouwdeel_id"), byName["kind"].optInt("id"));
    EXPECT_EQ(gebrek.optInt("gebrek_referentie_id"), referentie.optInt("id"));
    // The marker exists only while an import runs. If it stayed behind, the next start would look
    // at this folder again.
    EXPECT_FALSE(QFile::exists(photosRoot() + QStringLiteral("/.import-%1").arg(newId)));
}

// ---- Reader ----

TEST_F(PackageTest, ReaderMessagesAndVersions)
{
    // The smallest inspection that loads. Its id 3 can be imported several times, because the
    // import hands out its own ids.
    const Json insp = Json::array({{{"id", 3}, {"created_at", "c"}, {"updated_at", "u"}}});
    struct Case
    {
        const char *what;
        QByteArray zip;
        const char *message; // nullptr: loads
    };
    // A missing format is refused, but a missing version loads. The huge version is 2^64 - 1: read
    // as a signed 64-bit number it would be -1 and pass for an old version. The manifest's name
    // must match in upper and lower case too.
    const std::vector<Case> cases = {
        {"no manifest", makeZip({{"x.txt", "x"}}), "Geen inspection.json gevonden in ZIP"},
        {"manifest in other case", makeZip({{"Inspection.json", manifestBytes({{"inspections", insp}})}}),
         "Geen inspection.json gevonden in ZIP"},
        {"other format", makeZip({{"inspection.json", manifestBytes({{"inspections", insp}}, 1, "iets")}}),
         "Onbekend exportformaat"},
        {"no format", makeZip({{"inspection.json", manifestBytes({{"inspections", insp}}, 1, nullptr)}}),
         "Onbekend exportformaat"},
        {"newer", makeZip({{"inspection.json", manifestBytes({{"inspections", insp}}, 2)}}),
         "Deze export is gemaakt met een nieuwere versie van de app"},
        {"huge version",
         makeZip({{"inspection.json", manifestBytes({{"inspections", insp}}, 18446744073709551615ull)}}),
         "Deze export is gemaakt met een nieuwere versie van de app"},
        {"no inspection", makeZip({{"inspection.json", manifestBytes({{"inspections", Json::array()}})}}),
         "Geen inspectie gevonden in inspection.json"},
        {"no version", makeZip({{"inspection.json", manifestBytes({{"inspections", insp}}, nullptr)}}),
         nullptr},
        {"version 1", makeZip({{"inspection.json", manifestBytes({{"inspections", insp}}, 1)}}), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = inspectionCount();
        if (c.message) {
            try {
                importBytes(c.zip);
                ADD_FAILURE() << "no error";
            } catch (const AppException &e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            }
            // A refused package leaves no inspection behind.
            EXPECT_EQ(inspectionCount(), before);
        } else {
            EXPECT_GT(importBytes(c.zip), 0);
            EXPECT_EQ(inspectionCount(), before + 1);
        }
    }
    // Malformed documents fail before anything is written.
    for (const QByteArray &bad : {QByteArray("\xff\xfe{"), QByteArray("[1]"), QByteArray(200, '['),
                                  manifestBytes({{"inspections", insp}}, "1")}) {
        const qint64 before = inspectionCount();
        // In turn: bytes that are not valid UTF-8, a list where an object is needed, 200 brackets
        // that are opened and not closed, and a version written as the text "1". All must surface
        // as an AppException, not as an error of the JSON library.
        EXPECT_THROW(importBytes(makeZip({{"inspection.json", bad}})), AppException);
        EXPECT_EQ(inspectionCount(), before);
    }
}

TEST_F(PackageTest, OlderAndNewerSchemasLoad)
{
    // Only columns known to both sides are taken over: unknown ones are dropped, missing ones get
    // the table's default. Defect 3 belongs to inspection 99, which the package does not contain,
    // and the repair hangs on that defect.
    const Json tables = {
        {"inspections",
         Json::array({{{"id", 8}, {"created_at", "c"}, {"updated_at", "u"}, {"kleur_van_de_maan", 3}}})},
        // An older package without most defect columns, a newer one with an unknown column.
        {"defects", Json::array({{{"id", 1}, {"inspection_id", 8}, {"location", "Kelder"}},
                                 {{"id", 2}, {"inspection_id", 8}, {"toekomst", "?"}, {"description", "d"}},
                                 {{"id", 3}, {"inspection_id", 99}, {"location", "wees"}}})},
        {"herstel", Json::array({{{"id", 1}, {"defect_id", 3}}})}};
    const qint64 id = importBytes(makeZip({{"inspection.json", manifestBytes(tables)}}));
    const auto defects = rows("defects", "inspection_id = ?", {id});
    ASSERT_EQ(defects.size(), 2u); // the row without an imported parent is skipped
    EXPECT_EQ(defects[0].text("location"), "Kelder");
    EXPECT_EQ(defects[0].text("classification"), "Ge"); // the table's default
    EXPECT_EQ(defects[1].text("description"), "d");
    // Skipping carries on downwards: defect 3 was not imported, so its repair is not either.
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM herstel WHERE defect_id IN (SELECT id FROM defects WHERE "
                             "inspection_id = ?)",
                             {id}),
              0);
}

TEST_F(PackageTest, PathsFromThePackageNeverLeaveThePhotoFolder)
{
    const Json base = Json::array({{{"id", 1}, {"created_at", "c"}, {"updated_at", "u"}}});
    // The last part of each reference is "..", ".", nothing, ".." or a name with backslashes,
    // which some systems read as folders. The import refuses all of them instead of adjusting the
    // name.
    for (const char *reference :
         {"@file:files/..", "@file:files/.", "@file:files/", "@file:..", "@file:a/b\\..\\x"}) {
        SCOPED_TRACE(reference);
        const Json tables = {
            {"inspections", base},
            {"defects", Json::array({{{"id", 1}, {"inspection_id", 1}, {"photo1_path", reference}}})}};
        const qint64 before = inspectionCount();
        try {
            // The archive really contains an entry "files/..", so the first reference cannot fail
            // merely because its entry is missing. The other references have no entry and are
            // still refused, whereas a proper name without an entry just becomes null further
            // down.
            importBytes(makeZip({{"files/..", "evil"}, {"inspection.json", manifestBytes(tables)}}));
            ADD_FAILURE() << "accepted";
        } catch (const FormatException &e) {
            EXPECT_TRUE(e.message().startsWith("Ongeldige bestandsnaam in het pakket"))
                << e.message().toStdString();
        }
        EXPECT_EQ(inspectionCount(), before);
    }
    // A reference deeper than files/ lands directly in the folder under its last part; entries
    // that no row names are never written; a link already in the folder is replaced, not followed.
    const QString outside = writeFile(env.filePath("buiten.txt"), "keep");
    // SQLite keeps the last id handed out in sqlite_sequence, so one more is the id the next
    // import gets. The test needs it beforehand to put a link in the folder the import will use.
    const qint64 nextId = db().scalarInt("SELECT seq FROM sqlite_sequence WHERE name = 'inspections'") + 1;
    const QString folder = PhotoService::instance().getPhotosDir(nextId);
    ASSERT_TRUE(QFile::link(outside, folder + "/1_x.jpg"));
    // The same reference stands in a file column and in the ordinary column "location"; only the
    // first may be resolved. The second defect has a path from elsewhere and a reference to an
    // entry that is not there.
    const Json tables = {{"inspections", base},
                         {"defects", Json::array({{{"id", 1},
                                                   {"inspection_id", 1},
                                                   {"photo1_path", "@file:files/1_x.jpg"},
                                                   {"photo2_path", "@file:files/../../../2_y.jpg"},
                                                   {"location", "@file:files/1_x.jpg"}},
                                                  {{"id", 2},
                                                   {"inspection_id", 1},
                                                   {"photo1_path", "/etc/passwd"},
                                                   {"photo2_path", "@file:files/ontbreekt.jpg"}}})}};
    // The whole reference finds the entry, but only its last part names the file:
    // "files/../../../2_y.jpg" is written as 2_y.jpg in the photo folder.
    const qint64 id = importBytes(makeZip({{"files/1_x.jpg", "new"},
                                           {"files/../../../2_y.jpg", "y"},
                                           {"../../evil.txt", "evil"},
                                           {"inspection.json", manifestBytes(tables)}}));
    // If the id were different, the link would sit in another folder and the checks below would
    // prove nothing.
    ASSERT_EQ(id, nextId);
    const auto defects = rows("defects", "inspection_id = ?", {id});
    EXPECT_EQ(defects[0].text("photo1_path"), folder + "/1_x.jpg");
    EXPECT_EQ(defects[0].text("photo2_path"), folder + "/2_y.jpg");
    EXPECT_EQ(defects[0].text("location"), "@file:files/1_x.jpg"); // no file column: plain text
    EXPECT_EQ(defects[1].text("photo1_path"), "");                 // a path of another machine
    EXPECT_TRUE(defects[1].value("photo2_path").isNull());         // a reference without entry
    // Writing through the link would have changed this file. Together with the next two checks it
    // shows that the link was removed and a real file took its place.
    EXPECT_EQ(readFile(outside), "keep");
    EXPECT_FALSE(QFileInfo(folder + "/1_x.jpg").isSymLink());
    EXPECT_EQ(readFile(folder + "/1_x.jpg"), "new");
    EXPECT_FALSE(QFile::exists(env.filePath("evil.txt")));
    // 1_x.jpg and 2_y.jpg; the entry that no row names is not among them.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST_F(PackageTest, FailureOnTheLastTableLeavesNothing)
{
    // The id the failed import would have used, needed to look for its folder and marker
    // afterwards.
    const qint64 nextId = db().scalarInt("SELECT seq FROM sqlite_sequence WHERE name = 'inspections'") + 1;
    // The text "een" as id of the last table is the only wrong value. By then the earlier tables
    // have been handled and there is a photo to copy, so the failure has real work to undo.
    const Json tables = {
        {"inspections", Json::array({{{"id", 1}, {"created_at", "c"}, {"updated_at", "u"}}})},
        {"defects", Json::array({{{"id", 1}, {"inspection_id", 1}, {"photo1_path", "@file:files/1_f.jpg"}}})},
        {"nen_bouwdelen", Json::array({{{"id", 1}, {"inspection_id", 1}}})},
        {"nen_gebreken", Json::array({{{"id", 1}, {"inspection_id", 1}, {"bouwdeel_id", 1}}})},
        {"nen_gebrek_fotos", Json::array({{{"id", "een"}, {"gebrek_id", 1}}})}};
    EXPECT_THROW(importBytes(makeZip({{"files/1_f.jpg", "f"}, {"inspection.json", manifestBytes(tables)}})),
                 TypeError);
    // The rows disappear together, and the two checks at the end cover what a database rollback
    // cannot undo: the photo folder and the marker on disk.
    EXPECT_EQ(inspectionCount(), 0);
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM defects"), 0);
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM nen_bouwdelen"), 0);
    EXPECT_FALSE(QFileInfo::exists(photosRoot() + QStringLiteral("/%1").arg(nextId)));
    EXPECT_FALSE(QFileInfo::exists(photosRoot() + QStringLiteral("/.import-%1").arg(nextId)));
}

TEST_F(PackageTest, AnInterruptedImportsFolderGoesAtTheNextStart)
{
    const qint64 kept = add("inspections", {{"created_at", "c"}, {"updated_at", "u"}});
    const QString keptFolder = PhotoService::instance().getPhotosDir(kept);
    writeFile(keptFolder + "/1_a.jpg", "a");
    // No inspection has this id. That is the situation after an import that copied its files but
    // was cut off before its rows were kept.
    const QString lost = PhotoService::instance().getPhotosDir(kept + 1);
    writeFile(lost + "/1_b.jpg", "b");
    // Both folders get a marker. The one with an inspection stands for an import that finished
    // except for removing its marker, so its photos must stay.
    writeFile(photosRoot() + QStringLiteral("/.import-%1").arg(kept), "import\n");
    writeFile(photosRoot() + QStringLiteral("/.import-%1").arg(kept + 1), "import\n");
    // Whether the inspection exists decides about the folder; the marker is removed in both cases.
    InspectionPackageService::recoverInterruptedImports(service);
    EXPECT_TRUE(QFile::exists(keptFolder + "/1_a.jpg"));
    EXPECT_FALSE(QFileInfo::exists(lost));
    // The marker names start with a dot, so they are listed only with QDir::Hidden.
    EXPECT_TRUE(QDir(photosRoot()).entryList({".import-*"}, QDir::Files | QDir::Hidden).isEmpty());
}

// An import under way holds the lock of its marker: the clean-up of another start (in this or
// another process) leaves its folder alone, and removes it once the import's process is gone.
TEST_F(PackageTest, AnImportUnderWayKeepsItsFolderThroughAnotherStartsCleanUp)
{
    const qint64 last = add("inspections", {{"created_at", "c"}, {"updated_at", "u"}});
    // Neither id has an inspection, so going by the database alone both folders would be removed.
    // Only the lock on the marker keeps them.
    const qint64 here = last + 1, elsewhere = last + 2;
    for (const qint64 id : {here, elsewhere})
        writeFile(PhotoService::instance().getPhotosDir(id) + "/1_a.jpg", "a");
    // Creates the marker and takes its lock in one go, and holds it in this process until
    // release() below.
    StagingLock hereLock =
        StagingLock::createFile(photosRoot() + QStringLiteral("/.import-%1").arg(here), "import\n");
    writeFile(photosRoot() + QStringLiteral("/.import-%1").arg(elsewhere), "import\n");
    // Holds the lock on the second marker the way another process would; the marker file must
    // already be there. The check that follows makes sure the lock is really held before the
    // clean-up runs.
    LockHolder elsewhereLock(photosRoot() + QStringLiteral("/.import-%1").arg(elsewhere));
    ASSERT_TRUE(elsewhereLock.holds());

    InspectionPackageService::recoverInterruptedImports(service);
    for (const qint64 id : {here, elsewhere}) {
        EXPECT_TRUE(QFile::exists(photosRoot() + QStringLiteral("/%1/1_a.jpg").arg(id))) << id;
        EXPECT_TRUE(QFile::exists(photosRoot() + QStringLiteral("/.import-%1").arg(id))) << id;
    }

    // One lock is given up normally and the other ends with its holder being killed. The marker
    // files are still there, so the next clean-up has to see that nobody holds them.
    hereLock.release();
    elsewhereLock.kill();
    InspectionPackageService::recoverInterruptedImports(service);
    for (const qint64 id : {here, elsewhere})
        EXPECT_FALSE(QFileInfo::exists(photosRoot() + QStringLiteral("/%1").arg(id))) << id;
    EXPECT_TRUE(QDir(photosRoot()).entryList({".import-*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ZipArchiveReaderLimitTest, AnEntryIsCheckedWhileInflatingNotFromItsHeader)
{
    // A mebibyte of zeros deflates to very little, so the size of the archive says nothing about
    // how much comes out.
    const QByteArray zip = makeZip({{"files/1_big.jpg", QByteArray(1 << 20, '\0')}});
    ZipArchiveReader archive(zip);
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    EXPECT_THROW(archive.copyExactTo("files/1_big.jpg", sink, 4096), FormatException);
    // Part of the entry may have been written before the limit was hit, but no more than the limit
    // itself.
    EXPECT_LE(sink.size(), 4096);
    EXPECT_THROW(archive.readExact("files/1_BIG.jpg", 1 << 21), FormatException); // exact names only
    // The same archive still works after the refused reads, and 1 MiB fits within the limit of 2
    // MiB.
    EXPECT_EQ(archive.readExact("files/1_big.jpg", 1 << 21).size(), 1 << 20);
}

} // namespace
