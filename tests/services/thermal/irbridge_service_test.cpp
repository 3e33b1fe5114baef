/*
 * Tests IrbridgeService from both sides: operations its own engine answers for IS2 and FOTRIC
 * files, and operations it passes to the external irbridge program. The FakeToolTest fixture puts
 * a fake program in place, sets its output, exit code, delay and picture, then looks at the words
 * it was called with and at what the service made of the answer. The program's path is remembered
 * for the whole process, so tests that change IRBRIDGE_PATH call _forgetToolPath after the change
 * and again after restoring it. Picture commands go through a temporary PPM beside the wanted PNG,
 * and many tests check that it is gone afterwards.
 */
#include "peers/fake_irbridge.h"
#include "services/thermal/irbridge_service.h"
#include "support/qt_print.h"
#include "support/thermal_fixtures.h"
#include "utils/errors.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

TEST(IrbridgeServiceTest, CompanionFiles)
{
    QTemporaryDir dir;
    // A FOTRIC radiometric JPEG: at least 64 bytes ending in the signature.
    QByteArray bytes(64, '\x22');
    // 48 + 16 = 64, so the signature fills exactly the tail of the smallest file that counts as
    // FOTRIC.
    bytes.replace(48, 16, QByteArray::fromHex("91B832C636194D6DAA1A5A61C27A05E5"));
    const QString fotric = dir.filePath(QStringLiteral("fotric.jpeg"));
    QFile file(fotric);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QString flir = dir.filePath(QStringLiteral("flir.jpg"));
    QFile plain(flir);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write(QByteArray(100, '\x33'));
    plain.close();

    struct Case
    {
        std::optional<QString> path;
        QStringList expected;
    };
    // The IS2 rows name files that do not exist, so the suffix alone decides, in either letter
    // case. A .jpg must be read to tell FOTRIC from others; the missing one is therefore treated
    // like the plain JPEG and gets just the areas file. No path and an empty path both give an
    // empty list.
    const std::vector<Case> cases = {
        {"/x/a.is2", {"/x/a.is2.json", "/x/a.is2.areas.json"}},
        {"/x/IR.IS2", {"/x/IR.IS2.json", "/x/IR.IS2.areas.json"}},
        {fotric, {fotric + ".json", fotric + ".areas.json"}},
        {flir, {flir + ".areas.json"}},
        {"/x/missing.jpg", {"/x/missing.jpg.areas.json"}},
        {std::nullopt, {}},
        {QString(), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IrbridgeService::companionFiles(c.path), c.expected)
            << c.path.value_or("<none>").toStdString();
}

namespace {

// Gives a repeatable pattern in which neighbouring bytes differ: 0, 7, 14 and so on. For 24 bytes
// the last is 23 * 7 = 161, so no value repeats and a shifted or swapped pixel shows up in a
// comparison.
QByteArray pixels(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(i * 7 % 256));
    return bytes;
}

// Creates the parent folders first, because opening a file for writing does not create them. The
// content is irrelevant to the path tests, which ask just whether a file is there.
bool touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    return fixtures::writeFile(path, QByteArray("#!/bin/sh\n"));
}

// An IS2 image of 160 × 120 with two markers and a visual photo.
fixtures::Is2Description sampleIs2()
{
    fixtures::Is2Description d;
    d.width = 160;
    d.height = 120;
    d.counts.assign(160 * 120, 1200);
    // Counts are stored row by row, so index 10 * 160 + 5 = 1605 is x 5, y 10: the one higher
    // count lies under marker P1.
    d.counts[size_t(10 * 160 + 5)] = 1400;
    d.markers = {{"P1", 5, 10, true, 0, 0}, {"P2", 100, 100, true, 0, 0}};
    d.photoWidth = 2;
    d.photoHeight = 1;
    // One value per photo pixel, 2 x 1 = 2; keep the length in step with the photo size above.
    d.photo = {0xF800, 0x001F};
    return d;
}

