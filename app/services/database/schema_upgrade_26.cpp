// Schema version 26: general data: the e-mail addresses of client and inspection address.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion26(SqlDatabase &db)
{
    addColumnsIfMissing(db, "general_data",
                        {{"client_email", kTextDefault}, {"inspection_address_email", kTextDefault}});
}
