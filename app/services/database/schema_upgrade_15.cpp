// Schema version 15: switchboards: their main switches.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion15(SqlDatabase &db)
{
    addColumnsIfMissing(db, "switchboards", {{"hoofdschakelaars_json", kTextDefault}});
}
