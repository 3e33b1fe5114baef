// Schema version 20: title pages: white text for the date, code and project blocks.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion20(SqlDatabase &db)
{
    addColumnsIfMissing(db, "title_pages",
                        {{"date_color_white", kIntZero}, {"code_color_white", kIntZero},
                         {"project_color_white", kIntZero}});
}
