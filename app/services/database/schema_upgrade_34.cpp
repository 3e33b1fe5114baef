// Schema version 34: the texts of the fire-alarm report.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion34(SqlDatabase &db)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS brandmeld_teksten (sleutel TEXT PRIMARY KEY, "
                              "tekst TEXT NOT NULL DEFAULT '')"));
}
