// Schema version 24: the building-condition tables and their reference lists.
#include "services/database/nen2767_seed.h"
#include "services/database/schema.h"
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion24(SqlDatabase &db)
{
    schema::createNen2767Tables(db);
    schema::insertNen2767SeedData(db);
}
