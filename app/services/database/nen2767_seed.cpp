// Seed data of the building-condition reference tables.
#include "services/database_service.h"

void DatabaseService::_insertNen2767SeedData(SqlDatabase &) {}
