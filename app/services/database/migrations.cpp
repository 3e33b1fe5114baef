// Upgrade steps that bring files of older schema versions to the current one.
#include "services/database_service.h"

void DatabaseService::_onUpgrade(SqlDatabase &, int, int) {}
