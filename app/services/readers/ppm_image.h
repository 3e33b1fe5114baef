#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

// Reader of the binary PPM pictures the thermal-camera tool writes: "P6", width, height and
// maximum value 255 as decimal header tokens (white space and "#" comments between them), one
// white-space byte, then width × height × 3 bytes of 8-bit RGB, top row first. Anything else,
// a picture beyond kMaxPpmPixels or data shorter than the header announces gives nothing;
// bytes after the pixels are ignored.
inline constexpr qint64 kMaxPpmPixels = 64LL * 1000 * 1000;
std::optional<QImage> decodePpm(const QByteArray &bytes);
