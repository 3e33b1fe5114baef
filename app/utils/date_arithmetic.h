#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// A calendar date (proleptic Gregorian, astronomical year numbering) as plain numbers.
struct CivilDate
{
    qint64 year = 0;
    qint64 month = 1;
    qint64 day = 1;

    bool operator==(const CivilDate &) const = default;
};

// The date `years` after day-month-year, where a month and then a day out of their range carry
// over into the following year or month as the calendar does: 29-02-2024 plus one year is
// 01-03-2025, 31-13-2023 plus none is 31-01-2024, day 0 is the last day of the month before.
// None when an input or the result lies too far from the present era (about 274,000 years).
std::optional<CivilDate> addYearsCarrying(qint64 day, qint64 month, qint64 year, qint64 years);

// The date as "dd-MM-yyyy": day and month with two digits, the year as a plain number.
QString formatDdMmYyyy(const CivilDate &date);
