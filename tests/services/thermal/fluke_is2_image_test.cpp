/*
 * Tests the parsing of Fluke IS2 images and the conversion of their counts to temperatures, on
 * files built in memory. A test starts from an Is2Description, which is2Bytes turns straight into
 * a file. Where the structure itself has to be wrong, is2Blocks gives the block list, the test
 * edits it and is2File joins it again. FlukeIs2Image::parse then throws a ThermalFormatError or
 * returns an image whose contents are compared. The tests share no state, but many lean on the
 * default description: 4 × 3 pixels and a calibration of count = 10 · t + 1000.
 */
#include "services/thermal/fluke_is2_image.h"
#include "support/qt_print.h"
#include "support/thermal_fixtures.h"
#include "utils/errors.h"

#include <QImage>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// The message of the format error that parsing raises, or empty when it reads.
QString parseError(const QByteArray &bytes)
{
    // Only the format error is caught, so an exception of another type fails the test instead of
    // passing for a message.
    try {
        FlukeIs2Image::parse(bytes);
        return {};
    } catch (const ThermalFormatError &e) {
        return e.message();
    }
}

// Starts from the defaults, so that a test names just the fields it is about. The lambda gets the
// object itself and must alter it in place.
Is2Description described(const std::function<void(Is2Description &)> &change)
{
    Is2Description d;
    change(d);
    return d;
}

// Works one level below described(): the change acts on finished blocks, so it can remove, move or
// cut them, or declare a length that does not match the data.
QList<Is2Block> withBlocks(const Is2Description &d, const std::function<void(QList<Is2Block> &)> &change)
{
    QList<Is2Block> blocks = is2Blocks(d);
    change(blocks);
    return blocks;
}

// Gives the first block of that kind. Callers use the result as an index without checking for -1,
// so the kind they ask for must be in the list.
qsizetype indexOfKind(const QList<Is2Block> &blocks, quint16 kind)
{
    for (qsizetype i = 0; i < blocks.size(); ++i)
        if (blocks[i].kind == kind)
            return i;
    return -1;
}

} // namespace

TEST(FlukeIs2ImageTest, SignaturesAtTheirByteLimits)
{
    // The lengths are passed explicitly because the literals contain zero bytes, at which a plain
    // C string would end. Three signature bytes and 13 others make 16, one too few; 17 are enough.
    const QByteArray is2Head("\x00\x01\x00", 3);
    EXPECT_FALSE(FlukeIs2Image::looksLikeIs2(is2Head + QByteArray(13, 'x')));
    EXPECT_TRUE(FlukeIs2Image::looksLikeIs2(is2Head + QByteArray(14, 'x')));
    EXPECT_FALSE(FlukeIs2Image::looksLikeIs2(QByteArray("\x00\x02\x00", 3) + QByteArray(20, 'x')));
    // The four letters and digits of the ZIP signature alone are refused; a fifth byte has to
    // follow.
    EXPECT_FALSE(FlukeIs2Image::isZipVariant(QByteArray("PK\x03\x04", 4)));
    EXPECT_TRUE(FlukeIs2Image::isZipVariant(QByteArray("PK\x03\x04\x00", 5)));
    EXPECT_FALSE(FlukeIs2Image::isZipVariant(QByteArray("PQ\x03\x04\x00", 5)));
}

