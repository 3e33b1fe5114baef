// The exchange tool: writing and reading packages from the command line, and imports killed at
// random moments leaving either a whole inspection or nothing.
#include "services/exchange/inspection_package_service.h"
#include "services/photos/photo_service.h"
#include "services/sql/sql_database.h"
#include "support/kill_trial.h"
#include "support/qt_print.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>
#include <zip.h>

namespace {

struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Returns once the tool is running, so a caller can kill it, time it or wait for it itself. A
// failed start is recorded without ending the test. The returned pointer is the caller's own
// process, not a new one.
QProcess *startTool(QProcess &process, const QString &home, const QStringList &args)
{
    // setProcessEnvironment replaces the whole environment, so the copy starts from the system's;
    // the insert then overrides a ROVELIN_HOME the tester may have set.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ROVELIN_HOME"), home);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ROVELIN_TOOLS_DIR "/exchange_tool"), args);
    EXPECT_TRUE(process.waitForStarted());
    return &process;
}

// Waits up to two minutes for the run to end and trims both streams, so a test can compare an
// output such as "1" without its line end.
ToolRun runTool(const QString &home, const QStringList &args)
{
    QProcess process;
    startTool(process, home, args);
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

constexpr int kDefects = 150;

// An inspection with many rows and photos, written as a package.
QString makePackage(const TestEnv &env, int defects = kDefects, int photoBytes = 64 * 1024)
{
    TestDatabase service(env.databasePath());
    const qint64 id = service.database().insert("inspections", {{"created_at", "2024-01-01T00:00:00.000"},
                                                                {"updated_at", "2024-01-01T00:00:00.000"}});
    const QString folder = PhotoService::instance().getPhotosDir(id);
    SqlDatabase &db = service.database();
    db.transaction([&](SqlDatabase &tx) {
        for (int i = 0; i < defects; ++i) {
            const QString photo = folder + QStringLiteral("/p%1.jpg").arg(i);
            QFile file(photo);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            // Filler, not JPEG data: one repeated letter per photo, from a to z and round again,
            // so photo 27 is filled with b.
            file.write(QByteArray(photoBytes, char('a' + i % 26)));
            tx.insert("defects",
                      {{"inspection_id", id}, {"photo1_path", photo}, {"location", QString::number(i)}});
        }
    });
    const QString zip = env.filePath("pakket.zip");
    InspectionPackageService(service).writeZip(zip, id, {});
    return zip;
}

// A ZIP holding an XML export with the given number of small defects.
QString makeXmlZip(const QString &folder, int defects)
{
    QByteArray xml = "<inspection><title_page><title>Groot</title></title_page><defects>";
    for (int i = 0; i < defects; ++i)
        xml += "<defect><location>L" + QByteArray::number(i) + "</location><description>Gebrek " +
               QByteArray::number(i) + "</description></defect>";
    xml += "</defects></inspection>";
    const QString path = QDir(folder).filePath(QStringLiteral("xml_%1.zip").arg(defects));
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_TRUE(z);
    // With the last argument of zip_source_buffer at 0, libzip neither copies nor frees the
    // buffer. The bytes are read in zip_close, so xml has to live until then.
    zip_file_add(z, "export.xml", zip_source_buffer(z, xml.constData(), zip_uint64_t(xml.size()), 0), 0);
    EXPECT_EQ(zip_close(z), 0);
    return path;
}

} // namespace

// One import runs to its end, then ten more are killed after 0 to 320 ms. After each of them the
// row counts must fit a whole number of imports.
TEST(ExchangeToolTest, KilledXmlImportsLeaveTheDatabaseAsItWas)
{
    TestEnv env;
    constexpr int kXmlDefects = 20000;
    const QString zip = makeXmlZip(env.path(), kXmlDefects);
    QTemporaryDir home;
    // One whole import first (it also creates the database): the state every kill must keep.
    const ToolRun whole = runTool(home.path(), {"import-zip", zip});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    const QString dbPath = QDir(home.path()).filePath("databases/inspections.db");
    // Opens the database afresh per call and closes it on return, so the test holds no connection
    // while the tool runs. The first read after a kill is also where SQLite discards a transaction
    // that was cut off.
    const auto counts = [&] {
        TestDatabase service(dbPath);
        SqlDatabase &db = service.database();
        EXPECT_EQ(db.rawQuery("PRAGMA integrity_check").at(0).text("integrity_check"), "ok");
        return std::pair(db.scalarInt("SELECT COUNT(*) FROM inspections"),
                         db.scalarInt("SELECT COUNT(*) FROM defects"));
    };
    ASSERT_EQ(counts(), (std::pair<qint64, qint64>(1, kXmlDefects)));

    QProcessEnvironment extra;
    extra.insert(QStringLiteral("ROVELIN_HOME"), home.path());
    // Counts the killed runs that added nothing. The last check wants at least one, or the kills
    // came too late to show anything about a cut-off import.
    int cutOff = 0;
    qint64 inspections = 1;
    for (int delay : {0, 1, 2, 5, 10, 20, 40, 80, 160, 320}) {
        const killtrial::Outcome outcome =
            killtrial::runAndKill(QStringLiteral(ROVELIN_TOOLS_DIR "/exchange_tool"), {"import-zip", zip},
                                  extra, dbPath, std::chrono::milliseconds(delay));
        ASSERT_TRUE(outcome.started) << outcome.output.toStdString();
        // With one inspection before the run, an import that was cut off must leave 1 and 20000,
        // and one that got through 2 and 40000. A count of 2 with 31000 defects would be a torn
        // import.
        const auto [afterInspections, afterDefects] = counts();
        // Either the import was whole before the kill, or nothing of it is there.
        if (afterInspections == inspections) {
            cutOff += outcome.killed ? 1 : 0;
        } else {
            EXPECT_EQ(afterInspections, inspections + 1) << "delay " << delay;
            inspections = afterInspections;
        }
        EXPECT_EQ(afterDefects, inspections * kXmlDefects) << "delay " << delay;
    }
    EXPECT_GE(cutOff, 1);
}

// The package is made in one home and imported in another that has no database yet, then written
// out again from there. The last runs fix the exit codes: 1 for a file that is no ZIP, 2 for a
// call without arguments.
TEST(ExchangeToolTest, WritesAndImportsAPackageAndReportsErrorsInDutch)
{
    TestEnv env;
    const QString zip = makePackage(env);
    QTemporaryDir other;
    const ToolRun imported = runTool(other.path(), {"import-zip", zip});
    EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // Standard output holds just the new inspection's id, which is 1 in an empty database; the
    // write-zip below relies on that id.
    EXPECT_EQ(imported.out, "1");
    const ToolRun written = runTool(other.path(), {"write-zip", "1", other.filePath("weer.zip")});
    EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
    // Photos of one repeated letter would compress to almost nothing, so a size above 150 * 65536
    // = 9830400 bytes means they are in the archive uncompressed.
    EXPECT_TRUE(QFileInfo(other.filePath("weer.zip")).size() > kDefects * 64 * 1024);

    QFile junk(other.filePath("geen.zip"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("dit is geen zip");
    junk.close();
    const ToolRun bad = runTool(other.path(), {"import-zip", junk.fileName()});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.startsWith("Geen geldig ZIP-archief")) << bad.err.toStdString();
    EXPECT_EQ(runTool(other.path(), {}).exitCode, 2);
}

// Photos lie outside the database, so rolling back the rows does not remove them. That is why the
// checks at the end compare rows, photo folders and marker files with each other.
TEST(ExchangeToolTest, KilledImportsLeaveWholeInspectionsOrNothing)
{
    TestEnv env;
    const QString zip = makePackage(env);
    QTemporaryDir home;
    // One whole run tells how long an import takes; the kills fall anywhere inside that span.
    // (The first run also creates the database.)
    ASSERT_EQ(runTool(home.path(), {"import-zip", zip}).exitCode, 0);
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(runTool(home.path(), {"import-zip", zip}).exitCode, 0);
    // The floor of 20 ms keeps the random range from shrinking to nothing on a fast machine. With
    // a span of 400 ms the sleep below is 100 plus 0 to 399 ms, so a kill can fall early, late or
    // after the usual end.
    const qint64 span = std::max<qint64>(timer.elapsed(), 20);

    int killed = 0;
    int midImport = 0;
    const QDir photoRoot(QDir(home.path()).filePath("documents/photos"));
    for (int i = 0; i < 80 && killed < 24; ++i) {
        QProcess process;
        startTool(process, home.path(), {"import-zip", zip});
        std::this_thread::sleep_for(
            std::chrono::milliseconds(span / 4 + QRandomGenerator::global()->bounded(span)));
        if (process.state() == QProcess::Running) {
            process.kill(); // SIGKILL
            ++killed;
        }
        process.waitForFinished(60000);
        // Counts the marker files still on disk once the process has gone. The figure is printed
        // for information and no check depends on it. QDir::Hidden is needed because the names
        // start with a dot.
        midImport += photoRoot.entryList({".import-*"}, QDir::Files | QDir::Hidden).size();
    }
    EXPECT_GE(killed, 20);
    std::cout << "kills inside the import's transaction: " << midImport << " of " << killed << std::endl;
    // The next start cleans up.
    ASSERT_EQ(runTool(home.path(), {"write-zip", "1", home.filePath("x.zip")}).exitCode, 0);

    TestDatabase service(QDir(home.path()).filePath("databases/inspections.db"));
    SqlDatabase &db = service.database();
    EXPECT_EQ(db.rawQuery("PRAGMA integrity_check").at(0).text("integrity_check"), "ok");
    QSet<QString> ids;
    for (const RowMap &row : db.rawQuery("SELECT id FROM inspections")) {
        const qint64 id = row.integer("id");
        ids.insert(QString::number(id));
        // An import that had committed part of its rows would show fewer than 150 here.
        EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM defects WHERE inspection_id = ?", {id}), kDefects);
    }
    EXPECT_GE(ids.size(), 1);
    const QDir photos(QDir(home.path()).filePath("documents/photos"));
    for (const QString &folder : photos.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A folder without a matching inspection is what a killed import leaves when the clean-up
        // misses it. Folder 0 is exempt.
        if (folder != "0") {
            EXPECT_TRUE(ids.contains(folder)) << "orphan folder " << folder.toStdString();
        }
    }
    EXPECT_TRUE(photos.entryList({".import-*"}, QDir::Files | QDir::Hidden).isEmpty());
}

// A second run on the same home while an import runs cleans up at its start: it leaves the
// import's folder alone, the import reports success, and every photo its rows name is there.
TEST(ExchangeToolTest, ASecondRunDuringAnImportLeavesTheImportsPhotos)
{
    TestEnv env;
    // 300 photos of 512 KiB make 150 MiB, enough work to give the second run a chance to fall
    // inside the import.
    constexpr int kPhotos = 300;
    const QString zip = makePackage(env, kPhotos, 512 * 1024);
    QTemporaryDir home;
    runTool(home.path(), {"write-zip", "1", home.filePath("leeg.zip")}); // makes the database
    const QDir photos(QDir(home.path()).filePath("documents/photos"));
    const auto markers = [&] { return photos.entryList({".import-*"}, QDir::Files | QDir::Hidden); };

    // Whether the second run meets the import is a matter of timing (under the sanitizers a
    // program starts slowly, and often only after the import has ended): it gets enough tries.
    int overlapped = 0;
    for (int attempt = 0; attempt < 20 && overlapped < 2; ++attempt) {
        QProcess import;
        startTool(import, home.path(), {"import-zip", zip});
        while (markers().isEmpty() && import.state() == QProcess::Running)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The second run's clean-up met the import when its marker was there before and after it.
        const bool before = !markers().isEmpty();
        // Blocks until the second run has ended, so the two marker checks around it span that run
        // from start to finish.
        const ToolRun second = runTool(home.path(), {"write-zip", "1", home.filePath("x.zip")});
        if (before && !markers().isEmpty())
            ++overlapped;
        ASSERT_TRUE(import.waitForFinished(120000));
        ASSERT_EQ(import.exitCode(), 0) << import.readAllStandardError().toStdString();
        // Imports pile up in the same home over the attempts; the printed id picks the rows of
        // this one.
        const qint64 id = QString::fromUtf8(import.readAllStandardOutput()).trimmed().toLongLong();

        TestDatabase service(QDir(home.path()).filePath("databases/inspections.db"));
        const auto defects = service.database().rawQuery(
            QStringLiteral("SELECT photo1_path FROM defects WHERE inspection_id = %1").arg(id));
        ASSERT_EQ(defects.size(), std::size_t(kPhotos));
        // QFileInfo gives size 0 for a file that does not exist, so this one comparison catches
        // both a removed and a shortened photo.
        for (const RowMap &defect : defects)
            EXPECT_EQ(QFileInfo(defect.text("photo1_path")).size(), 512 * 1024)
                << defect.text("photo1_path").toStdString();
        EXPECT_TRUE(markers().isEmpty());
    }
    std::cout << "second runs during an import: " << overlapped << std::endl;
    EXPECT_GE(overlapped, 1);
}

// A failure is the tool's one Dutch line on stderr: the services' log lines ("rovelin.sql: …")
// stay off it, and come back when a developer asks for them.
TEST(ExchangeToolTest, StderrHoldsTheDutchMessageWithoutLogLines)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath("databases")));
    QFile damaged(home.filePath("databases/inspections.db"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // These bytes lack the header SQLite looks for, so the file is refused as a database and the
    // run ends with status 1.
    damaged.write(QByteArray(8192, 'r'));
    damaged.close();
    // Separate from runTool because the two runs differ in QT_LOGGING_RULES. A value inherited
    // from the tester's shell is removed first, or the quiet run could come out noisy.
    const auto run = [&](bool logRules) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ROVELIN_HOME"), home.path());
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        // The rule itself just turns debug messages off; the test expects that setting the
        // variable is enough to bring the log lines back.
        if (logRules)
            environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ROVELIN_TOOLS_DIR "/exchange_tool"),
                      {"write-zip", "1", home.filePath("uit.zip")});
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 1);
        return QString::fromUtf8(process.readAllStandardError()).trimmed();
    };
    const QString quiet = run(false);
    EXPECT_FALSE(quiet.isEmpty());
    EXPECT_FALSE(quiet.contains('\n')) << quiet.toStdString();
    EXPECT_FALSE(quiet.contains("rovelin.")) << quiet.toStdString();
    const QString logged = run(true);
    EXPECT_TRUE(logged.contains("rovelin.")) << logged.toStdString();
    // Log lines may come before the message, but the message still ends the output, unchanged.
    EXPECT_TRUE(logged.endsWith(quiet)) << logged.toStdString();
}
