// Schema version 21: general data: the client's phone.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion21(SqlDatabase &db)
{
    addColumnsIfMissing(db, "general_data", {{"client_phone", kTextDefault}});
}
