// Measurement edits saved in the image, temperature queries, saving and the visual photo.
#include "tools/irbridge/irbridge_support.h"

#include "models/flir_types.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the command-line tool on fixture images and checks its exact answers, the pictures it
// writes and the bytes it leaves in the image. Edits are saved into the image named as first
// argument, so within a test each step sees what the earlier ones stored, and a separate info or
// get-temp run reads it back. spotsOf cuts the spot list out of an answer so that an edit's list
// can be held against a later info's, and temperatureAt gives the single pixel readings that
// measurements are compared with. Refused edits and failed saves are checked against a copy of the
// image's bytes taken beforehand.
QByteArray spotsOf(const QByteArray &answer)
{
    // Everything from the list's key to the end of the answer is taken, closing brackets included,
    // so two answers only compare equal if nothing different follows the list.
    const int at = answer.indexOf("  \"spots\": [");
    return at < 0 ? QByteArray() : answer.mid(at);
}

// Reads one pixel through a get-temp run of its own, so the value is the number as printed, with
// two decimals. Use it only where a reading exists: a pixel outside the image gives 0, and one in
// state 4 answers null, which get<double> refuses with an exception.
double temperatureAt(const IrFixtures &fx, const QString &image, int x, int y)
{
    const ToolRun run = runTool({"get-temp", fx.path(image), QString::number(x), QString::number(y)});
    return Json::parse(run.out.toStdString())["temperature"].get<double>();
}

} // namespace

// Adds, moves and removes on the same image in turn. The order matters, since move-spot needs the
// id that add-spot has just stored.
TEST(IrbridgeEdit, SpotEditsAnswerAndAreStoredInTheImage)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const QString image = fx.path("full.jpg");

    ToolRun run = runTool({"add-spot", image, fx.path("a.ppm"), "30", "40"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The fixture's spots have ids 1, 2 and 5 and labels Sp1 to Sp3. The new id is therefore 6,
    // one past the highest, while the label goes on from Sp3 to Sp4.
    EXPECT_TRUE(run.out.startsWith("{ \"ok\": true, \"id\": 6, \"x\": 30, \"y\": 40, \"temperature\": "));
    EXPECT_TRUE(run.out.contains(",\n  \"spots\": [\n"));
    EXPECT_TRUE(run.out.endsWith("\n  ]\n}\n"));
    EXPECT_TRUE(
        run.out.contains("    { \"id\": 6, \"label\": \"Sp4\", \"x\": 30, \"y\": 40, \"temperature\": "));
    EXPECT_TRUE(readAll(fx.path("a.ppm")).startsWith("P6\n160 120\n255\n"));
    const Json added = Json::parse(run.out.toStdString());
    // Both numbers are parsed from printed answers, so they can be compared without a tolerance
    // for rounding.
    EXPECT_DOUBLE_EQ(added["temperature"].get<double>(), temperatureAt(fx, "full.jpg", 30, 40));
    QByteArray info = runTool({"info", image}).out;
    EXPECT_EQ(spotsOf(info), spotsOf(run.out));

    // The command line's position is repeated; the list holds where the spot really is.
    run = runTool({"move-spot", image, fx.path("m.ppm"), "6", "500", "7"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith("{ \"ok\": true, \"id\": 6, \"x\": 500, \"y\": 7, \"temperature\": "));
    // The image is 160 pixels wide, so x 500 is held at the last column, 159, while y 7 already
    // fits and is kept.
    EXPECT_TRUE(run.out.contains("    { \"id\": 6, \"label\": \"Sp4\", \"x\": 159, \"y\": 7, "));
    EXPECT_EQ(spotsOf(runTool({"info", image}).out), spotsOf(run.out));

    run = runTool({"remove-spot", image, fx.path("r.ppm"), "2"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith("{ \"ok\": true, \"id\": 2,\n  \"spots\": [\n"));
    // The pattern joins id and label the way list entries print them. The answer's own id 2 at the
    // top is followed by a line break, so it does not match.
    EXPECT_FALSE(run.out.contains("\"id\": 2, \"label\""));
    EXPECT_FALSE(runTool({"info", image}).out.contains("\"label\": \"Sp2\""));
    // No temporary file is left beside the image.
    EXPECT_EQ(QDir(fx.dir()).entryList({"full.jpg*"}, QDir::Files), QStringList({"full.jpg"}));
}

// Sets a mode, runs an edit that rewrites the image, and expects mode and owner to be as before.
// The cases share one image and run in order: spot 1 has to be moved before the last case removes
// it.
TEST(IrbridgeEdit, EditsKeepTheFilesMode)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const QString image = fx.path("full.jpg");
    // The modes differ from case to case, so a fixed mode given to each saved file could not pass.
    // With 0444 not even the owner may write, yet the edit must succeed: replacing a file takes
    // write permission on its directory, not on the file itself.
    const struct
    {
        QStringList args;
        mode_t mode;
    } cases[] = {
        {{"add-spot", image, fx.path("a.ppm"), "30", "40"}, 0644},
        {{"move-spot", image, fx.path("m.ppm"), "1", "31", "41"}, 0664},
        {{"set-params", image, fx.path("p.ppm"), "0.9", "2", "20", "50"}, 0640},
        {{"add-isotherm", image, fx.path("i.ppm"), "above", "40"}, 0604},
        {{"remove-spot", image, fx.path("r.ppm"), "1"}, 0444},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(::chmod(QFile::encodeName(image).constData(), c.mode), 0);
        const ToolRun run = runTool(c.args);
        ASSERT_EQ(run.exitCode, 0) << c.args.first().toStdString() << ": " << run.err.toStdString();
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(image).constData(), &st), 0);
        // st_mode also carries the file type; the mask 07777 leaves the permission bits and the
        // set-user-ID, set-group-ID and sticky bits.
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.args.first().toStdString();
        EXPECT_EQ(st.st_uid, ::getuid());
    }
}

