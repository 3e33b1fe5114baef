// Schema version 23: general data: the person responsible for the installation.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion23(SqlDatabase &db)
{
    addColumnsIfMissing(db, "general_data",
                        {{"installation_responsible_name", kTextDefault},
                         {"installation_responsible_phone", kTextDefault}});
}
