// Schema version 35: inspections: their type.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion35(SqlDatabase &db)
{
    addColumnsIfMissing(db, "inspections", {{"type", kTextNotNull}});
}
