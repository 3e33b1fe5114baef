#include "services/sql/sql_database.h"

#include "services/sql/database_busy.h"
#include "services/sql/sql_error_text.h"
#include "utils/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <atomic>
#include <condition_variable>
#include <sqlite3.h>
#include <thread>

Q_LOGGING_CATEGORY(lcSql, "rovelin.sql")

namespace {

// How long a statement waits for a file held by another program before it fails with
// DatabaseBusyException (SQLITE_BUSY becomes that exception).
constexpr int kBusyTimeoutMs = 250;

const char *conflictClause(ConflictAlgorithm c)
{
    switch (c) {
    case ConflictAlgorithm::None:
        return "";
    case ConflictAlgorithm::Rollback:
        return " OR ROLLBACK";
    case ConflictAlgorithm::Abort:
        return " OR ABORT";
    case ConflictAlgorithm::Fail:
        return " OR FAIL";
    case ConflictAlgorithm::Ignore:
        return " OR IGNORE";
    case ConflictAlgorithm::Replace:
        return " OR REPLACE";
    }
    return "";
}

QString insertSql(const QString &table, const RowMap &values, ConflictAlgorithm conflict, SqlArgs &args)
{
    QString sql = QStringLiteral("INSERT") + QLatin1String(conflictClause(conflict)) +
                  QStringLiteral(" INTO ") + SqlDatabase::checkIdentifier(table);
    if (values.isEmpty())
        return sql + QStringLiteral(" DEFAULT VALUES");
    QStringList cols, marks;
    for (const auto &[key, value] : values) {
        cols << SqlDatabase::checkIdentifier(key);
        marks << QStringLiteral("?");
        args.push_back(value);
    }
    return sql + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
           marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString updateSql(const QString &table, const RowMap &values, const QString &where, const SqlArgs &whereArgs,
                  ConflictAlgorithm conflict, SqlArgs &args)
{
    if (values.isEmpty())
        throw DatabaseException(QStringLiteral("Geen kolommen om bij te werken in %1").arg(table));
    QStringList sets;
    for (const auto &[key, value] : values) {
        sets << SqlDatabase::checkIdentifier(key) + QStringLiteral(" = ?");
        args.push_back(value);
    }
    QString sql = QStringLiteral("UPDATE") + QLatin1String(conflictClause(conflict)) + QLatin1Char(' ') +
                  SqlDatabase::checkIdentifier(table) + QStringLiteral(" SET ") +
                  sets.join(QStringLiteral(", "));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    args.insert(args.end(), whereArgs.begin(), whereArgs.end());
    return sql;
}

QString deleteSql(const QString &table, const QString &where)
{
    QString sql = QStringLiteral("DELETE FROM ") + SqlDatabase::checkIdentifier(table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return sql;
}

} // namespace

const QString &SqlDatabase::checkIdentifier(const QString &name)
{
    // [A-Za-z_][A-Za-z0-9_]*, checked by hand: it runs for every name of every statement.
    bool plain = !name.isEmpty();
    for (qsizetype i = 0; plain && i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        plain = letter || (i > 0 && c >= u'0' && c <= u'9');
    }
    if (!plain)
        throw DatabaseException(QStringLiteral("Ongeldige naam in SQL: '%1'").arg(name));
    return name;
}

// A checkpoint copies the pages of the write-ahead log into the database file and flushes both
// to the disk: tens of milliseconds, more on a slow disk. SQLite runs it in the commit that lets
// the log pass 1000 pages, which would be a keystroke's store on the UI thread. Here the commit
// only asks, and this thread runs it on a connection of its own; a passive checkpoint waits for
// no writer and no reader, and no writer or reader waits for it. The log starts again from its
// beginning at the first commit after a whole checkpoint.
class WalCheckpointer
{
public:
    // Past this many pages in the log a commit asks for a checkpoint (SQLite's own default).
    static constexpr int kPages = 1000;
    // The log starts again only once a checkpoint has copied all of it, and a stream of commits
    // (an import of many small stores) can outrun the thread: past this many pages the commit
    // copies the log in itself, as SQLite would, so the log never grows without end.
    static constexpr int kMostPages = 4 * kPages;

    explicit WalCheckpointer(QString path) : m_path(std::move(path)), m_thread([this] { run(); }) {}
    ~WalCheckpointer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    WalCheckpointer(const WalCheckpointer &) = delete;
    WalCheckpointer &operator=(const WalCheckpointer &) = delete;

    // Installed as the connection's WAL hook: runs in every commit, after it.
    static int afterCommit(void *self, sqlite3 *db, const char *name, int pages)
    {
        if (pages >= kMostPages)
            sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        else if (pages >= kPages)
            static_cast<WalCheckpointer *>(self)->request();
        return SQLITE_OK;
    }

private:
    void request()
    {
        {
            std::lock_guard lock(m_mutex);
            m_requested = true;
        }
        m_wake.notify_one();
    }

    void run()
    {
        sqlite3 *db = nullptr;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || m_requested; });
                if (m_stop)
                    break;
                m_requested = false;
            }
            if (!db && sqlite3_open_v2(m_path.toUtf8().constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
                qCWarning(lcSql).noquote() << "the checkpoint connection cannot open" << m_path << ":"
                                           << (db ? sqlite3_errmsg(db) : "");
                sqlite3_close_v2(db);
                db = nullptr;
                continue; // the log keeps growing until a later request succeeds
            }
            // A connection finds the file in write-ahead-log mode only at its first read; until
            // then a checkpoint does nothing.
            if (!m_readOnce)
                m_readOnce = sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr,
                                          nullptr) == SQLITE_OK;
            int logPages = 0;
            int copied = 0;
            const int rc =
                sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
            if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
                qCWarning(lcSql).noquote() << "checkpoint failed:" << sqlite3_errmsg(db);
        }
        // Not the last connection (the owner closes after this), so closing copies nothing.
        sqlite3_close_v2(db);
    }

    const QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Atomic as well as under m_mutex: the thread checker does not follow every hand-over of the
    // condition variable, and these two are all that crosses between the threads.
    std::atomic<bool> m_requested = false;
    std::atomic<bool> m_stop = false;
    bool m_readOnce = false; // only the thread uses it
    std::thread m_thread;
};