// Id 99 is not among the fixture's ids 1, 2 and 5. The refusal is a JSON answer on standard output
// together with exit code 1, and since no case may change the image, one copy of its bytes serves
// both.
TEST(IrbridgeEdit, UnknownSpotIdLeavesTheImageAndWritesNothing)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const QString image = fx.path("full.jpg");
    const QByteArray before = readAll(image);
    struct Case
    {
        QStringList args;
        QByteArray out;
    };
    const QList<Case> cases = {
        {{"move-spot", image, fx.path("x.ppm"), "99", "1", "1"},
         "{ \"ok\": false, \"error\": \"move-spot\", \"message\": \"spot id not found\" }\n"},
        {{"remove-spot", image, fx.path("x.ppm"), "99"},
         "{ \"ok\": false, \"error\": \"remove-spot\", \"message\": \"spot id not found\" }\n"},
    };
    for (const Case &c : cases) {
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_FALSE(QFile::exists(fx.path("x.ppm")));
        EXPECT_EQ(readAll(image), before);
    }
}

// Holds the minimum, maximum and average of each shape against get-temp readings. The measurements
// are saved into the image one after another, so the comparison also relies on their leaving the
// pixel temperatures alone.
TEST(IrbridgeEdit, AreaAndLineMeasurementsAgreeWithThePixels)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const QString image = fx.path("full.jpg");
    ToolRun run = runTool({"add-rect", image, fx.path("a.ppm"), "10", "10", "2", "2"});
    ASSERT_EQ(run.exitCode, 0);
    const Json rect = Json::parse(run.out.toStdString());
    QList<double> values;
    // Start 10, 10 with size 2 by 2 covers columns and rows 10 and 11, the end being exclusive, so
    // four readings are gathered.
    for (int y = 10; y < 12; ++y)
        for (int x = 10; x < 12; ++x)
            values << temperatureAt(fx, "full.jpg", x, y);
    const double lo = *std::min_element(values.begin(), values.end());
    const double hi = *std::max_element(values.begin(), values.end());
    const double avg = std::accumulate(values.begin(), values.end(), 0.0) / values.size();
    EXPECT_DOUBLE_EQ(rect["min"].get<double>(), lo);
    EXPECT_DOUBLE_EQ(rect["max"].get<double>(), hi);
    // The gathered readings are rounded to two decimals, so their mean can be off by 0.005.
    // Rounding the reported average likewise adds at most 0.005, together 0.010, which stays under
    // the 0.011 allowed.
    EXPECT_NEAR(rect["avg"].get<double>(), avg, 0.011);
    EXPECT_TRUE(run.out.startsWith("{ \"ok\": true, \"type\": \"rectangle\",   \"min\": "));
    EXPECT_TRUE(run.out.endsWith(" }\n"));
    // The whole answer is one line, unlike the spot edits, whose list spreads over several.
    EXPECT_EQ(run.out.count('\n'), 1);

    run = runTool({"add-ellipse", image, fx.path("e.ppm"), "112", "36", "4", "3"});
    EXPECT_TRUE(run.out.startsWith("{ \"ok\": true, \"type\": \"ellipse\",   \"min\": "));
    const Json ellipse = Json::parse(run.out.toStdString());
    // Pixel 112, 36 is the one get-max names for the whole image, so a shape that covers it must
    // report exactly that reading as its maximum.
    EXPECT_DOUBLE_EQ(ellipse["max"].get<double>(), temperatureAt(fx, "full.jpg", 112, 36));
    run = runTool({"add-line", image, fx.path("l.ppm"), "0", "0", "159", "0"});
    EXPECT_TRUE(run.out.startsWith("{ \"ok\": true, \"type\": \"line\",   \"min\": "));
    const Json line = Json::parse(run.out.toStdString());
    // Row 0 is expected to have its lowest reading at the left end and its highest at the right
    // end, so both end points count in the measurement.
    EXPECT_DOUBLE_EQ(line["min"].get<double>(), temperatureAt(fx, "full.jpg", 0, 0));
    EXPECT_DOUBLE_EQ(line["max"].get<double>(), temperatureAt(fx, "full.jpg", 159, 0));
}

