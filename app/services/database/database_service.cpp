#include "services/database/database_service.h"
#include "services/sql/sql_database.h"

#include "services/database/database_stores.h"
#include "services/database/migrations.h"
#include "services/database/schema.h"
#include "services/platform/app_paths.h"
#include "services/platform/home_lock.h"
#include "services/sql/database_busy.h"
#include "utils/timestamp.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <iterator>

Q_LOGGING_CATEGORY(lcDatabase, "rovelin.database")

namespace {

// Runs the step until it has once succeeded. A failure is no lasting state: a full disk, a
// read-only folder or a database held by another program may be mended while the app runs, so the
// failure is forgotten and the next call (the user's "Opnieuw proberen") tries again.
template <typename F> void runOnce(Memo &memo, F &&step)
{
    try {
        memo.run(std::forward<F>(step));
    } catch (...) {
        memo.reset();
        throw;
    }
}

} // namespace

DatabaseService &DatabaseService::instance()
{
    static DatabaseService service(AppPaths::databasePath(), SchemaGuards::AtOpen);
    return service;
}

DatabaseService::DatabaseService(QString databasePath, SchemaGuards guards)
    : m_path(std::move(databasePath)), m_guards(guards), m_handle(std::make_unique<Handle>(*this)),
      m_stores(std::make_unique<Stores>(*m_handle))
{
}

DatabaseService::~DatabaseService() = default;

SqlDatabase &DatabaseService::database()
{
    // The schema guards that the open runs use the handle that is being opened.
    if (m_openingThread.load(std::memory_order_acquire) == std::this_thread::get_id())
        return *m_db;
    runOnce(m_openMemo, [this] { _initDatabase(); });
    return *m_db;
}

void DatabaseService::_initDatabase()
{
    SqlDatabase::Callbacks callbacks;
    callbacks.onCreate = &schema::onCreate;
    callbacks.onUpgrade = &schema::onUpgrade;
    callbacks.onOpen = &schema::onOpen;
    try {
        m_db = SqlDatabase::open(m_path, schemaVersion, callbacks);
    } catch (const std::exception &e) {
        qCWarning(lcDatabase) << "opening" << m_path << "failed:" << e.what();
        throw;
    }
    // For the app every schema guard runs here, so that reading never writes: a full disk or a
    // read-only folder is met at the open, where the user can try again, and not by a screen that
    // only reads. A failure closes the handle; the next use opens the file again.
    try {
        if (m_guards == SchemaGuards::AtOpen)
            _runSchemaGuardsOfTheOpen();
    } catch (const std::exception &e) {
        qCWarning(lcDatabase) << "the schema guards of" << m_path << "failed:" << e.what();
        m_db.reset();
        throw;
    }
    // Only when no other process (the app, while this is a tool) works on the same home.
    try {
        HomeLock::runCleanUp(QFileInfo(m_path).absolutePath(),
                             [this] { DuplicationStore::_removeDuplicationLeftovers(*m_db); });
    } catch (const std::exception &e) {
        qCWarning(lcDatabase) << "removing what an interrupted copy left failed:" << e.what();
    }
}

void DatabaseService::_runSchemaGuardsOfTheOpen()
{
    m_openingThread.store(std::this_thread::get_id(), std::memory_order_release);
    const auto done = qScopeGuard([this] { m_openingThread.store({}, std::memory_order_release); });
    ensureInspectionSchemas();
    for (const SchemaGuardRow &row : SchemaGuardTable::rows())
        if (!row.perInspection)
            ensureSchema(row.guard);
}

void DatabaseService::ensureInspectionSchemas()
{
    for (const SchemaGuardRow &row : SchemaGuardTable::rows())
        if (row.perInspection)
            ensureSchema(row.guard);
}

void DatabaseService::transaction(const std::function<void()> &body)
{
    _forgettingGuardsOnFailure([&] { database().transaction([&](SqlDatabase &) { body(); }); });
}

void DatabaseService::readBatch(const std::function<void()> &body)
{
    _forgettingGuardsOnFailure([&] { database().readTransaction([&](SqlDatabase &) { body(); }); });
}

void DatabaseService::_forgettingGuardsOnFailure(const std::function<void()> &run)
{
    // A lazy guard that first runs inside the transaction (or a read batch whose end fails) may
    // have its changes rolled back with it: it is then forgotten, so that it runs again at its
    // next use.
    std::array<bool, schemaGuardCount> doneBefore;
    for (std::size_t i = 0; i < schemaGuardCount; ++i)
        doneBefore[i] = m_guardMemos[i].isDone();
    try {
        run();
    } catch (...) {
        for (std::size_t i = 0; i < schemaGuardCount; ++i)
            if (!doneBefore[i] && m_guardMemos[i].isDone())
                m_guardMemos[i].reset();
        throw;
    }
}

// A guard's body runs statements while the guard's lock is held, and a caller inside a transaction
// or read batch holds the database handle when it reaches a guard: a first run takes the handle
// first, so that it never waits for the guard's lock while another thread, inside the guard, waits
// for the handle. Once done, a guard takes neither.
void DatabaseService::_runGuard(Memo &guard, const std::function<void()> &step)
{
    if (guard.isDone())
        return;
    database().hold([&] { runOnce(guard, step); });
}

void DatabaseService::ensureSchema(SchemaGuard guard)
{
    _runGuard(m_guardMemos[static_cast<std::size_t>(guard)],
              [this, guard] { SchemaGuardTable::row(guard).body(*this); });
}

void DatabaseService::forgetSchema(SchemaGuard guard)
{
    m_guardMemos[static_cast<std::size_t>(guard)].reset();
}

void DatabaseService::Handle::ensureSchema(SchemaGuard guard)
{
    m_service.ensureSchema(guard);
}

void DatabaseService::Handle::forgetSchema(SchemaGuard guard)
{
    m_service.forgetSchema(guard);
}
