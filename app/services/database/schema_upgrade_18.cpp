// Schema version 18: defects: the installation part and the name/code.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion18(SqlDatabase &db)
{
    addColumnsIfMissing(db, "defects", {{"installation_component", kTextNotNull}});
    addColumnsIfMissing(db, "defects", {{"naam_code", kTextNotNull}});
}
