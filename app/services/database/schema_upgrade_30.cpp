// Schema version 30: the checklists of an inspection.
#include "services/database/schema_upgrade.h"

// Creates the table of checklists, each with its items in one text column and tied to its
// inspection by a cascading foreign key.
void SchemaUpgrade::toVersion30(SqlDatabase &db)
{
    db.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS checklists (id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER "
        "NOT NULL, name TEXT DEFAULT '', items_json TEXT DEFAULT '', sort_order INTEGER NOT NULL DEFAULT 0, "
        "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE)"));
}
