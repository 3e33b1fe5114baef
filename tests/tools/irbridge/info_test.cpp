// The info answer and the opening of images: exact layout, absent sections, escapes, failures.
#include "tools/irbridge/irbridge_support.h"

#include "models/flir_types.h"
#include "services/thermal/fotric_image.h"

#include <QImage>

namespace {

// Checks the info answer byte for byte against this one full text, from which other expectations
// are derived: lines are dropped from it for images that lack a section, and the same text is
// expected under a comma locale. Answers are also passed to IrbridgeResult, so the printed form
// and its reader are tested together. Files without thermal data get a JSON answer and exit code
// 0, damaged ones a line on standard error and exit code 1. The last tests check the fixtures
// themselves, which must be reproducible and readable as ordinary JPEGs.
const QByteArray kFullInfo =
    "{\n"
    "  \"ok\": true,\n"
    "  \"width\": 160,\n"
    "  \"height\": 120,\n"
    "  \"camera\": { \"model\": \"RV-E8 Pro\", \"serial\": \"74212345\", \"lens\": \"FOL 10 mm\", "
    "\"filter\": \"\", "
    "\"programVersion\": \"1.2.3\", \"rangeMin\": -20.00, \"rangeMax\": 120.00, \"horizontalFoV\": 45, "
    "\"focalLength\": 10.50 },\n"
    "  \"thermalParams\": { \"emissivity\": 0.9500, \"objectDistance\": 1.50, \"reflectedTemperature\": "
    "20.00, "
    "\"atmosphericTemperature\": 20.00, \"relativeHumidity\": 50.0000, \"atmosphericTransmission\": 0.9913 "
    "},\n"
    "  \"gps\": { \"latitude\": 52.09073739, \"longitude\": 5.12142200, \"altitude\": 3.25 },\n"
    "  \"compass\": { \"degrees\": 271, \"pitch\": 12, \"roll\": -4, \"tilt\": 7 },\n"
    "  \"colorDistribution\": 3,\n"
    "  \"scale\": { \"min\": 18.50, \"max\": 76.25 },\n"
    "  \"spots\": [\n"
    "    { \"id\": 1, \"label\": \"Sp1\", \"x\": 112, \"y\": 36, \"temperature\": 73.50, \"state\": 1 },\n"
    "    { \"id\": 2, \"label\": \"Sp2\", \"x\": 10, \"y\": 10, \"temperature\": 21.77, \"state\": 1 },\n"
    "    { \"id\": 5, \"label\": \"Sp3\", \"x\": 159, \"y\": 119, \"temperature\": 44.82, \"state\": 1 }\n"
    "  ]\n"
    "}\n";

// A text that ends in a line break splits into one empty piece too many, which is dropped:
// "a\nb\n" gives two lines. Only one is removed, so a surplus blank line at the end still shows up
// in a comparison.
QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEST(IrbridgeInfo, FullImageAnswersEveryLineInOrder)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const ToolRun run = runTool({"info", fx.path("full.jpg")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.isEmpty());
    // Comparing the raw text also fixes the order of the keys and the number of decimals, which a
    // parsed answer would not show.
    EXPECT_EQ(run.out, kFullInfo);

    const IrbridgeResult result = IrbridgeResult::fromJson(Json::parse(run.out.toStdString()));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.width, 160);
    ASSERT_TRUE(result.camera.has_value());
    EXPECT_EQ(result.camera->model, QStringLiteral("RV-E8 Pro"));
    ASSERT_EQ(result.spots.size(), 3);
    // A spot's place in the list is not its id: the third one has id 5.
    EXPECT_EQ(result.spots[2].id(), 5);
    EXPECT_DOUBLE_EQ(result.spots[0].temperature(), 73.5);
}