TEST(FlukeIs2ImageTest, BrokenFilesGiveTheirMessage)
{
    const QString table = QStringLiteral("Ongeldige bloktabel");
    const QString noData = QStringLiteral("Geen radiometrische data gevonden");
    const QString size = QStringLiteral("Onverwachte IR-beeldgrootte");
    const QString calibration = QStringLiteral("Geen kalibratiegegevens gevonden");
    const Is2Description plain;
    QByteArray tableTooLong = is2Bytes(plain);
    // The table size is the 16-bit number at byte 8, and 60000 lies far beyond the end of this
    // small file.
    setU16(tableTooLong, 8, 60000);
    QByteArray huge = is2Bytes(plain);
    huge.truncate(8); // not even the table size

    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString message;
    };
    // The message tells which check stopped the file. An infrared block of 11 bytes counts as no
    // data at all, whereas one that lacks only its last byte still has readable sizes and gives
    // the size message. A missing calibration block is also reported as no data, but one that is
    // present and unusable gives the calibration message.
    const std::vector<Case> cases = {
        {"table past the end", tableTooLong, table},
        {"shorter than the table size", huge, table},
        {"no infrared block", is2File(withBlocks(plain, [](auto &b) { b.removeAt(indexOfKind(b, 23)); })),
         noData},
        {"no calibration block", is2File(withBlocks(plain, [](auto &b) { b.removeAt(indexOfKind(b, 68)); })),
         noData},
        {"infrared block of 11 bytes",
         is2File(withBlocks(plain, [](auto &b) { b[indexOfKind(b, 23)].data.truncate(11); })), noData},
        {"infrared block cut at the end swallows the calibration",
         is2File(withBlocks(plain,
                            [](auto &b) {
                                // The calibration has to stand behind the infrared block for this
                                // case. The declared length of 2^30 is cut at the end of the file
                                // and so takes in everything that follows, and the walk never
                                // meets kind 68.
                                b.move(indexOfKind(b, 68), b.size() - 1);
                                b[indexOfKind(b, 23)].length = 1u << 30;
                            })),
         noData},
        {"width 0", is2Bytes(described([](auto &d) {
             // The counts are emptied as well, so that the data agrees with zero pixels and only
             // the zero size itself can be refused.
             d.width = 0;
             d.counts = {};
         })),
         size},
        {"height 0", is2Bytes(described([](auto &d) {
             d.height = 0;
             d.counts = {};
         })),
         size},
        {"infrared block one byte short",
         is2File(withBlocks(plain, [](auto &b) { b[indexOfKind(b, 23)].data.chop(1); })), size},
        {"one pixel wide and 65,535 rows", is2Bytes(described([](auto &d) {
             // A width of 1 is enlarged 640 times, so the 65,535 rows become 65,535 × 640 =
             // 41,942,400, the height in the message. All 65,535 counts are present, so the
             // block's size is right and it is the limit on the picture that stops the file.
             d.width = 1;
             d.height = 65535;
             d.counts.assign(65535, 1000);
         })),
         QString::fromUtf8("Het beeld is te groot om te tonen: 640 \u00d7 41.942.400 beeldpunten, hooguit "
                           "33.554.432.")},
        {"no segment", is2Bytes(described([](auto &d) { d.segments.clear(); })), calibration},
        {"segments announced, none present", is2Bytes(described([](auto &d) {
             // The announced number does not stand in for data: with three announced and none
             // stored there is still no calibration.
             d.segments.clear();
             d.announcedSegments = 3;
         })),
         calibration},
        {"first b is 0", is2Bytes(described([](auto &d) {
             // The fields are lo, hi, a, b and c. A first b of 0 is refused even when a is not 0.
             d.segments = {{0, 65535, 0.01f, 0, 1000}};
         })),
         calibration},
        {"calibration block of 41 bytes",
         is2File(withBlocks(plain, [](auto &b) { b[indexOfKind(b, 68)].data.truncate(41); })), calibration},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseError(c.bytes), c.message) << c.name;
}

