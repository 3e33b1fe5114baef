/*
 * Checks how a radiometric image becomes a stored thermogram: the import copies the image into the
 * photo folder of the inspection, reads it, writes a rendering and sometimes a visual photo, and
 * saves the row. The fixture hands its database to ThermogramFileService through a static setter
 * and takes it back after each test. The tests mostly store a row, let the service work on it,
 * then compare the returned thermogram with the row read back and the files on disk. IS2 images
 * need no FLIR tool; for FLIR images a fake tool gives set answers, or the real one runs when
 * IRBRIDGE_TOOL is defined.
 */
#include "services/thermograms/thermogram_file_service.h"

#include "peers/fake_irbridge.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/thermal/flir_camera.h"
#include "services/thermal/irbridge_service.h"
#include "support/qt_print.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/thermal_fixtures.h"
#include "support/ui_wait.h"
#include "utils/errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace fixtures;

namespace {

// An IS2 image of 160 × 120 (640 × 480 on screen) with two markers and a visual photo.
Is2Description sampleIs2()
{
    Is2Description d;
    d.width = 160;
    d.height = 120;
    d.counts.assign(160 * 120, 1200);      // 20 °C
    // Counts lie row by row, so x 5, y 10 is index 10 * 160 + 5 = 1605, exactly where P1 stands.
    // P2 at (100, 100) is index 16100 and keeps 1200. The first marker must stay warmer than the
    // second, because the import test compares tMax with tRef.
    d.counts[size_t(10 * 160 + 5)] = 1400; // 40 °C under the first marker
    d.markers = {{"P1", 5, 10, true, 0, 0}, {"P2", 100, 100, true, 0, 0}};
    // The photo holds photoWidth * photoHeight values, here 2 * 1 = 2. The tiny size lets the
    // import test tell the extracted photo from the 640 × 480 rendering.
    d.photoWidth = 2;
    d.photoHeight = 1;
    d.photo = {0xF800, 0x001F};
    return d;
}

using NoTool = NoIrbridge;

// Gives each test its own folder, database, inspection and photo folder, plus a folder "outside"
// for files the service may read but must not delete. The service is reached through static calls,
// so the database it works on is set before each test and cleared after it.
class ThermogramFileServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ThermogramFileService::setDatabase(&db.service());
        inspection = db.stores().inspections().createInspection();
        photos = PhotoService::instance().getPhotosDir(inspection);
        outside = env.filePath("outside");
        QDir().mkpath(outside);
    }
    // Runs before the members are destroyed, so the service lets go of the database while that
    // still exists.
    void TearDown() override { ThermogramFileService::setDatabase(nullptr); }

    // Inserts a row and returns the same thermogram with the id it got. The fields come in by
    // value, so the caller's own copy stays without an id and can still serve for the expected
    // values.
    Thermogram stored(Thermogram::Fields fields = {})
    {
        fields.id = db.stores().drawings().insertThermogram(Thermogram(inspection, fields));
        return Thermogram(inspection, fields);
    }
    // Reads the row anew, to tell what was saved from what a call merely returned. The thermogram
    // must have an id and its row must exist, since both are dereferenced unchecked.
    Thermogram reread(const Thermogram &t) { return *db.stores().drawings().getThermogram(*t.id()); }
    QString write(const QString &path, const QByteArray &bytes)
    {
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    // Each call writes the same source file again under the same name, so a second import starts
    // from an equal image and has to find a new name for its copy.
    QString is2Source() { return write(outside + "/IR_0007.IS2", is2Bytes(sampleIs2())); }

    // The order matters: the path of the database comes from env, so env is made before db and
    // destroyed after it.
    TestEnv env;
    TestDatabase db{env.databasePath()};
    qint64 inspection = 0;
    QString photos;
    QString outside;
};

// An ok answer with nothing but a size. The width of 160 shows up in the row when the answer was
// stored, even if no rendering could be made.
const QString kInfoOneSpot = QStringLiteral(R"({"ok": true, "width": 160, "height": 120})");

