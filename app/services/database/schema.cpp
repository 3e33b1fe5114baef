// Every creation statement, upgrade step, open upkeep and lazy guard of the database.
#include "services/database_service.h"

void DatabaseService::_onCreate(SqlDatabase &db, int version)
{
    db.execute(QStringLiteral("CREATE TABLE inspections (id INTEGER PRIMARY KEY AUTOINCREMENT, created_at TEXT NOT NULL, "
                              "updated_at TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'draft', hidden_modules TEXT NOT "
                              "NULL DEFAULT '', type TEXT NOT NULL DEFAULT '', sync_status TEXT NOT NULL DEFAULT "
                              "'pending')"));
    db.execute(QStringLiteral("CREATE TABLE standards (id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT NOT NULL, "
                              "value TEXT NOT NULL, display_name TEXT NOT NULL)"));
    _insertDefaultStandards(db);
}

void DatabaseService::_onOpen(SqlDatabase &) {}
void DatabaseService::_insertDefaultStandards(SqlDatabase &) {}
void DatabaseService::_createNen2767Tables(SqlDatabase &) {}
void DatabaseService::_doEnsureAnnotationSchema() {}
void DatabaseService::_doEnsureCompanySchema() {}
void DatabaseService::_doEnsureGeneralDataSchema() {}
void DatabaseService::_doEnsureCompanyInspectorsSchema() {}
void DatabaseService::_doEnsureMeasurementInstrumentsSchema() {}
void DatabaseService::_doEnsureReportTemplatesSchema() {}
void DatabaseService::_doEnsureInspectionDetailMethodeSchema() {}
void DatabaseService::_doEnsureFinalAssessmentSchema() {}
void DatabaseService::_doEnsureRapportConstateringenSchema() {}
void DatabaseService::_doEnsureSolarInstallationSchema() {}
void DatabaseService::_doEnsureSolarInverterSchema() {}
void DatabaseService::_doEnsureSolarStringMeasurementSchema() {}
void DatabaseService::_doEnsureSolarVereffeningSchema() {}
void DatabaseService::_doEnsureNoodverlichtingSchema() {}