// Every optional section takes a single line of the answer, so an image without it must give the
// full text minus that line, with the rest in the same order.
TEST(IrbridgeInfo, AbsentSectionsLeaveOutExactlyTheirLines)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const QList<QByteArray> full = linesOf(kFullInfo);
    struct Case
    {
        const char *file;
        QList<QByteArray> missingKeys;
    };
    const QList<Case> cases = {
        {"no_gps.jpg", {"gps"}},
        {"no_camera.jpg", {"camera"}},
        {"no_params.jpg", {"thermalParams"}},
        {"no_scale.jpg", {"scale"}},
        {"minimal.jpg", {"gps", "camera", "thermalParams", "scale"}},
    };
    for (const Case &c : cases) {
        const ToolRun run = runTool({"info", fx.path(c.file)});
        ASSERT_EQ(run.exitCode, 0) << c.file;
        const QList<QByteArray> lines = linesOf(run.out);
        // Lines that do not depend on the parameters stay as in the full answer; the others go.
        QList<QByteArray> expected;
        for (const QByteArray &line : full) {
            bool dropped = false;
            // The two leading blanks, the quotes and the colon make the match hold for a section's
            // own line only, not for a key inside another section.
            for (const QByteArray &key : c.missingKeys)
                dropped |= line.startsWith("  \"" + key + "\": ");
            // minimal.jpg has no spots either, so of the 16 lines in the full text its four
            // sections and three spot lines go, which leaves 9. The lines that open and close the
            // list stay.
            if (line.startsWith("    { \"id\"") && QByteArray(c.file) == "minimal.jpg")
                dropped = true;
            if (!dropped)
                expected << line;
        }
        // The loop below indexes both lists with one counter, so a difference in length has to end
        // the test here.
        ASSERT_EQ(lines.size(), expected.size()) << c.file << "\n" << run.out.toStdString();
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].startsWith("    { \"id\""))
                continue; // spot readings follow the object parameters
            if (lines[i].startsWith("  \"compass\"") && QByteArray(c.file) == "minimal.jpg")
                continue; // zeros without a compass
            EXPECT_EQ(lines[i], expected[i]) << c.file;
        }
        const Json parsed = Json::parse(run.out.toStdString());
        // These two keys are printed whether or not the image has the optional sections, so a
        // reader may rely on them.
        EXPECT_TRUE(parsed.contains("compass")) << c.file;
        EXPECT_TRUE(parsed.contains("colorDistribution")) << c.file;
        EXPECT_NO_THROW(IrbridgeResult::fromJson(parsed)) << c.file;
    }
}

// A missing compass prints as zeros and not as a missing section, so the answer alone does not
// tell it from a compass that reads zero. An empty spot list keeps its opening and closing lines.
TEST(IrbridgeInfo, MissingCompassAndSpotsGiveZerosAndAnEmptyList)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const QByteArray compass = runTool({"info", fx.path("no_compass.jpg")}).out;
    EXPECT_TRUE(
        compass.contains("\n  \"compass\": { \"degrees\": 0, \"pitch\": 0, \"roll\": 0, \"tilt\": 0 },\n"));
    const QByteArray minimal = runTool({"info", fx.path("minimal.jpg")}).out;
    EXPECT_TRUE(minimal.endsWith("  \"spots\": [\n  ]\n}\n")) << minimal.toStdString();
    EXPECT_TRUE(
        minimal.contains("\n  \"compass\": { \"degrees\": 0, \"pitch\": 0, \"roll\": 0, \"tilt\": 0 },\n"));
}

// Looks at the escapes in the raw output first and then at the labels after parsing, which must be
// the original texts again.
TEST(IrbridgeInfo, LabelsAreEscapedAndStayValidUtf8)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const ToolRun run = runTool({"info", fx.path("labels.jpg")});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains("\"label\": \"say \\\"hot\\\"\""));
    EXPECT_TRUE(run.out.contains("\"label\": \"C:\\\\panel\\\\A1\""));
    EXPECT_TRUE(run.out.contains("\"label\": \"tab\\u0009here\""));
    // C3 A9 and E2 82 AC are é and the euro sign in UTF-8; valid characters outside ASCII pass
    // through without an escape.
    EXPECT_TRUE(run.out.contains("\"label\": \"caf\xC3\xA9 \xE2\x82\xAC\""));
    // EF BF BD is U+FFFD, the replacement character, put where the label holds a byte that is not
    // valid UTF-8. Passed on as it is, such a byte would make the JSON parser refuse the whole
    // answer.
    EXPECT_TRUE(run.out.contains("\"label\": \"bad \xEF\xBF\xBD byte\""));
    const IrbridgeResult result = IrbridgeResult::fromJson(Json::parse(run.out.toStdString()));
    ASSERT_EQ(result.spots.size(), 5);
    EXPECT_EQ(result.spots[0].label(), QStringLiteral("say \"hot\""));
    EXPECT_EQ(result.spots[1].label(), QStringLiteral("C:\\panel\\A1"));
    EXPECT_EQ(result.spots[3].label(), QStringLiteral("caf\u00e9 \u20ac"));
}