// Builds the tool's answer for a FLIR image from pairs of temperature and state. Spots are
// numbered from 1 and get a place from their number, so the second is Sp2 at (20, 10). The camera
// and the parameters are the same in each answer.
QByteArray infoWithSpots(const QList<std::pair<double, int>> &spots)
{
    Json answer = {{"ok", true},
                   {"width", 160},
                   {"height", 120},
                   {"camera", {{"model", "FLIR E8"}}},
                   {"thermalParams",
                    {{"emissivity", 0.93},
                     {"objectDistance", 1.5},
                     {"reflectedTemperature", 21.0},
                     {"relativeHumidity", 0.4}}}};
    // Starts as an array so that an image without spots answers with an empty list and not with
    // null.
    Json list = Json::array();
    int id = 1;
    for (const auto &[temperature, state] : spots) {
        list.push_back(
            FlirSpot(id, QStringLiteral("Sp%1").arg(id), id * 10, id * 5, temperature, state).toJson());
        ++id;
    }
    answer["spots"] = list;
    return QByteArray::fromStdString(answer.dump());
}

} // namespace

TEST_F(ThermogramFileServiceTest, ImportsAnIs2ImageWithTheOwnEngine)
{
    // Takes the FLIR tool away for the whole test. That the import still succeeds without a
    // message shows that an IS2 image does not depend on it.
    NoTool noTool;
    const Thermogram thermogram = stored();
    // The name of the rendering carries a time in milliseconds. Taking the clock just before and
    // just after the import gives the bounds that number must lie between.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const ThermogramFileResult result = ThermogramFileService::importRadiometric(thermogram, is2Source());
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    EXPECT_FALSE(result.message);
    const Thermogram &t = result.thermogram;

    ASSERT_TRUE(t.radiometricPath());
    const QFileInfo copy(*t.radiometricPath());
    EXPECT_EQ(copy.absolutePath(), QDir(photos).absolutePath());
    EXPECT_TRUE(copy.fileName().endsWith(".IS2"));
    EXPECT_TRUE(copy.isFile());
    // The path of the copy without its extension is the prefix of the rendering and of the photo,
    // so files of one import can be recognised by name.
    const QString base = ThermogramFileService::_base(*t.radiometricPath());

    ASSERT_TRUE(t.renderPath());
    // The base is a full path and may hold characters with a meaning in a regular expression, such
    // as a dot, so it is escaped before the pattern is built around it.
    const QRegularExpression renderName("^" + QRegularExpression::escape(base) + "_render_(\\d+)\\.png$");
    const auto match = renderName.match(*t.renderPath());
    ASSERT_TRUE(match.hasMatch()) << t.renderPath()->toStdString();
    EXPECT_GE(match.captured(1).toLongLong(), before);
    EXPECT_LE(match.captured(1).toLongLong(), after);
    // The rendering is four times the 160 × 120 counts in each direction: 4 * 160 = 640 and 4 *
    // 120 = 480. The row stores this size too, not that of the counts.
    EXPECT_EQ(QImage(*t.renderPath()).size(), QSize(640, 480));

    EXPECT_EQ(t.cameraModel(), "Fluke Ti25");
    EXPECT_EQ(t.imageWidth(), 640);
    EXPECT_EQ(t.imageHeight(), 480);
    ASSERT_TRUE(t.emissivity());
    EXPECT_NEAR(*t.emissivity(), 0.95, 1e-6);
    EXPECT_TRUE(t.reflectedTemp());
    EXPECT_TRUE(t.objectDistance());
    ASSERT_EQ(t.spots().size(), 2);
    ASSERT_TRUE(t.tMax());
    ASSERT_TRUE(t.tRef());
    // Both temperatures come from the markers: P1 over the warm pixel gives tMax, and P2 over the
    // unchanged background gives tRef.
    EXPECT_NEAR(*t.tMax(), t.spots()[0].temperature(), 1e-9);
    EXPECT_NEAR(*t.tRef(), t.spots()[1].temperature(), 1e-9);
    EXPECT_GT(*t.tMax(), *t.tRef());
    EXPECT_FALSE(t.scaleMin());

    ASSERT_TRUE(t.photoPath());
    EXPECT_TRUE(t.photoPath()->startsWith(base + "_foto_")) << t.photoPath()->toStdString();
    EXPECT_EQ(QImage(*t.photoPath()).size(), QSize(2, 1));

    // The returned thermogram equals the saved row field by field, so a caller can go on with it
    // without reading the row again.
    EXPECT_EQ(reread(t).toMap(), t.toMap());
    // The source stays, and its side files are not copied.
    EXPECT_TRUE(QFileInfo::exists(outside + "/IR_0007.IS2"));
}

