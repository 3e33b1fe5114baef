/*
 * Runs the operations of FlukeIs2Service on files in a temporary directory and checks their
 * answers, the rendered picture and the JSON side file. The reading operations combine the image
 * with its side file, if that is usable, and write nothing. The changing ones start from the same
 * state, alter it, render to the output path and save the side file, so calls within one test
 * build on each other. Positions are those of the enlarged picture: for the 160 × 120 image, four
 * picture pixels per thermal pixel in each direction.
 */
#include "services/thermal/fluke_is2_service.h"
#include "support/qt_print.h"
#include "support/thermal_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// A file that cannot be opened gives a null value, on which the comparisons in the tests fail;
// text that is not JSON makes parse throw.
Json readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Json();
    const QByteArray bytes = file.readAll();
    return Json::parse(bytes.constBegin(), bytes.constEnd());
}

// ASSERT_TRUE returns from this helper only. After a failed write the test is marked as failed,
// but the calling test goes on.
void writeText(const QString &path, const char *text)
{
    ASSERT_TRUE(writeFile(path, QByteArray(text)));
}

// Gives the keys in the object's own order. The lists they are compared with are not alphabetical,
// so the tests also fix the order in which the side file is written.
std::vector<std::string> keysOf(const Json &object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// A 160 × 120 IS2 image, 20 °C everywhere but a warm corner, with three markers.
Is2Description markedIs2()
{
    Is2Description d;
    d.width = 160;
    d.height = 120;
    d.counts.assign(160 * 120, 1200);         // 20 °C
    d.counts[size_t(119 * 160 + 159)] = 1500; // 50 °C in the bottom-right pixel
    d.counts[size_t(10 * 160 + 5)] = 1400;    // 40 °C at (5, 10)
    // The background comes first, then the emissivity. The two blocks differ in both values, so an
    // answer shows which one was used.
    d.object66 = {{25, 0.5f}};
    d.settings64 = {{22, 0.93f}}; // usable, so it replaces block 66
    // P0 has usable parameters of its own. The emissivity 0 of P2 is not usable, so that spot
    // follows the image's parameters.
    d.markers = {{"P0", 5, 10, true, 0.8f, 30}, {"off", 1, 1, false, 0, 0}, {"P2", 159, 119, true, 0, 0}};
    d.photoWidth = 2;
    d.photoHeight = 1;
    d.photo = {0xF800, 0x001F};
    return d;
}

// Gives each test its own directory with a fresh IS2 image and a Fotric image. No side file exists
// at the start, and out is just a path until an operation renders to it.
class FlukeIs2OperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        is2 = dir.filePath("IR_0042.IS2");
        ASSERT_TRUE(writeFile(is2, is2Bytes(markedIs2())));
        FotricDescription f;
        f.width = 640;
        f.height = 480;
        f.counts.assign(640 * 480, 2000);
        f.photo = smallJpeg(8, 6);
        fotric = dir.filePath("thermo.jpg");
        ASSERT_TRUE(writeFile(fotric, fotricBytes(f)));
        out = dir.filePath("x_render_1.png");
    }

    QTemporaryDir dir;
    QString is2;
    QString fotric;
    QString out;
};

} // namespace