// Adds four isotherms to the same image and expects each to alter the picture, then renders the
// image again to see that they were stored.
TEST(IrbridgeEdit, IsothermsChangeThePicture)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const QString image = fx.path("full.jpg");
    runTool({"render", image, fx.path("before.ppm")});
    struct Case
    {
        QStringList args;
        QByteArray out;
    };
    // The kind is accepted in capitals and comes back as typed. Three kinds are given one number
    // and interval two, and the word after the numbers may be left out.
    const QList<Case> cases = {
        {{"ABOVE", "60"}, "{ \"ok\": true, \"isotherm\": \"ABOVE\" }\n"},
        {{"below", "22", "lava"}, "{ \"ok\": true, \"isotherm\": \"below\" }\n"},
        {{"band", "30"}, "{ \"ok\": true, \"isotherm\": \"band\" }\n"},
        {{"interval", "40", "45", "rainbow"}, "{ \"ok\": true, \"isotherm\": \"interval\" }\n"},
    };
    QByteArray previous = readAll(fx.path("before.ppm"));
    for (const Case &c : cases) {
        const ToolRun run = runTool(QStringList{"add-isotherm", image, fx.path("iso.ppm")} + c.args);
        EXPECT_EQ(run.out, c.out) << c.args.join(' ').toStdString();
        const QByteArray picture = readAll(fx.path("iso.ppm"));
        EXPECT_NE(picture, previous) << c.args.join(' ').toStdString();
        // Each picture is compared with the one just before it. Against the first picture, a later
        // isotherm that changed nothing would still pass because of the earlier ones.
        previous = picture;
    }
    // Stored in the image: a later rendering shows them, with the palette the file holds.
    runTool({"render", image, fx.path("after.ppm")});
    EXPECT_NE(readAll(fx.path("after.ppm")), readAll(fx.path("before.ppm")));
}

