/*
 * Tests the parsing of FOTRIC files, which are ordinary JPEG pictures followed by raw counts,
 * metadata and a closing signature. Valid files come from a description with defaults that each
 * test adjusts; broken ones come from changing metadata bytes or section offsets by hand. Later
 * tests follow the parsed values: stored parameters and their fallbacks, the embedded photo, and
 * the conversion of counts to temperatures through the calibration table.
 */
#include "services/thermal/fotric_image.h"
#include "support/qt_print.h"
#include "support/thermal_fixtures.h"
#include "utils/errors.h"

#include <QImage>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace fixtures;

namespace {

QString parseError(const QByteArray &bytes)
{
    // An empty result means that the bytes were parsed. Only ThermalFormatError is caught, so any
    // other exception makes the test fail instead of passing as a message.
    try {
        FotricImage::parse(bytes);
        return {};
    } catch (const ThermalFormatError &e) {
        return e.message();
    }
}

FotricDescription described(const std::function<void(FotricDescription &)> &change)
{
    FotricDescription d;
    change(d);
    return d;
}

// The file of a description with its metadata changed by hand.
QByteArray withMetadata(const FotricDescription &d, const std::function<void(QByteArray &)> &change)
{
    QByteArray metadata = fotricMetadata(d);
    change(metadata);
    return fotricFile(smallJpeg(), fotricPixels(d), metadata);
}

// Offset of the table size inside the default metadata: 2 + five texts/fields + 21 bytes.
qsizetype tableSizeOffset(const FotricDescription &d)
{
    // Each text is a length of four bytes followed by its content, so the offset moves with the
    // model and field 5. With a model of 10 bytes and a field 5 of 3 bytes it is 84. The
    // description passed in must be the one the metadata was built from, or the tests overwrite
    // the wrong bytes.
    return 2 + (4 + d.model.size()) + (4 + 7) + (4 + 5) + (4 + 7) + (4 + d.field5.value_or(3)) + (4 + 5) +
           12 + 8 + 1;
}

} // namespace

TEST(FotricImageParseTest, TheFileOpensAsAPicture)
{
    const QByteArray bytes = fotricBytes({});
    // Picture readers stop at the end of the JPEG and ignore the sections behind it.
    EXPECT_FALSE(QImage::fromData(bytes, "JPG").isNull());
    EXPECT_TRUE(FotricImage::isFotric(bytes));
    // Two conditions are tested apart: 15 of the 16 signature bytes are not enough, and neither is
    // a whole signature in fewer than 64 bytes.
    EXPECT_FALSE(FotricImage::isFotric(QByteArray(48, '\0') + fotricSignature().left(15)));
    EXPECT_TRUE(FotricImage::isFotric(QByteArray(48, '\0') + fotricSignature()));
    EXPECT_FALSE(FotricImage::isFotric(QByteArray(47, '\0') + fotricSignature()));
}

