// Schema version 22: general data: the phone at the inspection address.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion22(SqlDatabase &db)
{
    addColumnsIfMissing(db, "general_data", {{"inspection_address_phone", kTextDefault}});
}
