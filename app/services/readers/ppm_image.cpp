/*
 * Decodes a binary PPM by walking one cursor over the header tokens, checking the announced size
 * against the bytes present, and only then allocating and filling an image. Each failed check
 * returns nullopt.
 */
#include "services/readers/ppm_image.h"

#include <cstring>

namespace {

bool isPpmSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The next header token, skipping white space and comments; empty at the end of the data.
QByteArray nextToken(const QByteArray &bytes, qsizetype &cursor)
{
    const qsizetype size = bytes.size();
    while (cursor < size) {
        const char c = bytes[cursor];
        if (isPpmSpace(c)) {
            ++cursor;
        } else if (c == '#') {
            const qsizetype end = bytes.indexOf('\n', cursor);
            cursor = end < 0 ? size : end + 1;
        } else {
            break;
        }
    }
    const qsizetype start = cursor;
    // A '#' inside a token does not start a comment, so "255#x" is one token and fails as a
    // number. The cursor stops on the white space, not after it.
    while (cursor < size && !isPpmSpace(bytes[cursor]))
        ++cursor;
    return bytes.mid(start, cursor - start);
}

// A decimal number of at most nine digits, so that products of two stay far inside 64 bits.
std::optional<qint64> decimal(const QByteArray &token)
{
    if (token.isEmpty() || token.size() > 9)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : token) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<QImage> decodePpm(const QByteArray &bytes)
{
    qsizetype cursor = 0;
    if (nextToken(bytes, cursor) != "P6")
        return std::nullopt;
    const std::optional<qint64> width = decimal(nextToken(bytes, cursor));
    const std::optional<qint64> height = decimal(nextToken(bytes, cursor));
    const std::optional<qint64> maxValue = decimal(nextToken(bytes, cursor));
    if (!width || !height || !maxValue || *maxValue != 255)
        return std::nullopt;
    // With both sides at least 1, the bound on the product also keeps each within int for the
    // casts below.
    if (*width <= 0 || *height <= 0 || *width * *height > kMaxPpmPixels)
        return std::nullopt;
    // Exactly one byte is skipped, because the first pixel may itself look like white space. For
    // "P6 2 1 255\n" the cursor is 10, start is 11 and 6 pixel bytes must follow.
    const qint64 start = qint64(cursor) + 1;
    const qint64 rowBytes = *width * 3;
    const qint64 needed = rowBytes * *height;
    // A file ending right after "255" has start one past its size, so that is tested before the
    // subtraction.
    if (start > bytes.size() || qint64(bytes.size()) - start < needed)
        return std::nullopt;
    QImage image(int(*width), int(*height), QImage::Format_RGB888);
    if (image.isNull())
        return std::nullopt;
    const char *pixels = bytes.constData() + start;
    // QImage pads its rows to 4 bytes: at width 2 a row holds 6 bytes but takes 8, so one copy of
    // the whole block would shift the rows.
    for (qint64 row = 0; row < *height; ++row)
        std::memcpy(image.scanLine(int(row)), pixels + row * rowBytes, size_t(rowBytes));
    return image;
}
