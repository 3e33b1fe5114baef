// Schema version 2: defects remember whether their photos carry annotations; the annotations get their table.
#include "services/database/schema_upgrade.h"

// Marks defects with a flag that starts at 0 and gives annotations a child table; it can run only
// once per file, since neither statement allows for an existing column or table.
void SchemaUpgrade::toVersion2(SqlDatabase &db)
{
    addColumnUnguarded(db, "defects", {"has_annotations", kIntZero});
    // The table already includes shape, so toVersion19 finds that column and adds nothing.
    db.execute(QStringLiteral(
        "CREATE TABLE defect_annotations (id INTEGER PRIMARY KEY AUTOINCREMENT, defect_id INTEGER NOT NULL, "
        "photo_number INTEGER NOT NULL DEFAULT 1, x REAL NOT NULL DEFAULT 0.0, y REAL NOT NULL DEFAULT 0.0, "
        "width REAL NOT NULL DEFAULT 0.1, height REAL NOT NULL DEFAULT 0.1, label TEXT DEFAULT '', "
        "color TEXT DEFAULT 'Ge', order_number INTEGER NOT NULL DEFAULT 1, shape TEXT NOT NULL DEFAULT "
        "'rect', FOREIGN KEY (defect_id) REFERENCES defects (id) ON DELETE CASCADE)"));
}
