#pragma once

class SqlDatabase;

namespace schema {

// Fills the building-condition reference lists when the file holds an older data version of them
// (or none), in one transaction.
void insertNen2767SeedData(SqlDatabase &db);

} // namespace schema
