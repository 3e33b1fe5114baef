// The database writers on a full disk and in a read-only data folder: a small tmpfs and a
// read-only bind mount in a private mount namespace (root and unshare needed; skipped with the
// reason elsewhere). Each writer says in Dutch what is wrong and names the folder, the database
// stays sound, and once the disk has room (or the folder is writable) the same action works on the
// same objects, without a restart.
#include "models/defect.h"
#include "models/digitale_schets.h"
#include "models/final_assessment.h"
#include "models/inspection.h"
#include "models/switchboard.h"
#include "services/database/database_service.h"
#include "services/database/defects_store.h"
#include "services/database/drawings_store.h"
#include "services/database/duplication_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/exchange/inspection_package_service.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "services/platform/home_lock.h"
#include "services/readers/zip_archive_reader.h"
#include "services/sql/sql_database.h"
#include "support/library_english.h"
#include "support/private_mount.h"
#include "utils/errors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The outer tests set these for the run they start, so besides giving the folders they tell a test
// on which side of the namespace it runs.
constexpr const char *kFullHome = "ROVELIN_DB_FULL_HOME";   // a small tmpfs
constexpr const char *kReadOnlyHome = "ROVELIN_DB_RO_HOME"; // bound onto itself, made read-only
constexpr const char *kOutside = "ROVELIN_DB_OUTSIDE";      // room for what the test keeps aside

// One place for the name, because the test must later remove exactly the file that fill() made.
QString filler(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("vulling"));
}

// Fills the file system of folder until a write fails.
void fill(const QString &folder)
{
    // When less than a chunk is left, write() stores what still fits and returns a smaller count.
    // The loop goes on until a call stores nothing, so hardly any room remains for the writers
    // under test.
    const QByteArray chunk(64 * 1024, 'x');
    const QByteArray path = QFile::encodeName(filler(folder));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    while (::write(fd, chunk.constData(), size_t(chunk.size())) > 0) {
    }
    ::close(fd);
}

// Turns an action into its error text. An empty string means that nothing was thrown, which is how
// the tests below express success.
QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &e) {
        return errorText(e);
    }
    return QString();
}

// Opens a connection of its own, which needs room for the log's files. Call it only when the disk
// has room and the folder is writable.
QString integrity(const QString &path)
{
    return SqlDatabase::openPlain(path)
        ->rawQuery(QStringLiteral("PRAGMA integrity_check"))
        .front()
        .text(QStringLiteral("integrity_check"));
}

// With "bind" the flag changes for this mount only, not for the file system beneath it. That works
// because the folder was first bound onto itself. False when mount could not start or gave an
// error.
bool remount(const QString &folder, bool readOnly)
{
    return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"),
                                                       readOnly ? QStringLiteral("remount,bind,ro")
                                                                : QStringLiteral("remount,bind,rw"),
                                                       folder}) == 0;
}

// Starts one inner test in a private mount namespace and passes its result on. The mounts exist
// only there, so the outer process sees neither the small disk nor the read-only folder.
void expectOuterRun(const char *innerCase)
{
    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("vol"));
    const QString readOnly = dir.filePath(QStringLiteral("alleen-lezen"));
    const QString outside = dir.filePath(QStringLiteral("buiten"));
    // The folders must exist before the run starts, since mount does not make its own mount
    // points.
    ASSERT_TRUE(QDir().mkpath(full) && QDir().mkpath(readOnly) && QDir().mkpath(outside));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFullHome), full);
    env.insert(QString::fromLatin1(kReadOnlyHome), readOnly);
    env.insert(QString::fromLatin1(kOutside), outside);
    // %1 and %2 become the names of the variables, not the paths, so the script holds
    // "$ROVELIN_DB_FULL_HOME" and the shell fills in the path. Within the quotes a space in the
    // temporary path does no harm.
    const PrivateMountRun run = runInPrivateMounts(
        QStringLiteral("mount -t tmpfs -o size=24m rovelin-db-vol \"$%1\" && mount --bind \"$%2\" \"$%2\"")
            .arg(QString::fromLatin1(kFullHome), QString::fromLatin1(kReadOnlyHome)),
        QString::fromLatin1(innerCase), env);
    // Being unable to make the namespace is a skip with its reason, not a failure. The skip leaves
    // only this helper, so it has to stay the last call of the outer tests.
    if (!run.skipReason.isEmpty())
        GTEST_SKIP() << run.skipReason.toStdString();
    EXPECT_TRUE(run.passed()) << run.output.toStdString();
}

TEST(DatabaseDiskFullTest, DatabaseWritersOnAFullDisk)
{
    // The inner run has the variable set; this check keeps an outer test from starting a further
    // namespace from inside one.
    if (qEnvironmentVariableIsSet(kFullHome))
        GTEST_SKIP() << "runs outside the namespace only";
    expectOuterRun("DatabaseDiskFullTest.InsideAFullFileSystem");
}

