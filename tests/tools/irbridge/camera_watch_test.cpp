// The long-running camera watch against a simulated camera. These tests take tens of seconds each:
// the watch polls every 1.5 s and a new file needs two listings showing the same size.
#include "tools/irbridge/camera_support.h"

namespace {
const QByteArray connecting = R"({ "event": "connecting" })";
const QByteArray lost = R"({ "event": "disconnected", "message": "Verbinding met de camera verbroken." })";
const QByteArray noConnection = R"({ "event": "disconnected", "message": "Geen verbinding met de camera." })";

QByteArray image(const QString &ref, const QString &name, const QString &path)
{
    return R"({ "event": "image", "ref": ")" + ref.toUtf8() + R"(", "name": ")" + name.toUtf8() +
           R"(", "path": ")" + path.toUtf8() + R"(" })";
}
} // namespace

TEST(IrbridgeCameraWatch, NewFilesSnapshotFailuresLinkLossAndQuit)
{
    SimCameras cams;
    const QString cam = cams.camera("cam", {"ip=127.0.0.5", "import_fail=9 /bad.jpg"});
    cams.storeFile("cam", "DCIM/old1.jpg", "old one");
    cams.storeFile("cam", "DCIM/old2.jpg", "old two");
    const QString log = cam + "/listing.log";
    QFile(log).open(QIODevice::WriteOnly);
    QTemporaryDir out;
    WatchRun watch(cams, "127.0.0.5", out.path());

    EXPECT_EQ(watch.next(), connecting);
    EXPECT_EQ(watch.next(), R"({ "event": "ready", "count": 2 })");

    // An empty file is not taken, however often it is listed; once it holds data, it is.
    cams.storeFile("cam", "empty.jpg", "");
    int n = lineCount(log);
    ASSERT_TRUE(waitForLines(log, n + 3));
    cams.storeFile("cam", "empty.jpg", "12345");
    QList<QByteArray> lines = watch.until("\"image\"");
    ASSERT_EQ(lines, QList<QByteArray>({image("2:/empty.jpg", "empty.jpg", out.path() + "/empty.jpg")}));
    EXPECT_EQ(readAll(out.filePath("empty.jpg")), "12345");

    // A file that grows between two listings waits until two listings show the same size.
    // The log line of a listing is written after it has read the storage, and the next listing
    // starts 1.5 s after it: growing the file at once puts a different size in the next listing.
    cams.storeFile("cam", "grow.jpg", "abc");
    n = lineCount(log);
    ASSERT_TRUE(waitForLines(log, n + 1));
    {
        QFile f(cams.path("cam/storage/grow.jpg"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("def");
    }
    lines = watch.until("\"image\"");
    ASSERT_EQ(lines, QList<QByteArray>({image("2:/grow.jpg", "grow.jpg", out.path() + "/grow.jpg")}));
    EXPECT_EQ(readAll(out.filePath("grow.jpg")), "abcdef");

    // A snapshot is answered, and the picture it took arrives like any new file.
    watch.write("snap now\n");
    lines = watch.until("\"snapshot\"");
    ASSERT_EQ(lines, QList<QByteArray>({R"({ "event": "snapshot", "ok": true, "message": "" })"}));
    lines = watch.until("\"image\"");
    ASSERT_EQ(lines,
              QList<QByteArray>({image("2:/SNAP_0001.jpg", "SNAP_0001.jpg", out.path() + "/SNAP_0001.jpg")}));

    // A file whose download fails three times is given up.
    cams.storeFile("cam", "bad.jpg", "broken");
    lines = watch.until("\"failed\"");
    ASSERT_EQ(lines, QList<QByteArray>({R"({ "event": "failed", "ref": "2:/bad.jpg" })"}));
    EXPECT_FALSE(QFileInfo::exists(out.filePath("bad.jpg")));

    // A lost link is reported and made again at once; nothing known is downloaded again.
    QFile(cam + "/link_lost").open(QIODevice::WriteOnly);
    EXPECT_EQ(watch.next(), lost);
    EXPECT_EQ(watch.next(), connecting);
    cams.storeFile("cam", "after.jpg", "after the link came back");
    lines = watch.until("\"image\"");
    ASSERT_EQ(lines, QList<QByteArray>({image("2:/after.jpg", "after.jpg", out.path() + "/after.jpg")}));

    // "quit" ends the watch without a further line.
    watch.write("quit\n");
    EXPECT_TRUE(watch.finishedCleanly());
    EXPECT_TRUE(watch.rest().isEmpty()) << watch.rest().toStdString();
    EXPECT_EQ(watch.errors().count("import: Cannot read file (code 3)\n"), 3);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"SNAP_0001.jpg", "after.jpg", "empty.jpg", "grow.jpg"}));
}

