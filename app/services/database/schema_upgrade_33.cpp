// Schema version 33: the fire-alarm installations of an inspection.
#include "services/database/schema_upgrade.h"

// Runs last in the steps list, after 35 and 34, and creates a table whose rows hang on an
// inspection by a cascading foreign key.
void SchemaUpgrade::toVersion33(SqlDatabase &db)
{
    db.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS brandmeld_installaties (id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "inspection_id INTEGER NOT NULL, naam TEXT DEFAULT '', data_json TEXT DEFAULT '', sort_order "
        "INTEGER NOT NULL DEFAULT 0, FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE "
        "CASCADE)"));
}