// The reading before the change has to be taken first, because set-params saves the new values
// into the image and get-temp then computes with them.
TEST(IrbridgeEdit, ObjectParametersChangeTemperatures)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const QString image = fx.path("full.jpg");
    const double before = temperatureAt(fx, "full.jpg", 112, 36);
    const ToolRun run = runTool({"set-params", image, fx.path("p.ppm"), "0.80", "3", "25", "70"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith("{ \"ok\": true,\n  \"spots\": [\n"));
    EXPECT_TRUE(run.out.endsWith("\n  ]\n}\n"));
    const double after = temperatureAt(fx, "full.jpg", 112, 36);
    // Emissivity goes from 0.95 to 0.80. A surface hotter than its surroundings must then be
    // hotter still to send out the same radiation, so the reading rises; the margin of 1.0 keeps a
    // rounding difference from counting as a change.
    EXPECT_GT(after, before + 1.0);
    const QByteArray info = runTool({"info", image}).out;
    // The four arguments set emissivity, distance, reflected temperature and humidity. The
    // atmospheric temperature is not among them and keeps its stored 20.00.
    EXPECT_TRUE(
        info.contains("\"emissivity\": 0.8000, \"objectDistance\": 3.00, \"reflectedTemperature\": 25.00, "
                      "\"atmosphericTemperature\": 20.00, \"relativeHumidity\": 70.0000"))
        << info.toStdString();

    // Without object parameters the image is saved, rendered and answered all the same.
    const ToolRun bare =
        runTool({"set-params", fx.path("no_params.jpg"), fx.path("q.ppm"), "0.5", "1", "1", "1"});
    EXPECT_EQ(bare.exitCode, 0);
    EXPECT_TRUE(bare.out.startsWith("{ \"ok\": true,\n  \"spots\": [\n"));
    // The edit must not add a parameter section to an image that had none.
    EXPECT_FALSE(runTool({"info", fx.path("no_params.jpg")}).out.contains("thermalParams"));
}

TEST(IrbridgeQuery, GetMaxClipsTheAreaSkipsUnusablePixelsAndKeepsTheFirstOfEqualValues)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    struct Case
    {
        const char *image;
        QStringList area;
        QByteArray out;
    };
    // An area without a usable pixel is an answer and not a failure: ok is false but the exit code
    // stays 0, whereas a refused edit ends with 1.
    const QByteArray outside =
        "{ \"ok\": false, \"error\": \"get-max\", \"message\": \"area outside image\" }\n";
    // The first three cases show the scan order, row by row from the top and left to right. The
    // whole image gives 20, 10; starting at column 30 gives 40, 10; starting at row 11 gives 5,
    // 30, which lies further left but on a later row. The state4.jpg area is inside the image, yet
    // gets the same message because no pixel in it can be used. The huge size is cut to the
    // image's edges.
    const QList<Case> cases = {
        {"equal_max.jpg",
         {"0", "0", "160", "120"},
         "{ \"ok\": true, \"x\": 20, \"y\": 10, \"temperature\": "},
        {"equal_max.jpg",
         {"30", "0", "130", "120"},
         "{ \"ok\": true, \"x\": 40, \"y\": 10, \"temperature\": "},
        {"equal_max.jpg",
         {"0", "11", "160", "109"},
         "{ \"ok\": true, \"x\": 5, \"y\": 30, \"temperature\": "},
        {"equal_max.jpg", {"-5", "-5", "10", "10"}, ""},
        {"state4.jpg", {"109", "33", "7", "7"}, outside},
        {"full.jpg", {"0", "0", "0", "10"}, outside},
        {"full.jpg", {"0", "0", "10", "-1"}, outside},
        {"full.jpg", {"200", "0", "10", "10"}, outside},
        {"full.jpg", {"0", "0", "2147483647", "2147483647"}, "{ \"ok\": true, \"x\": 112, \"y\": 36, "},
    };
    for (const Case &c : cases) {
        const ToolRun run = runTool(QStringList{"get-max", fx.path(c.image)} + c.area);
        EXPECT_EQ(run.exitCode, 0);
        if (!c.out.isEmpty()) {
            EXPECT_TRUE(run.out.startsWith(c.out))
                << c.area.join(' ').toStdString() << ": " << run.out.toStdString();
        }
    }
    // A negative start keeps the end: -5 with 10 covers 0..4.
    EXPECT_EQ(runTool({"get-max", fx.path("full.jpg"), "-5", "-5", "10", "10"}).out,
              runTool({"get-max", fx.path("full.jpg"), "0", "0", "5", "5"}).out);
    // Unusable pixels are passed over: the hot spot's centre is not the answer.
    const Json state4 =
        Json::parse(runTool({"get-max", fx.path("state4.jpg"), "0", "0", "160", "120"}).out.toStdString());
    // 112, 36 is the hottest pixel of full.jpg. Both coordinates are tested together, since
    // another pixel in that column or row is a valid answer.
    EXPECT_FALSE(state4["x"].get<int>() == 112 && state4["y"].get<int>() == 36);
}