// Gives each test a fresh fake tool, an input image and an output path. The image has a .jpg name
// and no FOTRIC signature, so the service's own engine does not claim it and the calls reach the
// fake.
class FakeToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here makes GoogleTest skip the test body, so no test runs against a
        // missing fake.
        ASSERT_TRUE(tool.ok());
        ASSERT_TRUE(IrbridgeService::isAvailable());
        image = dir.filePath("IR_1.jpg");
        ASSERT_TRUE(fixtures::writeFile(image, "not looked at by the fake"));
        out = dir.filePath("IR_1_render_5.png");
    }

    QStringList lastCall() const
    {
        const QList<QStringList> calls = tool.calls();
        // An empty list stands for "never called", since last() on an empty QList is not allowed;
        // the comparison with the expected words then fails normally.
        return calls.isEmpty() ? QStringList() : calls.last();
    }

    FakeIrbridge tool;
    QTemporaryDir dir;
    QString image;
    QString out;
};

} // namespace

TEST(IrbridgeToolPathTest, CandidatesInOrder)
{
    QTemporaryDir dir;
    const QString env = dir.filePath("env/irbridge");
    const QString exeDir = dir.filePath("bundle/Contents/MacOS");
    // The bundled place is found from the program's folder: up from MacOS to Contents, then down
    // into Helpers.
    const QString bundle = dir.filePath("bundle/Contents/Helpers/flir/irbridge/irbridge");
    const QString cwd = dir.filePath("work");
    const QString local = cwd + "/tools/irbridge/irbridge";
    struct Case
    {
        const char *name;
        // Without a value the variable is unset; an empty string means it is set to nothing. The
        // two differ when no file is found: unset gives the bundle path, empty gives the empty
        // string.
        std::optional<QString> environment;
        bool envFile, bundleFile, localFile;
        QString expected;
    };
    // A candidate with a file wins, the variable before the bundle. When neither has one, the
    // result is still the variable's value if it is set, otherwise the bundle path, so the caller
    // gets a path that may not exist.
    const std::vector<Case> cases = {
        {"variable with a file wins", env, true, true, true, env},
        {"variable without a file gives way to the bundle", env, false, true, true, bundle},
        {"empty variable gives way to the bundle", QString(), false, true, false, bundle},
        {"unset variable: bundle", std::nullopt, false, true, true, bundle},
        // A tool in the folder the application was started from is never run.
        {"only the working folder: the bundle place", std::nullopt, false, false, true, bundle},
        {"variable naming nothing, only the working folder: the variable", env, false, false, true, env},
        {"empty variable, only the working folder: empty", QString(), false, false, true, QString()},
        {"nothing anywhere: the variable's value", env, false, false, false, env},
        {"nothing anywhere, variable empty: empty", QString(), false, false, false, QString()},
        {"nothing anywhere, no variable: the bundle place", std::nullopt, false, false, false, bundle},
    };
    for (const Case &c : cases) {
        // The rows share one folder, so files left by the previous row must go before this row's
        // flags are applied.
        for (const QString &path : {env, bundle, local})
            QFile::remove(path);
        if (c.envFile) {
            ASSERT_TRUE(touch(env));
        }
        if (c.bundleFile) {
            ASSERT_TRUE(touch(bundle));
        }
        if (c.localFile) {
            ASSERT_TRUE(touch(local));
        }
        EXPECT_EQ(IrbridgeService::_resolveToolPath(c.environment, exeDir), c.expected) << c.name;
    }
}

TEST(IrbridgeToolPathTest, ComputedOnceAndFoundByTheRunningProgram)
{
    QTemporaryDir dir;
    const QByteArray previous = qgetenv("IRBRIDGE_PATH");
    const QString first = dir.filePath("first");
    ASSERT_TRUE(touch(first));
    qputenv("IRBRIDGE_PATH", first.toLocal8Bit());
    // Drops a path remembered by an earlier test; without this the new value of the variable would
    // not be read.
    IrbridgeService::_forgetToolPath();
    EXPECT_EQ(IrbridgeService::_toolPath(), first);
    // Changed while running: the path of the first use stays.
    qputenv("IRBRIDGE_PATH", dir.filePath("second").toLocal8Bit());
    // Still the first path, because no _forgetToolPath came between the change and this call.
    EXPECT_EQ(IrbridgeService::_toolPath(), first);
    EXPECT_TRUE(IrbridgeService::isAvailable());
    // Tested on every call: the file going away makes the tool unavailable.
    QFile::remove(first);
    // The remembered path is unchanged here; just the check for the file gives a new answer.
    EXPECT_FALSE(IrbridgeService::isAvailable());
    qputenv("IRBRIDGE_PATH", previous);
    IrbridgeService::_forgetToolPath();
}

