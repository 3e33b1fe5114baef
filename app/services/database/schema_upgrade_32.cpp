// Schema version 32: inspections: the modules they hide.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion32(SqlDatabase &db)
{
    addColumnsIfMissing(db, "inspections", {{"hidden_modules", kTextNotNull}});
}
