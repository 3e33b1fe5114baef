#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <bit>
#include <cstring>

// Big-endian numbers at an offset the caller has already checked to lie within the bytes.
namespace bigendian {

inline quint8 u8(const QByteArray &bytes, qint64 at)
{
    return quint8(bytes.constData()[at]);
}

inline quint16 u16(const QByteArray &bytes, qint64 at)
{
    return quint16((u8(bytes, at) << 8) | u8(bytes, at + 1));
}

inline quint32 u32(const QByteArray &bytes, qint64 at)
{
    return (quint32(u16(bytes, at)) << 16) | u16(bytes, at + 2);
}

inline quint64 u64(const QByteArray &bytes, qint64 at)
{
    return (quint64(u32(bytes, at)) << 32) | u32(bytes, at + 4);
}

inline float f32(const QByteArray &bytes, qint64 at)
{
    return std::bit_cast<float>(u32(bytes, at));
}

} // namespace bigendian
