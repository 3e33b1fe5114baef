#include "services/database/database_service.h"

#include "services/database/database_stores.h"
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
    callbacks.onCreate = &DatabaseService::_onCreate;
    callbacks.onUpgrade = &DatabaseService::_onUpgrade;
    callbacks.onOpen = &DatabaseService::_onOpen;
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
    _ensureCompanySchema();
    _ensureMeasurementInstrumentsSchema();
    _ensureReportTemplatesSchema();
    _ensureRapportConstateringenSchema();
}

void DatabaseService::ensureInspectionSchemas()
{
    _ensureAnnotationSchema();
    _ensureGeneralDataSchema();
    _ensureInspectionDetailMethodeSchema();
    _ensureSolarInstallationSchema();
    _ensureSolarInverterSchema();
    _ensureSolarStringMeasurementSchema();
    _ensureSolarVereffeningSchema();
    _ensureNoodverlichtingSchema();
    _ensureFinalAssessmentSchema();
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
    Memo *const guards[] = {&m_annotationGuard,
                            &m_companyGuard,
                            &m_generalDataGuard,
                            &m_companyInspectorsGuard,
                            &m_measurementInstrumentsGuard,
                            &m_reportTemplatesGuard,
                            &m_inspectionDetailMethodeGuard,
                            &m_finalAssessmentGuard,
                            &m_rapportConstateringenGuard,
                            &m_solarInstallationGuard,
                            &m_solarInverterGuard,
                            &m_solarStringMeasurementGuard,
                            &m_solarVereffeningGuard,
                            &m_noodverlichtingGuard};
    bool doneBefore[std::size(guards)];
    for (std::size_t i = 0; i < std::size(guards); ++i)
        doneBefore[i] = guards[i]->isDone();
    try {
        run();
    } catch (...) {
        for (std::size_t i = 0; i < std::size(guards); ++i)
            if (!doneBefore[i] && guards[i]->isDone())
                guards[i]->reset();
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

// Each guard runs its body until it has once succeeded; a failure is tried again at the next use.
void DatabaseService::_ensureAnnotationSchema()
{
    _runGuard(m_annotationGuard, [this] { _doEnsureAnnotationSchema(); });
}
void DatabaseService::_ensureCompanySchema()
{
    _runGuard(m_companyGuard, [this] { _doEnsureCompanySchema(); });
}
void DatabaseService::_ensureGeneralDataSchema()
{
    _runGuard(m_generalDataGuard, [this] { _doEnsureGeneralDataSchema(); });
}
void DatabaseService::_ensureCompanyInspectorsSchema()
{
    _runGuard(m_companyInspectorsGuard, [this] { _doEnsureCompanyInspectorsSchema(); });
}
void DatabaseService::_ensureMeasurementInstrumentsSchema()
{
    _runGuard(m_measurementInstrumentsGuard, [this] { _doEnsureMeasurementInstrumentsSchema(); });
}
void DatabaseService::_ensureReportTemplatesSchema()
{
    _runGuard(m_reportTemplatesGuard, [this] { _doEnsureReportTemplatesSchema(); });
}
void DatabaseService::_ensureInspectionDetailMethodeSchema()
{
    _runGuard(m_inspectionDetailMethodeGuard, [this] { _doEnsureInspectionDetailMethodeSchema(); });
}
void DatabaseService::_ensureFinalAssessmentSchema()
{
    _runGuard(m_finalAssessmentGuard, [this] { _doEnsureFinalAssessmentSchema(); });
}
void DatabaseService::_ensureRapportConstateringenSchema()
{
    _runGuard(m_rapportConstateringenGuard, [this] { _doEnsureRapportConstateringenSchema(); });
}
void DatabaseService::_ensureSolarInstallationSchema()
{
    _runGuard(m_solarInstallationGuard, [this] { _doEnsureSolarInstallationSchema(); });
}
void DatabaseService::_ensureSolarInverterSchema()
{
    _runGuard(m_solarInverterGuard, [this] { _doEnsureSolarInverterSchema(); });
}
void DatabaseService::_ensureSolarStringMeasurementSchema()
{
    _runGuard(m_solarStringMeasurementGuard, [this] { _doEnsureSolarStringMeasurementSchema(); });
}
void DatabaseService::_ensureSolarVereffeningSchema()
{
    _runGuard(m_solarVereffeningGuard, [this] { _doEnsureSolarVereffeningSchema(); });
}
void DatabaseService::_ensureNoodverlichtingSchema()
{
    _runGuard(m_noodverlichtingGuard, [this] { _doEnsureNoodverlichtingSchema(); });
}

void DatabaseService::Handle::ensureSchema(SchemaGuard guard)
{
    switch (guard) {
    case SchemaGuard::annotation:
        return m_service._ensureAnnotationSchema();
    case SchemaGuard::company:
        return m_service._ensureCompanySchema();
    case SchemaGuard::generalData:
        return m_service._ensureGeneralDataSchema();
    case SchemaGuard::companyInspectors:
        return m_service._ensureCompanyInspectorsSchema();
    case SchemaGuard::measurementInstruments:
        return m_service._ensureMeasurementInstrumentsSchema();
    case SchemaGuard::reportTemplates:
        return m_service._ensureReportTemplatesSchema();
    case SchemaGuard::inspectionDetailMethode:
        return m_service._ensureInspectionDetailMethodeSchema();
    case SchemaGuard::finalAssessment:
        return m_service._ensureFinalAssessmentSchema();
    case SchemaGuard::rapportConstateringen:
        return m_service._ensureRapportConstateringenSchema();
    case SchemaGuard::solarInstallation:
        return m_service._ensureSolarInstallationSchema();
    case SchemaGuard::solarInverter:
        return m_service._ensureSolarInverterSchema();
    case SchemaGuard::solarStringMeasurement:
        return m_service._ensureSolarStringMeasurementSchema();
    case SchemaGuard::solarVereffening:
        return m_service._ensureSolarVereffeningSchema();
    case SchemaGuard::noodverlichting:
        return m_service._ensureNoodverlichtingSchema();
    }
}

void DatabaseService::Handle::forgetSchema(SchemaGuard guard)
{
    DatabaseService &s = m_service;
    switch (guard) {
    case SchemaGuard::annotation:
        return s.m_annotationGuard.reset();
    case SchemaGuard::company:
        return s.m_companyGuard.reset();
    case SchemaGuard::generalData:
        return s.m_generalDataGuard.reset();
    case SchemaGuard::companyInspectors:
        return s.m_companyInspectorsGuard.reset();
    case SchemaGuard::measurementInstruments:
        return s.m_measurementInstrumentsGuard.reset();
    case SchemaGuard::reportTemplates:
        return s.m_reportTemplatesGuard.reset();
    case SchemaGuard::inspectionDetailMethode:
        return s.m_inspectionDetailMethodeGuard.reset();
    case SchemaGuard::finalAssessment:
        return s.m_finalAssessmentGuard.reset();
    case SchemaGuard::rapportConstateringen:
        return s.m_rapportConstateringenGuard.reset();
    case SchemaGuard::solarInstallation:
        return s.m_solarInstallationGuard.reset();
    case SchemaGuard::solarInverter:
        return s.m_solarInverterGuard.reset();
    case SchemaGuard::solarStringMeasurement:
        return s.m_solarStringMeasurementGuard.reset();
    case SchemaGuard::solarVereffening:
        return s.m_solarVereffeningGuard.reset();
    case SchemaGuard::noodverlichting:
        return s.m_noodverlichtingGuard.reset();
    }
}