TEST(IrbridgeToolPathTest, ProgramInTheWorkingFolderIsNeverRun)
{
    QTemporaryDir dir;
    const QString planted = dir.filePath("tools/irbridge/irbridge");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(planted).path()));
    ASSERT_TRUE(touch(planted));
    // The execute bit makes the planted file a runnable program, so it cannot be passed over
    // merely for lacking permission.
    QFile::setPermissions(planted, QFile::permissions(planted) | QFileDevice::ExeOwner);
    const QByteArray previous = qgetenv("IRBRIDGE_PATH");
    // qgetenv returns an empty array both for an unset and for an empty variable, so this flag is
    // needed to restore the right one of the two.
    const bool hadVariable = qEnvironmentVariableIsSet("IRBRIDGE_PATH");
    const QString oldCwd = QDir::currentPath();
    // From here on a relative lookup of tools/irbridge/irbridge would hit the planted file.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    qunsetenv("IRBRIDGE_PATH");
    IrbridgeService::_forgetToolPath();

    const QString chosen = IrbridgeService::_toolPath();
    // Compared as absolute paths, since a relative result could name the planted file with
    // different text.
    EXPECT_NE(QFileInfo(chosen).absoluteFilePath(), QFileInfo(planted).absoluteFilePath());
    EXPECT_FALSE(chosen.startsWith(dir.path()));

    // Leave the temporary folder before dir is destroyed at the end of the test, or the process
    // would be left in a deleted working folder.
    QDir::setCurrent(oldCwd);
    if (hadVariable)
        qputenv("IRBRIDGE_PATH", previous);
    IrbridgeService::_forgetToolPath();
}

TEST(IrbridgeServiceTest, WithoutToolOnlyTheOwnEngineWorks)
{
    QTemporaryDir dir;
    const QByteArray previous = qgetenv("IRBRIDGE_PATH");
    const QString oldCwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    qputenv("IRBRIDGE_PATH", dir.filePath("nowhere/irbridge").toLocal8Bit());
    IrbridgeService::_forgetToolPath();
    // A variable without a file gives way to the bundled place, so this confirms that no tool sits
    // there either. The refusals below mean nothing if one does.
    ASSERT_FALSE(QFileInfo::exists(IrbridgeService::_toolPath()));

    const QString flir = dir.filePath("flir.jpg");
    ASSERT_TRUE(fixtures::writeFile(flir, fixtures::smallJpeg()));
    const QString is2 = dir.filePath("a.is2");
    const QString out = dir.filePath("a_render_1.png");

    EXPECT_FALSE(IrbridgeService::isAvailable());
    // a.is2 is never written: for IS2 the name is enough to say yes. The .jpg exists and is a
    // readable JPEG, yet without a FOTRIC signature it needs the tool.
    EXPECT_TRUE(IrbridgeService::canProcess(is2));
    EXPECT_FALSE(IrbridgeService::canProcess(flir));
    EXPECT_FALSE(IrbridgeService::canProcess(std::nullopt));
    EXPECT_FALSE(IrbridgeService::canProcess(QString()));
    EXPECT_FALSE(IrbridgeService::render(flir, out, FlirColorDist::linear, FlirPalette::iron));
    EXPECT_FALSE(IrbridgeService::extract(flir));
    // Operations that return an optional give no value at all here. A tool that was started and
    // failed gives an answer with "ok" false instead, as FailuresOfTheProcess shows.
    EXPECT_FALSE(IrbridgeService::setParams(flir, out, FlirPalette::iron, 1, 0.95, 50, 20));
    EXPECT_FALSE(IrbridgeService::addIsotherm(flir, out, FlirIsothermType::above, FlirPalette::iron, 30));
    EXPECT_FALSE(IrbridgeService::addSpot(flir, out, 1, 1));
    EXPECT_FALSE(IrbridgeService::moveSpot(flir, out, 1, 1, 1));
    EXPECT_FALSE(IrbridgeService::removeSpot(flir, out, 1));
    EXPECT_FALSE(IrbridgeService::getTemperatureAt(flir, 1, 1));
    EXPECT_FALSE(IrbridgeService::getMaxInArea(flir, 1, 1));
    EXPECT_FALSE(IrbridgeService::extractPhoto(flir, out));
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(out + ".ppm"));

    QDir::setCurrent(oldCwd);
    qputenv("IRBRIDGE_PATH", previous);
    IrbridgeService::_forgetToolPath();
}