TEST_F(FlukeIs2OperationsTest, OpeningGoesByBytes)
{
    // A Fotric image under the name of an IS2 file: the content has to decide which reader is
    // used, not the extension.
    const QString fotricAsIs2 = dir.filePath("f.is2");
    ASSERT_TRUE(QFile::copy(fotric, fotricAsIs2));
    EXPECT_TRUE(FlukeIs2Service::handles(fotricAsIs2));
    const IrbridgeResult asIs2 = FlukeIs2Service::extract(fotricAsIs2);
    EXPECT_TRUE(asIs2.ok);
    EXPECT_EQ(asIs2.camera->model, "FOTRIC 226");

    const QString zip = dir.filePath("new.is2");
    const QString unknown = dir.filePath("plain.is2");
    const QString broken = dir.filePath("broken.is2");
    ASSERT_TRUE(writeFile(zip, is2ZipVariant()));
    ASSERT_TRUE(writeFile(unknown, QByteArray(100, 'x')));
    Is2Description noCal;
    noCal.segments.clear();
    ASSERT_TRUE(writeFile(broken, is2Bytes(noCal)));
    struct Case
    {
        QString path;
        QString error;
        QString message;
    };
    // The ZIP variant and the file without calibration get a message of their own, so the user
    // learns why the image is refused. A missing file is a different error, "exception", of which
    // only the presence of a message is checked.
    const std::vector<Case> cases = {
        {zip, "not_thermal",
         QString::fromUtf8(
             "Dit is het nieuwere Fluke IS2-formaat (ZIP); alleen de oudere Ti-camera's (o.a. Ti9, "
             "Ti10, Ti25) worden ondersteund.")},
        {unknown, "not_thermal", "Geen Fluke IS2-bestand"},
        {broken, "not_thermal", "Geen kalibratiegegevens gevonden"},
        {dir.filePath("missing.is2"), "exception", ""},
    };
    for (const Case &c : cases) {
        const IrbridgeResult result = FlukeIs2Service::extract(c.path);
        EXPECT_FALSE(result.ok) << c.path.toStdString();
        EXPECT_EQ(result.error, c.error) << c.path.toStdString();
        if (!c.message.isEmpty())
            EXPECT_EQ(result.message, c.message) << c.path.toStdString();
        else
            EXPECT_FALSE(result.message->isEmpty());
        // The other operations must refuse the same files. Those that answer in JSON repeat the
        // error code; the rest return an empty or false result.
        const Json answer = FlukeIs2Service::addSpot(c.path, out, 1, 1);
        EXPECT_EQ(answer["ok"], false);
        EXPECT_EQ(answer["error"], c.error.toStdString());
        EXPECT_FALSE(FlukeIs2Service::render(c.path, out, FlirColorDist::linear, FlirPalette::iron, {}, {}));
        EXPECT_FALSE(FlukeIs2Service::getTemperatureAt(c.path, 0, 0));
        EXPECT_FALSE(FlukeIs2Service::addIsotherm(c.path, out, FlirIsothermType::above, 30, {}));
    }
}

TEST_F(FlukeIs2OperationsTest, AnImageTooLargeToShowIsRefusedBeforeRendering)
{
    // 20 pixels wide is enlarged 32 times: 20 × 3100 would be a picture of 640 × 99,200 that Qt
    // would not load back; 20 × 1638 is the tallest that still fits.
    struct Case
    {
        qint64 height;
        bool refused;
    };
    // The limit is 33,554,432 pixels in all. 1638 rows become 52,416, and 640 × 52,416 =
    // 33,546,240 fits; 1639 rows give 640 × 52,448 = 33,566,720, which does not.
    for (const Case &c : {Case{3100, true}, Case{1639, true}, Case{1638, false}}) {
        SCOPED_TRACE(c.height);
        Is2Description d;
        d.width = 20;
        d.height = int(c.height);
        d.counts.assign(size_t(20 * c.height), 1200);
        const QString tall = dir.filePath(QStringLiteral("IR_hoog_%1.IS2").arg(c.height));
        ASSERT_TRUE(writeFile(tall, is2Bytes(d)));
        const IrbridgeResult result = FlukeIs2Service::extract(tall);
        EXPECT_EQ(result.ok, !c.refused) << result.message.value_or("").toStdString();
        // The accepted height is only extracted, not rendered, so the check that out does not
        // exist holds for the refused ones whatever their order.
        if (!c.refused)
            continue;
        EXPECT_EQ(result.error, "not_thermal");
        // The height in the message is that of the enlarged picture, in Dutch notation: 3100 · 32
        // is shown as 99.200.
        EXPECT_EQ(result.message.value_or(""),
                  QStringLiteral("\"IR_hoog_%1.IS2\" is te groot om te tonen: 640 × %2 beeldpunten, hooguit "
                                 "33.554.432 beeldpunten.")
                      .arg(c.height)
                      .arg(QLocale(QLocale::Dutch).toString(c.height * 32)));
        EXPECT_FALSE(FlukeIs2Service::render(tall, out, FlirColorDist::linear, FlirPalette::iron, {}, {}));
        EXPECT_EQ(FlukeIs2Service::addSpot(tall, out, 1, 1)["ok"], false);
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

TEST_F(FlukeIs2OperationsTest, ExtractOfAnIs2ImageWithMarkers)
{
    // A fixed span in the side file does not change the answer's scale.
    ASSERT_TRUE(FlukeIs2Service::render(is2, out, FlirColorDist::linear, FlirPalette::iron, 0, 100));
    // Extract reads the side file that render has just saved, with its span of 0 to 100.
    const IrbridgeResult r = FlukeIs2Service::extract(is2);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.width, 640);
    EXPECT_EQ(r.height, 480);
    EXPECT_EQ(r.camera->model, "Fluke Ti25");
    EXPECT_FLOAT_EQ(float(r.thermalParams->emissivity), 0.93f);
    EXPECT_DOUBLE_EQ(r.thermalParams->reflectedTemperature, 22);
    EXPECT_DOUBLE_EQ(r.thermalParams->objectDistance, 1);
    EXPECT_DOUBLE_EQ(r.thermalParams->relativeHumidity, 50);
    // The disabled marker is left out before numbering, so P2 gets id 2 and not 3.
    ASSERT_EQ(r.spots.size(), 2);
    EXPECT_EQ(r.spots[0].id(), 1);
    EXPECT_EQ(r.spots[0].label(), "P0");
    // A marker lands in the middle of its enlarged pixel: thermal x 5 covers 20 to 23 and becomes
    // 2 + 4 · 5 = 22.
    EXPECT_EQ(r.spots[0].x(), 2 + 4 * 5);
    EXPECT_EQ(r.spots[0].y(), 2 + 4 * 10);
    EXPECT_EQ(r.spots[0].state(), 1);
    EXPECT_EQ(r.spots[1].id(), 2);
    EXPECT_EQ(r.spots[1].label(), "P2");
    EXPECT_EQ(r.spots[1].x(), 638);
    EXPECT_EQ(r.spots[1].y(), 478);
    // Count 1500 against a background of 1220 gives (1500 - 0.07 · 1220) / 0.93 = 1521.1, about
    // 52.1 °C.
    EXPECT_GT(r.spots[1].temperature(), 50); // no own parameters: emissivity 0.93 against 22 °C
    ASSERT_TRUE(r.scale.has_value());
    // P2 lies on the hottest pixel and has no parameters of its own, so its temperature equals the
    // maximum of the measured scale. With the stored span the maximum would have been 100.
    EXPECT_NEAR(r.scale->max, r.spots[1].temperature(), 1e-9);
    EXPECT_LT(r.scale->min, 21);

    const IrbridgeResult f = FlukeIs2Service::extract(fotric);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.width, 640);
    EXPECT_EQ(f.height, 480);
    EXPECT_TRUE(f.spots.isEmpty());
    EXPECT_FLOAT_EQ(float(f.thermalParams->relativeHumidity), 45);
    EXPECT_FLOAT_EQ(float(f.thermalParams->objectDistance), 2);
}