TEST(IrbridgeQuery, GetTempAnswersAnyPointSafely)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    struct Case
    {
        const char *image;
        QStringList point;
        QByteArray out;
    };
    // Coordinates are read as atoi does: abc gives 0, and for the second one leading blanks are
    // skipped and reading stops at the x, giving 2. Points outside, such as column 160 where 159
    // is the last, repeat the coordinates and answer 0.00 with state 0. A pixel in state 4 has no
    // number to give and answers null.
    const QList<Case> cases = {
        {"full.jpg",
         {"112", "36"},
         "{ \"ok\": true, \"x\": 112, \"y\": 36, \"temperature\": 73.50, \"state\": 1 }\n"},
        {"full.jpg", {"abc", " 2x"}, "{ \"ok\": true, \"x\": 0, \"y\": 2, \"temperature\": "},
        {"full.jpg",
         {"-1", "5"},
         "{ \"ok\": true, \"x\": -1, \"y\": 5, \"temperature\": 0.00, \"state\": 0 }\n"},
        {"full.jpg",
         {"160", "0"},
         "{ \"ok\": true, \"x\": 160, \"y\": 0, \"temperature\": 0.00, \"state\": 0 }\n"},
        {"state4.jpg",
         {"0", "0"},
         "{ \"ok\": true, \"x\": 0, \"y\": 0, \"temperature\": null, \"state\": 4 }\n"},
    };
    for (const Case &c : cases) {
        const ToolRun run = runTool(QStringList{"get-temp", fx.path(c.image)} + c.point);
        EXPECT_EQ(run.exitCode, 0);
        // Only the start is compared, because the expected text for the abc case breaks off before
        // the reading.
        EXPECT_TRUE(run.out.startsWith(c.out)) << run.out.toStdString();
    }
}