TEST(IrbridgeServiceTest, OwnEngineAnswersEveryOperationInTheToolsShapes)
{
    QTemporaryDir dir;
    const QByteArray previous = qgetenv("IRBRIDGE_PATH");
    // Points at a program that does not exist, so that the answers below come from the service's
    // own engine.
    qputenv("IRBRIDGE_PATH", dir.filePath("nowhere/irbridge").toLocal8Bit());
    IrbridgeService::_forgetToolPath();

    fixtures::FotricDescription f;
    f.width = 160;
    f.height = 120;
    f.counts.assign(160 * 120, 2000);
    // Index 20 * 160 + 30 = 3230 is the pixel at x 30, y 20.
    f.counts[size_t(20 * 160 + 30)] = 3000;
    f.photo = fixtures::smallJpeg(8, 6);
    struct Case
    {
        const char *name;
        QString path;
        QByteArray bytes;
        // Extension the extracted photo must end up with, whatever name was asked for.
        QString photoExtension;
    };
    const std::vector<Case> cases = {
        {"is2", dir.filePath("IR_7.IS2"), fixtures::is2Bytes(sampleIs2()), ".png"},
        {"fotric", dir.filePath("fotric.jpg"), fixtures::fotricBytes(f), ".jpg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fixtures::writeFile(c.path, c.bytes));
        ASSERT_TRUE(IrbridgeService::canProcess(c.path));
        const std::optional<IrbridgeResult> result = IrbridgeService::extract(c.path);
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->ok);
        // The 160 x 120 source is reported four times as large in each direction. The coordinates
        // passed to the spot and temperature calls below belong to this 640 x 480 grid.
        EXPECT_EQ(result->width, 640);
        EXPECT_EQ(result->height, 480);
        ASSERT_TRUE(result->camera);

        const QString out = dir.filePath(QString::fromLatin1(c.name) + "_render_1.png");
        EXPECT_EQ(
            IrbridgeService::render(c.path, out, FlirColorDist::linear, FlirPalette::rainbow, 10.0, 40.0),
            out);
        EXPECT_EQ(QImage(out).size(), QSize(640, 480));

        const std::optional<Json> params =
            IrbridgeService::setParams(c.path, out, FlirPalette::iron, 2.0, 0.9, 40, 21);
        ASSERT_TRUE(params);
        EXPECT_EQ((*params)["ok"], true);
        EXPECT_TRUE(
            IrbridgeService::addIsotherm(c.path, out, FlirIsothermType::above, FlirPalette::iron, 25));
        const std::optional<Json> added = IrbridgeService::addSpot(c.path, out, 120, 80);
        ASSERT_TRUE(added);
        ASSERT_EQ((*added)["ok"], true);
        EXPECT_TRUE((*added)["temperature"].is_number());
        // The id is read back from a new extract, where the added spot comes last, after the
        // markers the file already had. That also shows that the edit outlives the call that made
        // it.
        const qint64 id = IrbridgeService::extract(c.path)->spots.last().id();
        EXPECT_EQ((*IrbridgeService::moveSpot(c.path, out, id, 130, 90))["ok"], true);
        // A fresh extract must show the new position, so the move is stored and not just drawn
        // into the picture.
        EXPECT_EQ(IrbridgeService::extract(c.path)->spots.last().x(), 130);
        EXPECT_EQ((*IrbridgeService::removeSpot(c.path, out, id))["ok"], true);
        EXPECT_TRUE(IrbridgeService::getTemperatureAt(c.path, 4, 4));

        const std::optional<FlirMaxInArea> max = IrbridgeService::getMaxInArea(c.path, 0, 0);
        ASSERT_TRUE(max);
        // The search area defaults to 8 x 8 from the given corner, so from 0 the column must be 0
        // to 7.
        EXPECT_GE(max->x, 0);
        EXPECT_LT(max->x, 8);
        // Columns run from 0 to 639, so 640 is the first one outside and gives no value.
        EXPECT_FALSE(IrbridgeService::getMaxInArea(c.path, 640, 0));

        const QString photoOut = dir.filePath(QString::fromLatin1(c.name) + "_foto_1.png");
        // The returned path may differ from photoOut: the FOTRIC photo comes back as .jpg although
        // .png was asked for. Callers must use the returned path.
        const std::optional<QString> photo = IrbridgeService::extractPhoto(c.path, photoOut);
        ASSERT_TRUE(photo);
        EXPECT_TRUE(photo->endsWith(c.photoExtension)) << photo->toStdString();
        EXPECT_TRUE(QFileInfo(*photo).isFile());
    }
    qputenv("IRBRIDGE_PATH", previous);
    IrbridgeService::_forgetToolPath();
}

