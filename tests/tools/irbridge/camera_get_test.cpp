// Downloading camera files: one line per ref, local names, refused names, and what is left on disk.
#include "tools/irbridge/camera_support.h"

namespace {
// Builds the answer line expected for one ref. An empty path stands for a failed download and
// gives ok false with an empty path text. The ref goes in unescaped, so a caller must pass it
// already escaped as JSON.
QByteArray line(const QString &ref, const QString &path)
{
    return "{ \"ref\": \"" + ref.toUtf8() + "\", \"ok\": " + (path.isEmpty() ? "false" : "true") +
           ", \"path\": \"" + path.toUtf8() + "\" }\n";
}
// Closes the answer even when some refs failed: its ok tells that the run got through the list,
// not that each file arrived.
const QByteArray done = "{ \"ok\": true, \"done\": true }\n";
} // namespace

// A failing download must neither stop the refs after it nor change the exit code.
TEST(IrbridgeCameraGet, ThreeRefsWithTheMiddleFailing)
{
    SimCameras cams;
    cams.camera("cam", {"ip=127.0.0.5", "import_fail=5 /DCIM/100FLIR/FLIR0002.jpg"});
    cams.storeFile("cam", "DCIM/100FLIR/FLIR0001.jpg", QByteArray(100000, 'a'));
    cams.storeFile("cam", "DCIM/100FLIR/FLIR0002.jpg", QByteArray(90000, 'b'));
    cams.storeFile("cam", "top.jpg", "top");
    QTemporaryDir out;
    // Refs come with the "2:/" prefix or as a bare storage path. Both are accepted, and each is
    // repeated in the answer exactly as it was given.
    const QStringList refs = {"2:/DCIM/100FLIR/FLIR0001.jpg", "2:/DCIM/100FLIR/FLIR0002.jpg", "top.jpg"};
    const ToolRun run = runTool(QStringList{"camera-get", "127.0.0.5", out.path()} + refs, cams.env());
    EXPECT_EQ(run.exitCode, 0);
    // The local name is the whole storage path with its slashes turned into underscores, so files
    // of the same name in different folders stay apart. Comparing the full output also fixes the
    // order of the lines to that of the arguments.
    EXPECT_EQ(run.out, line(refs[0], out.path() + "/DCIM_100FLIR_FLIR0001.jpg") + line(refs[1], "") +
                           line(refs[2], out.path() + "/top.jpg") + done);
    EXPECT_EQ(readAll(out.filePath("DCIM_100FLIR_FLIR0001.jpg")), QByteArray(100000, 'a'));
    EXPECT_EQ(readAll(out.filePath("top.jpg")), "top");
    // Nothing of the failed download stays, under its own name or a temporary one.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"DCIM_100FLIR_FLIR0001.jpg", "top.jpg"}));
    // The reason for a failure goes to standard error; the answer line itself has just ok false.
    EXPECT_TRUE(run.err.contains("import: Cannot read file (code 3)\n")) << run.err.toStdString();
}

