/*
 * Turns a clock reading into local-time text, and gives the current time as that text or as a
 * plain count. The fraction is split off before the calendar conversion, since localtime_r takes
 * whole seconds only.
 */
#include "utils/timestamp.h"

#include <ctime>

QString isoTimestamp(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(when.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(sinceEpoch / 1000000);
    qint64 micros = sinceEpoch % 1000000;
    // Division truncates towards zero, so a time before 1970 can leave a negative rest: -1
    // microsecond becomes second -1 with 999999 microseconds.
    if (micros < 0) {
        micros += 1000000;
        seconds -= 1;
    }
    std::tm local{};
    localtime_r(&seconds, &local);
    QString text = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                                     local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                                     static_cast<int>(micros / 1000));
    if (micros % 1000 != 0)
        text += QString::asprintf("%03d", static_cast<int>(micros % 1000));
    return text;
}

QString nowIsoTimestamp()
{
    return isoTimestamp(std::chrono::system_clock::now());
}

qint64 nowMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

qint64 nowMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}