// A file that does not exist gets the same answer as a picture without thermal data, with exit
// code 0, so a caller of info cannot tell the two apart.
TEST(IrbridgeInfo, FilesWithoutRadiometricDataAnswerNotThermal)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const QByteArray notThermal = "{ \"ok\": false, \"error\": \"not_thermal\", \"message\": \"File does not "
                                  "contain radiometric FLIR data.\" }\n";
    for (const QString &name :
         {QStringLiteral("plain.jpg"), QStringLiteral("not_a_jpeg.jpg"), QStringLiteral("missing.jpg")}) {
        const ToolRun run = runTool({"info", fx.path(name)});
        EXPECT_EQ(run.out, notThermal) << name.toStdString();
        EXPECT_EQ(run.exitCode, 0) << name.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << name.toStdString();
    }
}

// The last case uses plain.jpg, for which info gives a not_thermal answer; get-temp needs an
// opened image and ends with the error line instead.
TEST(IrbridgeInfo, DamagedFileGivesTheSdkErrorLineOnly)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    for (const QStringList &args : {QStringList{"info", fx.path("truncated.jpg")},
                                    QStringList{"render", fx.path("truncated.jpg"), fx.path("t.ppm")},
                                    QStringList{"get-temp", fx.path("plain.jpg"), "1", "1"}}) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("SDK error: ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith(")\n")) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    EXPECT_EQ(runTool({"info", fx.path("truncated.jpg")}).err,
              QByteArray("SDK error: Corrupt image data (segment at byte 20 is cut off)\n"));
}

TEST(IrbridgeInfo, NumbersUseAPointUnderACommaLocale)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    QTemporaryDir locales;
    QProcess localedef;
    // The locale is built in a temporary directory, so it need not be installed on the system;
    // LOCPATH then makes the C library look there.
    localedef.start(QStringLiteral("localedef"),
                    {"-i", "nl_NL", "-f", "UTF-8", locales.filePath(QStringLiteral("nl_NL.UTF-8"))});
    if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0)
        GTEST_SKIP() << "localedef cannot build nl_NL here";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LOCPATH"), locales.path());
    // LC_ALL outranks LANG and the single LC_ variables, so settings inherited from the system
    // environment cannot undo it.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("nl_NL.UTF-8"));
    // The locale really is in force: printf itself would write a comma.
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral("/usr/bin/printf"), {"%.2f", "1.5"});
    probe.waitForFinished(10000);
    const QByteArray probeOut = probe.readAllStandardOutput();
    // A locale that cannot be loaded leaves programs in the C locale, where the comparison below
    // would pass without proving anything.
    if (probeOut != "1,50")
        GTEST_SKIP() << "the comma locale is not in force: " << probeOut.toStdString();
    const ToolRun run = runTool({"info", fx.path("full.jpg")}, env);
    EXPECT_EQ(run.out, kFullInfo);
}

// Builds the fixtures twice and compares every file, so an image that took in a time, a random
// value or its own path would fail.
TEST(IrbridgeInfo, OutputAndImagesAreDeterministic)
{
    IrFixtures first;
    IrFixtures second;
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    for (const QString &name : QDir(first.dir()).entryList(QDir::Files)) {
        EXPECT_EQ(readAll(first.path(name)), readAll(second.path(name))) << name.toStdString();
        // The two sets lie in different directories, so the second path is put back to the first
        // before the answers are compared.
        EXPECT_EQ(
            runTool({"info", first.path(name)}).out,
            runTool({"info", second.path(name)}).out.replace(second.dir().toUtf8(), first.dir().toUtf8()))
            << name.toStdString();
    }
}

TEST(IrbridgeInfo, ImagesAreOrdinaryJpegsWithoutTheFotricSignature)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    for (const QString &name : QDir(fx.dir()).entryList({"*.jpg"}, QDir::Files)) {
        // These two are not meant to decode as pictures.
        if (name == "not_a_jpeg.jpg" || name == "truncated.jpg")
            continue;
        // Qt's own reader has to open the file, which shows that the embedded thermal data does
        // not disturb ordinary JPEG readers.
        const QImage image(fx.path(name));
        EXPECT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_FALSE(FotricImage::isFotricFile(fx.path(name))) << name.toStdString();
    }
    // The picture is as large as the thermal image, 160 by 120.
    const QImage full(fx.path("full.jpg"));
    EXPECT_EQ(full.size(), QSize(160, 120));
}
