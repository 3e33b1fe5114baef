// Schema version 27: defects: the client's name and signature on a notice.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion27(SqlDatabase &db)
{
    addColumnsIfMissing(db, "defects",
                        {{"melding_naam_klant", kTextNotNull}, {"melding_handtekening_klant", kTextNotNull}});
}
