// The database held by another program: every operation fails at once with a Dutch message
// that says so (not SQLite's English, not "no usable database"), nothing is kept from the
// failure, and the next try after the other program let go works. Also for a tool.
#include "models/inspection.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/platform/app_paths.h"
#include "services/sql/database_busy.h"
#include "services/sql/sql_database.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

namespace {

// Another program's connection to the file.
class OtherProgram
{
public:
    explicit OtherProgram(const QString &path) : m_path(path) {}
    ~OtherProgram() { release(); }
    // A write transaction: in the write-ahead log, others still read what was committed.
    void hold() { begin("BEGIN EXCLUSIVE"); }
    // The whole file, reads included (an exclusive locking mode), taken while nobody else has it open.
    void holdWhole()
    {
        begin("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT COUNT(*) FROM sqlite_master");
    }
    // Ends the transaction and closes the connection, which lets go of every lock.
    void release()
    {
        if (!m_db)
            return;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }

private:
    void begin(const char *sql)
    {
        ASSERT_EQ(sqlite3_open_v2(m_path.toUtf8().constData(), &m_db,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
    }

    QString m_path;
    sqlite3 *m_db = nullptr;
};

const QString kInUse = DatabaseBusyException().message();

} // namespace

TEST(DatabaseBusyTest, TheMessageSaysInDutchThatAnotherProgramHasTheDatabase)
{
    EXPECT_TRUE(kInUse.startsWith(QStringLiteral("De database is in gebruik door een ander programma.")));
}

TEST(DatabaseBusyTest, AnEditWhileAnotherProgramHoldsTheFileFailsWithTheMessageAndWorksAfterwards)
{
    TestEnv env;
    TestDatabase service(env.databasePath());
    const qint64 id = service.stores().inspections().createInspection();
    OtherProgram other(env.databasePath());
    other.hold();

    // Writes, single statements and transactions.
    const std::vector<std::function<void()>> operations = {
        [&] { service.stores().inspections().updateInspectionStatus(id, QStringLiteral("afgerond")); },
        [&] { service.stores().inspections().createInspection(); },
        [&] {
            service.database().transaction([](SqlDatabase &tx) { tx.execute("DELETE FROM inspections"); });
        },
    };
    for (size_t i = 0; i < operations.size(); ++i) {
        try {
            operations[i]();
            ADD_FAILURE() << "operation " << i << " did not fail";
        } catch (const DatabaseBusyException &e) {
            EXPECT_EQ(e.message(), kInUse);
        } catch (const std::exception &e) {
            ADD_FAILURE() << "operation " << i << ": " << e.what();
        }
    }

    // Reads go on meanwhile, and see what was committed before.
    EXPECT_EQ(service.database().rawQuery("SELECT * FROM inspections").size(), 1u);

    other.release();
    service.stores().inspections().updateInspectionStatus(id, QStringLiteral("afgerond"));
    EXPECT_EQ(service.database().scalarInt("SELECT COUNT(*) FROM inspections"), 1);
}

TEST(DatabaseBusyTest, AnOpenWhileAnotherProgramHoldsTheFileSaysSoAndATryLaterOpens)
{
    TestEnv env;
    {
        TestDatabase first(env.databasePath());
        first.stores().inspections().createInspection();
    }
    OtherProgram other(env.databasePath());
    other.holdWhole();
    TestDatabase service(env.databasePath());
    try {
        service.database();
        FAIL() << "the open did not fail";
    } catch (const DatabaseBusyException &e) {
        EXPECT_EQ(e.message(), kInUse);
        EXPECT_FALSE(e.message().contains(QStringLiteral("geen bruikbare")));
    }
    EXPECT_THROW(service.stores().inspections().getInspections(), DatabaseBusyException);

    // "Opnieuw proberen": the failure is not kept.
    other.release();
    EXPECT_EQ(service.stores().inspections().getInspections().size(), 1u);
}

TEST(DatabaseBusyTest, AToolOnAHeldDatabaseFailsWithTheDutchMessage)
{
    TestEnv env;
    qint64 id = 0;
    {
        TestDatabase service(env.databasePath());
        id = service.stores().inspections().createInspection();
    }
    OtherProgram other(env.databasePath());
    other.hold();
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ROVELIN_HOME"), env.path());
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(ROVELIN_TOOLS_DIR "/exchange_tool"),
               {QStringLiteral("write-zip"), QString::number(id), env.filePath(QStringLiteral("p.zip"))});
    ASSERT_TRUE(tool.waitForFinished(60000));
    const QString errors = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_NE(tool.exitCode(), 0);
    // What the tool says is its last line (the log lines before it are for developers).
    const QStringList lines = errors.trimmed().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.last(), kInUse) << errors.toStdString();
}
