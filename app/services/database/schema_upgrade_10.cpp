// Schema version 10: the cable types of the pick lists.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion10(SqlDatabase &db)
{
    seedCategory(db, "cable_type",
                 {"ALU-as", "H07RNF", "NYCWY", "NYY-J", "Rail", "VD", "VMvK", "VMvK-as", "VULT", "VULTFLEX", "XMvK",
                  "XMvK-as", "YMvK", "YMvK-as", "YMvK-mb", "YMVK-ss", "YMz1K"});
}