TEST(DatabaseDiskFullTest, ReadOnlyDataFolderAndDatabase)
{
    // Testing the variable of the full disk is enough here too, since expectOuterRun() sets all
    // three for either inner test.
    if (qEnvironmentVariableIsSet(kFullHome))
        GTEST_SKIP() << "runs outside the namespace only";
    expectOuterRun("DatabaseDiskFullTest.InsideAReadOnlyFolder");
}

TEST(DatabaseDiskFullTest, InsideAFullFileSystem)
{
    if (!qEnvironmentVariableIsSet(kFullHome))
        GTEST_SKIP() << "runs inside the private mount namespace of DatabaseWritersOnAFullDisk";
    const QString home = qEnvironmentVariable(kFullHome);
    const QString outside = qEnvironmentVariable(kOutside);
    // Must come before the paths are asked for: the database folder, the service and the lock
    // below all follow from this root.
    AppPaths::setRoot(home);
    const QString databases = QDir::toNativeSeparators(AppPaths::databaseDir());
    // The folder follows directly after this text. Where a writer expects the home folder, a
    // message that names a folder below it matches as well.
    const QString diskFull = QStringLiteral("de schijf is vol: er is geen ruimte meer in ");

    DatabaseService service(AppPaths::databasePath(), DatabaseService::SchemaGuards::AtOpen);
    PhotoService::instance();
    const qint64 inspection = service.stores().inspections().createInspection();
    const qint64 defectId = service.stores().defects().insertDefect(
        Defect(inspection, {.description = QStringLiteral("scheur")}));
    service.stores().switchboards().insertSwitchboard(
        Switchboard(inspection, {.name = QStringLiteral("HVK")}));
    // Written while there is room, and outside the small disk, so that the import later fails on
    // what it writes and not on reading its package.
    const QString package = QDir(outside).filePath(QStringLiteral("pakket.zip"));
    InspectionPackageService(service).writeZip(package, inspection);

    // A file from an older run whose guarded tables are still missing: its open must create them.
    const QString older = QDir(AppPaths::databaseDir()).filePath(QStringLiteral("ouder.db"));
    {
        // This first open makes the guarded tables, which are then dropped. The handle closes at
        // the end of the block, leaving a file that needs them made again.
        DatabaseService first(older, DatabaseService::SchemaGuards::AtOpen);
        first.database().execute(QStringLiteral("DROP TABLE final_assessment"));
        first.database().execute(QStringLiteral("DROP TABLE defect_annotations"));
    }
    // Only constructed here; the file is opened at the first database() call, which is one of the
    // writers below and so happens on the full disk.
    DatabaseService olderService(older, DatabaseService::SchemaGuards::AtOpen);

    fill(home);
    // Large enough that the text needs new disk space and cannot slip into room the database files
    // already have.
    const QString bigText(1500 * 1024, QLatin1Char('t'));
    // Read once and used in both rounds, so the second attempt works on the same object as the one
    // that failed.
    const std::optional<Defect> defect = service.stores().defects().getDefect(defectId);
    ASSERT_TRUE(defect);
    struct Writer
    {
        const char *name;
        std::function<void()> run;
        QString folder;
    };
    // The list runs twice: on the full disk each entry must fail, and with room again each must
    // succeed. An entry must therefore leave nothing behind on failure that stops its second run.
    const Writer writers[] = {
        {"storing a record",
         [&] { service.stores().defects().updateDefect(defect->copyWith({.description = bigText})); },
         databases},
        {"opening an older file", [&] { olderService.database(); }, databases},
        {"adding a record",
         [&] {
             service.stores().defects().insertDefect(
                 Defect(inspection, {.description = bigText.left(400 * 1024)}));
         },
         databases},
        {"duplicating the inspection",
         [&] { service.stores().duplication().duplicateInspection(inspection, QStringLiteral("kopie")); },
         QDir::toNativeSeparators(home)},
        {"package import",
         [&] { InspectionPackageService(service).importFromArchive(*ZipArchiveReader::openFile(package)); },
         QDir::toNativeSeparators(home)},
    };
    // Compared twice: after the failures the number must be the same, and after the second round
    // two higher.
    const qint64 inspectionsBefore =
        service.database().scalarInt(QStringLiteral("SELECT COUNT(*) FROM inspections"));
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        const QString message = failureOf(w.run);
        EXPECT_TRUE(message.contains(diskFull + w.folder)) << message.toStdString();
        EXPECT_FALSE(hasLibraryEnglish(message)) << message.toStdString();
        // A full disk must not be taken for a database held by another program, whose message has
        // these words.
        EXPECT_FALSE(message.contains(QStringLiteral("in gebruik"))) << message.toStdString();
    }
    // The start of the app: the data folder has no room for its lock.
    HomeLock homeLock(AppPaths::databaseDir());
    // The lock object is kept as well; further down it claims again after the filler is gone.
    EXPECT_EQ(homeLock.claimForApp({}), HomeLock::Claim::Unwritable);
    EXPECT_TRUE(homeLock.unwritableMessage().contains(diskFull + databases))
        << homeLock.unwritableMessage().toStdString();
    // Opening an inspection only reads: it works on the full disk.
    EXPECT_EQ(failureOf([&] {
                  service.readBatch([&] {
                      service.stores().inspections().getInspection(inspection);
                      service.stores().defects().getDefects(inspection);
                      service.stores().switchboards().getSwitchboards(inspection);
                      service.stores().drawings().getDigitaleSchets(inspection);
                      service.stores().generalSections().getFinalAssessment(inspection);
                  });
              }),
              QString());
    // Duplicating and importing write many rows, and a half-made inspection would show up as one
    // too many here.
    EXPECT_EQ(service.database().scalarInt(QStringLiteral("SELECT COUNT(*) FROM inspections")),
              inspectionsBefore);
    EXPECT_EQ(service.stores().defects().getDefect(defectId)->description(), QStringLiteral("scheur"));
    // Checked on the app's own connection: in write-ahead-log mode a new connection must make the
    // log's files first, for which a full disk has no room.
    EXPECT_EQ(service.database()
                  .rawQuery(QStringLiteral("PRAGMA integrity_check"))
                  .front()
                  .text(QStringLiteral("integrity_check")),
              QStringLiteral("ok"));

    // Room again: the same actions on the same objects work.
    ASSERT_TRUE(QFile::remove(filler(home)));
    // Could not be checked earlier, because integrity() makes a new connection.
    EXPECT_EQ(integrity(older), QStringLiteral("ok"));
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(failureOf(w.run), QString());
    }
    // The text is now the long one; before this round it was still "scheur", so the failed update
    // had left no part of itself.
    EXPECT_EQ(service.stores().defects().getDefect(defectId)->description(), bigText);
    EXPECT_EQ(homeLock.claimForApp({}), HomeLock::Claim::Owned);
    EXPECT_TRUE(olderService.database().tableExists(QStringLiteral("final_assessment")));
    // The two are the copy from duplicating and the inspection from the package. The other writers
    // add no inspection to this database.
    EXPECT_EQ(service.database().scalarInt(QStringLiteral("SELECT COUNT(*) FROM inspections")),
              inspectionsBefore + 2);
    EXPECT_EQ(integrity(AppPaths::databasePath()), QStringLiteral("ok"));
    // The root is shared by the whole process, so it is put back for tests that run after this
    // one.
    AppPaths::setRoot(QString());
}