TEST(FlukeIs2ImageTest, BlockTableWalk)
{
    const Is2Description plain;
    // A zero-length entry consumes no data: the following block starts where the previous ended.
    QList<Is2Block> blocks = is2Blocks(plain);
    blocks.insert(1, {99, {}, {}});
    const FlukeIs2Image zeroEntry = FlukeIs2Image::parse(is2File(blocks));
    EXPECT_EQ(zeroEntry.width(), 4);
    EXPECT_EQ(zeroEntry.cameraModel(), "Fluke Ti25");

    // A second infrared block is ignored.
    blocks = is2Blocks(plain);
    // This block has another size, 2 × 2, so a result of 4 × 3 can come only from the first one.
    blocks.append({23, is2InfraredBlock(2, 2, {1, 2, 3, 4}), {}});
    const FlukeIs2Image twice = FlukeIs2Image::parse(is2File(blocks));
    EXPECT_EQ(twice.width(), 4);
    EXPECT_EQ(twice.height(), 3);

    // A kind of 0 ends the table: blocks behind it are not read.
    blocks = is2Blocks(plain);
    // It stands in front of all others, so not even the infrared block is reached.
    blocks.insert(0, {0, QByteArray(4, '\0'), {}});
    EXPECT_EQ(parseError(is2File(blocks)), "Geen radiometrische data gevonden");

    // A photo block whose length runs past the end is cut there; its sizes then need more bytes
    // than it holds, so there is no photo, and the image is still read.
    blocks = is2Blocks(described([](auto &d) {
        // 4 × 4 pixels of 16 bits need 32 bytes, and the three given here fill 6.
        d.photoWidth = 4;
        d.photoHeight = 4;
        d.photo = {0xF800, 0x07E0, 0x001F};
    }));
    // length is the size declared in the table, separate from the data. This line relies on
    // is2Blocks putting the photo block last.
    blocks.last().length = 1000;
    const FlukeIs2Image noPhoto = FlukeIs2Image::parse(is2File(blocks));
    EXPECT_EQ(noPhoto.photoWidth(), 0);
    EXPECT_TRUE(noPhoto.photo().isEmpty());
    EXPECT_FALSE(noPhoto.encodePhoto().has_value());
    EXPECT_EQ(noPhoto.counts().size(), 12u);
}

TEST(FlukeIs2ImageTest, CalibrationSegmentsAndCounts)
{
    // Four segments are announced and two stored; the result holds just those two.
    const FlukeIs2Image shortBlock = FlukeIs2Image::parse(is2Bytes(described([](auto &d) {
        d.segments = {{0, 2000, 0, 10, 1000}, {2000, 65535, 0, 5, 1500}};
        d.announcedSegments = 4;
    })));
    ASSERT_EQ(shortBlock.segments().size(), 2);
    EXPECT_EQ(shortBlock.segments()[1].lo, 2000);
    EXPECT_DOUBLE_EQ(shortBlock.segments()[1].b, 5);

    // NaN is not equal to 0, so it gets past the check that refuses a first b of 0, and the
    // segment keeps it.
    const FlukeIs2Image nanB = FlukeIs2Image::parse(is2Bytes(described([](auto &d) {
        d.segments = {{0, 65535, 0, std::nanf(""), 1000}};
    })));
    EXPECT_TRUE(std::isnan(nanB.segments()[0].b));

    const FlukeIs2Image counted = FlukeIs2Image::parse(is2Bytes(described([](auto &d) {
        d.width = 3;
        d.height = 2;
        // 65535 next to 0 shows that counts are read as unsigned 16-bit numbers over their full
        // range.
        d.counts = {1, 2, 3, 65535, 0, 7};
    })));
    EXPECT_EQ(counted.counts(), (std::vector<quint16>{1, 2, 3, 65535, 0, 7}));
}

TEST(FlukeIs2ImageTest, ParameterPrecedenceAndFallbacks)
{
    using P = std::optional<std::pair<float, float>>;
    struct Case
    {
        const char *name;
        P object66;
        P settings64;
        double emissivity;
        double background;
    };
    const float nan = std::nanf("");
    // Each pair is background first, then emissivity. Block 64 counts as a whole or not at all:
    // its emissivity must be above 0 and at most 1, and backgrounds of -100 and 1000 are already
    // outside the range. With {30, 1.2} both its values are dropped and block 66 gives 0.9 and 25.
    // Block 66 is judged value by value: with {27, 1.5} the background 27 stays and just the
    // emissivity falls back to 0.95.
    const std::vector<Case> cases = {
        {"neither block", {}, {}, 0.95, 20},
        {"block 66 only", P{{25, 0.9f}}, {}, 0.9f, 25},
        {"block 64 replaces 66", P{{25, 0.9f}}, P{{30, 0.8f}}, 0.8f, 30},
        {"64 with emissivity 1.2 leaves 66", P{{25, 0.9f}}, P{{30, 1.2f}}, 0.9f, 25},
        {"64 with emissivity 1 exactly", P{{25, 0.9f}}, P{{30, 1.0f}}, 1.0, 30},
        {"64 with background 1000 leaves 66", P{{25, 0.9f}}, P{{1000, 0.8f}}, 0.9f, 25},
        {"64 with background -100 leaves 66", P{{25, 0.9f}}, P{{-100, 0.8f}}, 0.9f, 25},
        {"66 emissivity 0, no usable 64", P{{25, 0}}, P{{30, 0}}, 0.95, 25},
        {"66 emissivity not a number", P{{26, nan}}, {}, 0.95, 26},
        {"66 emissivity above 1", P{{27, 1.5f}}, {}, 0.95, 27},
    };
    for (const Case &c : cases) {
        const FlukeIs2Image image = FlukeIs2Image::parse(is2Bytes(described([&](auto &d) {
            d.object66 = c.object66;
            d.settings64 = c.settings64;
        })));
        EXPECT_FLOAT_EQ(float(image.emissivity()), float(c.emissivity)) << c.name;
        EXPECT_FLOAT_EQ(float(image.backgroundTemp()), float(c.background)) << c.name;
    }
}