TEST_F(FlukeIs2OperationsTest, SideFileKeysAndLoading)
{
    const QString side = FlukeIs2Service::sidecarPath(is2);
    EXPECT_EQ(side, is2 + ".json");
    // Loading never writes.
    ASSERT_TRUE(FlukeIs2Service::getTemperatureAt(is2, 0, 0));
    ASSERT_TRUE(FlukeIs2Service::extract(is2).ok);
    ASSERT_TRUE(FlukeIs2Service::getMaxInArea(is2, 0, 0));
    EXPECT_FALSE(QFile::exists(side));

    ASSERT_TRUE(FlukeIs2Service::render(is2, out, FlirColorDist::plateau, FlirPalette::rainHC, -5, 60.5));
    Json stored = readJson(side);
    EXPECT_EQ(keysOf(stored),
              (std::vector<std::string>{"emissivity", "backgroundTemp", "distance", "humidity", "spots",
                                        "isotherms", "palette", "colorDist", "scaleMin", "scaleMax"}));
    EXPECT_EQ(stored["palette"], "rainHC");
    EXPECT_EQ(stored["colorDist"], "plateau");
    // Only P0 has own parameters. For P2 the two keys are left out rather than written as null.
    EXPECT_EQ(keysOf(stored["spots"][0]),
              (std::vector<std::string>{"id", "label", "x", "y", "emissivity", "backgroundTemp"}));
    EXPECT_EQ(keysOf(stored["spots"][1]), (std::vector<std::string>{"id", "label", "x", "y"}));

    ASSERT_TRUE(FlukeIs2Service::addIsotherm(is2, out, FlirIsothermType::interval, 40, 30));
    ASSERT_TRUE(FlukeIs2Service::addIsotherm(is2, out, FlirIsothermType::above, 45, {}));
    stored = readJson(side);
    // The bounds of an interval stay in the order given, 40 before 30, and a type with one bound
    // has no t2.
    EXPECT_EQ(stored["isotherms"].dump(),
              R"([{"type":"interval","t1":40.0,"t2":30.0},{"type":"above","t1":45.0}])");

    // Without a span after one with a span: the span keys go.
    ASSERT_TRUE(FlukeIs2Service::render(is2, out, FlirColorDist::linear, FlirPalette::iron, {}, {}));
    stored = readJson(side);
    EXPECT_FALSE(stored.contains("scaleMin"));
    EXPECT_FALSE(stored.contains("scaleMax"));
    // The isotherms survive a render that sets another palette, distribution and span: render
    // replaces just those settings.
    EXPECT_EQ(stored["isotherms"].size(), 2u);
}