SqlDatabase::SqlDatabase(sqlite3 *db, QString path) : m_db(db), m_path(std::move(path)) {}

SqlDatabase::~SqlDatabase()
{
    // Before the handle closes: the last connection to close copies the whole log in and removes
    // the -wal and -shm files.
    m_checkpointer.reset();
    clearStatementCache();
    if (m_db)
        sqlite3_close_v2(m_db);
}

std::unique_ptr<SqlDatabase> SqlDatabase::open(const QString &path, int version, const Callbacks &callbacks)
{
    std::unique_ptr<SqlDatabase> db = openPlain(path);
    int current = 0;
    try {
        current = db->userVersion();
    } catch (const DatabaseBusyException &) {
        throw; // another program holds the file: it may be fine
    } catch (const DatabaseException &e) {
        // Not a database (or unreadable): close and leave the file untouched.
        throw DatabaseException(
            QStringLiteral("%1 is geen bruikbare SQLite-database: %2").arg(path, e.message()));
    }

    db->useWriteAheadLog();

    if (current != version) {
        db->execute(QStringLiteral("BEGIN EXCLUSIVE"));
        db->m_transactionDepth = 1;
        try {
            if (current == 0) {
                if (callbacks.onCreate)
                    callbacks.onCreate(*db, version);
            } else if (current < version) {
                if (callbacks.onUpgrade)
                    callbacks.onUpgrade(*db, current, version);
            }
            db->setUserVersion(version);
            db->execute(QStringLiteral("COMMIT"));
            db->m_transactionDepth = 0;
        } catch (...) {
            sqlite3_exec(db->m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            db->m_transactionDepth = 0;
            throw;
        }
    }
    if (callbacks.onOpen)
        callbacks.onOpen(*db);
    return db;
}

// A commit in the write-ahead log appends to the -wal file and waits for no disk flush; the log
// is flushed, and copied into the database file, only at a checkpoint (every 1000 pages or so,
// by the WalCheckpointer).
// A crash of the app loses nothing committed; a power cut may lose the last commits but never
// damages the file. The mode stays with the file: later opens, other programs included, find it.
// Where the file system cannot share the log's index (some network folders), SQLite keeps its
// rollback journal, and then every commit is flushed as before.
void SqlDatabase::useWriteAheadLog()
{
    const std::vector<RowMap> mode = rawQuery(QStringLiteral("PRAGMA journal_mode = WAL"));
    const QString journal = mode.empty() ? QString() : mode.front().text(QStringLiteral("journal_mode"));
    if (journal.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        qCWarning(lcSql).noquote() << "the database keeps its" << journal
                                   << "journal: every commit waits for the disk";
        return;
    }
    execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    m_checkpointer = std::make_unique<WalCheckpointer>(m_path);
    // Replaces SQLite's checkpoint in the commit.
    sqlite3_wal_hook(m_db, &WalCheckpointer::afterCommit, m_checkpointer.get());
}

std::unique_ptr<SqlDatabase> SqlDatabase::openPlain(const QString &path)
{
    const QFileInfo info(path);
    if (!info.dir().exists() && !QDir().mkpath(info.absolutePath()))
        throw DatabaseException(QStringLiteral("Map %1 kan niet worden aangemaakt").arg(info.absolutePath()));
    if (info.exists() && !info.isFile())
        throw DatabaseException(QStringLiteral("%1 is geen bestand").arg(path));

    // Without SQLite's own lock on the connection: every use of the handle and of its statements
    // already holds m_mutex, and SQLite's lock would be taken again for every value read from a row.
    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString english =
            handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int code = handle ? sqlite3_extended_errcode(handle) : rc;
        const int systemError = handle ? sqlite3_system_errno(handle) : 0;
        if (handle)
            sqlite3_close_v2(handle);
        throw DatabaseException(QStringLiteral("Database %1 kan niet worden geopend: %2")
                                    .arg(path, sqliteErrorText(code, systemError, path, english)));
    }
    // SQLite falls back to reading only when the file cannot be written, and the first write
    // would fail much later; the database is opened for writing or not at all.
    if (sqlite3_db_readonly(handle, "main") == 1) {
        sqlite3_close_v2(handle);
        throw DatabaseException(
            QStringLiteral("Database %1 kan niet worden geopend: het bestand is alleen-lezen. "
                           "Zorg dat het bestand en de map beschreven kunnen worden.")
                .arg(path));
    }
    // Another program holding the file is waited for only briefly: the caller may be the UI
    // thread, and the user is told the database is in use rather than left with a frozen window.
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    return std::unique_ptr<SqlDatabase>(new SqlDatabase(handle, path));
}

