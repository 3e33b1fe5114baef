/*
 * Recognises FOTRIC radiometric JPEGs by their closing signature and decodes them into counts,
 * calibration tables, measuring parameters and the embedded photo. Recognition works on bytes in
 * memory or on a path, where verdicts are kept in a cache behind one mutex. Decoding takes three
 * offsets from the trailer, walks the metadata in its fixed field order with a bounds-checked
 * cursor, then copies the counts and looks for the photo behind the last field read. Temperatures
 * are computed afterwards from the two tables, which are read in both directions.
 */
#include "services/thermal/fotric_image.h"

#include "services/readers/big_endian.h"
#include "utils/errors.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

// The first 24 bytes hold three big-endian 64-bit offsets, the last 16 the signature.
constexpr int kTrailerSize = 40;
constexpr int kSignatureSize = 16;
// Larger than the trailer, so a length that passes this test stays positive when the trailer or
// signature size is subtracted.
constexpr qint64 kMinimumSize = 64;

const QByteArray &signature()
{
    static const QByteArray bytes = QByteArray::fromHex("91B832C636194D6DAA1A5A61C27A05E5");
    return bytes;
}

// A standard mutex rather than QMutex, so that the thread checker sees the lock.
std::mutex &cacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Path exactly as passed -> verdict.
QHash<QString, bool> &fileCache()
{
    // Callers hold cacheMutex while they use this hash or an iterator into it.
    static QHash<QString, bool> cache;
    return cache;
}

// The verdict for the file, or nothing when it could not be opened or read.
std::optional<bool> readVerdict(const QString &path)
{
    static_assert(kSignatureSize <= kTrailerSize);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 length = file.size();
    // Too short is a definite verdict, which isFotricFile remembers, unlike the empty answers
    // around it.
    if (length < kMinimumSize)
        return false;
    if (!file.seek(length - kSignatureSize))
        return std::nullopt;
    const QByteArray tail = file.read(kSignatureSize);
    // A failed read gives short or empty bytes, which would look like a file without the
    // signature; the error state tells the two apart.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return FotricImage::hasFotricTrailer(length, tail);
}

} // namespace

bool FotricImage::hasFotricTrailer(qint64 fileSize, const QByteArray &fileEnd)
{
    if (fileSize < kMinimumSize || fileEnd.size() < kSignatureSize || fileEnd.size() > fileSize)
        return false;
    return fileEnd.right(kSignatureSize) == signature();
}

bool FotricImage::isFotricFile(const QString &path)
{
    const QString lower = path.toLower();
    if (!lower.endsWith(QLatin1String(".jpg")) && !lower.endsWith(QLatin1String(".jpeg")))
        return false;
    {
        // The lock is released before the file is read, so a slow disk does not hold up other
        // lookups. Two threads may read the same file at once; the later insert then replaces the
        // earlier one.
        std::lock_guard lock(cacheMutex());
        auto it = fileCache().constFind(path);
        if (it != fileCache().constEnd())
            return *it;
    }
    const std::optional<bool> verdict = readVerdict(path);
    if (!verdict)
        return false;
    std::lock_guard lock(cacheMutex());
    fileCache().insert(path, *verdict);
    return *verdict;
}

namespace {

QString fotricText(const char *text)
{
    return QString::fromUtf8(text);
}

// Reads the metadata stream field by field, never past its end.
class MetadataCursor
{
public:
    MetadataCursor(const QByteArray &bytes, qint64 position, qint64 end)
        : m_bytes(bytes), m_p(position), m_end(end)
    {
    }

    void need(qint64 count) const
    {
        // Compares with the room that is left instead of adding to the position, so a huge count
        // cannot overflow. A position that jump() put past the end fails even for a count of 0.
        if (count < 0 || m_p > m_end || count > m_end - m_p)
            throw ThermalFormatError(fotricText("FOTRIC-metadata is afgekapt"));
    }
    void skip(qint64 count)
    {
        need(count);
        m_p += count;
    }
    quint16 u16()
    {
        need(2);
        m_p += 2;
        return bigendian::u16(m_bytes, m_p - 2);
    }
    quint32 u32()
    {
        need(4);
        m_p += 4;
        return bigendian::u32(m_bytes, m_p - 4);
    }
    double f32()
    {
        need(4);
        m_p += 4;
        return bigendian::f32(m_bytes, m_p - 4);
    }
    QString text()
    {
        const qint64 n = u32();
        if (n > 256)
            throw ThermalFormatError(fotricText("Onverwachte FOTRIC-tekst"));
        need(n);
        const QString value = QString::fromLatin1(m_bytes.constData() + m_p, n);
        m_p += n;
        return value;
    }
    // Moves on without testing: whether the bytes were there shows at the next read.
    void jump(qint64 count) { m_p += count; }
    qint64 position() const { return m_p; }

private:
    // A reference, not a copy: the bytes must outlive the cursor.
    const QByteArray &m_bytes;
    qint64 m_p;
    qint64 m_end;
};

} // namespace

bool FotricImage::isFotric(const QByteArray &bytes)
{
    return bytes.size() >= kMinimumSize && bytes.right(kSignatureSize) == signature();
}

