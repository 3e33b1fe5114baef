#pragma once

#include <QString>
#include <QStringList>

// The location levels of a record without the empty ones, joined by one space.
// Parts are not trimmed: a part of blanks counts as present.
inline QString joinLocationParts(const QString &location, const QString &locationA, const QString &locationB)
{
    QStringList parts;
    for (const QString *p : {&location, &locationA, &locationB})
        if (!p->isEmpty())
            parts << *p;
    return parts.join(QLatin1Char(' '));
}