TEST_F(FakeToolTest, WordsOfEveryOperation)
{
    // One answer carries the fields that the different operations read, so it can stay the same
    // for every row.
    tool.setStdout(R"({"ok": true, "temperature": 31.25, "x": 12.9, "y": 4.2, "id": 3})");
    tool.setPpm(FakeIrbridge::ppm(1, 1, "abc"));
    const QString ppmPath = out + ".ppm";
    struct Case
    {
        const char *name;
        std::function<void()> call;
        QStringList words;
    };
    // The expected words pin order and number format. In set-params 0.95 goes first with four
    // decimals, then 1 with two, then 20 before 50 with one. Scale limits are sent just as a pair:
    // with one missing, both are left out. Palette names go in lower case, and get-max always gets
    // a width and height, here 8 and 8.
    const std::vector<Case> cases = {
        {"info", [&] { IrbridgeService::extract(image); }, {"info", image}},
        {"render with scale",
         [&] {
             IrbridgeService::render(image, out, FlirColorDist::histogram, FlirPalette::rainHC, 10.04, 45.54);
         },
         {"render", image, ppmPath, "rainhc", "histogram", "10.0", "45.5"}},
        {"render with only a minimum",
         [&] {
             IrbridgeService::render(image, out, FlirColorDist::linear, FlirPalette::iron, 10.0,
                                     std::nullopt);
         },
         {"render", image, ppmPath, "iron", "linear"}},
        {"render with only a maximum",
         [&] {
             IrbridgeService::render(image, out, FlirColorDist::plateau, FlirPalette::lava, std::nullopt,
                                     9.0);
         },
         {"render", image, ppmPath, "lava", "plateau"}},
        {"set-params",
         [&] { IrbridgeService::setParams(image, out, FlirPalette::doubleRainbow, 1, 0.95, 50, 20); },
         {"set-params", image, ppmPath, "0.9500", "1.00", "20.0", "50.0", "doublerainbow"}},
        {"isotherm with its second temperature",
         [&] {
             IrbridgeService::addIsotherm(image, out, FlirIsothermType::interval, FlirPalette::arctic, 30,
                                          38.24);
         },
         {"add-isotherm", image, ppmPath, "interval", "30.0", "38.2", "arctic"}},
        {"isotherm without: the tool's default after the first",
         [&] { IrbridgeService::addIsotherm(image, out, FlirIsothermType::above, FlirPalette::bw, -2.5); },
         {"add-isotherm", image, ppmPath, "above", "-2.5", "2.5", "bw"}},
        {"add-spot",
         [&] { IrbridgeService::addSpot(image, out, 10, 20); },
         {"add-spot", image, ppmPath, "10", "20"}},
        {"move-spot",
         [&] { IrbridgeService::moveSpot(image, out, 3, 11, 21); },
         {"move-spot", image, ppmPath, "3", "11", "21"}},
        {"remove-spot",
         [&] { IrbridgeService::removeSpot(image, out, 3); },
         {"remove-spot", image, ppmPath, "3"}},
        {"get-temp", [&] { IrbridgeService::getTemperatureAt(image, 7, 8); }, {"get-temp", image, "7", "8"}},
        {"get-max",
         [&] { IrbridgeService::getMaxInArea(image, 36, 40); },
         {"get-max", image, "36", "40", "8", "8"}},
        {"photo", [&] { IrbridgeService::extractPhoto(image, out); }, {"photo", image, ppmPath}},
    };
    for (const Case &c : cases) {
        c.call();
        EXPECT_EQ(lastCall(), c.words) << c.name;
        // The tool writes to the .ppm name, never to the wanted output, and the service must
        // remove that file after converting it.
        EXPECT_FALSE(QFileInfo::exists(ppmPath)) << c.name;
    }
    // One process per operation: a retry or an extra query would raise the count even if the last
    // call looked right.
    EXPECT_EQ(tool.calls().size(), qsizetype(cases.size()));
}