// The user sees the Dutch text of the failure (sqliteErrorText); the statement goes to the log only (it names
// tables and columns, and may be long).
void SqlDatabase::fail(int rc, const QString &sql)
{
    const int primary = rc & 0xff;
    // LOCKED is a conflict inside this one connection (a table changed while a read of it still
    // runs): nobody else holds the file, and trying again would fail the same way.
    if (primary == SQLITE_LOCKED) {
        qCCritical(lcSql).noquote() << "statement conflicts with a running statement of this connection:"
                                    << sqlite3_errmsg(m_db) << "sql:" << sql.simplified().left(200);
        throw DatabaseException(QStringLiteral("de database kan dit nu niet uitvoeren: een andere bewerking "
                                               "van Rovelin leest nog uit dezelfde tabel"));
    }
    if (primary == SQLITE_BUSY) {
        qCWarning(lcSql).noquote() << "database held by another connection:" << sqlite3_errmsg(m_db)
                                   << "sql:" << sql.simplified().left(200);
        throw DatabaseBusyException();
    }
    const QString english = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (!sql.isEmpty())
        qCWarning(lcSql).noquote() << "statement failed:" << english << "sql:" << sql.simplified();
    throw DatabaseException(
        sqliteErrorText(sqlite3_extended_errcode(m_db) == SQLITE_OK ? rc : sqlite3_extended_errcode(m_db),
                        sqlite3_system_errno(m_db), m_path, english));
}