// Saves the same image under several format words and checks the first bytes of each file, then
// that info prints the same for it as for the source.
TEST(IrbridgeSave, FormatWordChoosesFffOrJpegAndInfoReadsTheResult)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const QByteArray info = runTool({"info", fx.path("full.jpg")}).out;
    struct Case
    {
        const char *name;
        QStringList format;
        QByteArray magic;
    };
    // The word after the output path decides, not the file's extension: fff in either case gives
    // the RVIRDATA format, while no word, jpeg or the near miss ff gives a JPEG, which starts with
    // FF D8.
    const QList<Case> cases = {
        {"a.fff", {"fff"}, "RVIRDATA"},  {"b.fff", {"FFF"}, "RVIRDATA"}, {"c.jpg", {}, "\xFF\xD8"},
        {"d.jpg", {"jpeg"}, "\xFF\xD8"}, {"e.x", {"ff"}, "\xFF\xD8"},
    };
    for (const Case &c : cases) {
        const QString out = fx.path(c.name);
        const ToolRun run = runTool(QStringList{"save", fx.path("full.jpg"), out} + c.format);
        EXPECT_EQ(run.out, "{ \"ok\": true, \"file\": \"" + out.toUtf8() + "\" }\n");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(readAll(out).startsWith(c.magic)) << c.name;
        EXPECT_EQ(runTool({"info", out}).out, info) << c.name;
    }
    const ToolRun failed = runTool({"save", fx.path("full.jpg"), fx.path("no/such/dir/x.jpg")});
    EXPECT_EQ(failed.exitCode, 1);
    // Here the failure appears on standard error only, so a caller has to look at the exit code
    // before parsing any JSON.
    EXPECT_TRUE(failed.out.isEmpty());
    EXPECT_TRUE(failed.err.startsWith("SDK error: Cannot write file (")) << failed.err.toStdString();
}

// Makes the tool's own write fail halfway through an edit, which is a different path from an edit
// refused for its arguments: the error goes to standard error and standard output stays empty.
TEST(IrbridgeEdit, FailedSaveOfAnEditIsReportedAndLeavesTheImage)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const QString image = fx.path("full.jpg");
    const QByteArray before = readAll(image);
    // A file-size limit far below the image makes every write of it fail (the signal ignored, so
    // the write reports the failure instead of ending the process).
    QProcess process;
    // ulimit -f counts blocks of 512 bytes in POSIX, so 8 allows 4096 bytes. The limit and the
    // ignored signal both survive exec, and exec puts the tool in the shell's place, so the exit
    // code is the tool's. The first argument after the script becomes $0, here the tool; the image
    // and the picture follow as $1 and $2.
    process.start(QStringLiteral("/bin/sh"),
                  {"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" add-spot \"$1\" \"$2\" 3 3",
                   QStringLiteral(IRBRIDGE_TOOL), image, fx.path("a.ppm")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    const QByteArray err = process.readAllStandardError();
    EXPECT_TRUE(err.startsWith("SDK error: Cannot write file (")) << err.toStdString();
    EXPECT_EQ(readAll(image), before);
    // The picture's 160 x 120 x 3 = 57600 bytes are over the limit as well, and not even a cut-off
    // beginning of it may remain.
    EXPECT_FALSE(QFile::exists(fx.path("a.ppm")));
    EXPECT_EQ(QDir(fx.dir()).entryList({"full.jpg*"}, QDir::Files), QStringList({"full.jpg"}));
}

// Extracts a small photo stored in each of the six colour spaces and checks the answer, the size
// of the picture, its first three pixels and the start of its second row.
TEST(IrbridgePhoto, ColourSpacesAreConvertedToRgb)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    struct Case
    {
        int space;
        // Red, green and blue of the first three pixels in the top row. Stored pixel 1 holds 11,
        // 2, 101: spaces 3 and 4 keep that order, while 5 and 6 exchange the outer two and give
        // 101, 2, 11.
        QList<int> firstThreePixels; // nine bytes
    };
    // Stored pixel (x, y): bytes 10x+1, 20y+2, 100+x (plus alpha 127); spaces 1 and 2 begin with
    // black/white test values.
    const QList<Case> cases = {
        {1, {0, 0, 0, 255, 255, 255, 255, 182, 255}}, {2, {0, 0, 0, 255, 255, 255, 255, 159, 250}},
        {3, {1, 2, 100, 11, 2, 101, 21, 2, 102}},     {4, {1, 2, 100, 11, 2, 101, 21, 2, 102}},
        {5, {100, 2, 1, 101, 2, 11, 102, 2, 21}},     {6, {100, 2, 1, 101, 2, 11, 102, 2, 21}},
    };
    for (const Case &c : cases) {
        const QString out = fx.path(QStringLiteral("photo%1.ppm").arg(c.space));
        const ToolRun run = runTool({"photo", fx.path(QStringLiteral("photo_cs%1.jpg").arg(c.space)), out});
        EXPECT_EQ(run.out,
                  QStringLiteral(
                      "{ \"ok\": true, \"width\": 8, \"height\": 4, \"colorSpace\": %1, \"file\": \"%2\" }\n")
                      .arg(c.space)
                      .arg(out)
                      .toUtf8());
        const QByteArray ppm = readAll(out);
        const QByteArray header = "P6\n8 4\n255\n";
        ASSERT_TRUE(ppm.startsWith(header));
        // Three bytes for each of the 8 x 4 pixels make 96, so neither the alpha bytes nor the row
        // padding may reach the output.
        EXPECT_EQ(ppm.size(), header.size() + 3 * 8 * 4) << c.space;
        // QByteArray holds char, which may be signed; without the cast a stored 255 could compare
        // as -1.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(static_cast<unsigned char>(ppm[header.size() + i]), c.firstThreePixels[i])
                << "space " << c.space << " byte " << i;
        // second row, first pixel: the padding was skipped
        const int row1 = header.size() + 3 * 8;
        // Pixel (0, 1) stores 1, 22, 100. The 22 in the middle shows that row 1 was read from its
        // right start, and the 1 sits in byte 0, or in byte 2 where the order is exchanged. Spaces
        // 1 and 2 are left out, as their converted values do not show the stored bytes.
        if (c.space >= 3) {
            const bool swapped = c.space >= 5;
            EXPECT_EQ(static_cast<unsigned char>(ppm[row1 + 1]), 22) << c.space;
            EXPECT_EQ(static_cast<unsigned char>(ppm[row1 + (swapped ? 2 : 0)]), 1) << c.space;
        }
    }
}

