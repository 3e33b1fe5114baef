#pragma once

#include <QString>
#include <chrono>

// Local time as ISO-8601 text without a zone: 2024-05-01T14:03:09.123, with three more
// digits of microseconds only when they are not zero (2024-05-01T14:03:09.123456).
QString isoTimestamp(std::chrono::system_clock::time_point when);
QString nowIsoTimestamp();

// Milliseconds and microseconds since the epoch, for generated file names.
qint64 nowMilliseconds();
qint64 nowMicroseconds();
