#pragma once

#include "utils/errors.h"

// The database file is held by another program (SQLite's "busy" or "locked"): nothing is wrong
// with the file, and a later try may succeed.
class DatabaseBusyException : public DatabaseException
{
public:
    DatabaseBusyException()
        : DatabaseException(QStringLiteral("De database is in gebruik door een ander programma. Sluit dat "
                                           "programma (of het andere venster van Rovelin) en probeer het "
                                           "opnieuw."))
    {
    }
};
