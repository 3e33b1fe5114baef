#pragma once

class SqlDatabase;

// The database file's creation and its upkeep at every open (the create and open callbacks of
// SqlDatabase), with the built-in values a new file receives.
namespace schema {

// Creates the tables of a new file and fills the built-in pick lists and reference tables.
void onCreate(SqlDatabase &db, int version);
// Runs at every open, after creation or upgrade: brings a file of any history to the tables and
// columns that unguarded operations expect.
void onOpen(SqlDatabase &db);
void insertDefaultStandards(SqlDatabase &db);
// The building-condition tables, each only when missing.
void createNen2767Tables(SqlDatabase &db);

} // namespace schema