TEST(FlukeIs2ImageTest, CameraModelFromTheTexts)
{
    struct Case
    {
        QStringList texts;
        bool withBlock;
        QString model;
    };
    // The model is "Fluke" with the text behind it, even when another text comes first. Without
    // "Fluke" the single text is taken as it is, and without texts the brand alone remains.
    const std::vector<Case> cases = {
        {{"Fluke", "Ti25"}, true, "Fluke Ti25"},
        {{"X", "Fluke", "Ti10"}, true, "Fluke Ti10"},
        {{"Ti9"}, true, "Ti9"},
        {{}, true, "Fluke"},
        {{}, false, "Fluke"},
    };
    for (const Case &c : cases) {
        QList<Is2Block> blocks = is2Blocks(described([&](auto &d) { d.texts = c.texts; }));
        // Kind 3 holds the texts. Leaving the block out must give the same answer as a block
        // without texts.
        if (!c.withBlock)
            blocks.removeAt(indexOfKind(blocks, 3));
        EXPECT_EQ(FlukeIs2Image::parse(is2File(blocks)).cameraModel(), c.model) << c.model.toStdString();
    }
    // Unprintable code units end a text; text still open at the end is dropped.
    QByteArray block;
    // The units spell AB, 07, CD, 00, EF. Only CD is closed by a zero and kept: AB is broken off
    // by 07, and EF never ends.
    for (quint16 unit : {0x41, 0x42, 0x07, 0x43, 0x44, 0x00, 0x45, 0x46})
        putU16(block, unit);
    // A loose byte makes the length odd; this half unit must not be read as a character.
    block.append('\x01');
    EXPECT_EQ(FlukeIs2Image::_utf16Strings(block), QStringList{"CD"});
}

TEST(FlukeIs2ImageTest, MarkersFoundByScanning)
{
    // The values are label, x, y, enabled, emissivity, background and, where given, the two check
    // words. Of the nine records, wide, high, chk and chk2 are rejected, and the other five keep
    // their file order. For Sp7 the emissivity 1.5 is out of range, which drops its background of
    // 40 too: own parameters come as a pair or not at all.
    const Is2Description d = described([](auto &d) {
        d.markers = {
            {"P0", 3, 2, true, 0.8f, 30},     // the last pixel of the image
            {"off", 0, 0, false, 0.9f, 25},   // disabled
            {"wide", 4, 0, true, 0.9f, 25},   // x equals the width: no marker
            {"high", 0, 3, true, 0.9f, 25},   // y equals the height: no marker
            {"chk", 1, 1, true, 0.9f, 25, 1}, // first check word not 0
            {"chk2", 1, 1, true, 0.9f, 25, 0, 6}, {"E", 1, 1, true, 0.9f, 25}, // one-character label
            {"Sp7", 2, 1, true, 1.5f, 40},                                     // no own parameters
            {"edge", 0, 2, true, 1.0f, -5},
        };
    });
    const QList<FlukeMarker> markers = FlukeIs2Image::parse(is2Bytes(d)).markers();
    ASSERT_EQ(markers.size(), 5);
    EXPECT_EQ(markers[0].label, "P0");
    EXPECT_EQ(markers[0].x, 3);
    EXPECT_EQ(markers[0].y, 2);
    EXPECT_TRUE(markers[0].enabled);
    EXPECT_FLOAT_EQ(float(*markers[0].emissivity), 0.8f);
    EXPECT_FLOAT_EQ(float(*markers[0].backgroundTemp), 30);
    // A disabled marker stays in the list with its flag, so code that uses the markers has to test
    // enabled itself.
    EXPECT_EQ(markers[1].label, "off");
    EXPECT_FALSE(markers[1].enabled);
    EXPECT_EQ(markers[2].label, "E");
    EXPECT_EQ(markers[3].label, "Sp7");
    EXPECT_FALSE(markers[3].emissivity.has_value());
    EXPECT_FALSE(markers[3].backgroundTemp.has_value());
    EXPECT_EQ(markers[4].label, "edge");
    EXPECT_FLOAT_EQ(float(*markers[4].emissivity), 1.0f);
}

