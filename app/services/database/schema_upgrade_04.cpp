// Schema version 4: title pages: position of the date, code and project blocks.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion4(SqlDatabase &db)
{
    addColumnsIfMissing(db, "title_pages",
                        {{"date_x", "REAL NOT NULL DEFAULT 0.5"},
                         {"date_y", "REAL NOT NULL DEFAULT 0.78"},
                         {"code_x", "REAL NOT NULL DEFAULT 0.5"},
                         {"code_y", "REAL NOT NULL DEFAULT 0.86"},
                         {"project_x", "REAL NOT NULL DEFAULT 0.5"},
                         {"project_y", "REAL NOT NULL DEFAULT 0.93"}});
}
