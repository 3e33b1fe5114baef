// Schema version 17: title pages: whether the certification logo shows.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion17(SqlDatabase &db)
{
    addColumnsIfMissing(db, "title_pages", {{"show_zadur_logo", "INTEGER NOT NULL DEFAULT 1"}});
}
