#pragma once

// Shared by the fuzz targets: turning the input into the texts the decoders read, and the
// rule that a decoder may refuse its input only with one of our own exceptions.

#include "utils/errors.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

namespace fuzz {

inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Runs the decoder: an AppException (a refusal with a message) is an answer; any other
// exception escaping a decoder is a finding.
template <typename F> void refusesOnlyWithAppException(F &&decode)
{
    try {
        decode();
    } catch (const AppException &) {
    }
}

// Stops the run with a finding when a property of the decoder does not hold.
inline void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace fuzz
