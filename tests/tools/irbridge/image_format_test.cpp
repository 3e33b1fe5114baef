// The stand-in's radiometric format read back in process: every cut and damaged byte is refused
// or read within bounds, never read past the data.
#include "tools/irbridge/irbridge_support.h"

#include "rvir_format.h"

#include <cstdlib>
#include <cstring>

namespace {

struct Bytes
{
    uint8_t *data = nullptr;
    size_t size = 0;
    ~Bytes() { std::free(data); }
};

bool decodes(const uint8_t *data, size_t size)
{
    uint8_t *block = nullptr;
    size_t blockSize = 0;
    char err[256];
    if (rv_extract_block(data, size, &block, &blockSize, err, sizeof err) != 0)
        return false;
    rv_image image;
    const int rc = rv_decode_block(block, blockSize, &image, err, sizeof err);
    std::free(block);
    if (rc == 0)
        rv_image_clear(&image);
    return rc == 0;
}

} // namespace

TEST(IrbridgeImageFormat, CutFilesAreRefused)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    for (const char *name : {"full.jpg", "full.fff"}) {
        const QByteArray file = readAll(fx.path(name));
        ASSERT_TRUE(decodes(reinterpret_cast<const uint8_t *>(file.constData()), file.size())) << name;
        // The thermal data ends well before the picture; any cut inside it fails.
        for (int size = 0; size < 40000; size += (size < 200 ? 1 : 97)) {
            QByteArray cut = file.left(size);
            EXPECT_FALSE(decodes(reinterpret_cast<const uint8_t *>(cut.constData()), cut.size()))
                << name << " cut at " << size;
        }
    }
}

TEST(IrbridgeImageFormat, DamagedBytesNeverReadOutOfBounds)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const QByteArray file = readAll(fx.path("full.fff"));
    // Every byte of the headers and of the small records, set to values that make sizes large.
    const int headerEnd = 200;
    for (int at = 0; at < headerEnd; ++at) {
        for (uint8_t value : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0xFF)}) {
            QByteArray damaged = file;
            damaged[at] = static_cast<char>(value);
            // Copied to an exact-size heap block so that a read past the end is a real overrun.
            std::vector<uint8_t> exact(damaged.begin(), damaged.end());
            decodes(exact.data(), exact.size());
        }
    }
    // The records at the end (measurements, photo).
    for (int at = file.size() - 3200; at < file.size(); at += 7) {
        QByteArray damaged = file;
        damaged[at] = static_cast<char>(0xFF);
        std::vector<uint8_t> exact(damaged.begin(), damaged.end());
        decodes(exact.data(), exact.size());
    }
    SUCCEED();
}

TEST(IrbridgeImageFormat, ProbeRecognisesOnlyTheThermalSegments)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    struct Case
    {
        const char *name;
        int expected;
    };
    for (const Case &c : {Case{"full.jpg", 1}, Case{"full.fff", 1}, Case{"truncated.jpg", 1},
                          Case{"plain.jpg", 0}, Case{"not_a_jpeg.jpg", 0}}) {
        const QByteArray file = readAll(fx.path(c.name));
        EXPECT_EQ(rv_probe(reinterpret_cast<const uint8_t *>(file.constData()), file.size()), c.expected)
            << c.name;
    }
}

TEST(IrbridgeImageFormat, RepeatedRecordIsRefused)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const QByteArray file = readAll(fx.path("full.fff"));
    ASSERT_TRUE(decodes(reinterpret_cast<const uint8_t *>(file.constData()), file.size()));
    // Walk the records after the magic and version; each known one, written twice in a row,
    // makes the file corrupt (a second camera record used to allocate its texts again).
    int repeated = 0;
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const QByteArray tag = file.mid(at, 4);
        quint32 length = 0;
        std::memcpy(&length, file.constData() + at + 4, 4);
        const QByteArray record = file.mid(at, 8 + qsizetype(length));
        if (tag == "END.")
            break;
        QByteArray twice = file;
        twice.insert(at + record.size(), record);
        std::vector<uint8_t> exact(twice.begin(), twice.end());
        EXPECT_FALSE(decodes(exact.data(), exact.size())) << tag.constData() << " twice";
        ++repeated;
        at += record.size();
    }
    EXPECT_GE(repeated, 10);
}
