// The camera commands of the thermal-camera tool facade: against the stand-in tool for malformed
// and failing answers, and against the real tool with simulated cameras.

#include "services/thermal/flir_camera.h"
#include "services/thermal/irbridge_service.h"

#include "peers/fake_irbridge.h"
#include "support/ui_wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

using uitest::waitUntil;

// Runs the operation and gives the message of its FlirCameraException, or a marker when nothing is
// thrown. Other types pass through, which is why output that is not JSON is checked with
// EXPECT_THROW below.
template <typename F>
QString cameraError(F &&operation)
{
    try {
        operation();
    } catch (const FlirCameraException &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

// Collects what a download job reports.
struct DownloadRecord
{
    QList<FlirCameraDownload> reports;
    bool finished = false;
    std::optional<QString> failure;

    // The lambdas keep a pointer to this record, and the job is their context, so they are cut
    // when the job goes. The record therefore has to outlive the job: declare it first, as the
    // tests do.
    void listen(FlirCameraDownloadJob *job)
    {
        QObject::connect(job, &FlirCameraDownloadJob::downloaded, job,
                         [this](const FlirCameraDownload &download) { reports << download; });
        QObject::connect(job, &FlirCameraDownloadJob::finished, job, [this] { finished = true; });
        QObject::connect(job, &FlirCameraDownloadJob::failed, job, [this](const QString &m) { failure = m; });
    }
    // Stays false after a cancel too, which sends neither signal.
    bool ended() const { return finished || failure.has_value(); }
};

FlirCameraFile cameraFile(const QString &ref, qint64 size)
{
    FlirCameraFile file;
    file.ref = ref;
    file.name = ref.section(u'/', -1);
    file.size = size;
    return file;
}

// The time limits are static and shared by the whole process. A test of this fixture starts by
// keeping the current ones and puts them back at the end, also after a failed ASSERT, so the 300
// ms of one test does not kill the tool in the next. The output folder is new for each test, since
// the fixture is made anew.
class FlirCameraTest : public ::testing::Test
{
protected:
    void SetUp() override { m_limits = FlirCameras::cameraTimeLimits(); }
    void TearDown() override { FlirCameras::setCameraTimeLimits(m_limits); }

    FlirCameraTimeLimits m_limits;
    QTemporaryDir m_out;
};

} // namespace

TEST(FlirCameraTypes, ReadingFilesCamerasAndWatchLines)
{
    Json file = Json::parse(R"({"ref": "2:/DCIM/a.jpg", "name": "a.jpg", "size": 1234, "time": "2024-05-01T10:20:30"})");
    const FlirCameraFile read = FlirCameraFile::fromJson(file);
    EXPECT_EQ(read.ref, "2:/DCIM/a.jpg");
    EXPECT_EQ(read.size, 1234);
    ASSERT_TRUE(read.time);
    EXPECT_EQ(read.time->toString("dd-MM-yyyy HH:mm:ss"), "01-05-2024 10:20:30");
    EXPECT_FALSE(FlirCameraFile::fromJson(Json::parse(R"({"time": "gisteren"})")).time);
    EXPECT_TRUE(FlirCameraFile::fromJson(Json::parse(R"({})")).ref.isEmpty());

    const FlirNetworkCamera camera = FlirNetworkCamera::fromJson(Json::parse(R"({"name": "E8", "ip": "127.0.0.5", "id": 7})"));
    EXPECT_EQ(camera.name, "E8");
    EXPECT_EQ(camera.ip, "127.0.0.5");

    // What stands before the colon goes, and the remaining slashes become underscores. The folder
    // stays in the name, so files called alike in two camera folders do not overwrite each other.
    EXPECT_EQ(flirCameraLocalPath("/out", "2:/DCIM/100FLIR/FLIR0001.jpg"), "/out/DCIM_100FLIR_FLIR0001.jpg");
    EXPECT_EQ(flirCameraLocalPath("/out", "geen-dubbele-punt"), "/out/geen-dubbele-punt");

    struct Case
    {
        const char *line;
        // Empty for a line that should give no event: an unknown event name, text that is not
        // JSON, JSON that is not an object, or blanks.
        std::optional<FlirWatchEventType> type;
        // True also where the line has no "ok" key, as for "ready". For the lines without an event
        // it is not compared.
        bool ok;
    };
    const Case cases[] = {
        {R"({"event": "image", "path": "/x/a.jpg", "name": "a.jpg"})", FlirWatchEventType::image, true},
        {R"({"event": "snapshot", "ok": false, "message": "De camera reageert niet."})", FlirWatchEventType::snapshot, false},
        {R"({"event": "ready", "count": 3})", FlirWatchEventType::ready, true},
        {R"({"event": "exploded"})", std::nullopt, true},
        {R"(niet json)", std::nullopt, true},
        {R"(["event", "ready"])", std::nullopt, true},
        {"   ", std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<FlirWatchEvent> event = FlirWatchEvent::fromLine(c.line);
        ASSERT_EQ(event.has_value(), c.type.has_value());
        if (event) {
            EXPECT_EQ(event->type, *c.type);
            EXPECT_EQ(event->ok, c.ok);
        }
    }
    const std::optional<FlirWatchEvent> image = FlirWatchEvent::fromLine(R"({"event": "image", "path": "/x/a.jpg", "name": "a.jpg"})");
    EXPECT_EQ(image->path.value_or(""), "/x/a.jpg");
    EXPECT_EQ(image->name.value_or(""), "a.jpg");
}

TEST(FlirCameraTypes, NamesThatAreNotUtf8KeepTheirBytes)
{
    struct Case
    {
        QByteArray bytes;
        QString readable;
    };
    // A valid UTF-8 sequence is read as such; other bytes are read singly as Latin-1, with U+FFFD
    // for the range 80 to 9f. So fc becomes ü (c3 bc), and the surrogate ed a0 80 becomes í, a
    // no-break space and U+FFFD. The last row is well-formed UTF-8 and still taken byte by byte:
    // f4 ô, 8f U+FFFD, bc ¼, 81 U+FFFD.
    const Case cases[] = {
        {"2:/DCIM/a.jpg", "2:/DCIM/a.jpg"},
        {"2:/DCIM/caf\xc3\xa9.jpg", QString::fromUtf8("2:/DCIM/caf\xc3\xa9.jpg")},     // UTF-8 é
        {"2:/DCIM/Kelder_\xfc.jpg", QString::fromUtf8("2:/DCIM/Kelder_\xc3\xbc.jpg")}, // Latin-1 ü
        {"\x80\x9f\xff", QString::fromUtf8("\xef\xbf\xbd\xef\xbf\xbd\xc3\xbf")},       // C1 bytes unreadable
        {"cut\xc3", QString::fromUtf8("cut\xc3\x83")},                                 // a sequence cut off
        {"\xed\xa0\x80", QString::fromUtf8("\xc3\xad\xc2\xa0\xef\xbf\xbd")},           // an encoded surrogate
        {"\xc0\xaf", QString::fromUtf8("\xc3\x80\xc2\xaf")},                           // an overlong '/'
        {"\xf4\x8f\xbc\x81",
         QString::fromUtf8("\xc3\xb4\xef\xbf\xbd\xc2\xbc\xef\xbf\xbd")}, // U+10FF01 itself
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const QString text = flirToolText(c.bytes);
        // The tool text is a carrier that loses nothing: turned back, it gives the same bytes,
        // even for the rows whose readable form cannot.
        EXPECT_EQ(flirToolBytes(text), c.bytes);
        EXPECT_EQ(flirReadableText(text), c.readable);
        // Bytes are held exactly when the readable form, encoded again, differs from the input:
        // not for é (c3 a9 both ways), but for a lone fc, which would come back as c3 bc.
        EXPECT_EQ(flirHasHeldBytes(text), c.bytes != c.readable.toUtf8());
    }
    // Through a listing line: the ref keeps the bytes, the name is readable.
    const QByteArray line =
        "{ \"ref\": \"2:/DCIM/Kelder_\xfc.jpg\", \"name\": \"Kelder_\xfc.jpg\", \"size\": 5 }";
    // The raw fc is not valid UTF-8 and cannot go into the JSON parser as it is, so the line
    // becomes tool text first and the parser sees proper UTF-8.
    const FlirCameraFile file = FlirCameraFile::fromJson(Json::parse(flirToolText(line).toStdString()));
    EXPECT_EQ(flirToolBytes(file.ref), QByteArray("2:/DCIM/Kelder_\xfc.jpg"));
    EXPECT_EQ(file.name, QString::fromUtf8("Kelder_\xc3\xbc.jpg"));
    EXPECT_EQ(flirCameraLocalPath("/out", file.ref), QString::fromUtf8("/out/DCIM_Kelder_\xc3\xbc.jpg"));
}

TEST(FlirCameraTypes, AFileSizeIsReadAsWholeBytesAndOneNoFileCanHaveStaysUnknown)
{
    // Fractions are cut off, 12.7 to 12. A qint64 ends near 9.22e18, so 9.3e18 and 1e300 do not
    // fit, and converting such a double straight to an integer is undefined in C++; 0 stands for
    // an unknown size. A number in quotes is not read as one either.
    const struct
    {
        const char *json;
        qint64 size;
    } cases[] = {
        {R"({"size": 2048})", 2048},   {R"({"size": 12.7})", 12},  {R"({"size": 1e300})", 0},
        {R"({"size": -1e300})", 0},    {R"({"size": "12"})", 0},   {R"({"size": 9.3e18})", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FlirCameraFile::fromJson(Json::parse(c.json)).size, c.size) << c.json;
}

TEST_F(FlirCameraTest, ScanAndListGiveThePartsMessages)
{
    {
        NoIrbridge none;
        EXPECT_EQ(cameraError([] { FlirCameras::scanCameras(); }), "FLIR-tool niet beschikbaar.");
        EXPECT_EQ(cameraError([] { FlirCameras::listCameraFiles("127.0.0.5"); }),
                  "FLIR-tool niet beschikbaar.");
    }
    FakeIrbridge tool;
    ASSERT_TRUE(tool.ok());

    tool.setStdout(R"({"ok": true, "cameras": [{"name": "B", "ip": "127.0.0.6"}, {"name": "A", "ip": "127.0.0.5"}]})");
    const QList<FlirNetworkCamera> cameras = FlirCameras::scanCameras();
    ASSERT_EQ(cameras.size(), 2);
    EXPECT_EQ(cameras[0].ip, "127.0.0.6");
    EXPECT_EQ(tool.calls().last(), (QStringList{"camera-scan", "6"}));
    tool.setStdout(R"({"ok": true, "cameras": []})");
    EXPECT_TRUE(FlirCameras::scanCameras().isEmpty());

    tool.setStdout(R"({"ok": false, "error": "connect", "message": "Ongeldig IP-adres."})");
    EXPECT_EQ(cameraError([] { FlirCameras::listCameraFiles("x"); }), "Ongeldig IP-adres.");
    tool.setStdout(R"({"ok": false})");
    // A refusal without a message gets a fixed text in its place, so the caller does not end up
    // with an empty one.
    EXPECT_EQ(cameraError([] { FlirCameras::listCameraFiles("x"); }), "onbekende fout");
    tool.setStdout(R"({"ok": true, "files": [{"ref": "2:/b.jpg"}, {"ref": "2:/a.jpg"}]})");
    const QList<FlirCameraFile> files = FlirCameras::listCameraFiles("127.0.0.5");
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].ref, "2:/b.jpg");

    // The output set above is still valid JSON with ok true, so the exit code alone makes this
    // call fail.
    tool.setExitCode(3);
    EXPECT_EQ(cameraError([] { FlirCameras::scanCameras(); }), "FLIR-tool gestopt (code 3).");
    tool.setExitCode(0);
    tool.setStdout("  \n");
    EXPECT_EQ(cameraError([] { FlirCameras::scanCameras(); }), "FLIR-tool gestopt (code 0).");
    tool.setStdout("geen json\n");
    EXPECT_THROW(FlirCameras::scanCameras(), FormatException);

    // A listing past its limit: killed, and the camera does not answer.
    FlirCameraTimeLimits limits = FlirCameras::cameraTimeLimits();
    limits.list = std::chrono::milliseconds(300);
    FlirCameras::setCameraTimeLimits(limits);
    tool.setDelaySeconds(20);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(cameraError([] { FlirCameras::listCameraFiles("127.0.0.5"); }), "De camera reageert niet.");
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST_F(FlirCameraTest, DownloadsWithTheStandInTool)
{
    FakeIrbridge tool;
    ASSERT_TRUE(tool.ok());
    const QString out = m_out.path();
    // Put where flirCameraLocalPath points and holding five bytes, the size listed for a.jpg, so
    // the job takes it as already fetched.
    QFile present(flirCameraLocalPath(out, "2:/DCIM/a.jpg"));
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    present.write("12345");
    present.close();
    const QList<FlirCameraFile> files{cameraFile("2:/DCIM/a.jpg", 5), cameraFile("2:/DCIM/b.jpg", 9),
                                      cameraFile("2:/DCIM/c.jpg", 9)};

    // The present file at once and not asked for; a failed line without path; the closing line skipped.
    tool.setStdout(R"({"ref": "2:/DCIM/b.jpg", "ok": false, "path": ""}
{"ref": "2:/DCIM/c.jpg", "ok": true, "path": "/out/DCIM_c.jpg"}
{"ok": true, "done": true}
)");
    {
        DownloadRecord record;
        auto *job = FlirCameras::downloadCameraFiles("127.0.0.5", out, files);
        record.listen(job);
        job->start();
        EXPECT_TRUE(record.reports.isEmpty()); // nothing from inside start()
        ASSERT_TRUE(waitUntil([&] { return record.ended(); }));
        EXPECT_TRUE(record.finished);
        // First the present file with its local path, then the tool's lines in their order, a
        // failed one included. The line with "done" brings no fourth report.
        ASSERT_EQ(record.reports.size(), 3);
        EXPECT_EQ(record.reports[0].path.value_or(""), present.fileName());
        EXPECT_FALSE(record.reports[1].path);
        EXPECT_EQ(record.reports[2].path.value_or(""), "/out/DCIM_c.jpg");
        EXPECT_EQ(tool.calls().last(), (QStringList{"camera-get", "127.0.0.5", out, "2:/DCIM/b.jpg", "2:/DCIM/c.jpg"}));
        EXPECT_EQ(job->timeLimit(), std::chrono::milliseconds(40000));
        // A finished job does not remove itself; the caller owns it, unlike the watch in the next
        // test.
        delete job;
    }

    // An error object of the tool fails the stream with its message.
    tool.setStdout(R"({"ok": false, "error": "importer", "message": "Deze camera ondersteunt geen beeldimport."})");
    {
        DownloadRecord record;
        std::unique_ptr<FlirCameraDownloadJob> job(FlirCameras::downloadCameraFiles("127.0.0.5", out, files));
        record.listen(job.get());
        job->start();
        ASSERT_TRUE(waitUntil([&] { return record.ended(); }));
        EXPECT_EQ(record.failure.value_or(""), "Deze camera ondersteunt geen beeldimport.");
    }

    // A non-zero exit, and the time limit, which kills the tool.
    tool.setStdout("");
    tool.setExitCode(2);
    {
        DownloadRecord record;
        std::unique_ptr<FlirCameraDownloadJob> job(FlirCameras::downloadCameraFiles("127.0.0.5", out, files));
        record.listen(job.get());
        job->start();
        ASSERT_TRUE(waitUntil([&] { return record.ended(); }));
        EXPECT_EQ(record.failure.value_or(""), "Verbinding met de camera verbroken.");
    }
    tool.setExitCode(0);
    tool.setDelaySeconds(20);
    FlirCameraTimeLimits limits = FlirCameras::cameraTimeLimits();
    // The limit is a base plus a share for each file still to fetch. With a.jpg present two
    // remain: 200 + 2 x 50 = 300 ms, the value checked below.
    limits.downloadBase = std::chrono::milliseconds(200);
    limits.downloadPerFile = std::chrono::milliseconds(50);
    FlirCameras::setCameraTimeLimits(limits);
    {
        DownloadRecord record;
        std::unique_ptr<FlirCameraDownloadJob> job(FlirCameras::downloadCameraFiles("127.0.0.5", out, files));
        record.listen(job.get());
        QElapsedTimer clock;
        clock.start();
        job->start();
        ASSERT_TRUE(waitUntil([&] { return record.ended(); }, 10000));
        EXPECT_EQ(record.failure.value_or(""), "Verbinding met de camera verbroken.");
        EXPECT_EQ(job->timeLimit(), std::chrono::milliseconds(300));
        EXPECT_LT(clock.elapsed(), 8000);
    }

    // Cancelled after the first report: nothing more comes.
    {
        DownloadRecord record;
        std::unique_ptr<FlirCameraDownloadJob> job(FlirCameras::downloadCameraFiles("127.0.0.5", out, files));
        record.listen(job.get());
        // Cancels from inside the signal. Qt calls slots in the order they were connected, so the
        // record has already taken the report when cancel() runs.
        QObject::connect(job.get(), &FlirCameraDownloadJob::downloaded, job.get(), [&job] { job->cancel(); });
        job->start();
        ASSERT_TRUE(waitUntil([&] { return !record.reports.isEmpty(); }));
        // The condition cannot come true; the call just keeps the event loop running for 300 ms so
        // that a late signal would be seen.
        waitUntil([] { return false; }, 300);
        EXPECT_EQ(record.reports.size(), 1);
        EXPECT_FALSE(record.ended());
        EXPECT_FALSE(job->isRunning());
    }

    // Everything present: the tool is not asked, not even whether it is there.
    {
        // For as long as this lives the tool cannot be found. The first job has nothing to fetch
        // and finishes even so; the second still reports a.jpg and then fails on the two files
        // left.
        NoIrbridge none;
        DownloadRecord record;
        std::unique_ptr<FlirCameraDownloadJob> job(
            FlirCameras::downloadCameraFiles("127.0.0.5", out, {cameraFile("2:/DCIM/a.jpg", 5)}));
        record.listen(job.get());
        job->start();
        ASSERT_TRUE(waitUntil([&] { return record.ended(); }));
        EXPECT_TRUE(record.finished);
        EXPECT_EQ(record.reports.size(), 1);
        // One still to fetch without the tool.
        DownloadRecord second;
        std::unique_ptr<FlirCameraDownloadJob> other(
            FlirCameras::downloadCameraFiles("127.0.0.5", out, files));
        second.listen(other.get());
        other->start();
        ASSERT_TRUE(waitUntil([&] { return second.ended(); }));
        EXPECT_EQ(second.reports.size(), 1);
        EXPECT_EQ(second.failure.value_or(""), "FLIR-tool niet beschikbaar.");
    }
}

TEST_F(FlirCameraTest, WatchEventsAndStopping)
{
    {
        NoIrbridge none;
        // A missing tool is thrown at once from the call, since there is no watch yet to send
        // events.
        EXPECT_EQ(cameraError([&] { FlirCameras::watchCamera("127.0.0.5", m_out.path()); }),
                  "FLIR-tool niet beschikbaar.");
    }
    FakeIrbridge tool;
    ASSERT_TRUE(tool.ok());
    tool.setStdout(R"({"event": "connecting"}
{"event": "ready", "count": 0}
{"event": "image", "ref": "2:/a.jpg", "name": "a.jpg", "path": "/out/a.jpg"}
{"event": "exploded"}
niet json
{"event": "stopped"}
{"event": "snapshot", "ok": false, "message": "Mislukt."}
)");
    QList<FlirWatchEvent> events;
    // A QPointer turns null when the watch deletes itself, which is how its end is seen here; the
    // test must not delete it.
    QPointer<FlirCameraWatch> watch = FlirCameras::watchCamera("127.0.0.5", m_out.path());
    // Connected after the watch was started, yet "connecting" is expected first: the events come
    // through the event loop, which runs in waitUntil and not before. The list has to outlive the
    // watch, as this connection has no context object.
    QObject::connect(watch, &FlirCameraWatch::watchEvent, [&events](const FlirWatchEvent &e) { events << e; });
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty() && events.last().type == FlirWatchEventType::stopped; }));
    QList<FlirWatchEventType> types;
    for (const FlirWatchEvent &e : events)
        types << e.type;
    // Seven lines give five events: the unknown name and the text that is not JSON are skipped.
    // The tool's "stopped" comes before the snapshot line but is handed on last and once, so a
    // listener can take it as the end.
    EXPECT_EQ(types, (QList<FlirWatchEventType>{FlirWatchEventType::connecting, FlirWatchEventType::ready,
                                                FlirWatchEventType::image, FlirWatchEventType::snapshot,
                                                FlirWatchEventType::stopped}));
    EXPECT_TRUE(events[2].ok);
    EXPECT_EQ(events[2].path.value_or(""), "/out/a.jpg");
    EXPECT_FALSE(events[3].ok);
    // Once ended it goes by itself; snapshot and stop do nothing on the way.
    ASSERT_TRUE(waitUntil([&] { return watch.isNull(); }));

    // A tool that ignores "quit" is killed after the limit.
    FlirCameraTimeLimits limits = FlirCameras::cameraTimeLimits();
    limits.watchStop = std::chrono::milliseconds(300);
    FlirCameras::setCameraTimeLimits(limits);
    tool.setStdout("");
    tool.setDelaySeconds(30);
    events.clear();
    watch = FlirCameras::watchCamera("127.0.0.5", m_out.path());
    QObject::connect(watch, &FlirCameraWatch::watchEvent, [&events](const FlirWatchEvent &e) { events << e; });
    QElapsedTimer clock;
    clock.start();
    watch->snapshot();
    watch->stop();
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }, 10000));
    EXPECT_LT(clock.elapsed(), 8000);
    // The kill is reported as a plain stop, and the snapshot asked of a tool that gave no answer
    // brings no event.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].type, FlirWatchEventType::stopped);
    ASSERT_TRUE(waitUntil([&] { return watch.isNull(); }));
}