TEST(FlukeIs2ImageTest, ScanGoesOnOneByteAfterARejectedRecord)
{
    // A record whose x equals the width, with a real record starting inside its check words:
    // the scan finds it only by going on one byte after the rejected length byte.
    QByteArray block(30, '\0');
    // A record is a length byte, the label in big-endian 16-bit units with its closing zero
    // counted in the length, x, y, and the check words 0000 and 0005. This one stops after a 00,
    // so the 05 that opens the real record completes its second check word, and only x = 4 at a
    // width of 4 refuses it. Skipping the whole record would pass over that 05 and lose Sp01.
    const QByteArray rejected = QByteArray::fromHex("02"
                                                    "0041"
                                                    "0000"
                                                    "0004"
                                                    "0000"
                                                    "0000"
                                                    "00");
    // Length 5 covers S, p, 0, 1 and the closing zero; then follow x = 1, y = 2 and the check
    // words.
    const QByteArray real = QByteArray::fromHex("05"
                                                "0053"
                                                "0070"
                                                "0030"
                                                "0031"
                                                "0000"
                                                "0001"
                                                "0002"
                                                "0000"
                                                "0005");
    block += rejected + real + QByteArray(4, '\0');
    const QList<FlukeMarker> markers = FlukeIs2Image::_markers(block, 4, 3);
    ASSERT_EQ(markers.size(), 1);
    EXPECT_EQ(markers[0].label, "Sp01");
    EXPECT_EQ(markers[0].x, 1);
    EXPECT_EQ(markers[0].y, 2);
}

