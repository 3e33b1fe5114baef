#include "utils/errors.h"
#include "services/sql/sql_database.h"
#include "support/test_env.h"
#include <QFileInfo>
#include <QThread>
#include <algorithm>

TEST(SqlDatabaseTest, RoundTripsEveryKindAndReportsSqliteMessages)
{
    TestEnv env;
    auto db = SqlDatabase::open(env.filePath("t.db"), 1, {});
    db->execute("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, i INTEGER, r REAL, s TEXT, b BLOB)");
    const qint64 id = db->insert("t", {{"i", 3}, {"r", 3.0}, {"s", "é'; DROP TABLE t;--"}, {"b", QByteArray("\0x", 2)}});
    EXPECT_EQ(id, 1);
    const auto rows = db->query("t", {.where = "id = ?", .whereArgs = {id}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0]["i"].isInt());
    EXPECT_TRUE(rows[0]["r"].isReal());
    EXPECT_EQ(rows[0].text("s"), QString::fromUtf8("é'; DROP TABLE t;--"));
    EXPECT_EQ(rows[0]["b"].asBlob().size(), 2);
    EXPECT_EQ(db->update("t", {{"i", 4}}, "id = ?", {id}), 1);
    EXPECT_EQ(db->update("t", {{"i", 4}}, "id = ?", {999}), 0);
    try {
        db->rawQuery("SELECT nope FROM t");
        FAIL();
    } catch (const DatabaseException &e) {
        EXPECT_TRUE(e.message().contains("no such column")) << e.message().toStdString();
    }
    EXPECT_THROW(db->insert("t; DROP TABLE t", {{"i", 1}}), DatabaseException);
    EXPECT_EQ(db->remove("t", "id = ?", {id}), 1);
}

TEST(SqlDatabaseTest, TransactionRollsBackAndNestsAsSavepoint)
{
    TestEnv env;
    auto db = SqlDatabase::open(env.filePath("t.db"), 1, {});
    db->execute("CREATE TABLE t (v INTEGER)");
    EXPECT_THROW(db->transaction([](SqlDatabase &tx) {
        tx.insert("t", {{"v", 1}});
        throw std::runtime_error("boom");
    }),
                 std::runtime_error);
    EXPECT_EQ(db->scalarInt("SELECT COUNT(*) FROM t"), 0);

    db->transaction([](SqlDatabase &tx) {
        tx.insert("t", {{"v", 1}});
        SqlBatch batch;
        batch.insert("t", {{"v", 2}});
        batch.insert("t", {{"v", 3}});
        tx.commitBatch(batch);
        try {
            tx.transaction([](SqlDatabase &inner) {
                inner.insert("t", {{"v", 4}});
                throw std::runtime_error("inner");
            });
        } catch (const std::runtime_error &) {
        }
    });
    EXPECT_EQ(db->scalarInt("SELECT COUNT(*) FROM t"), 3);
}

TEST(SqlDatabaseTest, OpenRunsCreateOrUpgradeOnlyWhenTheVersionDiffers)
{
    TestEnv env;
    const QString path = env.filePath("v.db");
    QStringList calls;
    SqlDatabase::Callbacks cb;
    cb.onCreate = [&](SqlDatabase &db, int v) {
        calls << QString("create %1").arg(v);
        db.execute("CREATE TABLE a (x)");
    };
    cb.onUpgrade = [&](SqlDatabase &, int o, int n) { calls << QString("upgrade %1 %2").arg(o).arg(n); };
    cb.onOpen = [&](SqlDatabase &) { calls << "open"; };

    SqlDatabase::open(path, 5, cb);
    SqlDatabase::open(path, 5, cb);
    SqlDatabase::open(path, 7, cb);
    SqlDatabase::open(path, 6, cb); // a newer file: neither create nor upgrade
    EXPECT_EQ(calls, QStringList({"create 5", "open", "open", "upgrade 5 7", "open", "open"}));
    EXPECT_EQ(SqlDatabase::open(path, 6, {})->userVersion(), 6);

    // A failing create rolls back the version too.
    const QString other = env.filePath("w.db");
    SqlDatabase::Callbacks failing;
    failing.onCreate = [](SqlDatabase &db, int) {
        db.execute("CREATE TABLE a (x)");
        db.execute("THIS IS NOT SQL");
    };
    EXPECT_THROW(SqlDatabase::open(other, 3, failing), DatabaseException);
    auto reopened = SqlDatabase::open(other, 0, {});
    EXPECT_EQ(reopened->userVersion(), 0);
    EXPECT_FALSE(reopened->tableExists("a"));
}

TEST(SqlDatabaseTest, RowStatementsArePreparedOnceAndStayCorrectAcrossSchemaChanges)
{
    TestEnv env;
    auto db = SqlDatabase::open(env.filePath("t.db"), 1, {});
    db->execute("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v INTEGER)");
    EXPECT_EQ(db->cachedStatementCount(), 0); // schema statements are not kept

    for (int i = 0; i < 20; ++i)
        db->insert("t", {{"v", i}});
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(db->query("t", {.where = "v = ?", .whereArgs = {i}}).size(), 1u);
    EXPECT_EQ(db->cachedStatementCount(), 2); // one insert, one select

    // A kept "SELECT *" sees a column added after it was prepared, and stale arguments are gone.
    db->execute("ALTER TABLE t ADD COLUMN w TEXT DEFAULT 'x'");
    const auto rows = db->query("t", {.where = "v = ?", .whereArgs = {3}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].keys(), QStringList({"id", "v", "w"}));
    EXPECT_EQ(rows[0].text("w"), "x");
    EXPECT_EQ(db->cachedStatementCount(), 2);

    // A failed step leaves the statement usable; a failed prepare keeps nothing.
    db->execute("CREATE UNIQUE INDEX t_v ON t (v)");
    EXPECT_THROW(db->insert("t", {{"v", 1}}), DatabaseException);
    EXPECT_GT(db->insert("t", {{"v", 100}}), 0);
    EXPECT_THROW(db->rawQuery("SELECT nope FROM t"), DatabaseException);
    EXPECT_EQ(db->cachedStatementCount(), 2);
}

