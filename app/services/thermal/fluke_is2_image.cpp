/*
 * Turns the bytes of a Fluke .is2 container into raw counts, a calibration curve, a photo and
 * stored markers, and converts counts to °C on request. parse() first cuts the file into blocks;
 * the infrared and calibration blocks are required, while the others fall back to defaults or stay
 * empty. The calibration segments must all be read before the index over them is built, because
 * later lookups go through that index or the list itself. temperatureOf() corrects a count for
 * emissivity and background and then inverts the curve of the matching segment.
 */
#include "services/thermal/fluke_is2_image.h"

#include "services/readers/big_endian.h"
#include "utils/errors.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cmath>

using namespace bigendian;

namespace {

constexpr quint16 kTexts = 3;
constexpr quint16 kPhoto = 22;
constexpr quint16 kInfrared = 23;
constexpr quint16 kSettings = 64;
constexpr quint16 kObject = 66;
constexpr quint16 kCalibration = 68;

QString tr(const char *text)
{
    return QString::fromUtf8(text);
}

// The first block of each kind the reader uses, cut out of the file.
struct Blocks
{
    std::optional<QByteArray> texts, photo, infrared, settings, object, calibration;

    // Null for a kind the reader does not use, so that readBlocks can step over its data without
    // storing it.
    std::optional<QByteArray> *slot(quint16 kind)
    {
        switch (kind) {
        case kTexts:
            return &texts;
        case kPhoto:
            return &photo;
        case kInfrared:
            return &infrared;
        case kSettings:
            return &settings;
        case kObject:
            return &object;
        case kCalibration:
            return &calibration;
        default:
            return nullptr;
        }
    }
};

// The table starts at byte 10 with entries of 6 bytes, a 16-bit kind and a 32-bit size. It holds
// no offsets: a block's place follows from the sizes before it. With 3 entries the table ends at
// byte 28 and the first block starts there.
Blocks readBlocks(const QByteArray &bytes)
{
    const qint64 length = bytes.size();
    if (length < 10)
        throw ThermalFormatError(tr("Ongeldige bloktabel"));
    const qint64 entries = u16(bytes, 8);
    const qint64 tableEnd = 10 + 6 * entries;
    if (tableEnd > length)
        throw ThermalFormatError(tr("Ongeldige bloktabel"));
    Blocks blocks;
    qint64 data = tableEnd;
    for (qint64 entry = 10; entry + 6 <= tableEnd; entry += 6) {
        const quint16 kind = u16(bytes, entry);
        // Kind 0 ends the table early, yet the data still starts after the announced number of
        // entries.
        if (kind == 0)
            break;
        const qint64 size = u32(bytes, entry + 2);
        if (size == 0)
            continue;
        // A block that runs past the end of the file is kept as far as it goes, so whoever reads a
        // block must check its size first.
        const qint64 end = std::min(data + size, length);
        if (end <= data)
            break;
        if (auto *slot = blocks.slot(kind); slot && !*slot)
            *slot = bytes.mid(data, end - data);
        // The position also moves on for unknown and repeated kinds; otherwise the blocks after
        // them would be cut at the wrong place.
        data = end;
    }
    return blocks;
}

// NaN fails the comparisons and so counts as invalid.
bool validEmissivity(double e)
{
    return e > 0 && e <= 1;
}

// Scales 0..31 to 0..255 in whole numbers: 31 gives 16360 >> 6 = 255, 16 gives 8455 >> 6 = 132.
quint8 spread5(int v)
{
    return quint8((v * 527 + 23) >> 6);
}

quint8 spread6(int v)
{
    return quint8((v * 259 + 33) >> 6);
}

} // namespace

// Solves a·T² + b·T + c = x for T, taking the root with the plus sign. With a = 0.01, b = 10, c =
// 100 and x = 1200, d is 144 and T is (-10 + 12) / 0.02 = 100. A nearly zero a would divide by
// almost nothing, so that case is solved as a straight line.
double FlukeCalibrationSegment::temperature(double x) const
{
    if (std::abs(a) < 1e-12)
        return (x - c) / b;
    double d = b * b - 4 * a * (c - x);
    // A count beyond the parabola's extreme has no real root; d = 0 gives the temperature of that
    // extreme. The negated test also catches NaN.
    if (!(d > 0))
        d = 0;
    return (-b + std::sqrt(d)) / (2 * a);
}

bool FlukeIs2Image::looksLikeIs2(const QByteArray &bytes)
{
    return bytes.size() > 16 && bytes[0] == 0 && bytes[1] == 1 && bytes[2] == 0;
}

bool FlukeIs2Image::isZipVariant(const QByteArray &bytes)
{
    return bytes.size() > 4 && bytes.startsWith("PK");
}

