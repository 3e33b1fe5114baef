/*
 * Adds years to a day, month and year by turning the date into a count of days since 1970 and
 * back. Excess months are first carried into the year, since a month has no fixed length in days;
 * excess days then resolve themselves in the day count. Bounds are checked before the arithmetic
 * they protect.
 */
#include "utils/date_arithmetic.h"

#include <QLatin1Char>

namespace {

qint64 floorDiv(qint64 a, qint64 b)
{
    // C++ division rounds toward zero; the correction rounds down, so -1 / 12 gives -1 and month 0
    // lands in December of the year before.
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date with astronomical year numbering.
qint64 daysFromCivil(qint64 y, qint64 m, qint64 d)
{
    y -= m <= 2 ? 1 : 0;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    // Months are counted from March, so a leap day comes last in its year: 1 April gives (153 * 1
    // + 2) / 5 = 31.
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate civilFromDays(qint64 z)
{
    z += 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const qint64 d = doy - (153 * mp + 2) / 5 + 1;
    const qint64 m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

// Dates are kept within about 274,000 years of 1970; beyond that no date is formed.
constexpr qint64 maxInputMagnitude = 1'000'000'000'000LL;
constexpr qint64 maxDays = 100'000'000LL;

} // namespace

std::optional<CivilDate> addYearsCarrying(qint64 day, qint64 month, qint64 year, qint64 years)
{
    for (qint64 v : {years, day, month, year})
        if (v > maxInputMagnitude || v < -maxInputMagnitude)
            return std::nullopt;

    // Carry months into years, then days into months, as the calendar does.
    const qint64 monthIndex = month - 1;
    const qint64 y = year + years + floorDiv(monthIndex, 12);
    const qint64 m = monthIndex - floorDiv(monthIndex, 12) * 12 + 1;
    if (y > maxInputMagnitude || y < -maxInputMagnitude)
        return std::nullopt;
    // Day 29 of February 2025 is 28 days past the first, which is 1 March.
    const qint64 days = daysFromCivil(y, m, 1) + (day - 1);
    if (days > maxDays || days < -maxDays)
        return std::nullopt;
    return civilFromDays(days);
}

QString formatDdMmYyyy(const CivilDate &date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.day, 2, 10, QLatin1Char('0'))
        .arg(date.month, 2, 10, QLatin1Char('0'))
        .arg(date.year);
}
