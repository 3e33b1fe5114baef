/*
 * Opens the application's database on first use, runs the lazy schema guards and wraps work in
 * transactions. Every access goes through database(), whose memo makes the first call do the
 * opening. Each guard is a memo too, around the _doEnsure method that does the schema work.
 * transaction() ties the two together: after a rollback it resets the guards that ran inside it.
 */
#include "services/database_service.h"

#include "services/app_paths.h"
#include "services/database/store_support.h"
#include "utils/timestamp.h"

#include <QLoggingCategory>
#include <iterator>

Q_LOGGING_CATEGORY(lcDatabase, "rovelin.database")

DatabaseService &DatabaseService::instance()
{
    // A local static is built at the first call, and C++ lets other threads wait until that is
    // done. The path is therefore read once per run.
    static DatabaseService service(AppPaths::databasePath());
    return service;
}

// Only keeps the path; the file is not touched until database() is called.
DatabaseService::DatabaseService(QString databasePath) : m_path(std::move(databasePath)) {}

DatabaseService::~DatabaseService() = default;

SqlDatabase &DatabaseService::database()
{
    // Must come before the dereference, as m_db is null until _initDatabase has filled it. If
    // opening throws, the line below is not reached.
    m_openMemo.run([this] { _initDatabase(); });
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
        // Passed on after logging, so that the memo and the caller both see the failure.
        throw;
    }
    try {
        // Takes *m_db directly. A call to database() here would enter the open memo again while it
        // is still running.
        _removeDuplicationLeftovers(*m_db);
    } catch (const std::exception &e) {
        // Only logged, because the database is already open and usable without this clean-up.
        qCWarning(lcDatabase) << "removing what an interrupted copy left failed:" << e.what();
    }
}

// Leaves out the guards for company details, inspectors, instruments, report templates and
// rapportConstateringen, which have to be run on their own. A new guard for a per-inspection table
// needs a line here.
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

// Runs the body in one transaction and passes on what it throws. A new guard has to be added to
// the list below, or it would count as done after its changes were rolled back.
void DatabaseService::transaction(const std::function<void()> &body)
{
    // A lazy guard that first runs inside the transaction has its changes rolled back with it:
    // it is then forgotten, so that it runs again at its next use.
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
    // Notes which guards were done before the body starts. Those made their changes outside this
    // transaction, so a rollback does not undo them.
    bool doneBefore[std::size(guards)];
    for (std::size_t i = 0; i < std::size(guards); ++i)
        doneBefore[i] = guards[i]->isDone();
    try {
        database().transaction([&](SqlDatabase &) { body(); });
    } catch (...) {
        // Resets just the guards that became done during the body. If the company guard was done
        // before and the solar inverter guard ran inside, only the latter runs again.
        for (std::size_t i = 0; i < std::size(guards); ++i)
            if (!doneBefore[i] && guards[i]->isDone())
                guards[i]->reset();
        throw;
    }
}

void DatabaseService::_updateInspectionTimestamp(qint64 inspectionId)
{
    store::stampInspection(database(), inspectionId);
}

// Each guard runs its body once per run; a failure stays memoised.
void DatabaseService::_ensureAnnotationSchema()
{
    m_annotationGuard.run([this] { _doEnsureAnnotationSchema(); });
}
void DatabaseService::_ensureCompanySchema()
{
    m_companyGuard.run([this] { _doEnsureCompanySchema(); });
}
void DatabaseService::_ensureGeneralDataSchema()
{
    m_generalDataGuard.run([this] { _doEnsureGeneralDataSchema(); });
}
void DatabaseService::_ensureCompanyInspectorsSchema()
{
    m_companyInspectorsGuard.run([this] { _doEnsureCompanyInspectorsSchema(); });
}
void DatabaseService::_ensureMeasurementInstrumentsSchema()
{
    m_measurementInstrumentsGuard.run([this] { _doEnsureMeasurementInstrumentsSchema(); });
}
void DatabaseService::_ensureReportTemplatesSchema()
{
    m_reportTemplatesGuard.run([this] { _doEnsureReportTemplatesSchema(); });
}
void DatabaseService::_ensureInspectionDetailMethodeSchema()
{
    m_inspectionDetailMethodeGuard.run([this] { _doEnsureInspectionDetailMethodeSchema(); });
}
void DatabaseService::_ensureFinalAssessmentSchema()
{
    m_finalAssessmentGuard.run([this] { _doEnsureFinalAssessmentSchema(); });
}
void DatabaseService::_ensureRapportConstateringenSchema()
{
    m_rapportConstateringenGuard.run([this] { _doEnsureRapportConstateringenSchema(); });
}
void DatabaseService::_ensureSolarInstallationSchema()
{
    m_solarInstallationGuard.run([this] { _doEnsureSolarInstallationSchema(); });
}
void DatabaseService::_ensureSolarInverterSchema()
{
    m_solarInverterGuard.run([this] { _doEnsureSolarInverterSchema(); });
}
void DatabaseService::_ensureSolarStringMeasurementSchema()
{
    m_solarStringMeasurementGuard.run([this] { _doEnsureSolarStringMeasurementSchema(); });
}
void DatabaseService::_ensureSolarVereffeningSchema()
{
    m_solarVereffeningGuard.run([this] { _doEnsureSolarVereffeningSchema(); });
}
void DatabaseService::_ensureNoodverlichtingSchema()
{
    m_noodverlichtingGuard.run([this] { _doEnsureNoodverlichtingSchema(); });
}
