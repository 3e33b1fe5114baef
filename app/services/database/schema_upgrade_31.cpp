// Schema version 31: the checklist templates.
#include "services/database/schema_upgrade.h"

// Creates the template table, which unlike checklists has no inspection_id, so a template is tied
// to no inspection.
void SchemaUpgrade::toVersion31(SqlDatabase &db)
{
    db.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS checklist_templates (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT "
        "DEFAULT '', items_json TEXT DEFAULT '', sort_order INTEGER NOT NULL DEFAULT 0)"));
}
