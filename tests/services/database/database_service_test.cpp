// Opening the database: lazily, once, and a failure that stays.
#include "models/inspection.h"
#include "models/noodverlichting_installation.h"
#include "services/database/database_service.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "services/sql/sql_database.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <latch>
#include <sys/fsuid.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

QString failureOf(DatabaseService &service)
{
    try {
        service.stores().standards().getStandardsCount();
    } catch (const DatabaseException &e) {
        return e.message();
    }
    return {};
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(DatabaseServiceTest, OpensLazilyAtTheFirstOperation)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    EXPECT_FALSE(QFile::exists(env.databasePath()));
    EXPECT_EQ(service.stores().standards().getStandardsCount(), 108);
    EXPECT_TRUE(QFile::exists(env.databasePath()));
    EXPECT_EQ(&service.database(), &service.database());
}

TEST(DatabaseServiceTest, UnopenablePathFailsEveryOperationUntilTheObstacleIsGone)
{
    TestEnv env;
    // The database's folder cannot be made: a file stands where it should be.
    const QString blocker = env.filePath("blocker");
    writeFile(blocker, "x");
    const QString path = QDir(blocker).filePath("inspections.db");
    DatabaseService service(path);

    const QString first = failureOf(service);
    EXPECT_FALSE(first.isEmpty());

    // Every operation tries again, and fails the same way while the obstacle stands.
    EXPECT_EQ(failureOf(service), first);
    EXPECT_THROW(service.ensureSchema(SchemaGuard::company), DatabaseException);
    // Once it is gone, the same service opens the file (the user's "Opnieuw proberen").
    ASSERT_TRUE(QFile::remove(blocker));
    EXPECT_EQ(failureOf(service), QString());
    EXPECT_NO_THROW(service.ensureSchema(SchemaGuard::company));
}

TEST(DatabaseServiceTest, FileThatIsNotADatabaseGivesAClearErrorAndStaysUnchanged)
{
    const std::vector<QByteArray> contents = {
        QByteArray("Dit is geen database.\n"),
        QByteArray("Rovelin notes ").repeated(1000),
        QByteArray("SQLite format 3").append(char(0)).append(QByteArray(8192, '\x7f')),
    };
    for (const QByteArray &bytes : contents) {
        SCOPED_TRACE(bytes.left(20).toStdString());
        TestEnv env;
        const QString path = env.databasePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFile(path, bytes);

        DatabaseService service(path);
        const QString message = failureOf(service);
        EXPECT_TRUE(message.contains("geen bruikbare SQLite-database")) << message.toStdString();
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        EXPECT_EQ(failureOf(service), message);
        EXPECT_EQ(readFile(path), bytes);
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
                  QStringList({"inspections.db"}));
    }
}

TEST(DatabaseServiceTest, ConcurrentFirstOperationsShareOneOpen)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    constexpr int threads = 4;
    std::latch start(threads);
    std::vector<SqlDatabase *> handles(threads, nullptr);
    std::vector<qint64> counts(threads, -1);
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([&, i] {
            start.arrive_and_wait();
            try {
                counts[i] = service.stores().standards().getStandardsCount();
                handles[i] = &service.database();
            } catch (...) {
            }
        });
    for (auto &w : workers)
        w.join();
    for (int i = 0; i < threads; ++i) {
        EXPECT_EQ(counts[i], 108);
        EXPECT_EQ(handles[i], handles[0]);
    }
    EXPECT_NE(handles[0], nullptr);
}

// A file the program may read but not write is refused at the open with a Dutch explanation,
// instead of opening for reading and failing at the first write.
TEST(DatabaseServiceTest, AFileThatCannotBeWrittenFailsTheOpen)
{
    TestEnv env;
    const QString path = env.databasePath();
    DatabaseService(path).stores().standards().getStandardsCount(); // a real database file
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    for (const QString &dir : {env.path(), folder})
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                       QFileDevice::ReadOther | QFileDevice::ExeOther);

    // The super-user may write any file: this thread acts as an ordinary user for the open.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        ::setfsgid(65534);
        ::setfsuid(65534);
    }
    DatabaseService service(path);
    const QString message = failureOf(service);
    const QString again = failureOf(service);
    if (asRoot) {
        ::setfsuid(0);
        ::setfsgid(0);
    }

    EXPECT_TRUE(message.contains("alleen-lezen")) << message.toStdString();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_EQ(again, message);
    // Writable again: the next operation of the same service opens the file.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(failureOf(service), QString());
}

// Failures show SQLite's own message; the statement stays out of the text the user sees.
TEST(DatabaseServiceTest, FailuresCarrySqlitesMessageWithoutTheStatement)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    service.database().execute(
        "CREATE TRIGGER no_new BEFORE INSERT ON inspections BEGIN SELECT RAISE(ABORT, 'geweigerd'); END");
    try {
        service.stores().inspections().createInspection();
        FAIL() << "the insert should fail";
    } catch (const DatabaseException &e) {
        EXPECT_EQ(e.message(), "geweigerd");
    }
}

TEST(DatabaseServiceTest, TransactionCommitsAllOrRollsBackAllAndKeepsLazyTablesUsable)
{
    TestEnv env;
    DatabaseService db(env.filePath("inspections.db"));
    const qint64 kept = db.stores().inspections().createInspection();
    // A failure rolls back every write of the body, also a lazy table first made inside it.
    EXPECT_THROW(db.transaction([&] {
        db.stores().inspections().createInspection();
        db.stores().noodverlichting().getNoodverlichtingInstallations(kept);
        throw AppException(QStringLiteral("kapot"));
    }),
                 AppException);
    EXPECT_EQ(db.stores().inspections().getInspections().size(), 1u);
    // The lazy table is made again at its next use.
    EXPECT_TRUE(db.stores().noodverlichting().getNoodverlichtingInstallations(kept).empty());
    db.transaction([&] { db.stores().inspections().createInspection(); });
    EXPECT_EQ(db.stores().inspections().getInspections().size(), 2u);
}
