// Schema version 28: switchboards: whether their checklist goes into the report.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion28(SqlDatabase &db)
{
    addColumnsIfMissing(db, "switchboards", {{"include_checklist_in_pdf", "INTEGER NOT NULL DEFAULT 1"}});
}