TEST(SqlDatabaseTest, KeptStatementsHoldNoLockAndTheirNumberIsBounded)
{
    TestEnv env;
    auto db = SqlDatabase::open(env.filePath("t.db"), 1, {});
    db->execute("CREATE TABLE t (v INTEGER)");
    db->insert("t", {{"v", 1}});
    db->insert("t", {{"v", 2}});
    // A query stopped at its first row would keep a read lock if its statement were not reset.
    EXPECT_EQ(db->scalarInt("SELECT v FROM t ORDER BY v"), 1);
    {
        auto other = SqlDatabase::openPlain(env.filePath("t.db"));
        other->execute("PRAGMA busy_timeout = 0");
        other->transaction([](SqlDatabase &tx) { tx.insert("t", {{"v", 3}}); });
        EXPECT_EQ(other->scalarInt("SELECT COUNT(*) FROM t"), 3);
    }
    EXPECT_EQ(db->scalarInt("SELECT COUNT(*) FROM t"), 3);

    // Statement texts that differ each time (IN lists of any length) do not grow the cache without end.
    for (int n = 1; n <= SqlDatabase::kMaxCachedStatements + 50; ++n) {
        QStringList marks;
        SqlArgs args;
        for (int i = 0; i < n; ++i) {
            marks << "?";
            args.push_back(i);
        }
        EXPECT_EQ(db->scalarInt("SELECT COUNT(*) FROM t WHERE v IN (" + marks.join(',') + ")", args),
                  std::min(n - 1, 3));
    }
    EXPECT_LE(db->cachedStatementCount(), SqlDatabase::kMaxCachedStatements);
    EXPECT_EQ(db->scalarInt("SELECT COUNT(*) FROM t"), 3);
}

// The database runs in the write-ahead log. Commits keep being copied into the file (by the
// checkpoint thread while commits come at a person's pace, by the commit itself when they come
// faster), so the log stays near its checkpoint size however many commits there are; closing
// copies the rest in and removes the log's two files.
TEST(SqlDatabaseTest, TheWriteAheadLogIsCopiedInWhileCommitsGoOnAndRemovedAtClose)
{
    // Without checkpoints the log would hold every commit's pages (three pages of 4096 bytes and
    // 24 of header a commit).
    constexpr qint64 kPage = 4096 + 24;
    const struct
    {
        const char *name;
        int commits;
        unsigned long pauseUs;
        qint64 mostLog;
    } cases[] = {
        // The thread keeps up: near one checkpoint's worth, well below the commit's own limit.
        {"keystrokes", 3000, 500, 3500 * kPage},
        // The commits outrun the thread: the commit copies the log in past 4000 pages.
        {"a stream of stores", 12000, 0, 10000 * kPage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        const QString path = env.filePath("t.db");
        qint64 longestLog = 0;
        {
            auto db = SqlDatabase::open(path, 1, {});
            EXPECT_EQ(db->rawQuery("PRAGMA journal_mode").at(0).text("journal_mode"), "wal");
            EXPECT_EQ(db->scalarInt("PRAGMA synchronous"), 1); // NORMAL
            db->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, s TEXT)");
            db->execute("CREATE TABLE u (id INTEGER PRIMARY KEY, at TEXT)");
            db->insert("t", {{"id", 1}, {"s", ""}});
            db->insert("u", {{"id", 1}, {"at", ""}});
            QString text;
            for (int i = 0; i < c.commits; ++i) {
                text += QChar(u'a' + i % 26);
                // A keystroke's store: the record and its change time in one transaction.
                db->transaction([&](SqlDatabase &tx) {
                    tx.update("t", {{"s", text.right(2000)}}, "id = ?", {1});
                    tx.update("u", {{"at", QString::number(i)}}, "id = ?", {1});
                });
                longestLog = std::max(longestLog, QFileInfo(path + "-wal").size());
                if (c.pauseUs)
                    QThread::usleep(c.pauseUs);
            }
            EXPECT_TRUE(QFileInfo::exists(path + "-shm"));
        }
        EXPECT_LT(longestLog, c.mostLog) << longestLog / kPage << " pages";
        EXPECT_GT(longestLog, 0);
        EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
        EXPECT_FALSE(QFileInfo::exists(path + "-shm"));
        auto db = SqlDatabase::openPlain(path);
        EXPECT_EQ(db->rawQuery("PRAGMA integrity_check").at(0).text("integrity_check"), "ok");
        EXPECT_EQ(db->rawQuery("SELECT s FROM t").at(0).text("s").size(), std::min(c.commits, 2000));
        EXPECT_EQ(db->rawQuery("SELECT at FROM u").at(0).text("at"), QString::number(c.commits - 1));
    }
}
