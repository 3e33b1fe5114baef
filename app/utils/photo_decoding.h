#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Reads a photo file upright (its orientation tag applied), scaled down so that neither side
// exceeds maxSide. A missing or undecodable file (HEIC among them: Qt on Linux has no codec for
// it) gives a null image. Safe on a worker thread.
QImage decodePhoto(const QString &path, int maxSide = 8192);

// The image scaled smoothly to the given size in pixels; kept when it already has that size.
QImage scaledPhoto(const QImage &photo, const QSize &size);