// An image without a photo is a normal answer with exit code 0, with one message for missing
// fusion data and another for missing photo data. An output that cannot be written ends with 1.
TEST(IrbridgePhoto, ImagesWithoutAPhotoAndUnwritableOutputs)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    struct Case
    {
        const char *image;
        QString out;
        QByteArray answer;
        int exitCode;
    };
    const QString unwritable = fx.path("missing/p.ppm");
    const QList<Case> cases = {
        {"no_fusion.jpg", fx.path("a.ppm"),
         "{ \"ok\": false, \"error\": \"no_photo\", \"message\": \"Image contains no fusion/visual data.\" "
         "}\n",
         0},
        {"fusion_no_photo.jpg", fx.path("b.ppm"),
         "{ \"ok\": false, \"error\": \"no_photo\", \"message\": \"Image contains no visual photo.\" }\n", 0},
        {"full.jpg", unwritable,
         "{ \"ok\": false, \"error\": \"write\", \"message\": \"" + unwritable.toUtf8() + "\" }\n", 1},
    };
    for (const Case &c : cases) {
        const ToolRun run = runTool({"photo", fx.path(c.image), c.out});
        EXPECT_EQ(run.out, c.answer) << c.image;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.image;
        EXPECT_FALSE(QFile::exists(c.out)) << c.image;
    }
    // The image from the failed write does hold a photo, so that failure came from the path alone.
    const ToolRun full = runTool({"photo", fx.path("full.jpg"), fx.path("f.ppm")});
    EXPECT_EQ(full.out, "{ \"ok\": true, \"width\": 32, \"height\": 24, \"colorSpace\": 3, \"file\": \"" +
                            fx.path("f.ppm").toUtf8() + "\" }\n");
}

