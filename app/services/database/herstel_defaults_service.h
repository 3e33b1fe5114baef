#pragma once

#include <QString>

// The default executor of repairs, filled in when a defect is marked repaired, kept in the
// preferences; and today's date in the form repairs are dated.
class HerstelDefaultsService
{
public:
    static constexpr const char *keyUitvoerder = "herstel_standaard_uitvoerder";

    // The stored default, "" when there is none.
    static QString getUitvoerder();
    // Stores the name trimmed; a blank name removes the default.
    static void setUitvoerder(const QString &name);
    // Today's local date as dd-MM-yyyy.
    static QString vandaag();
};
