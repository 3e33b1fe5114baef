// Schema version 29: general data: the inspector finally responsible and the author.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion29(SqlDatabase &db)
{
    addColumnsIfMissing(db, "general_data",
                        {{"inspector_final_responsible", kTextDefault}, {"inspector_author", kTextDefault}});
}
