// Schema version 13: title pages: the last day of the inspection.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion13(SqlDatabase &db)
{
    addColumnsIfMissing(db, "title_pages", {{"inspection_date_end", kTextNotNull}});
}