#ifdef IRBRIDGE_TOOL
// The real tool with a simulated camera in a folder of its own.
TEST_F(FlirCameraTest, TheRealToolWithASimulatedCamera)
{
    QTemporaryDir cameras;
    const QString camera = cameras.filePath("cam1");
    QDir().mkpath(camera + "/storage/DCIM");
    {
        QSaveFile conf(camera + "/camera.conf");
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("ip=127.0.0.5\nname=E8 test\n");
        ASSERT_TRUE(conf.commit());
    }
    for (const char *name : {"a.jpg", "b.jpg"}) {
        QFile file(camera + "/storage/DCIM/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, 'x'));
    }
    qputenv("ACS_SIMULATED_CAMERAS", cameras.path().toLocal8Bit());
    const QByteArray previousPath = qgetenv("IRBRIDGE_PATH");
    qputenv("IRBRIDGE_PATH", IRBRIDGE_TOOL);
    // The service remembers where it found the tool; without this a path from an earlier test
    // could be used and not IRBRIDGE_TOOL.
    IrbridgeService::_forgetToolPath();

    const QList<FlirNetworkCamera> found = FlirCameras::scanCameras();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].ip, "127.0.0.5");
    EXPECT_EQ(found[0].name, "E8 test");
    QList<FlirCameraFile> files = FlirCameras::listCameraFiles("127.0.0.5");
    // Entries of size 0 are taken out, so the counts below are about the two images of 1000 bytes.
    files.erase(std::remove_if(files.begin(), files.end(), [](const FlirCameraFile &f) { return f.size == 0; }),
                files.end());
    ASSERT_EQ(files.size(), 2);
    DownloadRecord record;
    std::unique_ptr<FlirCameraDownloadJob> job(
        FlirCameras::downloadCameraFiles("127.0.0.5", m_out.path(), files));
    record.listen(job.get());
    job->start();
    ASSERT_TRUE(waitUntil([&] { return record.ended(); }, 20000));
    EXPECT_TRUE(record.finished) << record.failure.value_or("").toStdString();
    ASSERT_EQ(record.reports.size(), 2);
    for (const FlirCameraDownload &download : record.reports) {
        ASSERT_TRUE(download.path);
        EXPECT_EQ(QFileInfo(*download.path).size(), 1000);
        // The reported path must be the one flirCameraLocalPath works out, because a later job
        // looks there for a file already present.
        EXPECT_EQ(*download.path, flirCameraLocalPath(m_out.path(), download.file.ref));
    }
    EXPECT_EQ(cameraError([] { FlirCameras::listCameraFiles("127.0.0.99"); }).isEmpty(), false);

    // A camera that names its files in Latin-1: shown readable, downloaded byte for byte, and
    // then at its readable name.
    const QByteArray latin1 = QFile::encodeName(camera + "/storage/DCIM/") + "Kelder_\xfc.jpg";
    {
        FILE *raw = std::fopen(latin1.constData(), "wb");
        ASSERT_TRUE(raw);
        std::fwrite("thermal!", 1, 8, raw);
        std::fclose(raw);
    }
    files = FlirCameras::listCameraFiles("127.0.0.5");
    const auto odd =
        std::find_if(files.begin(), files.end(), [](const FlirCameraFile &f) { return f.size == 8; });
    ASSERT_NE(odd, files.end());
    EXPECT_EQ(odd->name, QString::fromUtf8("Kelder_\xc3\xbc.jpg"));
    // The ref goes back to the tool, so it must hold the camera's own byte; the name is for
    // reading.
    EXPECT_EQ(flirToolBytes(odd->ref), QByteArray("2:/DCIM/Kelder_\xfc.jpg"));
    DownloadRecord oddRecord;
    std::unique_ptr<FlirCameraDownloadJob> oddJob(
        FlirCameras::downloadCameraFiles("127.0.0.5", m_out.path(), {*odd}));
    oddRecord.listen(oddJob.get());
    oddJob->start();
    ASSERT_TRUE(waitUntil([&] { return oddRecord.ended(); }, 20000));
    EXPECT_TRUE(oddRecord.finished) << oddRecord.failure.value_or("").toStdString();
    ASSERT_EQ(oddRecord.reports.size(), 1);
    ASSERT_TRUE(oddRecord.reports[0].path);
    EXPECT_EQ(*oddRecord.reports[0].path, m_out.path() + QString::fromUtf8("/DCIM_Kelder_\xc3\xbc.jpg"));
    EXPECT_EQ(*oddRecord.reports[0].path, flirCameraLocalPath(m_out.path(), odd->ref));
    QFile downloaded(*oddRecord.reports[0].path);
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(downloaded.readAll(), QByteArray("thermal!"));

    // Put back for the tests that follow in this process. The remembered path is dropped once
    // more, so that the restored one takes effect.
    qunsetenv("ACS_SIMULATED_CAMERAS");
    qputenv("IRBRIDGE_PATH", previousPath);
    IrbridgeService::_forgetToolPath();
}
#endif
