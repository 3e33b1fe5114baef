// Schema version 5: title pages: width and height of the blocks.
#include "services/database/schema_upgrade.h"

// Gives the title-page blocks, positioned by steps 3 and 4, a width and a height, with defaults
// that existing rows take on as well.
void SchemaUpgrade::toVersion5(SqlDatabase &db)
{
    // Columns already present are left alone: a table that has only title_w still gets the other
    // nine.
    addColumnsIfMissing(db, "title_pages",
                        {{"title_w", "REAL NOT NULL DEFAULT 0.8"},
                         {"title_h", "REAL NOT NULL DEFAULT 0.1"},
                         {"photo_w", "REAL NOT NULL DEFAULT 0.6"},
                         {"photo_h", "REAL NOT NULL DEFAULT 0.35"},
                         {"date_w", "REAL NOT NULL DEFAULT 0.7"},
                         {"date_h", "REAL NOT NULL DEFAULT 0.065"},
                         {"code_w", "REAL NOT NULL DEFAULT 0.7"},
                         {"code_h", "REAL NOT NULL DEFAULT 0.065"},
                         {"project_w", "REAL NOT NULL DEFAULT 0.7"},
                         {"project_h", "REAL NOT NULL DEFAULT 0.065"}});
}