FotricImage FotricImage::parse(const QByteArray &bytes)
{
    if (!isFotric(bytes))
        throw ThermalFormatError(fotricText("Geen FOTRIC-beeld"));
    const qint64 length = bytes.size();
    const qint64 end = length - kTrailerSize;
    const qint64 s = qint64(bigendian::u64(bytes, end));
    const qint64 f = qint64(bigendian::u64(bytes, end + 8));
    const qint64 m = qint64(bigendian::u64(bytes, end + 16));
    // An offset beyond the signed range has turned negative and fails here. Passing means that the
    // counts in [s, f) and the metadata in [m, end) lie inside the file.
    if (!(s >= 0 && s < f && f <= m && m < end))
        throw ThermalFormatError(fotricText("Ongeldige FOTRIC-indeling"));

    FotricImage image;
    MetadataCursor cursor(bytes, m + 2, end);
    const QString model = cursor.text();
    // These texts are read only to move the cursor to the next field.
    for (int i = 0; i < 3; ++i)
        cursor.text();
    // The block is passed over by its own length; a length beyond the data makes the next text()
    // throw.
    cursor.jump(qint64(cursor.u32()));
    cursor.text();
    cursor.skip(12);
    cursor.f32();
    cursor.f32();
    cursor.skip(1);
    const qint64 n = cursor.u32();
    // Each entry takes 2 bytes of count and 4 of kelvin. Testing before the resize keeps a corrupt
    // n from causing a huge allocation.
    cursor.need(6 * n);
    if (n < 2)
        throw ThermalFormatError(fotricText("Geen FOTRIC-kalibratie"));
    image.m_countTable.resize(size_t(n));
    image.m_kelvinTable.resize(size_t(n));
    for (qint64 i = 0; i < n; ++i)
        image.m_countTable[size_t(i)] = cursor.u16();
    // The tables follow one another whole, not entry by entry; equal indexes belong together.
    for (qint64 i = 0; i < n; ++i)
        image.m_kelvinTable[size_t(i)] = cursor.f32();
    cursor.skip(6);
    const qint64 width = cursor.u16();
    const qint64 height = cursor.u16();
    // Two bytes per pixel: 640 × 480 needs f - s to be exactly 614400.
    if (width == 0 || height == 0 || width * height * 2 != f - s)
        throw ThermalFormatError(fotricText("Onverwachte FOTRIC-beeldgrootte"));
    requireDisplayFits(width, height);
    image.m_width = int(width);
    image.m_height = int(height);
    cursor.f32();
    const double reflected = cursor.f32() - 273.15;
    const double distance = cursor.f32();
    const double humidity = cursor.f32();
    const double emissivity = cursor.f32();
    // Unusable values fall back to defaults; a NaN fails every comparison and so takes the default
    // too. Humidity is stored as a fraction: 0.45 becomes 45.
    image.m_reflectedTemp = std::isfinite(reflected) ? reflected : 20.0;
    image.m_distance = distance > 0 && distance < 10000 ? distance : 1.0;
    image.m_humidity = humidity >= 0 && humidity <= 1 ? humidity * 100 : 50.0;
    image.m_emissivity = emissivity > 0 && emissivity <= 1 ? emissivity : 0.95;

    image.m_counts.resize(size_t(width * height));
    for (qint64 i = 0; i < width * height; ++i)
        image.m_counts[size_t(i)] = bigendian::u16(bytes, s + 2 * i);
    image.m_photo = _photo(bytes, cursor.position(), end);
    image.m_cameraModel = model.isEmpty() ? fotricText("FOTRIC") : model;
    return image;
}

QByteArray FotricImage::_photo(const QByteArray &bytes, qint64 start, qint64 end)
{
    end = std::min<qint64>(end, bytes.size());
    const char *data = bytes.constData();
    qint64 q = start;
    while (q + 4 < end && std::memcmp(data + q, "[DC]", 4) != 0)
        ++q;
    if (!(q + 4 < end))
        return {};
    // Starting at q + 8 leaves room for the 4-byte length between the marker and the JPEG. A start
    // whose length is zero or runs past end is passed over and the search goes on.
    for (qint64 i = q + 8; i + 3 < end && i < q + 1024; ++i) {
        if (quint8(data[i]) != 0xFF || quint8(data[i + 1]) != 0xD8 || quint8(data[i + 2]) != 0xFF)
            continue;
        const qint64 size = bigendian::u32(bytes, i - 4);
        if (size != 0 && i + size <= end)
            return bytes.mid(i, size);
    }
    return {};
}

double FotricImage::_interpolate(const std::vector<double> &from, const std::vector<double> &to, double x)
{
    // Halves the range until lo and hi are neighbours; the table needs two entries or more. With
    // five entries and x between the third and fourth, (0, 4) becomes (2, 4) and then (2, 3).
    size_t lo = 0;
    size_t hi = from.size() - 1;
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (std::isnan(x) || x < from[mid])
            hi = mid;
        else
            lo = mid;
    }
    // Equal neighbours would divide by zero, so they answer the lower entry.
    if (from[hi] != from[lo])
        return to[lo] + (to[hi] - to[lo]) * (x - from[lo]) / (from[hi] - from[lo]);
    return to[lo];
}

double FotricImage::temperatureOf(double count, double emissivity, double reflectedTemp) const
{
    // std::clamp lets NaN through, hence the separate test; the lower bound keeps the division by
    // e finite.
    const double e = std::clamp(std::isnan(emissivity) ? 1.0 : emissivity, 0.01, 1.0);
    const double cr = _interpolate(m_kelvinTable, m_countTable, reflectedTemp + 273.15);
    // The measured count is taken as e × object + (1 - e) × reflected and solved for the object.
    // Count 1000, e 0.8 and cr 500 give (1000 - 100) / 0.8 = 1125.
    const double co = (count - (1 - e) * cr) / e;
    return _interpolate(m_countTable, m_kelvinTable, co) - 273.15;
}

std::optional<QByteArray> FotricImage::encodePhoto() const
{
    if (m_photo.isEmpty())
        return std::nullopt;
    return m_photo;
}
