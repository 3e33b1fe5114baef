#pragma once

#include "services/database/schema_guards.h"
#include "utils/memo.h"

#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class SqlDatabase;
class Stores;

// The one repository of the application. Synchronous and safe to call from any thread:
// there is one handle and every statement is serialised. The database opens lazily at the
// first operation, running every schema guard; a failed open is tried again at the next operation.
// Failures reach the caller as exceptions (DatabaseException and friends).
//
// The service keeps the connection, the schema and the transactions; the records of each group of
// tables are read and written by a store of its own (stores()). The tables are declared in
// services/database/schema_tables.h, their columns from the records' column lists (models/*.h);
// making a new file and the upkeep at every open are in schema.cpp, the upgrade steps in
// schema_upgrade_NN.cpp (run by migrations.cpp), the lazy schema guards in schema_guards.cpp.
class DatabaseService
{
public:
    static constexpr int schemaVersion = 36;

    // When the lazy schema guards run: each at the first use of its tables, or all of them at the
    // open, so that no later read writes (a full disk or a read-only folder is then met at the
    // open, where the user can try again, and not by a screen that only reads).
    enum class SchemaGuards { AtFirstUse, AtOpen };

    // The instance of the run, on AppPaths::databasePath(); its guards run at the open.
    static DatabaseService &instance();
    // A service on its own file (tests, tools).
    explicit DatabaseService(QString databasePath, SchemaGuards guards = SchemaGuards::AtFirstUse);
    ~DatabaseService();
    DatabaseService(const DatabaseService &) = delete;
    DatabaseService &operator=(const DatabaseService &) = delete;

    const QString &databasePath() const { return m_path; }

    // The stores that read and write the records of each group of tables.
    Stores &stores() { return *m_stores; }

    // The open database; opens it on first use.
    SqlDatabase &database();

    // Runs the guards of every per-inspection table that a lazy guard owns.
    void ensureInspectionSchemas();

    // Runs body as one transaction: every write made through this service on this thread while
    // body runs is committed together when body returns, or rolled back, all of it, when body
    // throws (the exception is rethrown). Inside a running transaction it is a savepoint. A lazy
    // schema guard that first ran inside a rolled-back transaction runs again at its next use.
    // Other threads wait for the database until it ends.
    void transaction(const std::function<void()> &body);
    // Runs body as one read transaction (SqlDatabase::readTransaction): the reads made through
    // this service while body runs share one lock on the file instead of taking it for every
    // statement, and all see the same state of it. For loading a whole inspection. Other threads
    // wait for the database until body ends, their writes included; an exception of body ends it
    // too and is rethrown. Writes made inside (a lazy schema guard, a read-or-create) count as
    // they would without it. Inside a running transaction or read batch it only runs body.
    void readBatch(const std::function<void()> &body);

    // ---- Lazy schema guards (public so that generic walkers and tests can run them) ----
    // Runs the guard's body (SchemaGuardTable) until it has once succeeded; a failure is tried
    // again at the next use.
    void ensureSchema(SchemaGuard guard);
    // Forgets that the guard ran, so that its next use looks at its tables again.
    void forgetSchema(SchemaGuard guard);

private:
    // The upgrade steps create and seed the building-condition tables.
    friend struct SchemaUpgrade;

    void _initDatabase();
    // Runs every lazy schema guard on the handle that the open has just made (every guard is
    // also run here, so that a later read finds them done and never writes).
    void _runSchemaGuardsOfTheOpen();
    // Runs the transaction or read batch; a lazy guard that first ran inside it and may have been
    // rolled back with it is forgotten when it fails.
    void _forgettingGuardsOnFailure(const std::function<void()> &run);
    // Runs a lazy guard until it has once succeeded; a first run holds the database
    // handle before the guard's own lock (SqlDatabase::hold).
    void _runGuard(Memo &guard, const std::function<void()> &step);

    class Handle;

    QString m_path;
    SchemaGuards m_guards;
    Memo m_openMemo;
    std::unique_ptr<SqlDatabase> m_db;
    // The thread that runs the schema guards of the open, while it runs them.
    std::atomic<std::thread::id> m_openingThread;
    // Per guard, in the order of SchemaGuard.
    std::array<Memo, schemaGuardCount> m_guardMemos;
    std::unique_ptr<Handle> m_handle;
    std::unique_ptr<Stores> m_stores;
};