TEST_F(FakeToolTest, AnswersAreReadAsTheOperationsSay)
{
    // 31.25 is exact in binary, so it can be compared for equality. The coordinates test the
    // rounding: fractions are cut off towards zero, 12.9 to 12 and -4.2 to -4, where rounding down
    // would give -5.
    tool.setStdout(R"({"ok": true, "temperature": 31.25, "x": 12.9, "y": -4.2})");
    EXPECT_EQ(IrbridgeService::getTemperatureAt(image, 1, 1), 31.25);
    const std::optional<FlirMaxInArea> max = IrbridgeService::getMaxInArea(image, 1, 1);
    ASSERT_TRUE(max);
    EXPECT_EQ(max->temperature, 31.25);
    EXPECT_EQ(max->x, 12);
    EXPECT_EQ(max->y, -4);

    // Not ok: nothing.
    tool.setStdout(R"({"ok": false, "error": "area", "message": "outside"})");
    EXPECT_FALSE(IrbridgeService::getMaxInArea(image, 1, 1));
    EXPECT_FALSE(IrbridgeService::getTemperatureAt(image, 1, 1));
    tool.setStdout(R"({"ok": false, "error": "no_photo", "message": "Image contains no visual photo."})");
    EXPECT_FALSE(IrbridgeService::extractPhoto(image, out));
    EXPECT_FALSE(QFileInfo::exists(out));

    // An ok answer without its numbers, or with a text for a number: an error for the caller.
    for (const char *answer : {R"({"ok": true, "temperature": 1, "y": 2})", R"({"ok": true, "x": 1, "y": 2})",
                               R"({"ok": true, "temperature": "hot", "x": 1, "y": 2})"}) {
        // The three answers lack x, lack the temperature, and hold text as the temperature. As
        // each says ok, the fault is thrown to the caller and not turned into an empty result.
        tool.setStdout(answer);
        EXPECT_THROW(IrbridgeService::getMaxInArea(image, 1, 1), TypeError) << answer;
    }
    tool.setStdout(R"({"ok": true, "width": "wide"})");
    EXPECT_THROW(IrbridgeService::extract(image), TypeError);

    // The info answer read whole.
    tool.setStdout(R"({"ok": true, "width": 160, "height": 120, "camera": {"model": "FLIR E8"},
        "spots": [{"id": 1, "label": "Sp1", "x": 5, "y": 6, "temperature": 30.5, "state": 1}]})");
    const std::optional<IrbridgeResult> result = IrbridgeService::extract(image);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(result->camera->model, "FLIR E8");
    ASSERT_EQ(result->spots.size(), 1);
    EXPECT_EQ(result->spots[0].temperature(), 30.5);
}

