#include "services/shared_file_repair.h"

#include "services/database_service.h"
#include "services/platform/preferences.h"

void repairSharedInspectionFilesOnce(DatabaseService &database, Preferences &preferences)
{
    if (preferences.getBool(kSharedInspectionFilesRepairedKey).value_or(false))
        return;
    database.database(); // opens it; a database that cannot be opened fails the repair
    database.ensureInspectionSchemas();
    preferences.setBool(kSharedInspectionFilesRepairedKey, true);
}