FlukeIs2Image FlukeIs2Image::parse(const QByteArray &bytes)
{
    const Blocks blocks = readBlocks(bytes);
    if (!blocks.infrared || !blocks.calibration || blocks.infrared->size() < 12)
        throw ThermalFormatError(tr("Geen radiometrische data gevonden"));

    FlukeIs2Image image;
    const QByteArray &ir = *blocks.infrared;
    const qint64 height = u16(ir, 2);
    const qint64 width = u16(ir, 4);
    // The counts follow a 12-byte header, row by row, two bytes each. The product is 64-bit, so
    // two 16-bit sizes cannot overflow it.
    if (width == 0 || height == 0 || qint64(ir.size()) < width * height * 2 + 12)
        throw ThermalFormatError(tr("Onverwachte IR-beeldgrootte"));
    requireDisplayFits(width, height);
    image.m_width = int(width);
    image.m_height = int(height);
    image.m_counts.resize(size_t(width * height));
    for (qint64 i = 0; i < width * height; ++i)
        image.m_counts[size_t(i)] = u16(ir, 12 + 2 * i);

    const QByteArray &cal = *blocks.calibration;
    const qint64 announced = cal.size() >= 42 ? u16(cal, 40) : 0;
    // Segments are 16-byte records from byte 42. The loop ends at the announced number or at the
    // last record that fits: a block of 74 bytes holds two, whatever it announces.
    for (qint64 i = 0; i < announced && 42 + 16 * (i + 1) <= cal.size(); ++i) {
        const qint64 at = 42 + 16 * i;
        image.m_segments.append(
            {qint16(u16(cal, at)), u16(cal, at + 2), f32(cal, at + 4), f32(cal, at + 8), f32(cal, at + 12)});
    }
    // From here on the list has at least one segment, which _segmentFor relies on when it falls
    // back to the first or last.
    if (image.m_segments.isEmpty() || image.m_segments.first().b == 0)
        throw ThermalFormatError(tr("Geen kalibratiegegevens gevonden"));
    image.indexSegments();

    double background = 20;
    double emissivity = 0.95;
    if (blocks.object && blocks.object->size() >= 26) {
        background = f32(*blocks.object, 18);
        emissivity = f32(*blocks.object, 22);
    }
    // The settings block overrides the object block, but only with both values together: an
    // implausible background also discards the emissivity next to it.
    if (blocks.settings && blocks.settings->size() >= 8) {
        const double bg = f32(*blocks.settings, 0);
        const double e = f32(*blocks.settings, 4);
        if (validEmissivity(e) && bg > -100 && bg < 1000) {
            background = bg;
            emissivity = e;
        }
    }
    if (!validEmissivity(emissivity))
        emissivity = 0.95;
    image.m_backgroundTemp = background;
    image.m_emissivity = emissivity;

    const QStringList texts = blocks.texts ? _utf16Strings(*blocks.texts) : QStringList();
    image.m_firstText = texts.isEmpty() ? tr("Fluke") : texts[0];
    image.m_secondText = texts.size() >= 2 ? texts[1] : QString();

    if (blocks.photo && blocks.photo->size() >= 6) {
        const QByteArray &ph = *blocks.photo;
        const qint64 ph_h = u16(ph, 2);
        const qint64 ph_w = u16(ph, 4);
        const qint64 need = ph_w * ph_h * 2;
        // The pixels are taken from the end of the block, so the length of the header before them
        // does not matter.
        if (ph_w > 0 && ph_h > 0 && ph.size() >= need) {
            image.m_photoWidth = int(ph_w);
            image.m_photoHeight = int(ph_h);
            image.m_photo = ph.right(need);
        }
    }

    if (blocks.settings)
        image.m_markers = _markers(*blocks.settings, image.m_width, image.m_height);
    return image;
}

// Collects runs of at least two printable ASCII characters that end in a zero unit. A run broken
// off by another unit, or by the end of the block, is dropped.
QStringList FlukeIs2Image::_utf16Strings(const QByteArray &block)
{
    QStringList texts;
    QString current;
    for (qint64 at = 0; at + 2 <= block.size(); at += 2) {
        const quint16 unit = u16(block, at);
        if (unit >= 32 && unit <= 126) {
            current.append(QChar(unit));
            continue;
        }
        if (unit == 0 && current.size() >= 2)
            texts.append(current);
        current.clear();
    }
    return texts;
}

// Scans byte by byte for the shape of a marker, since nothing here gives their offsets. Ten bytes
// precede the length byte at i: the enabled flag at i - 10, emissivity at i - 9 and background at
// i - 5, hence the start at 10. A failed test moves on one byte, a match jumps past the marker.
QList<FlukeMarker> FlukeIs2Image::_markers(const QByteArray &block, int width, int height)
{
    QList<FlukeMarker> markers;
    const qint64 size = block.size();
    qint64 i = 10;
    while (i < size) {
        const qint64 n = u8(block, i);
        if (n < 2 || n > 40) {
            ++i;
            continue;
        }
        // n counts the closing zero unit too. With n = 4 the label has three characters, the zero
        // unit is at i + 7 and the position starts at i + 9.
        const qint64 p = i + 1 + 2 * n;
        if (p + 8 > size || u16(block, i + 2 * n - 1) != 0) {
            ++i;
            continue;
        }
        QString label;
        bool printable = true;
        for (qint64 k = 0; k < n - 1 && printable; ++k) {
            const quint16 unit = u16(block, i + 1 + 2 * k);
            printable = unit >= 32 && unit <= 126;
            label.append(QChar(unit));
        }
        if (!printable) {
            ++i;
            continue;
        }
        const int x = u16(block, p);
        const int y = u16(block, p + 2);
        if (u16(block, p + 4) != 0 || u16(block, p + 6) != 5 || x >= width || y >= height) {
            ++i;
            continue;
        }
        FlukeMarker marker;
        marker.label = label;
        marker.x = x;
        marker.y = y;
        marker.enabled = u8(block, i - 10) == 1;
        const double e = f32(block, i - 9);
        if (validEmissivity(e)) {
            marker.emissivity = e;
            marker.backgroundTemp = double(f32(block, i - 5));
        }
        markers.append(marker);
        i = p + 8;
    }
    return markers;
}