TEST_F(FakeToolTest, FailuresOfTheProcess)
{
    // Non-zero exit: "process" with standard error trimmed; standard output is not read.
    tool.setStdout(R"({"ok": true, "id": 9})");
    // Surrounding spaces and line ends are there to show the trimming; the message expected below
    // has neither.
    tool.setStderr("  Spot 9 not found\n\n");
    tool.setExitCode(1);
    std::optional<Json> answer = IrbridgeService::moveSpot(image, out, 9, 1, 1);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (Json{{"ok", false}, {"error", "process"}, {"message", "Spot 9 not found"}}));
    tool.setStderr("");
    answer = IrbridgeService::removeSpot(image, out, 9);
    EXPECT_EQ(*answer, (Json{{"ok", false}, {"error", "process"}, {"message", ""}}));
    // For a failed process extract still returns a result, with ok false and the error filled in.
    // Callers must look at ok as well as at whether there is a value.
    const std::optional<IrbridgeResult> result = IrbridgeService::extract(image);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->error, "process");

    // Unreadable output: "exception".
    tool.setExitCode(0);
    // Plain text, a JSON array where an object is needed, no output at all, and an object cut off
    // before its closing brace.
    for (const char *output : {"not json", "[1, 2]", "", "{\"ok\": true"}) {
        tool.setStdout(output);
        answer = IrbridgeService::addSpot(image, out, 1, 1);
        ASSERT_TRUE(answer) << output;
        EXPECT_EQ((*answer)["ok"], false) << output;
        EXPECT_EQ((*answer)["error"], "exception") << output;
        // The wording is left open; it just must not be empty.
        EXPECT_FALSE((*answer)["message"].get<std::string>().empty()) << output;
    }
}

TEST_F(FakeToolTest, AHungToolIsStoppedAtTheTimeLimit)
{
    EXPECT_EQ(IrbridgeService::commandTimeLimit(), std::chrono::seconds(120));
    // The limit is shared by all calls in the process, and the setter returns the old one so that
    // it can be put back.
    const auto previous = IrbridgeService::setCommandTimeLimit(std::chrono::milliseconds(300));
    // Far longer than the 300 ms limit, so the test ends quickly only if the waiting process is
    // really stopped.
    tool.setDelaySeconds(30);
    tool.setStdout(R"({"ok": true})");
    tool.setPpm(FakeIrbridge::ppm(1, 1, "abc"));
    const std::optional<Json> answer = IrbridgeService::addSpot(image, out, 1, 1);
    // Restored before the first assertion: a failing ASSERT leaves the function at once and would
    // pass the short limit on to later tests.
    IrbridgeService::setCommandTimeLimit(previous);
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["ok"], false);
    EXPECT_EQ((*answer)["error"], "exception");
    // The message counts whole seconds; 300 ms is shown as 1, not 0.
    EXPECT_EQ((*answer)["message"], "De FLIR-tool gaf na 1 seconden geen antwoord en is gestopt.");
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(FakeToolTest, PpmPictures)
{
    // 4 x 2 pixels of three bytes each make 24.
    const QByteArray full = pixels(24);
    struct Case
    {
        const char *name;
        QByteArray ppm; // empty: the tool writes none
        bool png;
    };
    // Just a complete P6 picture with maximum 255 is converted. The 65535 row has 48 bytes, enough
    // for two per sample, so it is refused for its maximum and not for its length. The huge size
    // would need about 3 * 10^18 bytes, far beyond 32 bits, so it must be refused and not wrap
    // round to a small number.
    const std::vector<Case> cases = {
        {"4 x 2 after a comment", FakeIrbridge::ppm(4, 2, full), true},
        {"bytes beyond the pixels are ignored", FakeIrbridge::ppm(4, 2, full + "extra"), true},
        {"one byte short", FakeIrbridge::ppm(4, 2, full.left(23)), false},
        {"maximum 65535", FakeIrbridge::ppm(4, 2, full + full, 65535), false},
        {"no picture written", QByteArray(), false},
        {"not P6", "P3\n4 2\n255\n" + full, false},
        {"width 0", FakeIrbridge::ppm(0, 2, full), false},
        {"width not a number", "P6 4x 2 255\n" + full, false},
        {"negative height", "P6 4 -2 255\n" + full, false},
        {"a size beyond any picture", "P6 999999999 999999999 255\n" + full, false},
        {"header only", "P6 4 2 255", false},
    };
    for (const Case &c : cases) {
        // out is shared by all rows and by the three calls in each; a PNG left from an earlier
        // call would hide a missing one.
        QFile::remove(out);
        tool.setPpm(c.ppm);
        tool.setStdout(R"({"ok": true, "spot": {"id": 1}})");
        const std::optional<QString> rendered =
            IrbridgeService::render(image, out, FlirColorDist::linear, FlirPalette::iron);
        EXPECT_EQ(rendered.has_value(), c.png) << c.name;
        EXPECT_EQ(QFileInfo::exists(out), c.png) << c.name;
        EXPECT_FALSE(QFileInfo::exists(out + ".ppm")) << c.name;
        if (c.png) {
            const QImage png(out);
            ASSERT_EQ(png.size(), QSize(4, 2)) << c.name;
            // Row 1, column 0 starts at byte (1 * 4 + 0) * 3 = 12. Converting to RGB888 first
            // fixes the byte order, as the loaded PNG may use another format.
            EXPECT_EQ(png.convertToFormat(QImage::Format_RGB888).constScanLine(1)[0], uchar(full[12]));
            // The last pixel starts at (1 * 4 + 3) * 3 = 21, so its three colours are the final
            // bytes 21 to 23.
            EXPECT_EQ(png.pixelColor(3, 1), QColor(uchar(full[21]), uchar(full[22]), uchar(full[23])));
        }
        // The answer of a picture command: "ok" turned false when a PPM came and could not be
        // converted; an ok answer without a PPM stays ok.
        QFile::remove(out);
        const std::optional<Json> answer = IrbridgeService::addSpot(image, out, 1, 1);
        ASSERT_TRUE(answer) << c.name;
        // For "one byte short" this expects false, since a picture came but was unusable. For "no
        // picture written" it expects true, though no PNG exists.
        EXPECT_EQ((*answer)["ok"], c.png || c.ppm.isEmpty()) << c.name;
        EXPECT_EQ(QFileInfo::exists(out), c.png) << c.name;
        EXPECT_FALSE(QFileInfo::exists(out + ".ppm")) << c.name;
        // extractPhoto names a picture only when one was written.
        QFile::remove(out);
        EXPECT_EQ(IrbridgeService::extractPhoto(image, out).has_value(), c.png) << c.name;
    }
}

