// Schema version 24: the building-condition tables and their reference lists.
#include "services/database/schema_upgrade.h"
#include "services/database/database_service.h"

void SchemaUpgrade::toVersion24(SqlDatabase &db)
{
    DatabaseService::_createNen2767Tables(db);
    DatabaseService::_insertNen2767SeedData(db);
}
