/*
 * Builds the bytes of small thermal images in memory with big-endian writers that append (put) or
 * overwrite (set). For IS2, is2Blocks() turns a description into blocks and fills in defaults,
 * then is2File() puts a table in front of their data. For FOTRIC, fotricFile() joins a JPEG, the
 * pixels and the metadata and ends with a trailer of offsets. A test can also call these steps one
 * by one and pass counts, lengths or offsets that disagree with the data.
 */
#include "support/thermal_fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <bit>

namespace fixtures {

// Only the low 16 bits are kept: 0x12345 is written as 23 45.
void putU16(QByteArray &out, quint32 value)
{
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

void putU32(QByteArray &out, quint32 value)
{
    putU16(out, value >> 16);
    putU16(out, value & 0xFFFF);
}

void putU64(QByteArray &out, quint64 value)
{
    putU32(out, quint32(value >> 32));
    putU32(out, quint32(value));
}

// Writes the bit pattern of the float, not its rounded value: 1.0f becomes 3F 80 00 00.
void putF32(QByteArray &out, float value)
{
    putU32(out, std::bit_cast<quint32>(value));
}

// Overwrites in place and does not grow the array, so at + 1 must already lie inside it.
void setU16(QByteArray &out, qsizetype at, quint32 value)
{
    out[at] = char((value >> 8) & 0xFF);
    out[at + 1] = char(value & 0xFF);
}

void setU32(QByteArray &out, qsizetype at, quint32 value)
{
    setU16(out, at, value >> 16);
    setU16(out, at + 2, value & 0xFFFF);
}

void setU64(QByteArray &out, qsizetype at, quint64 value)
{
    setU32(out, at, quint32(value >> 32));
    setU32(out, at + 4, quint32(value));
}

void setF32(QByteArray &out, qsizetype at, float value)
{
    setU32(out, at, std::bit_cast<quint32>(value));
}

// Each text is UTF-16 with a zero unit as its end mark, so "Ti25" takes 10 bytes.
QByteArray is2TextsBlock(const QStringList &texts)
{
    QByteArray out;
    for (const QString &text : texts) {
        for (QChar ch : text)
            putU16(out, ch.unicode());
        putU16(out, 0);
    }
    return out;
}

// Height comes before width. The pixels start at byte 6 and are written as given, so a list that
// does not match width * height gives an inconsistent block.
QByteArray is2PhotoBlock(int width, int height, const std::vector<quint16> &pixels)
{
    QByteArray out;
    putU16(out, 0);
    putU16(out, quint32(height));
    putU16(out, quint32(width));
    for (quint16 value : pixels)
        putU16(out, value);
    return out;
}

QByteArray is2InfraredBlock(int width, int height, const std::vector<quint16> &counts)
{
    QByteArray out;
    putU16(out, 0);
    putU16(out, quint32(height));
    putU16(out, quint32(width));
    out.append(6, '\0');
    for (quint16 value : counts)
        putU16(out, value);
    return out;
}

// The first marker starts at byte 20 with its flag, which puts its length byte at 30. Later
// markers have no fixed offset, because each label shifts what follows.
QByteArray is2SettingsBlock(float background, float emissivity, const std::vector<Is2Marker> &markers)
{
    QByteArray out;
    putF32(out, background);
    putF32(out, emissivity);
    out.append(12, '\0'); // the first length byte lands at 20, clear of the two reals
    for (const Is2Marker &marker : markers) {
        // L - 10 flag, L - 9 emissivity, L - 5 background, L - 1 unread, L length.
        out.append(char(marker.enabled ? 1 : 0));
        putF32(out, marker.emissivity);
        putF32(out, marker.backgroundTemp);
        out.append('\0');
        // The length counts UTF-16 units including the closing zero: "P1" gives 3, followed by 6
        // bytes. It is a single byte, so a label can have at most 254 units.
        out.append(char(marker.label.size() + 1));
        for (QChar ch : marker.label)
            putU16(out, ch.unicode());
        putU16(out, 0);
        putU16(out, quint32(marker.x));
        putU16(out, quint32(marker.y));
        putU16(out, marker.check1);
        putU16(out, marker.check2);
    }
    out.append(4, '\0');
    return out;
}

QByteArray is2ObjectBlock(float background, float emissivity)
{
    QByteArray out(66, '\0');
    setF32(out, 18, background);
    setF32(out, 22, emissivity);
    setU16(out, 58, 2024);
    out[60] = 5;
    out[61] = 17;
    setU32(out, 62, 12 * 3600 * 1000);
    return out;
}

// The segment count sits at byte 40 and the segments follow from 42, 16 bytes each. The count
// comes from announced and not from the list, so a test can promise more segments than there are.
QByteArray is2CalibrationBlock(const std::vector<Is2Segment> &segments, int announced)
{
    QByteArray out(40, '\0');
    setF32(out, 32, -20);
    setF32(out, 36, 350);
    putU16(out, quint32(announced));
    for (const Is2Segment &segment : segments) {
        // The cast keeps the two's complement bits of a negative bound: -1 is written as FF FF.
        putU16(out, quint16(segment.lo));
        putU16(out, segment.hi);
        putF32(out, segment.a);
        putF32(out, segment.b);
        putF32(out, segment.c);
    }
    return out;
}

QList<Is2Block> is2Blocks(const Is2Description &d)
{
    std::vector<quint16> counts = d.counts;
    if (counts.empty())
        counts.assign(size_t(d.width) * size_t(d.height), 1000);
    QList<Is2Block> blocks;
    blocks.append({3, is2TextsBlock(d.texts), {}});
    if (d.object66)
        blocks.append({66, is2ObjectBlock(d.object66->first, d.object66->second), {}});
    // Markers live in block 64, so having them forces the block even when settings64 is unset.
    if (d.settings64 || !d.markers.empty()) {
        const auto [bg, e] = d.settings64.value_or(std::pair<float, float>{20, 0.95f});
        blocks.append({64, is2SettingsBlock(bg, e, d.markers), {}});
    }
    blocks.append(
        {68, is2CalibrationBlock(d.segments, d.announcedSegments.value_or(int(d.segments.size()))), {}});
    blocks.append({23, is2InfraredBlock(d.width, d.height, counts), {}});
    if (d.photoWidth > 0 || !d.photo.empty())
        blocks.append({22, is2PhotoBlock(d.photoWidth, d.photoHeight, d.photo), {}});
    return blocks;
}

// The block count is at byte 8 and the table starts at 10 with 6 bytes per block, so three blocks
// put the first data at byte 28.
QByteArray is2File(const QList<Is2Block> &blocks)
{
    QByteArray out;
    out.append('\0');
    out.append('\1');
    out.append('\0');
    out.append(5, '\0');
    putU16(out, quint32(blocks.size()));
    for (const Is2Block &block : blocks) {
        putU16(out, block.kind);
        // An explicit length changes only the table. The data is still written whole, so the
        // offsets a reader adds up from the table no longer match.
        putU32(out, block.length.value_or(quint32(block.data.size())));
    }
    for (const Is2Block &block : blocks)
        out.append(block.data);
    return out;
}

QByteArray is2Bytes(const Is2Description &description)
{
    return is2File(is2Blocks(description));
}

QByteArray is2ZipVariant()
{
    return QByteArray("PK\x03\x04", 4) + QByteArray(60, '\0');
}

QByteArray smallJpeg(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y,
                             qRgb(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1), 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return bytes;
}

static void putText(QByteArray &out, const QByteArray &text)
{
    putU32(out, quint32(text.size()));
    out.append(text);
}

QByteArray fotricMetadata(const FotricDescription &d)
{
    QByteArray out("\x01\x02", 2);
    putText(out, d.model);
    putText(out, "SN12345");
    putText(out, "1.0.3");
    putText(out, "lens 25");
    // The same number is written as the length and used for the filler, so the fields after it
    // stay aligned for a reader that skips by length.
    const quint32 field5 = d.field5.value_or(3);
    putU32(out, field5);
    out.append(int(field5), 'x');
    putText(out, "extra");
    putF32(out, 1);
    putF32(out, 2);
    putF32(out, 3);
    putF32(out, 623.15f);
    putF32(out, 253.15f);
    out.append('\0');
    // This one count serves both tables: kelvinTable gets none of its own, so it needs as many
    // entries as countTable or the fields after it shift.
    putU32(out, quint32(d.countTable.size()));
    for (quint16 count : d.countTable)
        putU16(out, count);
    for (float kelvin : d.kelvinTable)
        putF32(out, kelvin);
    out.append(6, '\0');
    putU16(out, quint32(d.width));
    putU16(out, quint32(d.height));
    putF32(out, 0);
    putF32(out, d.reflectedKelvin);
    putF32(out, d.distance);
    putF32(out, d.humidity);
    putF32(out, d.emissivity);
    out.append("some further data ");
    // Without a photo the mark is left out too, so the stream ends at the filler text.
    if (!d.photo.isEmpty()) {
        out.append("[DC]");
        out.append(4, '\0');
        putU32(out, quint32(d.photo.size()));
        out.append(d.photo);
    }
    return out;
}

QByteArray fotricPixels(const FotricDescription &d)
{
    std::vector<quint16> counts = d.counts;
    if (counts.empty())
        counts.assign(size_t(d.width) * size_t(d.height), 2000);
    QByteArray out;
    for (quint16 count : counts)
        putU16(out, count);
    return out;
}

const QByteArray &fotricSignature()
{
    static const QByteArray bytes = QByteArray::fromHex("91B832C636194D6DAA1A5A61C27A05E5");
    return bytes;
}

// The trailer is 40 bytes: three 64-bit offsets from the start of the file, then the 16-byte
// signature. Given s, f or m replace only the numbers written, not the layout. With the default 4
// x 3 pixels, F is S + 24.
QByteArray fotricFile(const QByteArray &head, const QByteArray &pixels, const QByteArray &metadata,
                      std::optional<qint64> s, std::optional<qint64> f, std::optional<qint64> m)
{
    QByteArray out = head;
    const qint64 start = out.size();
    out.append(pixels);
    const qint64 end = out.size();
    // Equal to end, because nothing is written between the pixels and the metadata.
    const qint64 meta = out.size();
    out.append(metadata);
    putU64(out, quint64(s.value_or(start)));
    putU64(out, quint64(f.value_or(end)));
    putU64(out, quint64(m.value_or(meta)));
    out.append(fotricSignature());
    return out;
}

QByteArray fotricBytes(const FotricDescription &description)
{
    return fotricFile(smallJpeg(), fotricPixels(description), fotricMetadata(description));
}

// An existing file is emptied first. A short or failed write gives false, since the count then
// differs from the size.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace fixtures
