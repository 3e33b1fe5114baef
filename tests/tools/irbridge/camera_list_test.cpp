// Listing a camera's files: newest first, ties by name, folders skipped, and the error answers.
#include "tools/irbridge/camera_support.h"

namespace {
// Gives local time without a zone. The tool inherits this process's environment through env(), so
// both work in the same time zone and the test holds in whichever one it runs.
QByteArray localStamp(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString("yyyy-MM-ddTHH:mm:ss").toUtf8();
}
} // namespace

// Compares the complete answer, so order, layout and the missing comma after the last entry are
// all fixed here.
TEST(IrbridgeCameraList, NewestFirstTiesByLargerNameFoldersSkipped)
{
    SimCameras cams;
    cams.camera("cam", {"ip=127.0.0.5"});
    // The files are placed at 0, 60, 60 and 3600 seconds from this moment. Their contents have
    // different lengths (4, 6, 2 and 1 bytes), so a size in the answer tells which file it belongs
    // to.
    const qint64 t0 = 1700000000;
    cams.storeFile("cam", "DCIM/100FLIR/FLIR0001.jpg", "aaaa", t0);
    cams.storeFile("cam", "DCIM/100FLIR/FLIR0002.jpg", "bbbbbb", t0 + 60);
    cams.storeFile("cam", "DCIM/100FLIR/FLIR0003.jpg", "cc", t0 + 60);
    cams.storeFile("cam", "top.jpg", "d", t0 + 3600);
    // A folder without files must leave no entry, just as the DCIM folders above it leave none of
    // their own.
    QDir().mkpath(cams.path("cam/storage/EMPTY"));

    const ToolRun run = runTool({"camera-list", "127.0.0.5"}, cams.env());
    EXPECT_EQ(run.exitCode, 0);
    // FLIR0002 and FLIR0003 share one time, so the larger name comes first. The ref holds the full
    // storage path, the name just its last part.
    const QByteArray expected =
        "{ \"ok\": true, \"files\": [\n"
        "  { \"ref\": \"2:/top.jpg\", \"name\": \"top.jpg\", \"size\": 1, \"time\": \"" +
        localStamp(t0 + 3600) +
        "\" },\n"
        "  { \"ref\": \"2:/DCIM/100FLIR/FLIR0003.jpg\", \"name\": \"FLIR0003.jpg\", \"size\": 2, \"time\": "
        "\"" +
        localStamp(t0 + 60) +
        "\" },\n"
        "  { \"ref\": \"2:/DCIM/100FLIR/FLIR0002.jpg\", \"name\": \"FLIR0002.jpg\", \"size\": 6, \"time\": "
        "\"" +
        localStamp(t0 + 60) +
        "\" },\n"
        "  { \"ref\": \"2:/DCIM/100FLIR/FLIR0001.jpg\", \"name\": \"FLIR0001.jpg\", \"size\": 4, \"time\": "
        "\"" +
        localStamp(t0) +
        "\" }\n"
        "] }\n";
    EXPECT_EQ(run.out, expected);

    // camera() creates the storage folder, so this listing succeeds with nothing in it; the frame
    // of the answer stays the same.
    cams.camera("empty", {"ip=127.0.0.6"});
    const ToolRun empty = runTool({"camera-list", "127.0.0.6"}, cams.env());
    EXPECT_EQ(empty.out, "{ \"ok\": true, \"files\": [\n] }\n");
}

// All the cameras live in one simulated folder, and the address given on the command line picks
// the one that answers.
TEST(IrbridgeCameraList, ErrorAnswersForEachFailure)
{
    SimCameras cams;
    cams.camera("none", {"ip=127.0.0.20", "identity=none"});
    cams.camera("invalid", {"ip=127.0.0.21", "identity=invalid"});
    cams.camera("refuses", {"ip=127.0.0.22", "connect_error=11", "connect_detail=busy with another client"});
    cams.camera("noimport", {"ip=127.0.0.23", "importer=0"});
    cams.camera("badlist", {"ip=127.0.0.24", "list=fail", "list_error=14"});
    // The delays slow down connecting and listing without making either fail, so this camera must
    // still give a normal list.
    cams.camera("slowlist", {"ip=127.0.0.25", "list_delay_ms=400", "connect_delay_ms=200"});
    cams.storeFile("slowlist", "a.jpg", "x", 1700000000);
    struct Case
    {
        const char *ip;
        QByteArray out;
    };
    const QList<Case> cases = {
        {"camera.local", R"({ "ok": false, "error": "connect", "message": "Ongeldig IP-adres." })"
                         "\n"},
        {"127.0.0.20", R"({ "ok": false, "error": "connect", "message": "Ongeldig IP-adres." })"
                       "\n"},
        {"127.0.0.21", R"({ "ok": false, "error": "connect", "message": "Ongeldig IP-adres." })"
                       "\n"},
        {"127.0.0.99",
         R"({ "ok": false, "error": "connect", "message": "Connection timed out: no camera answers at 127.0.0.99" })"
         "\n"},
        {"127.0.0.22",
         R"({ "ok": false, "error": "connect", "message": "Connection refused: busy with another client" })"
         "\n"},
        {"127.0.0.23",
         R"({ "ok": false, "error": "importer", "message": "Deze camera ondersteunt geen beeldimport." })"
         "\n"},
        {"127.0.0.24", R"({ "ok": false, "error": "camera", "message": "No data" })"
                       "\n"},
        {"127.0.0.25",
         "{ \"ok\": true, \"files\": [\n  { \"ref\": \"2:/a.jpg\", \"name\": \"a.jpg\", \"size\": 1, "
         "\"time\": \"" +
             localStamp(1700000000) + "\" }\n] }\n"},
    };
    for (const Case &c : cases) {
        // Failures end with exit code 0 as well, so a caller has to read "ok" from the answer.
        const ToolRun run = runTool({"camera-list", c.ip}, cams.env());
        EXPECT_EQ(run.out, c.out) << c.ip;
        EXPECT_EQ(run.exitCode, 0) << c.ip;
    }
}
