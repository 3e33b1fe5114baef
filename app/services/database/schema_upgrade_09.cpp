// Schema version 9: title pages and the company's title-page layout: the address-name block.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion9(SqlDatabase &db)
{
    for (const char *table : {"title_pages", "title_page_defaults"})
        addColumnsIfMissing(db, table,
                            {{"address_name_x", "REAL NOT NULL DEFAULT 0.5"},
                             {"address_name_y", "REAL NOT NULL DEFAULT 0.72"},
                             {"address_name_w", "REAL NOT NULL DEFAULT 0.70"},
                             {"address_name_h", "REAL NOT NULL DEFAULT 0.065"}});
}
