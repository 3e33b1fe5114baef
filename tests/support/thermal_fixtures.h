#pragma once

// Writers of small radiometric images for the tests of the own engine: Fluke IS2 files and FOTRIC
// JPEGs made from a description of their content, plus the pieces to make broken variants.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace fixtures {

// Big-endian writers.
void putU16(QByteArray &out, quint32 value);
void putU32(QByteArray &out, quint32 value);
void putU64(QByteArray &out, quint64 value);
void putF32(QByteArray &out, float value);
void setU16(QByteArray &out, qsizetype at, quint32 value);
void setU32(QByteArray &out, qsizetype at, quint32 value);
void setU64(QByteArray &out, qsizetype at, quint64 value);
void setF32(QByteArray &out, qsizetype at, float value);

// ---- Fluke IS2 ----

struct Is2Segment
{
    qint16 lo = 0;
    quint16 hi = 0;
    float a = 0;
    float b = 0;
    float c = 0;
};

struct Is2Marker
{
    QString label;
    int x = 0;
    int y = 0;
    bool enabled = true;
    float emissivity = 0;
    float backgroundTemp = 0;
    quint16 check1 = 0;
    quint16 check2 = 5;
};

struct Is2Description
{
    int width = 4;
    int height = 3;
    std::vector<quint16> counts;                               // empty: all 1000
    std::vector<Is2Segment> segments{{0, 65535, 0, 10, 1000}}; // 10 counts per degree, 0 °C at 1000
    std::optional<int> announcedSegments;                      // default: segments.size()
    std::optional<std::pair<float, float>> object66;           // background, emissivity
    std::optional<std::pair<float, float>> settings64;         // background, emissivity
    QStringList texts{QStringLiteral("Fluke"), QStringLiteral("Ti25")};
    std::vector<Is2Marker> markers; // written into block 64 (with settings64 or 20 °C / 0.95)
    int photoWidth = 0;
    int photoHeight = 0;
    std::vector<quint16> photo; // 5-6-5 values
};

struct Is2Block
{
    quint16 kind = 0;
    QByteArray data;
    std::optional<quint32> length; // the length in the table when it differs from data.size()
};

QByteArray is2TextsBlock(const QStringList &texts);
QByteArray is2PhotoBlock(int width, int height, const std::vector<quint16> &pixels);
QByteArray is2InfraredBlock(int width, int height, const std::vector<quint16> &counts);
QByteArray is2SettingsBlock(float background, float emissivity, const std::vector<Is2Marker> &markers);
QByteArray is2ObjectBlock(float background, float emissivity);
QByteArray is2CalibrationBlock(const std::vector<Is2Segment> &segments, int announced);

// The blocks of a description, in the order a camera writes them.
QList<Is2Block> is2Blocks(const Is2Description &description);
// A file of these blocks: signature, table and data.
QByteArray is2File(const QList<Is2Block> &blocks);
QByteArray is2Bytes(const Is2Description &description);
// The newer ZIP-based variant (only its first bytes matter).
QByteArray is2ZipVariant();

// ---- FOTRIC ----

struct FotricDescription
{
    int width = 4;
    int height = 3;
    std::vector<quint16> counts; // empty: all 2000
    QByteArray model = "FOTRIC 226";
    std::vector<quint16> countTable{1000, 2000, 3000};
    std::vector<float> kelvinTable{273.15f, 293.15f, 313.15f};
    float reflectedKelvin = 293.15f;
    float distance = 2;
    float humidity = 0.45f;
    float emissivity = 0.9f;
    QByteArray photo;              // a JPEG; empty: none
    std::optional<quint32> field5; // length of field 5 (bytes written)
};

// A small real JPEG of the given size (opens as a picture).
QByteArray smallJpeg(int width = 8, int height = 6);
// The metadata stream of a description, starting with its two unread bytes.
QByteArray fotricMetadata(const FotricDescription &description);
// head (a JPEG) + pixels + metadata + trailer, with S, F and M as given or as laid out.
QByteArray fotricFile(const QByteArray &head, const QByteArray &pixels, const QByteArray &metadata,
                      std::optional<qint64> s = {}, std::optional<qint64> f = {},
                      std::optional<qint64> m = {});
QByteArray fotricPixels(const FotricDescription &description);
QByteArray fotricBytes(const FotricDescription &description);
const QByteArray &fotricSignature();

// Writes bytes to a file; false when it cannot.
bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace fixtures
