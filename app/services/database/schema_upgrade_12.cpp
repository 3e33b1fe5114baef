// Schema version 12: the earthing connections of the pick lists.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion12(SqlDatabase &db)
{
    seedCategory(db, "aarding",
                 {"Van HAR naar gasleiding", "Van HAR naar waterleiding", "Van HAR naar luchtbehandeling",
                  "Van HAR naar constructie", "Van HAR naar vreemdgeleidend deel", "Van HAR naar CAI",
                  "Van HAR naar Medische zuurstof", "Van HAR naar Medische lucht"});
}
