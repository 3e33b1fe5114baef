// The tool's command line: usage, argument checks, dispatch, exported entry points.
#include "tools/irbridge/irbridge_support.h"

#include <QProcess>

// Usage is not an answer, so standard output stays empty and a caller that reads JSON there gets
// nothing to misread.
TEST(IrbridgeCommandLine, NoArgumentsWritesUsageToStandardErrorOnly)
{
    const ToolRun run = runTool({});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err,
              QByteArray("Usage: irbridge <command> [args...]\n"
                         "Commands: info, render, set-palette, set-scale, set-colordist,\n"
                         "          move-spot, remove-spot, add-spot, add-rect, add-ellipse, add-line,\n"
                         "          add-isotherm, set-params, get-temp, get-max, save, photo,\n"
                         "          camera-scan, camera-list, camera-get, camera-watch\n"));
}

// A missing argument is a mistake in the call itself, so it ends with exit code 1, unlike the
// camera errors, which end with 0.
TEST(IrbridgeCommandLine, EachCommandWithTooFewArgumentsAnswersArgs)
{
    struct Case
    {
        QStringList args;
        const char *message;
    };
    // The number of arguments is checked before the files are looked at: names such as "a" and "b"
    // give the args error and not one about a file. Two commands are absent because they have no
    // such error: info alone is taken as a path, and the duration of camera-scan is optional.
    const QList<Case> cases = {
        {{"render"}, "render requires <image> <out>"},
        {{"render", "a.jpg"}, "render requires <image> <out>"},
        {{"set-palette", "a.jpg", "b.ppm"}, "set-palette requires <image> <out> <preset>"},
        {{"set-scale", "a", "b", "1"}, "set-scale requires <image> <out> <min> <max>"},
        {{"set-colordist", "a", "b"}, "set-colordist requires <image> <out> <mode>"},
        {{"move-spot", "a", "b", "1", "2"}, "move-spot requires <image> <out> <id> <newX> <newY>"},
        {{"remove-spot", "a", "b"}, "remove-spot requires <image> <out> <id>"},
        {{"add-spot", "a", "b", "1"}, "add-spot requires <image> <out> <x> <y>"},
        {{"add-rect", "a", "b", "1", "2", "3"}, "add-rect requires <image> <out> <x> <y> <w> <h>"},
        {{"add-ellipse", "a", "b", "1", "2", "3"}, "add-ellipse requires <image> <out> <cx> <cy> <rx> <ry>"},
        {{"add-line", "a", "b", "1", "2", "3"}, "add-line requires <image> <out> <x1> <y1> <x2> <y2>"},
        {{"add-isotherm", "a", "b", "above"}, "add-isotherm requires <image> <out> <type> <temp>"},
        {{"set-params", "a", "b", "1", "2", "3"}, "set-params requires <image> <out> <e> <d> <rT> <h>"},
        {{"get-temp", "a", "1"}, "get-temp requires <image> <x> <y>"},
        {{"get-max", "a", "1", "2", "3"}, "get-max requires <image> <x> <y> <w> <h>"},
        {{"save", "a"}, "save requires <image> <out>"},
        {{"photo", "a"}, "photo requires <image> <out>"},
        {{"camera-list"}, "camera-list requires <ip>"},
        {{"camera-get", "127.0.0.1", "/tmp"}, "camera-get requires <ip> <outdir> <ref>..."},
        {{"camera-watch", "127.0.0.1"}, "camera-watch requires <ip> <outdir>"},
    };
    for (const Case &c : cases) {
        const ToolRun run = runTool(c.args);
        // The messages go in as they are, which works because none holds a character that JSON
        // would escape.
        const QByteArray expected =
            QByteArray("{ \"ok\": false, \"error\": \"args\", \"message\": \"") + c.message + "\" }\n";
        EXPECT_EQ(run.out, expected) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, 1) << c.args.join(' ').toStdString();
        // The error is reported once, in the answer; standard error is left for the usage text and
        // for details.
        EXPECT_TRUE(run.err.isEmpty()) << c.args.join(' ').toStdString();
    }
}

