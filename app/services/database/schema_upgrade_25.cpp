// Schema version 25: building-condition defects: their element code.
#include "services/database/schema_upgrade.h"
#include "services/database/database_service.h"

void SchemaUpgrade::toVersion25(SqlDatabase &db)
{
    DatabaseService::_createNen2767Tables(db);
    addColumnsIfMissing(db, "nen_gebreken", {{"elementcode_id", "INTEGER"}});
}