TEST(FlukeIs2ImageTest, CountsConvertBackToTheirTemperatures)
{
    struct Case
    {
        const char *name;
        Is2Segment segment;
    };
    const std::vector<Case> cases = {
        {"linear", {0, 65535, 0, 10, 1000}},
        {"quadratic", {0, 65535, 0.02f, 6, 900}},
    };
    for (const Case &c : cases) {
        const FlukeIs2Image image =
            FlukeIs2Image::parse(is2Bytes(described([&](auto &d) { d.segments = {c.segment}; })));
        // The inverse of temperatureOf at emissivity 1: from a temperature to the count that a
        // camera with this segment would store.
        const auto countOf = [&](double t) { return c.segment.a * t * t + c.segment.b * t + c.segment.c; };
        for (double t : {-10.0, 0.0, 21.5, 37.0, 80.0, 150.0}) {
            // Counts per degree at t. Rounding shifts a count by at most 0.5, so a tolerance of 1
            // / slope is twice the error to expect: 0.1 °C on the linear segment. Dividing by an
            // emissivity of 0.9 enlarges the error, hence 1 / (0.9 · slope) below.
            const double slope = 2 * c.segment.a * t + c.segment.b;
            const double count = std::round(countOf(t));
            EXPECT_NEAR(image.temperatureOf(count, 1.0, 20), t, 1 / slope) << c.name << " " << t;
            // Emissivity 0.9 against a background of 20 °C: the camera sees 0.9 of the object's
            // radiation and 0.1 of the background's, and the conversion takes that apart again.
            const double seen = std::round(0.9 * countOf(t) + 0.1 * countOf(20));
            EXPECT_NEAR(image.temperatureOf(seen, 0.9, 20), t, 1 / (0.9 * slope)) << c.name << " " << t;
            // For the same count, a lower emissivity puts the object further from the background.
            // On the linear segment 80 °C is count 1800 and the background 1200: (1800 - 0.1 ·
            // 1200) / 0.9 = 1866.7, or 86.7 °C. At 20 °C itself both answers are equal, so that
            // case is left out.
            if (t > 20) {
                EXPECT_GT(image.temperatureOf(count, 0.9, 20), image.temperatureOf(count, 1.0, 20)) << c.name;
            } else if (t < 20) {
                EXPECT_LT(image.temperatureOf(count, 0.9, 20), image.temperatureOf(count, 1.0, 20)) << c.name;
            }
        }
        // Emissivity is clamped to 0.01 … 1.
        EXPECT_DOUBLE_EQ(image.temperatureOf(1500, 3.0, 20), image.temperatureOf(1500, 1.0, 20));
        EXPECT_DOUBLE_EQ(image.temperatureOf(1500, 0.0, 20), image.temperatureOf(1500, 0.01, 20));
    }
}

TEST(FlukeIs2ImageTest, SegmentChoice)
{
    // A segment holds the counts from lo up to but not including hi, which is why 2000 belongs to
    // the second one.
    const FlukeIs2Image image = FlukeIs2Image::parse(is2Bytes(described([](auto &d) {
        d.segments = {{500, 2000, 0, 10, 1000}, {2000, 4000, 0, 5, 1500}, {4000, 5000, 0, 2, 3000}};
    })));
    EXPECT_EQ(image._segmentFor(100).lo, 500); // below the first: the first
    EXPECT_EQ(image._segmentFor(500).lo, 500);
    EXPECT_EQ(image._segmentFor(2000).lo, 2000);
    EXPECT_EQ(image._segmentFor(4999).lo, 4000);
    EXPECT_EQ(image._segmentFor(6000).lo, 4000); // above every segment: the last
    // NaN compares false with every bound, so no segment holds it and it ends at the last one,
    // like a count that is too high.
    EXPECT_EQ(image._segmentFor(std::nan("")).lo, 4000);
    // Counts outside all segments are extrapolated with the nearest formula: 100 gives -90 °C and
    // 6000 gives 1500 °C. Emissivity 1 keeps the background out of it.
    EXPECT_DOUBLE_EQ(image.temperatureOf(100, 1, 20), (100 - 1000) / 10.0);
    EXPECT_DOUBLE_EQ(image.temperatureOf(6000, 1, 20), (6000 - 3000) / 2.0);

    // No real solution: the apex -b / 2a.
    const FlukeCalibrationSegment quad{0, 100, 1, 4, 10};
    // Count 0 asks for t² + 4t + 10 = 0. The discriminant 16 - 40 is negative, so the answer is
    // the apex, -4 / 2 = -2.
    EXPECT_DOUBLE_EQ(quad.temperature(0), -2);
    // With a = 0 the quadratic formula would divide by zero; the linear one gives (30 - 10) / 4 =
    // 5.
    const FlukeCalibrationSegment flat{0, 100, 0, 4, 10};
    EXPECT_DOUBLE_EQ(flat.temperature(30), 5);
}

TEST(FlukeIs2ImageTest, TemperaturesAndProbes)
{
    const FlukeIs2Image image = FlukeIs2Image::parse(is2Bytes(described([](auto &d) {
        d.width = 3;
        d.height = 2;
        d.counts = {1000, 1100, 1200, 1300, 1400, 1500};
    })));
    EXPECT_EQ(image.temperatures(1, 20), (std::vector<double>{0, 10, 20, 30, 40, 50}));
    EXPECT_DOUBLE_EQ(image.temperatureAt(-5, -5, 1, 20), 0);
    // Coordinates outside the image move to the nearest pixel: (99, 99) becomes (2, 1), the last
    // count. Counts run row by row, so (1, 1) is entry 1 · 3 + 1 = 4, count 1400 or 40 °C.
    EXPECT_DOUBLE_EQ(image.temperatureAt(99, 99, 1, 20), 50);
    EXPECT_DOUBLE_EQ(image.temperatureAt(1, 1, 1, 20), 40);
}