namespace {

// Statements worth keeping: row reads and writes. Schema statements run once or twice per run,
// and a pragma may compute its answer when it is prepared.
bool isKeptStatement(const QString &sql)
{
    int i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    const QStringView head = QStringView(sql).mid(i, 7);
    for (const char *word : {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "REPLACE"}) {
        const QLatin1String w(word);
        if (head.startsWith(w, Qt::CaseInsensitive) &&
            (head.size() == w.size() || !head.at(w.size()).isLetterOrNumber()))
            return true;
    }
    return false;
}

} // namespace

// A statement for one call: stepped by the caller, then reset (kept) or finalised (not kept)
// on every way out, also by an exception.
class StatementUse
{
public:
    StatementUse(SqlDatabase &db, const QString &sql, const SqlArgs &args)
        : m_stmt(db.prepare(sql, args, &m_kept))
    {
    }
    ~StatementUse()
    {
        if (m_kept) {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        } else {
            sqlite3_finalize(m_stmt);
        }
    }
    StatementUse(const StatementUse &) = delete;
    StatementUse &operator=(const StatementUse &) = delete;
    sqlite3_stmt *get() const { return m_stmt; }

private:
    bool m_kept = false;
    sqlite3_stmt *m_stmt;
};

sqlite3_stmt *SqlDatabase::prepare(const QString &sql, const SqlArgs &args, bool *kept)
{
    sqlite3_stmt *stmt = m_statements.value(sql, nullptr);
    *kept = stmt != nullptr;
    int rc = SQLITE_OK;
    if (!stmt) {
        const bool keep = isKeptStatement(sql);
        const QByteArray utf8 = sql.toUtf8();
        rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()),
                                keep ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr);
        if (rc != SQLITE_OK)
            fail(rc, sql);
        if (!stmt) // only blanks or a comment
            throw DatabaseException(QStringLiteral("Lege SQL-opdracht"));
        if (keep) {
            if (m_statements.size() >= kMaxCachedStatements)
                clearStatementCache();
            m_statements.insert(sql, stmt);
            *kept = true;
        }
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const int index = int(i) + 1;
        const SqlValue &value = args[i];
        if (value.isNull()) {
            rc = sqlite3_bind_null(stmt, index);
        } else if (value.isInt()) {
            rc = sqlite3_bind_int64(stmt, index, value.asInt());
        } else if (value.isReal()) {
            rc = sqlite3_bind_double(stmt, index, value.asReal());
        } else if (value.isText()) {
            const QByteArray text = value.asText().toUtf8();
            rc = sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else {
            const QByteArray &blob = value.asBlob();
            rc = sqlite3_bind_blob(stmt, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
            if (*kept)
                sqlite3_clear_bindings(stmt);
            else
                sqlite3_finalize(stmt);
            qCWarning(lcSql).noquote() << "binding failed:" << message << "sql:" << sql.simplified();
            throw DatabaseException(message.isEmpty() ? QString::fromUtf8(sqlite3_errstr(rc)) : message);
        }
    }
    return stmt;
}

void SqlDatabase::clearStatementCache()
{
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    m_statements.clear();
}

int SqlDatabase::cachedStatementCount()
{
    std::lock_guard lock(m_mutex);
    return int(m_statements.size());
}

namespace {

SqlValue columnValue(sqlite3_stmt *stmt, int c)
{
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER:
        return SqlValue(qint64(sqlite3_column_int64(stmt, c)));
    case SQLITE_FLOAT:
        return SqlValue(sqlite3_column_double(stmt, c));
    case SQLITE_TEXT:
        return SqlValue(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                          sqlite3_column_bytes(stmt, c)));
    case SQLITE_BLOB:
        return SqlValue(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, c)),
                                   sqlite3_column_bytes(stmt, c)));
    default:
        return SqlValue();
    }
}

} // namespace