TEST(IrbridgeCameraWatch, SnapshotOutcomesListingFailureAndEndOfInput)
{
    SimCameras cams;
    cams.camera("plain", {"ip=127.0.0.6", "remote=0"});
    QTemporaryDir out;
    {
        WatchRun watch(cams, "127.0.0.6", out.path());
        EXPECT_EQ(watch.next(), connecting);
        EXPECT_EQ(watch.next(), R"({ "event": "ready", "count": 0 })");
        watch.write("Snap\nsna\nsnap\n");
        EXPECT_EQ(
            watch.next(),
            R"({ "event": "snapshot", "ok": false, "message": "Deze camera ondersteunt geen opname op afstand." })");
        // The end of input ends the watch, without a further line.
        watch.closeInput();
        EXPECT_TRUE(watch.finishedCleanly());
        EXPECT_TRUE(watch.rest().isEmpty()) << watch.rest().toStdString();
    }

    cams.camera("remote", {"ip=127.0.0.7", "snapshot=fail"});
    WatchRun watch(cams, "127.0.0.7", out.path());
    EXPECT_EQ(watch.next(), connecting);
    EXPECT_EQ(watch.next(), R"({ "event": "ready", "count": 0 })");
    watch.write("snap\n");
    EXPECT_EQ(watch.next(), R"({ "event": "snapshot", "ok": false, "message": "Operation not supported" })");
    // A camera that never answers a snapshot.
    cams.camera("remote", {"ip=127.0.0.7", "snapshot=silent"});
    watch.write("snap\n");
    EXPECT_EQ(watch.next(40),
              R"({ "event": "snapshot", "ok": false, "message": "De camera reageert niet." })");
    // A failing listing counts as a lost link; the watch connects again.
    cams.camera("remote", {"ip=127.0.0.7", "list=fail"});
    EXPECT_EQ(watch.next(), lost);
    EXPECT_EQ(watch.next(), connecting);
    cams.camera("remote", {"ip=127.0.0.7"});
    cams.storeFile("remote", "new.jpg", "new");
    const QList<QByteArray> lines = watch.until("\"image\"");
    EXPECT_FALSE(lines.contains(R"({ "event": "ready", "count": 0 })"));
    EXPECT_EQ(lines.value(lines.size() - 1), image("2:/new.jpg", "new.jpg", out.path() + "/new.jpg"));
    watch.write("quit\n");
    EXPECT_TRUE(watch.finishedCleanly());
}

TEST(IrbridgeCameraWatch, FailedConnectionsAreRetriedUntilTheCameraAnswers)
{
    SimCameras cams;
    QTemporaryDir out;
    WatchRun watch(cams, "127.0.0.8", out.path());
    EXPECT_EQ(watch.next(), connecting);
    EXPECT_EQ(watch.next(), noConnection);
    // A snapshot asked for while the connection fails is dropped.
    watch.write("snap\n");
    EXPECT_EQ(watch.next(), connecting);
    EXPECT_EQ(watch.next(), noConnection);
    cams.camera("late", {"ip=127.0.0.8", "importer=0"});
    const QList<QByteArray> more = watch.until(noConnection);
    ASSERT_FALSE(more.isEmpty());
    cams.camera("late", {"ip=127.0.0.8"});
    cams.storeFile("late", "a.jpg", "a");
    const QList<QByteArray> lines = watch.until("\"ready\"");
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), R"({ "event": "ready", "count": 1 })");
    for (const QByteArray &line : lines)
        EXPECT_TRUE(line == connecting || line == noConnection || line == lines.last()) << line.toStdString();
    watch.closeInput();
    EXPECT_TRUE(watch.finishedCleanly());
    EXPECT_TRUE(watch.rest().isEmpty()) << watch.rest().toStdString();
}
