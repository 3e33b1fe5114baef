// Schema version 25: building-condition defects: their element code.
#include "services/database/schema.h"
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion25(SqlDatabase &db)
{
    schema::createNen2767Tables(db);
    addColumnsIfMissing(db, "nen_gebreken", {{"elementcode_id", "INTEGER"}});
}
