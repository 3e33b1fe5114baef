// Schema version 3: title pages: position of the title and the photo.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion3(SqlDatabase &db)
{
    addColumnsIfMissing(db, "title_pages",
                        {{"title_x", "REAL NOT NULL DEFAULT 0.5"},
                         {"title_y", "REAL NOT NULL DEFAULT 0.15"},
                         {"photo_x", "REAL NOT NULL DEFAULT 0.5"},
                         {"photo_y", "REAL NOT NULL DEFAULT 0.5"}});
}