TEST_F(ThermogramFileServiceTest, ImportKeepsAPhotoThatIsThere)
{
    NoTool noTool;
    Thermogram::Fields fields;
    fields.photoPath = write(photos + "/own_photo.jpg", smallJpeg());
    const Thermogram thermogram = stored(fields);
    const ThermogramFileResult result = ThermogramFileService::importRadiometric(thermogram, is2Source());
    EXPECT_EQ(result.thermogram.photoPath(), fields.photoPath);
    EXPECT_TRUE(QFileInfo::exists(*fields.photoPath));
    // The sample image does hold a photo. Besides leaving the field alone, the import must not
    // write an extracted file that no row would name.
    EXPECT_TRUE(QDir(photos).entryList({"*_foto_*"}, QDir::Files).isEmpty());
}

// A refresh may overwrite tMax and tRef with spot temperatures, but only when asked to, and a spot
// with a state other than 1 does not count in these cases. What the spots cannot fill keeps its
// stored value.
TEST_F(ThermogramFileServiceTest, TemperaturesComeFromReadableSpotsOnly)
{
    FakeIrbridge tool;
    ASSERT_TRUE(tool.ok());
    // One pixel of three bytes is a complete picture, so a rendering is made in each case and no
    // case differs from the others by a failed one.
    tool.setPpm(FakeIrbridge::ppm(1, 1, "abc"));
    struct Case
    {
        const char *name;
        QList<std::pair<double, int>> spots;
        bool fill;
        std::optional<double> tMax, tRef;
    };
    // The stored 10.0 and 5.0 occur in none of the spots, so an untouched value can be told from a
    // filled one. With 42.0, 99 and 30.5 the 99 is passed over although it is the highest: tMax
    // becomes 42.0 and tRef 30.5. With 42.0 alone readable, tRef stays 5.0.
    const std::vector<Case> cases = {
        {"no spots", {}, true, 10.0, 5.0},
        {"only unreadable spots", {{99, 2}, {98, 4}}, true, 10.0, 5.0},
        {"one readable", {{42.0, 1}, {99, 2}}, true, 42.0, 5.0},
        {"several readable", {{42.0, 1}, {99, 2}, {30.5, 1}}, true, 42.0, 30.5},
        {"without the fill", {{42.0, 1}, {99, 2}, {30.5, 1}}, false, 10.0, 5.0},
    };
    for (const Case &c : cases) {
        Thermogram::Fields fields;
        fields.radiometricPath = write(photos + "/flir.jpg", "FLIR");
        fields.tMax = 10.0;
        fields.tRef = 5.0;
        const Thermogram thermogram = stored(fields);
        tool.setStdout(infoWithSpots(c.spots));
        const ThermogramFileResult result = ThermogramFileService::refreshFromFile(thermogram, c.fill);
        EXPECT_FALSE(result.message) << c.name << result.message.value_or("").toStdString();
        const Thermogram t = reread(thermogram);
        EXPECT_EQ(t.tMax(), c.tMax) << c.name;
        EXPECT_EQ(t.tRef(), c.tRef) << c.name;
        // Unreadable spots are left out of the temperatures but not out of the list: three spots
        // in the answer are three in the row.
        EXPECT_EQ(t.spots().size(), c.spots.size()) << c.name;
        EXPECT_EQ(t.cameraModel(), "FLIR E8") << c.name;
        EXPECT_EQ(t.emissivity(), 0.93) << c.name;
        EXPECT_EQ(t.objectDistance(), 1.5) << c.name;
        EXPECT_EQ(t.reflectedTemp(), 21.0) << c.name;
        EXPECT_EQ(t.imageWidth(), 160) << c.name;
        EXPECT_TRUE(t.renderPath()) << c.name;
        EXPECT_EQ(t.toMap(), result.thermogram.toMap()) << c.name;
    }
}

