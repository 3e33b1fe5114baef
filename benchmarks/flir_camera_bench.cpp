// FLIR cameras on a simulated camera of the real thermal-camera tool, each beside the tool's own
// time in the same run:
//   - the camera dialog from opening to its 24 thumbnails shown, beside the tool listing the
//     camera and downloading the same 24 pictures in batches of 6;
//   - a picture taken on the camera to its card on the thermography list through the live link,
//     beside the tool's own watch reporting the picture.
// Prints medians of 3 runs and the ratios.

#include "screens/thermography/flir_camera_import_dialog.h"
#include "screens/thermography/thermografie_list_page.h"
#include "screens/thermography/thermografie_live_link.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "services/thermal/irbridge_service.h"
#include "services/thermograms/thermogram_file_service.h"
#include "support/test_database.h"
#include "widgets/app_theme.h"
#include "widgets/navigator.h"

#include "support/platform_fakes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <vector>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Polls `done` while running this thread's Qt events, so dialogs, timers and process signals can
// progress during the wait. The condition is tested before the clock, so one that already holds
// returns true at once, even with a timeout of 0.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The pause keeps the loop from spinning at full load; it also limits how finely a wait
        // can be timed to about a millisecond.
        QThread::msleep(1);
    }
    return true;
}

// Takes a copy, so sorting leaves the caller's run order alone. The list must not be empty; 47, 40
// and 55 sort to 40, 47, 55 and index 1 gives 47.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A folder tree that the tool reads as a camera. `configure` has to run before `take`, because it
// creates the picture folder, and `picture` must be filled first. The tree goes when this object
// does, so it must outlive the tool's use of it.
struct Camera
{
    QTemporaryDir root;
    QByteArray picture;
    // Never reset, so each picture gets a new name: after the 30 made at the start, the next is
    // FLIR0031.jpg.
    int next = 1;

    QString storage() const { return root.filePath("cam1/storage/DCIM"); }
    void configure(const QByteArray &settings)
    {
        QDir().mkpath(storage());
        QSaveFile conf(root.filePath("cam1/camera.conf"));
        conf.open(QIODevice::WriteOnly);
        conf.write(settings);
        // QSaveFile puts the file under its real name only here; without the commit there would be
        // no settings file.
        conf.commit();
    }
    QString take()
    {
        const QString name = QStringLiteral("FLIR%1.jpg").arg(next++, 4, 10, QChar('0'));
        QFile file(storage() + "/" + name + ".part");
        file.open(QIODevice::WriteOnly);
        file.write(picture);
        file.close();
        // The picture gets its .jpg name only once its bytes are written and the file is closed,
        // so a watcher looking for that name can't meet half a picture.
        QFile::rename(storage() + "/" + name + ".part", storage() + "/" + name);
        return name;
    }
};