TEST_F(FakeToolTest, APictureOfAFailedCommandIsRemoved)
{
    // The picture itself is good, so it is the command's failure alone that must keep it from
    // becoming a PNG.
    tool.setPpm(FakeIrbridge::ppm(1, 1, "abc"));
    tool.setStdout(R"({"ok": false, "error": "render"})");
    EXPECT_FALSE(IrbridgeService::render(image, out, FlirColorDist::linear, FlirPalette::iron));
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(out + ".ppm"));
    // The second way to fail, by exit code; the temporary picture must be removed on this path
    // too.
    tool.setExitCode(3);
    EXPECT_FALSE(IrbridgeService::addIsotherm(image, out, FlirIsothermType::below, FlirPalette::iron, 1, 2));
    EXPECT_FALSE(QFileInfo::exists(out + ".ppm"));
}

TEST(IrbridgeServiceTest, PpmToPngWritesOnlyGoodPictures)
{
    QTemporaryDir dir;
    const QString ppm = dir.filePath("a.ppm");
    const QString png = dir.filePath("a.png");
    EXPECT_FALSE(IrbridgeService::_ppmToPng(dir.filePath("missing.ppm"), png));
    EXPECT_FALSE(QFileInfo::exists(png));
    // Comment lines may stand inside the header, and a single space after 255 ends it. The next 2
    // * 1 * 3 = 6 bytes are pixels.
    ASSERT_TRUE(fixtures::writeFile(ppm, "P6\n#c1\n#c2\n2 1\n255 " + pixels(6)));
    ASSERT_TRUE(IrbridgeService::_ppmToPng(ppm, png));
    EXPECT_EQ(QImage(png).size(), QSize(2, 1));
    // Replaces an older picture.
    ASSERT_TRUE(fixtures::writeFile(ppm, "P6 1 1 255\n" + pixels(3)));
    // The size changes from 2 x 1 to 1 x 1, so the check below can tell the new picture from the
    // old one.
    ASSERT_TRUE(IrbridgeService::_ppmToPng(ppm, png));
    EXPECT_EQ(QImage(png).size(), QSize(1, 1));
    // Into a folder that does not exist: false.
    EXPECT_FALSE(IrbridgeService::_ppmToPng(ppm, dir.filePath("no/such/folder.png")));
}