TEST_F(ThermogramFileServiceTest, MessagesForImagesThatCannotBeRead)
{
    // Held by a pointer so that the fake can be ended halfway, before the part of the test that
    // runs without any tool.
    auto tool = std::make_unique<FakeIrbridge>();
    struct Case
    {
        const char *name;
        QByteArray out;
        QByteArray err;
        int exit;
        QString message;
    };
    // Exit code 0 with "ok": false means the tool read the file and refused it, and its own
    // message follows the Dutch text if there is one. Another exit code takes the reason from
    // standard error, trimmed, or "onbekende fout" when that is empty. For an answer that is no
    // JSON just the start of the message is fixed, which the empty expectation stands for.
    const std::vector<Case> cases = {
        {"not thermal, with message",
         R"({"ok": false, "error": "not_thermal", "message": "File does not contain radiometric FLIR data."})",
         "", 0,
         "Dit bestand bevat geen leesbare radiometrische data: File does not contain radiometric FLIR data."},
        {"not thermal, no message", R"({"ok": false, "error": "not_thermal"})", "", 0,
         "Dit bestand bevat geen leesbare radiometrische data."},
        {"tool failed", "", "Cannot open image\n", 1,
         "Kan radiometrische data niet lezen: Cannot open image"},
        {"tool failed silently", "", "", 1, "Kan radiometrische data niet lezen: onbekende fout"},
        {"unreadable answer", "garbage", "", 0, ""},
    };
    for (const Case &c : cases) {
        tool->setStdout(c.out);
        tool->setStderr(c.err);
        tool->setExitCode(c.exit);
        Thermogram::Fields fields;
        fields.radiometricPath = write(photos + "/flir.jpg", "FLIR");
        fields.description = QStringLiteral("kast 1");
        const Thermogram thermogram = stored(fields);
        // The source here is the image the row already names, inside the photo folder. Clearing
        // away the replaced file must not leave the row pointing at an image that is gone.
        const ThermogramFileResult result =
            ThermogramFileService::importRadiometric(thermogram, *fields.radiometricPath);
        ASSERT_TRUE(result.message) << c.name;
        if (c.message.isEmpty())
            EXPECT_TRUE(result.message->startsWith("Kan radiometrische data niet lezen: ")) << c.name;
        else
            EXPECT_EQ(*result.message, c.message) << c.name;
        // The row is stored as it was: the new image stays in it.
        const Thermogram t = reread(thermogram);
        EXPECT_TRUE(t.radiometricPath() && QFileInfo::exists(*t.radiometricPath())) << c.name;
        EXPECT_EQ(t.radiometricPath(), result.thermogram.radiometricPath()) << c.name;
        EXPECT_EQ(t.description(), "kast 1") << c.name;
        EXPECT_FALSE(t.renderPath()) << c.name;
    }

    tool.reset();
    NoTool noTool;
    // These fields just hold the path of the source; the row itself is stored without an image, as
    // for a first import.
    Thermogram::Fields fields;
    fields.radiometricPath = write(outside + "/FLIR0001.jpg", "FLIR");
    const Thermogram thermogram = stored();
    const ThermogramFileResult result =
        ThermogramFileService::importRadiometric(thermogram, *fields.radiometricPath);
    // A missing tool is not a failed import: the image is copied and saved, and the message tells
    // why there is no rendering yet.
    EXPECT_EQ(result.message,
              "Beeld toegevoegd. De FLIR-tool is op dit apparaat niet beschikbaar; uitlezen en "
              "bewerken kan alleen op macOS.");
    const Thermogram t = reread(thermogram);
    ASSERT_TRUE(t.radiometricPath());
    EXPECT_TRUE(t.radiometricPath()->startsWith(photos));
    EXPECT_FALSE(t.renderPath());
    EXPECT_FALSE(t.photoPath());
    // Without a path nothing happens and nothing is stored.
    const Thermogram empty = stored();
    // No message comes back, although the tool is missing here as well: a row without an image is
    // left alone and gets no notice about the tool.
    EXPECT_FALSE(ThermogramFileService::refreshFromFile(empty).message);
    EXPECT_FALSE(ThermogramFileService::extractPhoto(t));
}