void SqlDatabase::stepRows(const QString &sql, const SqlArgs &args, const RowHandler &onRow)
{
    std::lock_guard lock(m_mutex);
    StatementUse use(*this, sql, args);
    sqlite3_stmt *stmt = use.get();
    // The names are read at the first row: a kept statement that SQLite prepared again after a
    // schema change may have more columns than before its first step. The one map keeps them;
    // every row only puts its values in their places.
    RowMap row;
    std::vector<int> places;
    int columns = -1;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (columns < 0) {
            columns = sqlite3_column_count(stmt);
            // Equal names (a join) share the first one's place, and the last value stays, as
            // insert does.
            for (int c = 0; c < columns; ++c) {
                const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
                int place = 0;
                const auto end = row.end();
                for (auto it = row.begin(); it != end && it->first != name; ++it)
                    ++place;
                if (place == row.size())
                    row.appendNew(name, SqlValue());
                places.push_back(place);
            }
        }
        for (int c = 0; c < columns; ++c)
            row.setValueAt(places[std::size_t(c)], columnValue(stmt, c));
        onRow(row);
    }
    if (rc != SQLITE_DONE)
        fail(rc, sql);
}

std::vector<RowMap> SqlDatabase::runQuery(const QString &sql, const SqlArgs &args)
{
    std::vector<RowMap> rows;
    stepRows(sql, args, [&](const RowMap &row) { rows.push_back(row); });
    return rows;
}

void SqlDatabase::runStatement(const QString &sql, const SqlArgs &args)
{
    std::lock_guard lock(m_mutex);
    StatementUse use(*this, sql, args);
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(rc, sql);
}

void SqlDatabase::execute(const QString &sql, const SqlArgs &args)
{
    runStatement(sql, args);
}

std::vector<RowMap> SqlDatabase::rawQuery(const QString &sql, const SqlArgs &args)
{
    return runQuery(sql, args);
}