TEST(IrbridgeCommandLine, DispatchOfWordsAndBarePaths)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const QByteArray notThermal = "{ \"ok\": false, \"error\": \"not_thermal\", \"message\": \"File does not "
                                  "contain radiometric FLIR data.\" }\n";
    // The answer to the explicit command is the yardstick for the cases below, which expect the
    // same bytes from a bare path and from a call with a second path.
    const QByteArray info = runTool({"info", fx.path("full.jpg")}).out;
    // Without this check, an info command that failed the same way each time would still match
    // itself in the cases below.
    ASSERT_TRUE(info.startsWith("{\n  \"ok\": true,\n"));

    struct Case
    {
        const char *name;
        QStringList args;
        QByteArray out;
        int exitCode;
    };
    // A lone "info" is read as a file name and ends in not_thermal with exit code 0. Command words
    // are case-sensitive, so "Info" with a path is unknown and gives 1. The unknown word comes
    // back as the message, with a quote in it escaped.
    const QList<Case> cases = {
        {"bare path means info", {fx.path("full.jpg")}, info, 0},
        {"info alone is a path", {"info"}, notThermal, 0},
        {"second path ignored", {"info", fx.path("full.jpg"), fx.path("minimal.jpg")}, info, 0},
        {"capitalised word",
         {"Info", fx.path("full.jpg")},
         "{ \"ok\": false, \"error\": \"unknown_command\", \"message\": \"Info\" }\n",
         1},
        {"unknown word",
         {"frobnicate", "x", "y"},
         "{ \"ok\": false, \"error\": \"unknown_command\", \"message\": \"frobnicate\" }\n",
         1},
        {"quote in unknown word",
         {"a\"b", "x"},
         "{ \"ok\": false, \"error\": \"unknown_command\", \"message\": \"a\\\"b\" }\n",
         1},
    };
    for (const Case &c : cases) {
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
    }
}

// These runs pass no folder of simulated cameras, so they show what the commands answer when there
// is no camera at all.
TEST(IrbridgeCommandLine, CameraCommandsWithoutCameraAnswerTheirErrors)
{
    QTemporaryDir dir;
    struct Case
    {
        QStringList args;
        QByteArray out;
    };
    const QList<Case> cases = {
        {{"camera-list", "not-an-ip"},
         "{ \"ok\": false, \"error\": \"connect\", \"message\": \"Ongeldig IP-adres.\" }\n"},
        {{"camera-get", "999.1.1.1", dir.path(), "2:/a.jpg"},
         "{ \"ok\": false, \"error\": \"connect\", \"message\": \"Ongeldig IP-adres.\" }\n"},
        {{"camera-list", "127.0.0.9"},
         "{ \"ok\": false, \"error\": \"connect\", \"message\": \"Connection timed out: no camera answers at "
         "127.0.0.9\" }\n"},
        {{"camera-scan", "1"}, "{ \"ok\": true, \"cameras\": [\n] }\n"},
    };
    for (const Case &c : cases) {
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.out, c.out) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, 0) << c.args.join(' ').toStdString();
    }
    // The watch retries until its input ends; input already at its end gives one attempt at most.
    const ToolRun watch = runTool({"camera-watch", "127.0.0.9", dir.path()});
    EXPECT_EQ(watch.exitCode, 0);
    // Two outputs are right, because the end of input and the first attempt race each other: the
    // watch may stop before it reports anything or after one failed attempt.
    EXPECT_TRUE(watch.out.isEmpty() ||
                watch.out ==
                    "{ \"event\": \"connecting\" }\n{ \"event\": \"disconnected\", \"message\": \"Geen "
                    "verbinding met de camera.\" }\n")
        << watch.out.toStdString();
}

// The list has to match exactly, so a helper function that becomes visible fails the test just as
// a lost entry point does.
TEST(IrbridgeCommandLine, LibraryExportsTheEntryPointsOnly)
{
    QProcess nm;
    // Lists the dynamic symbols that the library defines itself, leaving out those it takes from
    // other libraries.
    nm.start(QStringLiteral("nm"), {"-D", "--defined-only", QStringLiteral(IRBRIDGE_IMPL_LIBRARY)});
    // Also stops the test when nm cannot be started, since waiting for a process that is not
    // running returns false.
    ASSERT_TRUE(nm.waitForFinished(30000));
    QStringList exported;
    for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
        // A line for a defined symbol has three fields: address, type letter and name, as in
        // "0000000000001139 T irbridge_main". The empty piece after the last line end gives a
        // single field and is skipped.
        const QList<QByteArray> parts = line.simplified().split(' ');
        // T marks a global function. Symbols with another letter, such as weak ones (W) or data
        // (D), are not collected, so this test does not see them.
        if (parts.size() == 3 && parts[1] == "T")
            exported << QString::fromLatin1(parts[2]);
    }
    // Sorting makes the comparison independent of the order in which nm prints; the expected names
    // must therefore be kept in alphabetical order.
    exported.sort();
    EXPECT_EQ(exported, QStringList({"cmd_camera_get", "cmd_camera_list", "cmd_camera_scan",
                                     "cmd_camera_watch", "irbridge_main"}));
}