QString FlukeIs2Image::cameraModel() const
{
    QStringList parts;
    for (const QString &text : {m_firstText, m_secondText})
        if (!text.isEmpty())
            parts.append(text);
    return parts.join(QLatin1Char(' '));
}

void FlukeIs2Image::indexSegments()
{
    // Each whole count gets the first segment that holds it. Filled in file order, skipping counts
    // already taken (next[] jumps over them), so the work stays linear however many segments
    // overlap.
    if (m_segments.size() <= 16)
        return; // a camera's few segments are searched directly
    const qint64 size = 65535 - kLowestCount;
    m_segmentIndex.assign(size_t(size), -1);
    // One extra slot at the end always points to itself, so a search that finds no free count
    // stops there.
    std::vector<qint32> next(size_t(size) + 1);
    for (qint64 i = 0; i <= size; ++i)
        next[size_t(i)] = qint32(i);
    const auto findFree = [&](qint64 at) {
        qint64 root = at;
        while (next[size_t(root)] != root)
            root = next[size_t(root)];
        // Points the slots passed on the way straight at the free one, which keeps later searches
        // short.
        while (next[size_t(at)] != root) {
            const qint64 following = next[size_t(at)];
            next[size_t(at)] = qint32(root);
            at = following;
        }
        return root;
    };
    for (qsizetype k = 0; k < m_segments.size(); ++k) {
        const qint64 end = qint64(m_segments[k].hi) - kLowestCount;
        for (qint64 at = findFree(qint64(m_segments[k].lo) - kLowestCount); at < end; at = findFree(at)) {
            m_segmentIndex[size_t(at)] = qint32(k);
            next[size_t(at)] = qint32(at + 1);
        }
    }
}

// The first segment in file order that holds x. Outside them all, a count below the first
// segment's lo gets the first segment; anything else, including a gap or NaN, gets the last.
const FlukeCalibrationSegment &FlukeIs2Image::_segmentFor(double x) const
{
    if (m_segmentIndex.empty()) {
        for (const FlukeCalibrationSegment &segment : m_segments)
            if (segment.lo <= x && x < segment.hi)
                return segment;
    } else if (x >= kLowestCount && x < 65535) {
        const qint32 index = m_segmentIndex[size_t(qint64(std::floor(x)) - kLowestCount)];
        if (index >= 0)
            return m_segments[index];
    }
    if (std::isnan(x) || x >= m_segments.first().lo)
        return m_segments.last();
    return m_segments.first();
}

// Removes the background's share from the count: with e = 0.5, count 752 and a background count of
// 304, the object gives (752 - 152) / 0.5 = 1200. The lower limit of 0.01 keeps the division
// finite.
double FlukeIs2Image::temperatureOf(double count, double emissivity, double backgroundTemp) const
{
    const double e = std::clamp(std::isnan(emissivity) ? 1.0 : emissivity, 0.01, 1.0);
    const FlukeCalibrationSegment &s = _segmentFor(count);
    const double nbg = s.a * backgroundTemp * backgroundTemp + s.b * backgroundTemp + s.c;
    const double nobj = (count - (1 - e) * nbg) / e;
    // The corrected count may lie in another segment than the measured one, so the segment is
    // looked up again.
    return _segmentFor(nobj).temperature(nobj);
}

std::optional<QByteArray> FlukeIs2Image::encodePhoto() const
{
    if (m_photo.isEmpty() || m_photoWidth <= 0 || m_photoHeight <= 0)
        return std::nullopt;
    QImage picture(m_photoWidth, m_photoHeight, QImage::Format_RGB888);
    if (picture.isNull())
        return std::nullopt;
    for (int y = 0; y < m_photoHeight; ++y) {
        // Rows go through scanLine because QImage pads each line to a multiple of four bytes.
        uchar *line = picture.scanLine(y);
        for (int x = 0; x < m_photoWidth; ++x) {
            const qint64 k = qint64(y) * m_photoWidth + x;
            const int high = quint8(m_photo[2 * k]);
            const int v = (high << 8) | quint8(m_photo[2 * k + 1]);
            // Red is the top five bits, green the middle six, blue the low five: 0xF800 gives 31,
            // 0, 0 and so full red.
            line[3 * x] = spread5(high >> 3);
            line[3 * x + 1] = spread6((v >> 5) & 63);
            line[3 * x + 2] = spread5(v & 31);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}