TEST(FlukeIs2ImageTest, PhotoOfFiveSixFivePixels)
{
    const FlukeIs2Image image = FlukeIs2Image::parse(is2Bytes(described([](auto &d) {
        d.photoWidth = 3;
        d.photoHeight = 2;
        d.photo = {0xF800, 0x07E0, 0x001F, 0x8410, 0x0000, 0xFFFF};
    })));
    ASSERT_EQ(image.photoWidth(), 3);
    const std::optional<QByteArray> png = image.encodePhoto();
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(image.photoExtension(), ".png");
    // PNG is lossless, so the pixels can be compared exactly.
    const QImage photo = QImage::fromData(*png, "PNG");
    ASSERT_EQ(photo.size(), QSize(3, 2));
    EXPECT_EQ(photo.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(photo.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(photo.pixel(2, 0), qRgb(0, 0, 255));
    // Widening must take a full channel to 255 and scale the rest along: 16 of 31 becomes 132 and
    // 32 of 63 becomes 130, so an even grey turns out slightly uneven.
    EXPECT_EQ(photo.pixel(0, 1), qRgb(132, 130, 132)); // R5 16, G6 32, B5 16
    EXPECT_EQ(photo.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(photo.pixel(2, 1), qRgb(255, 255, 255));
}

TEST(FlukeIs2ImageTest, SegmentLookupMatchesTheFirstHoldingSegment)
{
    // Overlapping, empty and reversed segments: the first in file order that holds the count.
    std::vector<Is2Segment> segments = {{100, 200, 0, 1, 0},  {150, 300, 0, 2, 0},    {-500, 120, 0, 3, 0},
                                        {250, 250, 0, 4, 0},  {400, 350, 0, 5, 0},    {290, 1000, 0, 6, 0},
                                        {-32768, 3, 0, 7, 0}, {30000, 65535, 0, 8, 0}};
    // Enough segments for the lookup table (more than a camera writes).
    for (int k = 0; k < 20; ++k)
        segments.push_back({qint16(2000 + 100 * k), quint16(2150 + 100 * k), 0, float(10 + k), 0});
    // The 20 added segments are 150 counts long but start 100 apart, so neighbours share 50
    // counts: 2149 lies in the first two and must give b = 10, while 2150 has left the first and
    // gives 11.
    const FlukeIs2Image image =
        FlukeIs2Image::parse(is2Bytes(described([&](auto &d) { d.segments = segments; })));
    // The plain search that the lookup must agree with. The distinct b values identify the
    // segment. A count that nothing holds goes to the first segment when it lies below that
    // segment's lo, otherwise to the last in file order: 4500 gives b = 29. NaN would go the other
    // way here than in _segmentFor, so it does not belong in the list below.
    const auto bruteForce = [&](double x) -> double {
        for (const Is2Segment &s : segments)
            if (s.lo <= x && x < s.hi)
                return s.b;
        return x >= segments.front().lo ? segments.back().b : segments.front().b;
    };
    // The values lie on the bounds and just beside them, in the gaps, and beyond the 16-bit range
    // on both sides, where an index into a table would go wrong first.
    for (double x :
         {-40000.0, -32768.0, -32000.5, 2.5,    3.0,     2049.0,  2149.0,   2150.0,  3999.0, 4500.0, -501.0,
          -500.0,   99.9,     100.0,    119.99, 120.0,   149.5,   200.0,    249.0,   250.0,  289.9,  299.99,
          300.0,    375.0,    999.99,   1000.0, 59999.9, 60000.0, 65534.99, 65535.0, 1e12})
        EXPECT_EQ(image._segmentFor(x).b, bruteForce(x)) << x;
}
