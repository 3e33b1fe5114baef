// Schema version 11: defects: the four scope marks.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion11(SqlDatabase &db)
{
    addColumnsIfMissing(db, "defects",
                        {{"scope8", kIntZero}, {"scope10", kIntZero}, {"scope12", kIntZero}, {"scope_eos", kIntZero}});
}
