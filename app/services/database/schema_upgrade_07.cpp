// Schema version 7: title pages: the subtitle.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion7(SqlDatabase &db)
{
    addColumnsIfMissing(db, "title_pages", {{"subtitle", kTextDefault}});
}