TEST(FotricImageParseTest, BrokenFilesGiveTheirMessage)
{
    // The messages are compared literally, which also shows which check rejected the file.
    const QString notFotric = QStringLiteral("Geen FOTRIC-beeld");
    const QString layout = QStringLiteral("Ongeldige FOTRIC-indeling");
    const QString cut = QStringLiteral("FOTRIC-metadata is afgekapt");
    const QString text = QStringLiteral("Onverwachte FOTRIC-tekst");
    const QString calibration = QStringLiteral("Geen FOTRIC-kalibratie");
    const QString size = QStringLiteral("Onverwachte FOTRIC-beeldgrootte");
    const FotricDescription plain;
    const QByteArray head = smallJpeg();
    const QByteArray pixels = fotricPixels(plain);
    const QByteArray metadata = fotricMetadata(plain);
    // The counts run from s to f and the metadata from m to e. In a valid file s < f ≤ m < e; here
    // m equals f because nothing lies between the two sections.
    const qint64 s = head.size();
    const qint64 f = s + pixels.size();
    const qint64 m = f;
    const qint64 e = m + metadata.size();

    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString message;
    };
    // The offsets are judged first, then the metadata, and each case breaks one thing. With S at
    // the lowest qint64 the difference F − S no longer fits the type, so subtraction alone cannot
    // check the order. Huge table sizes must be compared with the bytes left before anything is
    // read or reserved. The width lies behind the table size (4 bytes), three entries of 6 bytes
    // and 6 more bytes. Moving S by 2 removes exactly one count.
    const std::vector<Case> cases = {
        {"63 bytes", QByteArray(47, '\0') + fotricSignature(), notFotric},
        {"no signature", QByteArray(200, '\0'), notFotric},
        {"S equal to F", fotricFile(head, pixels, metadata, f, f, m), layout},
        {"F after M", fotricFile(head, pixels, metadata, s, m + 1, m), layout},
        {"M at the end of the metadata", fotricFile(head, pixels, metadata, s, f, e), layout},
        {"negative S", fotricFile(head, pixels, metadata, -2, f, m), layout},
        {"S far below zero", fotricFile(head, pixels, metadata, std::numeric_limits<qint64>::min(), f, m),
         layout},
        {"M just before the end", fotricFile(head, pixels, metadata, s, f, e - 1), cut},
        {"model of 257 bytes", fotricBytes(described([](auto &d) { d.model = QByteArray(257, 'M'); })), text},
        {"model length past the end", withMetadata(plain, [](QByteArray &md) { setU32(md, 2, 0x00FFFFFF); }),
         text},
        {"field 5 past the end", fotricBytes(described([](auto &d) { d.field5 = 0; })), QString()},
        {"field 5 overlong",
         withMetadata(
             plain,
             [&](QByteArray &md) { setU32(md, 2 + (4 + plain.model.size()) + 11 + 9 + 11, 0xFFFFFFFF); }),
         cut},
        {"table of one", withMetadata(plain, [&](QByteArray &md) { setU32(md, tableSizeOffset(plain), 1); }),
         calibration},
        {"table of none", withMetadata(plain, [&](QByteArray &md) { setU32(md, tableSizeOffset(plain), 0); }),
         calibration},
        {"table of 1,000,000",
         withMetadata(plain, [&](QByteArray &md) { setU32(md, tableSizeOffset(plain), 1000000); }), cut},
        {"table of 2^32 - 1",
         withMetadata(plain, [&](QByteArray &md) { setU32(md, tableSizeOffset(plain), 0xFFFFFFFF); }), cut},
        {"width 0",
         withMetadata(plain, [&](QByteArray &md) { setU16(md, tableSizeOffset(plain) + 4 + 6 * 3 + 6, 0); }),
         size},
        {"pixels one count short", fotricFile(head, pixels, metadata, s + 2, f, m), size},
        {"one pixel wide and 65,535 rows", fotricBytes(described([](auto &d) {
             // One column is enlarged 640 times, which turns 65,535 rows into 65,535 · 640 =
             // 41,942,400.
             d.width = 1;
             d.height = 65535;
         })),
         QString::fromUtf8("Het beeld is te groot om te tonen: 640 \u00d7 41.942.400 beeldpunten, hooguit "
                           "33.554.432.")},
        {"cut right behind the size",
         withMetadata(plain,
                      [&](QByteArray &md) { md.truncate(tableSizeOffset(plain) + 4 + 6 * 3 + 10 + 19); }),
         cut},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseError(c.bytes), c.message) << c.name;
}