TEST(DatabaseDiskFullTest, InsideAReadOnlyFolder)
{
    if (!qEnvironmentVariableIsSet(kReadOnlyHome))
        GTEST_SKIP() << "runs inside the private mount namespace of ReadOnlyDataFolderAndDatabase";
    const QString home = qEnvironmentVariable(kReadOnlyHome);
    AppPaths::setRoot(home);
    const QString dataDir = AppPaths::databaseDir();
    {
        // The database has to exist before the folder becomes read-only. The block closes this
        // handle, so the service below has to open the file itself.
        DatabaseService first(AppPaths::databasePath());
        first.stores().inspections().createInspection();
    }
    // The round without a lock file comes first. Its lock and service objects end with the round,
    // before the second one plants its own lock file.
    for (const bool staleLock : {false, true}) {
        SCOPED_TRACE(staleLock ? "a stale lock file" : "no lock file");
        if (staleLock) {
            // What a killed app left: the lock of a process that is gone.
            QFile lock(HomeLock::lockPath(dataDir));
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write("999999\nRovelinApp\n\n");
        }
        // Comes after the stale lock is written, which would fail on a read-only folder.
        ASSERT_TRUE(remount(home, true));
        HomeLock homeLock(dataDir);
        EXPECT_EQ(homeLock.claimForApp({}), HomeLock::Claim::Unwritable);
        const QString said = homeLock.unwritableMessage();
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(dataDir))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("alleen-lezen"))) << said.toStdString();
        // In the second round a lock file is present, but the cause is the folder: the message
        // must not say that the app is already open.
        EXPECT_FALSE(said.contains(QStringLiteral("al geopend"))) << said.toStdString();

        DatabaseService service(AppPaths::databasePath(), DatabaseService::SchemaGuards::AtOpen);
        const QString message = failureOf([&] { service.database(); });
        EXPECT_TRUE(message.contains(QStringLiteral("alleen-lezen"))) << message.toStdString();
        // Here the message names the database file itself, where the messages on the full disk
        // name a folder.
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(AppPaths::databasePath())))
            << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("in gebruik"))) << message.toStdString();
        EXPECT_FALSE(hasLibraryEnglish(message)) << message.toStdString();

        // Writable again: trying once more works, on the same objects.
        ASSERT_TRUE(remount(home, false));
        // In the second round this also shows that the stale lock is taken over once the folder
        // can be written.
        EXPECT_EQ(homeLock.claimForApp({}), HomeLock::Claim::Owned);
        // The same service that could not open now opens and writes, so the failed open was not
        // kept.
        EXPECT_EQ(failureOf([&] { service.stores().inspections().createInspection(); }), QString());
        EXPECT_EQ(integrity(AppPaths::databasePath()), QStringLiteral("ok"));
    }
    AppPaths::setRoot(QString());
}

} // namespace