// The tool alone: list, then camera-get of the first 24 in batches of 6.
double toolDownloadMs(const QString &outDir)
{
    QElapsedTimer clock;
    clock.start();
    const QList<FlirCameraFile> files = FlirCameras::listCameraFiles("127.0.0.5");
    // Batches start at 0, 6, 12 and 18. With fewer files the last one is shorter: 20 files end
    // with a batch of two.
    for (int start = 0; start < 24 && start < files.size(); start += 6) {
        QStringList words{"camera-get", "127.0.0.5", outDir};
        for (int i = start; i < std::min<qsizetype>(start + 6, files.size()); ++i)
            words << files[i].ref;
        QProcess process;
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(IrbridgeService::_toolPath(), words);
        // Each batch is a process of its own and ends before the next starts, so the total
        // includes four process starts when there are 24 files.
        process.waitForFinished(60000);
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

double dialogMs(QWidget *window)
{
    // Emptied before the clock starts, so pictures from an earlier run are gone and the deletion
    // isn't timed.
    QDir(flirCameraFolder()).removeRecursively();
    QElapsedTimer clock;
    clock.start();
    FlirCameraImportDialog dialog(window);
    dialog.show();
    const bool shown = waitFor(
        [&] {
            if (dialog.phase() != FlirCameraImportDialog::Phase::browsing || dialog.tiles().size() < 24)
                return false;
            // Every tile must have its image, so any beyond the 24th are waited for too.
            for (FlirCameraTile *tile : dialog.tiles())
                if (!tile->hasImage())
                    return false;
            return true;
        },
        120000);
    // Read before the dialog is closed, which keeps closing out of the time. A timeout gives -1
    // instead of a duration.
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    dialog.reject();
    return shown ? ms : -1;
}

// The tool's own watch: from the picture written to its "image" line.
double toolWatchMs(Camera &camera, const QString &outDir)
{
    QProcess watch;
    watch.setStandardErrorFile(QProcess::nullDevice());
    watch.start(IrbridgeService::_toolPath(), {"camera-watch", "127.0.0.5", outDir});
    QByteArray output;
    auto readUntil = [&](const QByteArray &word) {
        return waitFor(
            [&] {
                // Output is gathered across reads, since a word can arrive split over two chunks.
                output += watch.readAllStandardOutput();
                return output.contains(word);
            },
            30000);
    };
    // Waiting for the ready line keeps the tool's start-up out of the measurement.
    readUntil("\"ready\"");
    output.clear();
    QElapsedTimer clock;
    clock.start();
    camera.take();
    readUntil("\"image\"");
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    watch.write("quit\n");
    watch.closeWriteChannel();
    // The tool gets three seconds to quit by itself before it is killed; the second wait lets a
    // killed process end before its QProcess is destroyed.
    if (!watch.waitForFinished(3000))
        watch.kill();
    watch.waitForFinished(3000);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin on construction. A platform
    // already set is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    AppTheme::apply(app);
    QTemporaryDir home;
    AppPaths::setRoot(home.path());
    ScopedFakePlatform platform(home.filePath("documents"));

    QTemporaryDir fixtures;
    if (QProcess::execute(QStringLiteral(MAKE_IR_FIXTURES), {fixtures.path()}) != 0) {
        std::fprintf(stderr, "the fixture writer failed\n");
        return 1;
    }
    Camera camera;
    QFile flir(fixtures.filePath("full.jpg"));
    flir.open(QIODevice::ReadOnly);
    camera.picture = flir.readAll();
    camera.configure("ip=127.0.0.5\nname=E8\ndiscover=0\n");
    // Thirty pictures are enough to fill all four batches of six.
    for (int i = 0; i < 30; ++i)
        camera.take();
    qputenv("IRBRIDGE_PATH", IRBRIDGE_TOOL);
    // Child processes inherit this environment, so it is set before the first tool process starts.
    qputenv("ACS_SIMULATED_CAMERAS", camera.root.path().toLocal8Bit());
    IrbridgeService::_forgetToolPath();
    rememberFlirCameraIp("127.0.0.5");

    QWidget window;
    window.resize(1366, 768);
    window.show();
    std::vector<double> dialog, tool;
    // Tool and dialog take turns, so a slow spell of the machine tends to touch both sides of the
    // ratio.
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir out;
        tool.push_back(toolDownloadMs(out.path()));
        dialog.push_back(dialogMs(&window));
    }
    std::printf(
        "camera dialog, open to 24 thumbnails: %.0f ms; the tool listing and downloading them: %.0f ms; "
        "ratio %.2f\n",
        median(dialog), median(tool), median(dialog) / median(tool));

    TestDatabase db(AppPaths::databasePath());
    ThermogramFileService::setDatabase(&db.service());
    const qint64 inspectionId = db.stores().inspections().createInspection();
    Navigator navigator;
    navigator.resize(1366, 768);
    navigator.push(new QWidget);
    navigator.show();
    auto *page = new ThermografieListPage(inspectionId, ScreenServices{db, PhotoService::instance()});
    navigator.push(page);
    page->liveLink()->start();
    // Timing starts only once the link is listening, so connecting isn't counted as part of a
    // card's delay.
    if (!waitFor([&] { return page->liveLink()->status() == ThermografieLiveLink::Status::listening; },
                 60000)) {
        std::fprintf(stderr, "the live link did not come up\n");
        return 1;
    }
    std::vector<double> card, watch;
    for (int run = 0; run < 3; ++run) {
        // The count is taken anew each run, because the cards of earlier runs stay on the list.
        const size_t before = page->cards()->shownIds().size();
        QElapsedTimer clock;
        clock.start();
        camera.take();
        waitFor([&] { return page->cards()->shownIds().size() > before; }, 60000);
        card.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    // Stopped first, so the page's link isn't following the camera while the tool's own watch is
    // timed.
    page->liveLink()->stop();
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir out;
        watch.push_back(toolWatchMs(camera, out.path()));
    }
    std::printf("live link, picture taken to its card: %.0f ms; the tool's watch to its image line: %.0f ms; "
                "ratio %.2f\n",
                median(card), median(watch), median(card) / median(watch));
    // The service holds a pointer into `db`, which is destroyed when main returns, so it is
    // cleared while `db` still exists.
    ThermogramFileService::setDatabase(nullptr);
    return 0;
}