TEST(FotricImageParseTest, StoredParametersAndTheirFallbacks)
{
    struct Case
    {
        const char *name;
        // These are the values as stored in the file: floats, with the reflected temperature in
        // kelvin and the humidity as a fraction.
        float reflectedKelvin, distance, humidity, emissivity;
        // These are the values after parsing: degrees Celsius and percent.
        double reflected, expectedDistance, expectedHumidity, expectedEmissivity;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    // Unusable values are replaced one by one, without rejecting the file: reflected 20 °C,
    // distance 1, humidity 50 % and emissivity 0.95. Humidity must lie in 0 … 1, so a stored 45 is
    // not taken as a percentage but becomes 50. Zero kelvin is finite and is therefore kept as
    // −273.15 °C, while a distance or emissivity of 0 is replaced.
    const std::vector<Case> cases = {
        {"as stored", 303.15f, 2.5f, 0.45f, 0.9f, 30, 2.5, 45, 0.9},
        {"humidity given in percent", 303.15f, 2.5f, 45, 0.9f, 30, 2.5, 50, 0.9},
        {"humidity 0 and 1", 303.15f, 2.5f, 1, 1, 30, 2.5, 100, 1},
        {"zero kelvin stays", 0, 0, -0.1f, 0, -273.15, 1, 50, 0.95},
        {"infinite reflected", inf, 10000, nan, 1.01f, 20, 1, 50, 0.95},
        {"not a number", nan, nan, 0, nan, 20, 1, 0, 0.95},
    };
    for (const Case &c : cases) {
        const FotricImage image = FotricImage::parse(fotricBytes(described([&](auto &d) {
            d.reflectedKelvin = c.reflectedKelvin;
            d.distance = c.distance;
            d.humidity = c.humidity;
            d.emissivity = c.emissivity;
        })));
        // The tolerance allows for the stored float: near 303 neighbouring floats are about
        // 0.00003 apart.
        EXPECT_NEAR(image.reflectedTemp(), c.reflected, 1e-4) << c.name;
        EXPECT_NEAR(image.distance(), c.expectedDistance, 1e-6) << c.name;
        EXPECT_NEAR(image.humidity(), c.expectedHumidity, 1e-4) << c.name;
        EXPECT_NEAR(image.emissivity(), c.expectedEmissivity, 1e-6) << c.name;
    }
    const FotricImage named = FotricImage::parse(fotricBytes({}));
    EXPECT_EQ(named.cameraModel(), "FOTRIC 226");
    EXPECT_EQ(named.width(), 4);
    EXPECT_EQ(named.height(), 3);
    EXPECT_EQ(named.scale(), 160);
    // An empty model falls back to the brand name.
    EXPECT_EQ(FotricImage::parse(fotricBytes(described([](auto &d) { d.model = ""; }))).cameraModel(),
              "FOTRIC");
    // The single byte E9 is é in Latin-1 but incomplete as UTF-8, so this fixes how the model text
    // is decoded.
    EXPECT_EQ(FotricImage::parse(fotricBytes(described([](auto &d) {
                  d.model = QByteArray("Caf\xe9", 4);
              }))).cameraModel(),
              QString::fromUtf8("Café"));
}

TEST(FotricImageParseTest, EmbeddedPhoto)
{
    const QByteArray jpeg = smallJpeg(6, 4);
    const FotricImage image = FotricImage::parse(fotricBytes(described([&](auto &d) { d.photo = jpeg; })));
    ASSERT_EQ(image.photo(), jpeg); // ends exactly at the end of the metadata
    // The photo is passed on byte for byte, without being compressed again.
    EXPECT_EQ(image.encodePhoto(), jpeg);
    EXPECT_EQ(image.photoExtension(), ".jpg");

    // One byte longer than what is left: no photo.
    const FotricDescription d = described([&](auto &d) { d.photo = jpeg; });
    // The photo's length is stored in the four bytes just before it, and the photo closes the
    // metadata, hence the offset counted from the end. A wrong length costs only the photo; the
    // thermal image still parses.
    const QByteArray longer = withMetadata(
        d, [&](QByteArray &md) { setU32(md, md.size() - jpeg.size() - 4, quint32(jpeg.size() + 1)); });
    EXPECT_TRUE(FotricImage::parse(longer).photo().isEmpty());
    const QByteArray zero =
        withMetadata(d, [&](QByteArray &md) { setU32(md, md.size() - jpeg.size() - 4, 0); });
    EXPECT_TRUE(FotricImage::parse(zero).photo().isEmpty());
    // Without a photo there is no value at all, as opposed to an empty byte array.
    EXPECT_FALSE(FotricImage::parse(fotricBytes({})).encodePhoto().has_value());

    // The photo must begin within 1024 bytes of the marker.
    QByteArray raw = QByteArray("[DC]") + QByteArray(1020, '\0');
    QByteArray length;
    putU32(length, quint32(jpeg.size()));
    // Marker, filler and length take 4 bytes each, so the photo starts at byte 12. The filler
    // shows that it need not follow the marker directly.
    EXPECT_EQ(FotricImage::_photo(raw.left(4) + QByteArray(4, '\0') + length + jpeg, 0, 12 + jpeg.size()),
              jpeg);
    // Here 4 + 1016 + 4 bytes come first, so the photo starts at byte 1024, just outside the
    // range.
    raw = QByteArray("[DC]") + QByteArray(1016, '\0') + length + jpeg;
    EXPECT_TRUE(FotricImage::_photo(raw, 0, raw.size()).isEmpty());
}

TEST(FotricImageParseTest, Temperatures)
{
    // Table 1000 → 0 °C, 2000 → 20 °C, 3000 → 40 °C.
    const FotricImage image = FotricImage::parse(fotricBytes(described([](auto &d) {
        d.width = 3;
        d.height = 1;
        d.counts = {1500, 2000, 3500};
    })));
    // Between table entries the conversion is linear: 1500 lies halfway between 1000 and 2000,
    // giving 10 °C. Outside the table the nearest segment is continued at 20 degrees per 1000
    // counts.
    EXPECT_NEAR(image.temperatureOf(1500, 1, 99), 10, 1e-4); // reflected has no influence at 1
    EXPECT_NEAR(image.temperatureOf(2000, 1, -40), 20, 1e-4);
    EXPECT_NEAR(image.temperatureOf(3500, 1, 20), 50, 1e-4); // extrapolated above
    EXPECT_NEAR(image.temperatureOf(500, 1, 20), -10, 1e-4); // and below
    // Emissivity 0.5, reflected 20 °C (count 2000): a raw 2500 is an object count of 3000.
    EXPECT_NEAR(image.temperatureOf(2500, 0.5, 20), 40, 1e-4);
    // Emissivity 0 is raised to 0.01, because the correction divides by it.
    EXPECT_NEAR(image.temperatureOf(2500, 0.0, 20), image.temperatureOf(2500, 0.01, 20), 1e-9);
    const std::vector<double> temps = image.temperatures(1, 20);
    ASSERT_EQ(temps.size(), 3u);
    EXPECT_NEAR(temps[0], 10, 1e-4);
    EXPECT_NEAR(temps[2], 50, 1e-4);
    // Coordinates outside the image are moved to the nearest pixel: x 7 becomes 2 and y −1 becomes
    // 0, which is count 3500.
    EXPECT_NEAR(image.temperatureAt(7, -1, 1, 20), 50, 1e-4);

    // The repeated 2 makes a segment without width. The value 3 must use the segment behind it,
    // from 30 to 40, giving 35, and 0 continues the first segment down to 0.
    const std::vector<double> from{1, 2, 2, 4};
    const std::vector<double> to{10, 20, 30, 40};
    EXPECT_DOUBLE_EQ(FotricImage::_interpolate(from, to, 3), 35);
    EXPECT_DOUBLE_EQ(FotricImage::_interpolate(from, to, 0), 0);
    // If the whole table has no width, the first value is returned instead of dividing by zero.
    EXPECT_DOUBLE_EQ(FotricImage::_interpolate({5, 5}, {1, 2}, 7), 1);
    EXPECT_TRUE(std::isnan(FotricImage::_interpolate(from, to, std::nan(""))));
}
