#pragma once

#include <QString>

// Dutch texts for the failures of SQLite on the database file at path: what went wrong and where
// ("de schijf is vol: er is geen ruimte meer in /home/…/databases"). SQLite's own message is English;
// it is kept only for the failures that mean a fault in a statement (SQLITE_ERROR and the like),
// where it names a table or a column.
//
// code: the result code of the call (extended codes are understood); systemError: the errno of
// the last failed system call (sqlite3_system_errno), 0 when unknown; englishMessage: sqlite3_errmsg.
QString sqliteErrorText(int code, int systemError, const QString &path, const QString &englishMessage);

// Whether the code is one of the failures that sqliteErrorText says in its own words (the cause
// lies in the file or the disk, not in the statement).
bool isSqliteFileFailure(int code);
