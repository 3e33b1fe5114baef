#pragma once

#include "utils/row_map.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class WalCheckpointer;

enum class ConflictAlgorithm { None, Rollback, Abort, Fail, Ignore, Replace };

struct QueryOptions
{
    bool distinct = false;
    QStringList columns;      // empty: every column
    QString where;            // without "WHERE", placeholders "?"
    SqlArgs whereArgs;
    QString groupBy;
    QString orderBy;          // without "ORDER BY"
    std::optional<int> limit;
    std::optional<int> offset;
};

class SqlDatabase;

// Statements gathered to run later as one transaction (a savepoint when already inside one).
class SqlBatch
{
public:
    void execute(const QString &sql, const SqlArgs &args = {});
    void insert(const QString &table, const RowMap &values, ConflictAlgorithm conflict = ConflictAlgorithm::None);
    void update(const QString &table, const RowMap &values, const QString &where = {}, const SqlArgs &whereArgs = {},
                ConflictAlgorithm conflict = ConflictAlgorithm::None);
    void remove(const QString &table, const QString &where = {}, const SqlArgs &whereArgs = {});
    bool isEmpty() const { return m_steps.empty(); }
    int size() const { return int(m_steps.size()); }

private:
    friend class SqlDatabase;
    std::vector<std::function<void(SqlDatabase &)>> m_steps;
};

// The SQL layer over the sqlite3 C API. One handle; every call is serialised, so it can be
// used from any thread. Every value is a bound parameter; table and column names must be
// plain identifiers (they come from fixed lists in the code) and are checked.
// Failures throw DatabaseException with a Dutch text of the cause (sqliteErrorText): a full disk,
// a read-only file or folder and the like name the folder; a fault of a statement keeps SQLite's words.
//
// Reads and writes of rows (SELECT, INSERT, UPDATE, DELETE) are prepared once per handle and
// kept for the next call with the same text; a kept statement is reset after every use, so it
// holds no lock between calls. Schema statements and pragmas are prepared for each call.
class SqlDatabase
{
public:
    struct Callbacks
    {
        std::function<void(SqlDatabase &, int version)> onCreate;
        std::function<void(SqlDatabase &, int oldVersion, int newVersion)> onUpgrade;
        std::function<void(SqlDatabase &)> onOpen;
    };

    // Opens (creating when missing) the file at path, in write-ahead-log mode (beside the file:
    // path + "-wal" and "-shm"). When its user_version differs from version, one exclusive
    // transaction runs onCreate (version 0) or onUpgrade (older) or nothing (newer) and sets the
    // version; then onOpen runs outside a transaction.
    // On any failure the handle is closed and the error is thrown.
    static std::unique_ptr<SqlDatabase> open(const QString &path, int version, const Callbacks &callbacks);
    // Opens (creating when missing) without looking at the version: for tools and tests.
    static std::unique_ptr<SqlDatabase> openPlain(const QString &path);

    ~SqlDatabase();
    SqlDatabase(const SqlDatabase &) = delete;
    SqlDatabase &operator=(const SqlDatabase &) = delete;

    const QString &path() const { return m_path; }

    void execute(const QString &sql, const SqlArgs &args = {});
    std::vector<RowMap> rawQuery(const QString &sql, const SqlArgs &args = {});
    std::vector<RowMap> query(const QString &table, const QueryOptions &options = {});
    // The same reads, each row handed to onRow as soon as it is read instead of all rows gathered
    // first: for turning many rows into records without holding them all as maps. The map is the
    // same one for every row, filled anew (its keys stay); it is valid only during the call.
    // onRow must not use the database; an exception of onRow ends the query and reaches the caller.
    using RowHandler = std::function<void(const RowMap &)>;
    void rawQueryEach(const QString &sql, const SqlArgs &args, const RowHandler &onRow);
    void queryEach(const QString &table, const QueryOptions &options, const RowHandler &onRow);
    // Returns the new row id (for ConflictAlgorithm::Ignore and a conflict: 0).
    qint64 insert(const QString &table, const RowMap &values, ConflictAlgorithm conflict = ConflictAlgorithm::None);
    // Returns the number of rows changed.
    int update(const QString &table, const RowMap &values, const QString &where = {}, const SqlArgs &whereArgs = {},
               ConflictAlgorithm conflict = ConflictAlgorithm::None);
    // Returns the number of rows deleted.
    int remove(const QString &table, const QString &where = {}, const SqlArgs &whereArgs = {});

    // Runs body inside a transaction (a savepoint when already inside one); an exception
    // rolls it back and is rethrown. Other threads wait until it ends.
    void transaction(const std::function<void(SqlDatabase &)> &body);
    // Runs the batch's statements as one transaction.
    void commitBatch(const SqlBatch &batch);
    // Runs body as one read transaction: SQLite takes its shared lock on the file at the first
    // read and keeps it to the end, instead of taking and dropping it for every statement, and
    // every read sees the file as it was at that first read. Other threads wait until body ends;
    // other programs can still read, and wait to write. Inside a running transaction it only
    // runs body. Writes made in body (schema guards, a transaction as a savepoint) are committed
    // at the end as they would have been without it, also when body throws; the exception is
    // rethrown. Keep body short and free of waits on other threads that use this database.
    void readTransaction(const std::function<void(SqlDatabase &)> &body);
    // Runs body holding the handle, without a transaction: no other thread's statement runs until
    // it ends. For a step that takes a lock of its own around statements (a run-once guard): it
    // takes this one first, as a caller inside a transaction already holds it, so the two locks
    // are always taken in the same order.
    void hold(const std::function<void()> &body);

    // Column names of a table from PRAGMA table_info (empty when the table does not exist).
    std::set<QString> tableColumns(const QString &table);
    bool tableExists(const QString &table);
    int userVersion();
    void setUserVersion(int version);
    // First column of the first row as an integer, 0 when there is none.
    qint64 scalarInt(const QString &sql, const SqlArgs &args = {});

    // Checks that a name is a plain SQL identifier; throws otherwise.
    static const QString &checkIdentifier(const QString &name);

    // Statements kept for reuse at most; past this the kept ones are finalised and the cache
    // starts again (statements built with varying IN lists must not grow it without end).
    static constexpr int kMaxCachedStatements = 200;
    int cachedStatementCount();

private:
    friend class StatementUse;
    explicit SqlDatabase(sqlite3 *db, QString path);
    // A statement with the arguments bound: a kept one (reset) or, for statements that are
    // not kept, one prepared for this call. *kept tells which.
    sqlite3_stmt *prepare(const QString &sql, const SqlArgs &args, bool *kept);
    void clearStatementCache();
    [[noreturn]] void fail(int rc, const QString &sql = {});
    std::vector<RowMap> runQuery(const QString &sql, const SqlArgs &args);
    void stepRows(const QString &sql, const SqlArgs &args, const RowHandler &onRow);
    void runStatement(const QString &sql, const SqlArgs &args);
    // Puts the file in write-ahead-log mode with synchronous=NORMAL (where the file system allows),
    // its checkpoints run by a WalCheckpointer instead of by the committing call.
    void useWriteAheadLog();
    // Ends the read transaction that readTransaction began: COMMIT, or when that fails ROLLBACK
    // (so that the handle is never left inside a transaction) and the failure is thrown.
    void endReadTransaction();

    sqlite3 *m_db = nullptr;
    // Copies the write-ahead log into the file on a thread and connection of its own.
    std::unique_ptr<WalCheckpointer> m_checkpointer;
    QString m_path;
    std::recursive_mutex m_mutex;
    int m_transactionDepth = 0;
    QHash<QString, sqlite3_stmt *> m_statements;
};
