#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

// The side file of measurement areas beside a radiometric image (path + ".areas.json"): for each
// spot that the hottest-pixel tool placed, the 8 × 8 area in which it was searched. JSON without
// white space: [{"x":…,"y":…,"left":…,"top":…},…].
struct FlirMaxArea
{
    qint64 x = 0; // the spot's pixel
    qint64 y = 0;
    QRectF area; // left, top, 8 × 8
};

// Reads the entries in order; "x" and "y" must be integers, "left" and "top" numbers. A fault
// ends reading and keeps what was read before it; text larger than kMaxAreasFileBytes or with
// more than kMaxAreasEntries entries is read up to those bounds only.
inline constexpr qint64 kMaxAreasFileBytes = 4 * 1024 * 1024;
inline constexpr int kMaxAreasEntries = 10000;
QList<FlirMaxArea> decodeMaxAreas(const QByteArray &text);
QByteArray encodeMaxAreas(const QList<FlirMaxArea> &areas);

// The file: missing or unreadable gives no areas.
QList<FlirMaxArea> readMaxAreasFile(const QString &path);
// Writes the areas, or removes the file when there are none; throws AppException on failure.
void writeMaxAreasFile(const QString &path, const QList<FlirMaxArea> &areas);