TEST_F(FlukeIs2OperationsTest, UnusableSideFilesAreReplacedAtTheNextSave)
{
    const QString side = FlukeIs2Service::sidecarPath(is2);
    struct Case
    {
        const char *name;
        const char *text;
        bool usable;
    };
    // Only emissivity and backgroundTemp are required. One wrong value elsewhere discards the
    // whole file, not just that entry. Ids and positions must be written as integers, so 10.0 and
    // 1e1 are refused although they equal 10. 18446744073709551615 would fit an unsigned 64-bit
    // number but not the signed one used for ids.
    const std::vector<Case> cases = {
        {"complete", R"({"emissivity":0.5,"backgroundTemp":30,"spots":[{"id":9,"x":4,"y":8}]})", true},
        {"integers written as reals elsewhere", R"({"emissivity":1,"backgroundTemp":30.0,"distance":3})",
         true},
        {"no backgroundTemp", R"({"emissivity":0.5,"spots":[]})", false},
        {"emissivity a text", R"({"emissivity":"0.5","backgroundTemp":30})", false},
        {"fractional x", R"({"emissivity":0.5,"backgroundTemp":30,"spots":[{"id":1,"x":10.5,"y":8}]})",
         false},
        {"id 10.0", R"({"emissivity":0.5,"backgroundTemp":30,"spots":[{"id":10.0,"x":10,"y":8}]})", false},
        {"id with exponent", R"({"emissivity":0.5,"backgroundTemp":30,"spots":[{"id":1e1,"x":10,"y":8}]})",
         false},
        {"id beyond 64 bits",
         R"({"emissivity":0.5,"backgroundTemp":30,"spots":[{"id":18446744073709551615,"x":1,"y":8}]})",
         false},
        {"isotherm without t1", R"({"emissivity":0.5,"backgroundTemp":30,"isotherms":[{"type":"above"}]})",
         false},
        {"spots not a list", R"({"emissivity":0.5,"backgroundTemp":30,"spots":{}})", false},
        {"not JSON", R"({"emissivity":0.5,)", false},
        {"a list", R"([1,2])", false},
    };
    for (const Case &c : cases) {
        writeText(side, c.text);
        const IrbridgeResult before = FlukeIs2Service::extract(is2);
        ASSERT_TRUE(before.ok) << c.name;
        // 30 occurs only in the side files, while the image itself gives 22, so this value shows
        // which source was used.
        EXPECT_EQ(before.thermalParams->reflectedTemperature == 30, c.usable) << c.name;
        // Still as written: loading never writes.
        QFile file(side);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray(c.text)) << c.name;
        file.close();
        // No spot has this id. Removing it changes nothing, yet still saves, which makes it a way
        // to see what the loaded state looks like on disk.
        ASSERT_EQ(FlukeIs2Service::removeSpot(is2, out, 12345)["ok"], true) << c.name;
        const Json after = readJson(side);
        EXPECT_EQ(after["backgroundTemp"] == 30, c.usable) << c.name;
        if (!c.usable) {
            EXPECT_EQ(after["spots"].size(), 2u) << c.name; // from the image's markers
        }
    }
    // Names are matched by case: "rainhc" is not the palette rainHC. The next save writes iron and
    // linear in place of the unknown names.
    writeText(side, R"({"emissivity":0.5,"backgroundTemp":30,"palette":"rainhc","colorDist":"Histogram"})");
    FlukeIs2Service::removeSpot(is2, out, 1);
    EXPECT_EQ(readJson(side)["palette"], "iron");
    EXPECT_EQ(readJson(side)["colorDist"], "linear");
}

