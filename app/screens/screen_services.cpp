/*
 * Derives the stores from the database passed in, so both reference one repository.
 */
#include "screens/screen_services.h"

#include "services/database/database_service.h"

ScreenServices::ScreenServices(DatabaseService &database, PhotoService &photos, const PageTargets *targets)
    : database(database), stores(database.stores()), photos(photos), targets(targets)
{
}
