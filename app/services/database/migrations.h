#pragma once

#include <functional>

class SqlDatabase;

namespace schema {

// The upgrade callback of SqlDatabase: runs the upgrade steps (schema_upgrade.h) that a file of
// an older version still needs, in the order of the step table.
void onUpgrade(SqlDatabase &db, int oldVersion, int newVersion);

} // namespace schema

// Called with the bound of every upgrade step just before it runs (diagnostics and tests).
void setUpgradeStepObserver(std::function<void(int bound)> observer);
