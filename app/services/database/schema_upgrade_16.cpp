// Schema version 16: switchboards: their protection class text.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion16(SqlDatabase &db)
{
    addColumnsIfMissing(db, "switchboards", {{"beschermingsklasse", kTextNotNull}});
}