TEST_F(FlukeIs2OperationsTest, SpotsIdsLabelsAndTemperatures)
{
    const QString side = FlukeIs2Service::sidecarPath(is2);
    // The ids leave a gap and the second spot has parameters of its own, so the test can tell the
    // highest id from the number of spots.
    writeText(side, R"({"emissivity":1,"backgroundTemp":20,"spots":[{"id":1,"label":"A","x":0,"y":0},)"
                    R"({"id":5,"label":"B","x":0,"y":0,"emissivity":0.5,"backgroundTemp":0}]})");
    // 22 / 4 and 42 / 4 are rounded down to thermal pixel (5, 10). The new id is the highest plus
    // one, 6, and not the number of spots plus one, which would be 3.
    const Json added = FlukeIs2Service::addSpot(is2, out, 22, 42); // thermal (5, 10): 40 °C
    ASSERT_EQ(added["ok"], true);
    EXPECT_NEAR(added["temperature"].get<double>(), 40, 1e-3);
    Json stored = readJson(side);
    EXPECT_EQ(stored["spots"][2]["id"], 6);
    EXPECT_EQ(stored["spots"][2]["label"], "Sp6");
    EXPECT_TRUE(QImage(out).size() == QSize(640, 480));

    // The corner has count 1500 and 0 °C is count 1000, so with emissivity 0.5 the spot reads
    // (1500 - 500) / 0.5 = 2000, or 100 °C.
    const Json moved = FlukeIs2Service::moveSpot(is2, out, 5, 639, 479);
    ASSERT_EQ(moved["ok"], true);
    // Spot 5's own emissivity 0.5 against 0 °C: hotter than the 50 °C at emissivity 1.
    EXPECT_GT(moved["temperature"].get<double>(), 50);
    stored = readJson(side);
    EXPECT_EQ(stored["spots"][1]["x"], 639);
    EXPECT_EQ(stored["spots"][1]["label"], "B");
    EXPECT_EQ(stored["spots"][1]["emissivity"], 0.5);

    // An unknown id: ok without a temperature, and the files are still written.
    QFile::remove(out);
    // Without a side file the next call starts again from the image's markers, and a file found
    // afterwards must come from that call.
    QFile::remove(side);
    const Json unknown = FlukeIs2Service::moveSpot(is2, out, 77, 1, 1);
    EXPECT_EQ(unknown["ok"], true);
    EXPECT_FALSE(unknown.contains("temperature"));
    EXPECT_TRUE(QFile::exists(out));
    EXPECT_TRUE(QFile::exists(side));

    // The side file now holds the markers' spots again (1 and 2): remove both, then Sp1.
    for (qint64 id : {1, 2})
        ASSERT_EQ(FlukeIs2Service::removeSpot(is2, out, id)["ok"], true);
    // A stored empty list differs from a missing side file: the markers do not come back, and
    // numbering starts again at 1.
    EXPECT_TRUE(readJson(side)["spots"].empty());
    ASSERT_EQ(FlukeIs2Service::addSpot(is2, out, 0, 0)["ok"], true);
    EXPECT_EQ(readJson(side)["spots"][0]["label"], "Sp1");
    EXPECT_EQ(readJson(side)["spots"][0]["id"], 1);
}

TEST_F(FlukeIs2OperationsTest, SetParamsDropsSpotsOwnParameters)
{
    const QString side = FlukeIs2Service::sidecarPath(is2);
    // With emissivity 0.8 against 30 °C, count 1400 reads (1400 - 0.2 · 1300) / 0.8 = 1425, or
    // 42.5 °C.
    ASSERT_TRUE(FlukeIs2Service::extract(is2).spots[0].temperature() != 40); // marker's own emissivity 0.8
    // The numbers are distance, emissivity, humidity and background temperature, in that order.
    // From here on P0 has to follow these values, which brings it to 40 °C.
    const Json answer = FlukeIs2Service::setParams(is2, out, 3.5, 1.0, 60, 20);
    ASSERT_EQ(answer["ok"], true);
    EXPECT_FALSE(answer.contains("temperature"));
    const Json stored = readJson(side);
    EXPECT_EQ(stored["emissivity"], 1.0);
    EXPECT_EQ(stored["distance"], 3.5);
    EXPECT_EQ(stored["humidity"], 60.0);
    EXPECT_FALSE(stored["spots"][0].contains("emissivity"));
    EXPECT_FALSE(stored["spots"][0].contains("backgroundTemp"));
    const IrbridgeResult r = FlukeIs2Service::extract(is2);
    EXPECT_NEAR(r.spots[0].temperature(), 40, 1e-3);
    EXPECT_DOUBLE_EQ(r.thermalParams->objectDistance, 3.5);
    // Probes use the image's parameters, never a spot's.
    EXPECT_NEAR(*FlukeIs2Service::getTemperatureAt(is2, 22, 42), 40, 1e-3);
    // 20 is the first picture column of thermal pixel 5 and 19 the last of pixel 4, so the
    // temperature drops from 40 to 20 between them. A position outside the picture is moved to the
    // nearest pixel, here the warm corner.
    EXPECT_NEAR(*FlukeIs2Service::getTemperatureAt(is2, 20, 40), 40, 1e-3);
    EXPECT_NEAR(*FlukeIs2Service::getTemperatureAt(is2, 19, 40), 20, 1e-3);
    EXPECT_NEAR(*FlukeIs2Service::getTemperatureAt(is2, 5000, 5000), 50, 1e-3);
}

