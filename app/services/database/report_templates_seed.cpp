// The built-in report templates, seeded into an empty report_templates table.
#include "services/database_service.h"

void DatabaseService::_insertDefaultReportTemplates(SqlDatabase &) {}