// Each case has to be refused before anything is written, which lets all of them share one image
// and one copy of its bytes.
TEST(IrbridgeEdit, ObjectParametersOutsideTheirRangeAreRefusedAndNothingIsSaved)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const QString image = fx.path("full.jpg");
    const QByteArray before = readAll(image);
    const struct
    {
        QStringList numbers; // emissivity, distance, reflected temperature, humidity
        const char *message;
    } cases[] = {
        {{"1.5", "2", "20", "50"}, "emissivity 1.5 is outside (0, 1]"},
        {{"0", "2", "20", "50"}, "emissivity 0 is outside (0, 1]"},
        {{"-0.2", "2", "20", "50"}, "emissivity -0.2 is outside (0, 1]"},
        {{"0.9", "-1", "20", "50"}, "distance -1 is outside [0, 100000]"},
        {{"0.9", "2", "-300", "50"}, "reflected temperature -300 is out of range"},
        {{"0.9", "2", "20", "150"}, "relative humidity 150 is outside [0, 100]"},
        {{"0.9", "2", "20", "-1"}, "relative humidity -1 is outside [0, 100]"},
        // The first refused value is the one said, and the later ones are not tried.
        {{"2", "2", "20", "150"}, "emissivity 2 is outside (0, 1]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.numbers.join(' ').toStdString());
        const ToolRun run = runTool(QStringList{"set-params", image, fx.path("x.ppm")} + c.numbers);
        EXPECT_EQ(run.out, QByteArray("{ \"ok\": false, \"error\": \"set-params\", \"message\": \"") +
                               c.message + "\" }\n");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_FALSE(QFile::exists(fx.path("x.ppm")));
        EXPECT_EQ(readAll(image), before);
    }
    // The bounds themselves are taken.
    const ToolRun edge = runTool({"set-params", image, fx.path("e.ppm"), "1", "0", "20", "100"});
    EXPECT_EQ(edge.exitCode, 0) << edge.out.toStdString();
    EXPECT_TRUE(edge.out.startsWith("{ \"ok\": true,\n"));
}

// Edits through one relative and one absolute link, then checks that the link is still a link to
// the same file and that the change is found in the target.
TEST(IrbridgeEdit, AnEditThroughASymbolicLinkChangesTheFileItPointsTo)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const QString target = fx.path("full.jpg");
    const QDir dir(fx.dir());
    ASSERT_TRUE(dir.mkpath("links"));
    const QString relative = dir.filePath("links/relatief.jpg");
    const QString absolute = dir.filePath("links/absoluut.jpg");
    // A relative link is resolved from the directory it lies in, so from links the path
    // ../full.jpg leads to the fixture's image, whatever the working directory is.
    ASSERT_TRUE(QFile::link("../full.jpg", relative));
    ASSERT_TRUE(QFile::link(target, absolute));
    const struct
    {
        const char *name;
        QString link;
        QStringList args;  // after the image and the output
        QByteArray stored; // what info then finds in the target
    } cases[] = {
        {"relative link, set-params", relative, {"0.8", "3", "25", "70"}, "\"emissivity\": 0.8000"},
        {"absolute link, add-spot", absolute, {"30", "40"}, "\"x\": 30, \"y\": 40"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The number of arguments picks the command, four for set-params and two for add-spot; a
        // case for another command needs a different way to choose.
        const QString command = c.args.size() == 4 ? "set-params" : "add-spot";
        const ToolRun run = runTool(QStringList{command, c.link, fx.path("l.ppm")} + c.args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Renaming a new file over the link's own path would turn the link into an ordinary file
        // and leave the target unedited.
        EXPECT_TRUE(QFileInfo(c.link).isSymLink());
        EXPECT_EQ(QFileInfo(c.link).canonicalFilePath(), QFileInfo(target).canonicalFilePath());
        EXPECT_TRUE(runTool({"info", target}).out.contains(c.stored));
        // The temporary file lay beside the target and is gone; none beside the link.
        EXPECT_EQ(dir.entryList({"full.jpg*"}, QDir::Files), QStringList({"full.jpg"}));
        // The two links are all that may be there. QDir::System also lists links that lead
        // nowhere, which QDir::Files alone leaves out.
        EXPECT_EQ(
            QDir(dir.filePath("links")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size(),
            2);
    }
}