// The rendering is replaced only once a new one has been made. The three steps use one row: no
// picture, a broken picture, a good picture.
TEST_F(ThermogramFileServiceTest, AFailedRenderKeepsTheOldRendering)
{
    FakeIrbridge tool;
    tool.setStdout(kInfoOneSpot.toUtf8());
    Thermogram::Fields fields;
    fields.radiometricPath = write(photos + "/flir.jpg", "FLIR");
    fields.renderPath = write(photos + "/flir_render_1.png", "old");
    const Thermogram thermogram = stored(fields);

    // Answered ok without a picture: nothing new, the old one stays in the row and on disk.
    ThermogramFileResult result = ThermogramFileService::refreshFromFile(thermogram);
    EXPECT_EQ(reread(thermogram).renderPath(), fields.renderPath);
    EXPECT_TRUE(QFileInfo::exists(*fields.renderPath));
    // The size from the answer is saved even though the rendering failed, so the two do not depend
    // on each other.
    EXPECT_EQ(reread(thermogram).imageWidth(), 160);

    // A picture that cannot be read: the same.
    tool.setPpm(FakeIrbridge::ppm(4, 2, "short"));
    result = ThermogramFileService::refreshFromFile(thermogram);
    EXPECT_EQ(reread(thermogram).renderPath(), fields.renderPath);
    EXPECT_TRUE(QFileInfo::exists(*fields.renderPath));

    // A good one replaces the old file.
    tool.setPpm(FakeIrbridge::ppm(1, 1, "abc"));
    result = ThermogramFileService::refreshFromFile(thermogram);
    ASSERT_TRUE(result.thermogram.renderPath());
    // The new rendering gets a name of its own, so the old file can stay until the new one is
    // there and is then removed.
    EXPECT_NE(result.thermogram.renderPath(), fields.renderPath);
    EXPECT_TRUE(QFileInfo::exists(*result.thermogram.renderPath()));
    EXPECT_FALSE(QFileInfo::exists(*fields.renderPath));
    EXPECT_EQ(reread(thermogram).renderPath(), result.thermogram.renderPath());
}

TEST_F(ThermogramFileServiceTest, ReimportRemovesTheOldFilesInThePhotoFolderOnly)
{
    NoTool noTool;
    const Thermogram first = ThermogramFileService::importRadiometric(stored(), is2Source()).thermogram;
    const QString oldImage = *first.radiometricPath();
    const QString oldRender = *first.renderPath();
    const QString oldPhoto = *first.photoPath();
    const QStringList oldSides = IrbridgeService::companionFiles(oldImage);
    ASSERT_EQ(oldSides.size(), 2);
    ASSERT_TRUE(QFileInfo::exists(oldSides[0])); // the engine wrote its edits
    // The second side file does not come from the import, so the test adds it; otherwise its
    // absence after the second import would prove nothing.
    write(oldSides[1], "[]");

    const Thermogram second = ThermogramFileService::importRadiometric(first, is2Source()).thermogram;
    EXPECT_NE(second.radiometricPath(), first.radiometricPath());
    EXPECT_TRUE(QFileInfo::exists(*second.radiometricPath()));
    EXPECT_TRUE(QFileInfo::exists(*second.renderPath()));
    for (const QString &gone : QStringList{oldImage, oldRender, oldSides[0], oldSides[1]})
        EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
    // The first import put its photo in the row, so for the second it counts as a photo that is
    // there: it is kept and not extracted again.
    EXPECT_EQ(second.photoPath(), oldPhoto);
    EXPECT_TRUE(QFileInfo::exists(oldPhoto));

    // A row from elsewhere naming files outside the photo folder: they stay where they are.
    Thermogram::Fields fields;
    fields.radiometricPath = write(outside + "/theirs.IS2", is2Bytes(sampleIs2()));
    fields.renderPath = write(outside + "/theirs_render.png", "png");
    const QStringList theirSides = IrbridgeService::companionFiles(fields.radiometricPath);
    for (const QString &side : theirSides)
        write(side, "{}");
    const Thermogram foreign = stored(fields);
    const Thermogram replaced = ThermogramFileService::importRadiometric(foreign, is2Source()).thermogram;
    EXPECT_TRUE(replaced.radiometricPath()->startsWith(photos));
    for (const QString &kept : QStringList{*fields.radiometricPath, *fields.renderPath} + theirSides)
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();

    // A copy that fails reaches the caller and changes nothing.
    EXPECT_THROW(ThermogramFileService::importRadiometric(replaced, outside + "/missing.IS2"),
                 std::exception);
    EXPECT_EQ(reread(replaced).toMap(), replaced.toMap());
    EXPECT_TRUE(QFileInfo::exists(*replaced.radiometricPath()));
}