TEST_F(FlukeIs2OperationsTest, MaximumInAnArea)
{
    // Emissivity 1 takes the background out of the conversion, so that the pixels read exactly 20,
    // 40 and 50 °C.
    FlukeIs2Service::setParams(is2, out, 1, 1, 50, 20);
    struct Case
    {
        qint64 x, y;
        std::optional<std::tuple<qint64, qint64, double>> found;
    };
    // The position is the top-left corner of an area of 8 × 8 picture pixels, cut at the edges.
    // From (16, 36) it reaches (23, 43), and the 40 °C block starts at (20, 40). At x = -4 half of
    // it is still inside, at -8 nothing is. Adding 8 to the largest qint64 would overflow, so that
    // position must be refused without such a sum.
    const std::vector<Case> cases = {
        {636, 476, std::tuple<qint64, qint64, double>{636, 476, 50}}, // the 4 × 4 to the corner
        {16, 36, std::tuple<qint64, qint64, double>{20, 40, 40}},     // first of the warm block
        {0, 0, std::tuple<qint64, qint64, double>{0, 0, 20}},         // all equal: the first visited
        {-4, -4, std::tuple<qint64, qint64, double>{0, 0, 20}},
        {640, 0, std::nullopt},
        {0, 480, std::nullopt},
        {-8, 0, std::nullopt},
        {std::numeric_limits<qint64>::max(), 0, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<Json> answer = FlukeIs2Service::getMaxInArea(is2, c.x, c.y);
        ASSERT_EQ(answer.has_value(), c.found.has_value()) << c.x << "," << c.y;
        if (!answer)
            continue;
        EXPECT_EQ((*answer)["ok"], true);
        EXPECT_EQ((*answer)["x"], std::get<0>(*c.found)) << c.x << "," << c.y;
        EXPECT_EQ((*answer)["y"], std::get<1>(*c.found)) << c.x << "," << c.y;
        EXPECT_NEAR((*answer)["temperature"].get<double>(), std::get<2>(*c.found), 1e-3);
    }
}

TEST_F(FlukeIs2OperationsTest, ExtractPhotoReplacesTheExtension)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("d.v"));
    const QString fromFotric = *FlukeIs2Service::extractPhoto(fotric, dir.filePath("x_foto_1.png"));
    EXPECT_EQ(fromFotric, dir.filePath("x_foto_1.jpg"));
    EXPECT_FALSE(QImage(fromFotric).isNull());
    // The only dot is in the directory name. The extension must be added to x, not put in place of
    // everything after that dot.
    const QString fromIs2 = *FlukeIs2Service::extractPhoto(is2, dir.filePath("d.v/x"));
    EXPECT_EQ(fromIs2, dir.filePath("d.v/x.png"));
    EXPECT_EQ(QImage(fromIs2).pixel(1, 0), qRgb(0, 0, 255));
    // The directory does not exist and is not created, so there is no result.
    EXPECT_FALSE(FlukeIs2Service::extractPhoto(is2, dir.filePath("nowhere/x.png")));

    Is2Description bare;
    const QString noPhoto = dir.filePath("bare.is2");
    ASSERT_TRUE(writeFile(noPhoto, is2Bytes(bare)));
    EXPECT_FALSE(FlukeIs2Service::extractPhoto(noPhoto, dir.filePath("y.png")));
    EXPECT_FALSE(QFile::exists(dir.filePath("y.png")));
}