namespace {

QString selectSql(const QString &table, const QueryOptions &o)
{
    QString sql = o.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    if (o.columns.isEmpty()) {
        sql += QLatin1Char('*');
    } else {
        QStringList cols;
        for (const QString &c : o.columns)
            cols << SqlDatabase::checkIdentifier(c);
        sql += cols.join(QStringLiteral(", "));
    }
    sql += QStringLiteral(" FROM ") + SqlDatabase::checkIdentifier(table);
    if (!o.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + o.where;
    if (!o.groupBy.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + o.groupBy;
    if (!o.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + o.orderBy;
    if (o.limit)
        sql += QStringLiteral(" LIMIT %1").arg(*o.limit);
    if (o.offset)
        sql += QStringLiteral(" OFFSET %1").arg(*o.offset);
    return sql;
}

} // namespace

std::vector<RowMap> SqlDatabase::query(const QString &table, const QueryOptions &o)
{
    return runQuery(selectSql(table, o), o.whereArgs);
}

void SqlDatabase::rawQueryEach(const QString &sql, const SqlArgs &args, const RowHandler &onRow)
{
    stepRows(sql, args, onRow);
}

void SqlDatabase::queryEach(const QString &table, const QueryOptions &options, const RowHandler &onRow)
{
    stepRows(selectSql(table, options), options.whereArgs, onRow);
}

qint64 SqlDatabase::insert(const QString &table, const RowMap &values, ConflictAlgorithm conflict)
{
    SqlArgs args;
    const QString sql = insertSql(table, values, conflict, args);
    std::lock_guard lock(m_mutex);
    runStatement(sql, args);
    if (sqlite3_changes(m_db) == 0)
        return 0;
    return sqlite3_last_insert_rowid(m_db);
}

int SqlDatabase::update(const QString &table, const RowMap &values, const QString &where,
                        const SqlArgs &whereArgs, ConflictAlgorithm conflict)
{
    SqlArgs args;
    const QString sql = updateSql(table, values, where, whereArgs, conflict, args);
    std::lock_guard lock(m_mutex);
    runStatement(sql, args);
    return sqlite3_changes(m_db);
}

int SqlDatabase::remove(const QString &table, const QString &where, const SqlArgs &whereArgs)
{
    const QString sql = deleteSql(table, where);
    std::lock_guard lock(m_mutex);
    runStatement(sql, whereArgs);
    return sqlite3_changes(m_db);
}

void SqlDatabase::transaction(const std::function<void(SqlDatabase &)> &body)
{
    std::lock_guard lock(m_mutex);
    const bool nested = m_transactionDepth > 0;
    const QString savepoint = QStringLiteral("sp_%1").arg(m_transactionDepth);
    runStatement(nested ? QStringLiteral("SAVEPOINT ") + savepoint : QStringLiteral("BEGIN IMMEDIATE"), {});
    ++m_transactionDepth;
    try {
        body(*this);
    } catch (...) {
        --m_transactionDepth;
        if (nested) {
            sqlite3_exec(m_db, ("ROLLBACK TO " + savepoint.toStdString()).c_str(), nullptr, nullptr, nullptr);
            sqlite3_exec(m_db, ("RELEASE " + savepoint.toStdString()).c_str(), nullptr, nullptr, nullptr);
        } else {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw;
    }
    --m_transactionDepth;
    try {
        runStatement(nested ? QStringLiteral("RELEASE ") + savepoint : QStringLiteral("COMMIT"), {});
    } catch (...) {
        if (!nested)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqlDatabase::readTransaction(const std::function<void(SqlDatabase &)> &body)
{
    std::lock_guard lock(m_mutex);
    if (m_transactionDepth > 0) {
        body(*this);
        return;
    }
    // Deferred: the shared lock comes with the first read, a write lock only with a write.
    runStatement(QStringLiteral("BEGIN"), {});
    m_transactionDepth = 1;
    try {
        body(*this);
    } catch (...) {
        m_transactionDepth = 0;
        // The body's failure is the one the caller hears of.
        try {
            endReadTransaction();
        } catch (const std::exception &e) {
            qCWarning(lcSql) << "ending a read transaction after a failure failed:" << e.what();
        }
        throw;
    }
    m_transactionDepth = 0;
    endReadTransaction();
}

void SqlDatabase::endReadTransaction()
{
    // A failed statement may have made SQLite roll the transaction back already.
    if (sqlite3_get_autocommit(m_db))
        return;
    try {
        runStatement(QStringLiteral("COMMIT"), {});
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqlDatabase::hold(const std::function<void()> &body)
{
    std::lock_guard lock(m_mutex);
    body();
}

void SqlDatabase::commitBatch(const SqlBatch &batch)
{
    transaction([&](SqlDatabase &db) {
        for (const auto &step : batch.m_steps)
            step(db);
    });
}

std::set<QString> SqlDatabase::tableColumns(const QString &table)
{
    std::set<QString> names;
    for (const RowMap &row :
         runQuery(QStringLiteral("PRAGMA table_info(%1)").arg(checkIdentifier(table)), {}))
        names.insert(row.text(QStringLiteral("name")));
    return names;
}

bool SqlDatabase::tableExists(const QString &table)
{
    return scalarInt(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                     {table}) > 0;
}

int SqlDatabase::userVersion()
{
    return int(scalarInt(QStringLiteral("PRAGMA user_version")));
}

void SqlDatabase::setUserVersion(int version)
{
    runStatement(QStringLiteral("PRAGMA user_version = %1").arg(version), {});
}

qint64 SqlDatabase::scalarInt(const QString &sql, const SqlArgs &args)
{
    const auto rows = runQuery(sql, args);
    if (rows.empty() || rows.front().isEmpty())
        return 0;
    const SqlValue &v = rows.front().begin()->second;
    if (v.isInt())
        return v.asInt();
    if (v.isReal())
        return qint64(v.asReal());
    return 0;
}

void SqlBatch::execute(const QString &sql, const SqlArgs &args)
{
    m_steps.push_back([sql, args](SqlDatabase &db) { db.execute(sql, args); });
}

void SqlBatch::insert(const QString &table, const RowMap &values, ConflictAlgorithm conflict)
{
    m_steps.push_back([=](SqlDatabase &db) { db.insert(table, values, conflict); });
}

void SqlBatch::update(const QString &table, const RowMap &values, const QString &where,
                      const SqlArgs &whereArgs, ConflictAlgorithm conflict)
{
    m_steps.push_back([=](SqlDatabase &db) { db.update(table, values, where, whereArgs, conflict); });
}

void SqlBatch::remove(const QString &table, const QString &where, const SqlArgs &whereArgs)
{
    m_steps.push_back([=](SqlDatabase &db) { db.remove(table, where, whereArgs); });
}