// One call gets each kind of entry: no path, an empty path, an unused file, a file outside, a file
// in use, a missing file and the photo folder itself. Only the unused file may go, and nothing may
// throw.
TEST_F(ThermogramFileServiceTest, DeleteFilesOnlyInsideThePhotoFolderAndNeverFails)
{
    const QString mine = write(photos + "/loose.png", "x");
    const QString theirs = write(outside + "/theirs.png", "x");
    Thermogram::Fields fields;
    fields.photoPath = write(photos + "/named.png", "x");
    // The row is what counts here, not the returned value. A caller replacing a file has to save
    // the new path first, or the old file still counts as in use and stays.
    stored(fields);
    ThermogramFileService::deleteFiles(
        {std::nullopt, QString(), mine, theirs, *fields.photoPath, photos + "/missing.png", photos});
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_TRUE(QFileInfo::exists(theirs));
    EXPECT_TRUE(QFileInfo::exists(*fields.photoPath)); // a row still names it
    EXPECT_TRUE(QFileInfo(photos).isDir());
}

TEST(ThermogramFileNamesTest, BaseDropsOnlyTheLastExtension)
{
    // A dot in a folder name is no extension, so "/f.d/name" stays whole, and of "a.b.jpg" just
    // ".jpg" goes.
    const std::vector<std::pair<QString, QString>> cases = {
        {"/f/N.jpg", "/f/N"},
        {"/f/a.b.jpg", "/f/a.b"},
        {"/f.d/name", "/f.d/name"},
        {"/f/IR_1.IS2", "/f/IR_1"},
    };
    for (const auto &[path, base] : cases)
        EXPECT_EQ(ThermogramFileService::_base(path), base) << path.toStdString();
}

#ifdef IRBRIDGE_TOOL
TEST_F(ThermogramFileServiceTest, ImportsAFlirImageThroughTheRealTool)
{
    QTemporaryDir fixtureDir;
    QProcess generator;
    generator.start(QStringLiteral(MAKE_IR_FIXTURES), {fixtureDir.path()});
    ASSERT_TRUE(generator.waitForFinished(60000));
    ASSERT_EQ(generator.exitCode(), 0);
    const QByteArray previous = qgetenv("IRBRIDGE_PATH");
    qputenv("IRBRIDGE_PATH", IRBRIDGE_TOOL);
    // The service remembers the tool's path, so it must forget it after each change of
    // IRBRIDGE_PATH; without this the earlier path would still be used.
    IrbridgeService::_forgetToolPath();
    ASSERT_TRUE(IrbridgeService::isAvailable());

    const ThermogramFileResult result =
        ThermogramFileService::importRadiometric(stored(), fixtureDir.filePath("full.jpg"));
    // Put back before the checks, because a failing ASSERT leaves the test at once and later tests
    // would then inherit the path.
    qputenv("IRBRIDGE_PATH", previous);
    IrbridgeService::_forgetToolPath();

    EXPECT_FALSE(result.message) << result.message.value_or("").toStdString();
    const Thermogram &t = result.thermogram;
    EXPECT_EQ(t.imageWidth(), 160);
    EXPECT_EQ(t.imageHeight(), 120);
    EXPECT_EQ(t.spots().size(), 3);
    EXPECT_FALSE(t.cameraModel().isEmpty());
    ASSERT_TRUE(t.renderPath());
    // A FLIR rendering has the size of the thermal image itself, unlike the enlarged one of an IS2
    // image.
    EXPECT_EQ(QImage(*t.renderPath()).size(), QSize(160, 120));
    EXPECT_TRUE(t.tMax());
    ASSERT_TRUE(t.photoPath());
    EXPECT_FALSE(QImage(*t.photoPath()).isNull());
    // The tool's picture passes through a PPM, which must not stay behind in the photo folder.
    EXPECT_TRUE(QDir(photos).entryList({"*.ppm"}, QDir::Files).isEmpty());
}