TEST(IrbridgeCameraGet, LocalNamesAndRefusedNames)
{
    SimCameras cams;
    cams.camera("cam", {"ip=127.0.0.5", "import_fail=1 /b.jpg"});
    cams.storeFile("cam", "a/b.jpg", "nested");
    cams.storeFile("cam", "a_b.jpg", "flat");
    cams.storeFile("cam", "b.jpg", "camera b");
    cams.storeFile("cam", "x.jpg", "x");
    QTemporaryDir out;
    // A file already there under a failing download's name is not ours to delete.
    {
        // The inner block closes the file at its end, so "kept" is on disk before the tool starts.
        QFile keep(out.filePath("b.jpg"));
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        keep.write("kept");
    }
    struct Case
    {
        QString ref;
        QString name; // empty: the download fails
    };
    // The first three refs all end up as a_b.jpg, two from the nested file and the last from the
    // flat one. x.jpg does exist in the storage, so "7:/x.jpg" fails on its prefix and not on a
    // missing file.
    const QList<Case> cases = {
        {"2:/a/b.jpg", "a_b.jpg"},
        {"a/b.jpg", "a_b.jpg"},
        {"2:/a_b.jpg", "a_b.jpg"},
        {"2:/b.jpg", ""},
        {"2:/", ""},
        {"2:/..", ""},
        {"2:.", ""},
        {"2:/x\tjpg", ""},
        {"2:/missing.jpg", ""},
        {"7:/x.jpg", ""},
    };
    QStringList args = {"camera-get", "127.0.0.5", out.path()};
    QByteArray expected;
    for (const Case &c : cases) {
        args << c.ref;
        expected += line(c.ref == "2:/x\tjpg" ? "2:/x\\u0009jpg" : c.ref,
                         c.name.isEmpty() ? QString() : out.path() + "/" + c.name);
    }
    const ToolRun run = runTool(args, cams.env());
    EXPECT_EQ(run.out, expected + done);
    // Downloads to the same local name overwrite each other in argument order, so the flat file,
    // fetched last, remains.
    EXPECT_EQ(readAll(out.filePath("a_b.jpg")), "flat");
    EXPECT_EQ(readAll(out.filePath("b.jpg")), "kept");
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"a_b.jpg", "b.jpg"}));

    // A local path that does not fit is that file's failure, never cut short.
    QString deep = out.path();
    // Adds folders of at most 200 characters until the path is exactly 1016 long. From 15
    // characters it grows to 216, 417, 618 and 819, and a last folder of 196 plus its slash gives
    // 1016.
    while (deep.size() < 1016)
        deep += "/" + QString(qMin<qsizetype>(200, 1016 - deep.size() - 1), 'd');
    ASSERT_EQ(deep.size(), 1016);
    ASSERT_TRUE(QDir().mkpath(deep));
    // "/x.jpg" brings the path to 1022 characters, which fits; "/a_b.jpg" brings it to 1024, which
    // does not.
    const ToolRun tooLong = runTool({"camera-get", "127.0.0.5", deep, "2:/x.jpg", "2:/a_b.jpg"}, cams.env());
    EXPECT_EQ(tooLong.out, line("2:/x.jpg", deep + "/x.jpg") + line("2:/a_b.jpg", "") + done);
    EXPECT_EQ(QDir(deep).entryList(QDir::Files | QDir::Hidden), QStringList({"x.jpg"}));
}

// When there is no connection or no importer, one error object is the whole output: no line per
// ref and no closing line. The exit code is still 0.
TEST(IrbridgeCameraGet, ConnectionAndImporterErrors)
{
    SimCameras cams;
    cams.camera("noimport", {"ip=127.0.0.23", "importer=0"});
    cams.camera("refuses", {"ip=127.0.0.22", "connect_error=10", "connect_detail=no answer"});
    QTemporaryDir out;
    const QList<QPair<QString, QByteArray>> cases = {
        {"not-an-address", R"({ "ok": false, "error": "connect", "message": "Ongeldig IP-adres." })"
                           "\n"},
        {"127.0.0.22", R"({ "ok": false, "error": "connect", "message": "Connection timed out: no answer" })"
                       "\n"},
        {"127.0.0.23",
         R"({ "ok": false, "error": "importer", "message": "Deze camera ondersteunt geen beeldimport." })"
         "\n"},
    };
    for (const auto &c : cases) {
        const ToolRun run = runTool({"camera-get", c.first, out.path(), "2:/a.jpg"}, cams.env());
        EXPECT_EQ(run.out, c.second) << c.first.toStdString();
        EXPECT_EQ(run.exitCode, 0);
    }
}

// Slow (the per-file time limit): a camera that never answers a download.
TEST(IrbridgeCameraGet, SilentDownloadEndsAfterItsTimeLimit)
{
    SimCameras cams;
    cams.camera("cam", {"ip=127.0.0.5", "import=silent"});
    cams.storeFile("cam", "a.jpg", "a");
    QTemporaryDir out;
    const ToolRun run = runTool({"camera-get", "127.0.0.5", out.path(), "2:/a.jpg"}, cams.env());
    // Running out of time is answered like any other failed download, closing line included.
    EXPECT_EQ(run.out, line("2:/a.jpg", "") + done);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
