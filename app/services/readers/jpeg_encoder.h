#pragma once

#include <QByteArray>

#include <optional>

// 8-bit pixels, gray (1 channel) or RGB (3 channels), in rows of width * channels bytes, as a
// baseline JPEG of the given quality (0 to 100); none when the encoder refuses them. Needs no
// GUI library, so a program that only reads documents starts quickly.
std::optional<QByteArray> encodeJpeg(const uchar *pixels, int width, int height, int channels, int quality);
