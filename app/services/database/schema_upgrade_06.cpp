// Schema version 6: the general data name the measurement instruments; the instruments get their table.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion6(SqlDatabase &db)
{
    addColumnsIfMissing(db, "general_data", {{"measurement_instruments", kTextDefault}});
    db.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS measurement_instruments (id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "inspector_id INTEGER, fabrikant TEXT DEFAULT '', model TEXT DEFAULT '', serienummer TEXT DEFAULT "
        "'', kalibratie_datum TEXT DEFAULT '', herkalibratie_datum TEXT DEFAULT '', certificaatnummer TEXT "
        "DEFAULT '', kalibratie_frequentie TEXT DEFAULT '', registratienummer TEXT DEFAULT '', status TEXT "
        "DEFAULT '')"));
}
