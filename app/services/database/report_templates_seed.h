#pragma once

class SqlDatabase;

namespace schema {

// Writes the built-in report templates into the report_templates table.
void seedReportTemplates(SqlDatabase &db);

} // namespace schema