// "Opname maken" on the live link, end to end: the simulated camera takes a picture, the watch
// downloads it, and it becomes a thermogram with a rendering, spots and temperatures.
TEST_F(ThermogramFileServiceTest, ALiveSnapshotBecomesAThermogramWithTemperatures)
{
    QTemporaryDir cameras;
    QTemporaryDir out;
    QDir().mkpath(cameras.filePath("cam1/storage/DCIM"));
    {
        QSaveFile conf(cameras.filePath("cam1/camera.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("ip=127.0.0.5\nname=E8 test\n");
        ASSERT_TRUE(conf.commit());
    }
    qputenv("ACS_SIMULATED_CAMERAS", cameras.path().toLocal8Bit());
    const QByteArray previous = qgetenv("IRBRIDGE_PATH");
    qputenv("IRBRIDGE_PATH", IRBRIDGE_TOOL);
    IrbridgeService::_forgetToolPath();

    QList<FlirWatchEvent> events;
    // A QPointer turns null when the watch is deleted, which is how the test sees further on that
    // it has ended.
    QPointer<FlirCameraWatch> watch = FlirCameras::watchCamera("127.0.0.5", out.path());
    QObject::connect(watch, &FlirCameraWatch::watchEvent, watch,
                     [&events](const FlirWatchEvent &event) { events << event; });
    const auto has = [&](FlirWatchEventType type) {
        return std::any_of(events.cbegin(), events.cend(),
                           [type](const FlirWatchEvent &e) { return e.type == type; });
    };
    // The picture is asked for only after the camera reported ready. Waiting keeps the event loop
    // running, without which no event would arrive.
    ASSERT_TRUE(uitest::waitUntil([&] { return has(FlirWatchEventType::ready); }, 30000));
    watch->snapshot();
    ASSERT_TRUE(uitest::waitUntil([&] { return has(FlirWatchEventType::image); }, 30000));
    const auto image = std::find_if(events.cbegin(), events.cend(), [](const FlirWatchEvent &e) {
        return e.type == FlirWatchEventType::image;
    });
    // The path is copied out before the next wait, since a new event may make the list move its
    // items and leave the iterator invalid.
    const QString picture = image->path.value_or(QString());
    EXPECT_TRUE(QFileInfo(picture).fileName().startsWith("SNAP_")) << picture.toStdString();
    watch->stop();
    ASSERT_TRUE(uitest::waitUntil([&] { return watch.isNull(); }, 10000));

    const ThermogramFileResult result = ThermogramFileService::importRadiometric(stored(), picture);
    qunsetenv("ACS_SIMULATED_CAMERAS");
    qputenv("IRBRIDGE_PATH", previous);
    IrbridgeService::_forgetToolPath();

    EXPECT_FALSE(result.message) << result.message.value_or("").toStdString();
    const Thermogram t = reread(result.thermogram);
    EXPECT_EQ(t.imageWidth(), 160);
    EXPECT_EQ(t.imageHeight(), 120);
    EXPECT_EQ(t.spots().size(), 2);
    ASSERT_TRUE(t.tMax());
    ASSERT_TRUE(t.tRef());
    // Wide bounds instead of exact values: the reference must be above 15 and the maximum more
    // than 10 above that, so above 25.
    EXPECT_GT(*t.tMax(), *t.tRef() + 10);
    EXPECT_GT(*t.tRef(), 15);
    ASSERT_TRUE(t.renderPath());
    EXPECT_EQ(QImage(*t.renderPath()).size(), QSize(160, 120));
    ASSERT_TRUE(t.photoPath());
    EXPECT_FALSE(QImage(*t.photoPath()).isNull());
}
#endif
