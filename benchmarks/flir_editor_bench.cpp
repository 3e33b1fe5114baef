// The image editor from a press with the spot tool to the new picture on screen (queue, facade
// call on a worker, fresh "info", rendering loaded), on a 640 × 480 FOTRIC image (own engine) and a
// 640 × 480 FLIR image (thermal-camera tool), beside the facade's add-spot alone on the same images.
#include "screens/thermography/flir_editor_dialog.h"
#include "services/platform/app_paths.h"
#include "services/thermal/irbridge_service.h"
#include "support/thermal_fixtures.h"
#include "widgets/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

using namespace fixtures;

namespace {

// Both benchmarks share one set of images, built on first use, and skip with an error when it is
// not ok or, for the FLIR case, when the tool is missing. One taps in a real dialog and runs the
// event loop until the state is idle again; the other calls the facade directly on a working copy.
// Both step through the same spot positions, so their times can be set side by side.
struct Images
{
    QTemporaryDir dir;
    QString fotric;
    QString flir;
    bool ok = false;

    Images()
    {
        AppPaths::setRoot(dir.filePath("home"));
        const QString photos = QDir(AppPaths::documentsDir()).filePath("photos/1");
        QDir().mkpath(photos);
        FotricDescription f;
        f.width = 640;
        f.height = 480;
        // Counts repeat from 1500 to 2499: pixel 142 gives 1500 + 994, and pixel 143 wraps to 1500
        // + 1.
        for (int i = 0; i < 640 * 480; ++i)
            f.counts.push_back(quint16(1500 + (i * 7) % 1000));
        fotric = photos + "/thermo.jpg";
        QDir().mkpath(dir.filePath("flir"));
        const bool made = QProcess::execute(QStringLiteral(MAKE_IR_FIXTURES), {dir.filePath("flir")}) == 0;
        flir = photos + "/FLIR0001.jpg";
        // The && chain stops at the first failure, and QFile::copy does not overwrite, so ok means
        // that both images were written here.
        ok = writeFile(fotric, fotricBytes(f)) && made && QFile::copy(dir.filePath("flir/large.jpg"), flir);
        qputenv("IRBRIDGE_PATH", IRBRIDGE_TOOL);
        IrbridgeService::_forgetToolPath();
    }
};

Images &images()
{
    static Images i;
    return i;
}

bool waitIdle(FlirEditorDialog &dialog)
{
    QElapsedTimer timer;
    timer.start();
    // Each pass handles events for up to 5 ms, because the state can only leave busy while this
    // thread runs its loop. The last processEvents() after the loop delivers what was queued as it
    // went idle.
    while (dialog.state()->_busy()) {
        if (timer.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::processEvents();
    return true;
}

void pressToPicture(benchmark::State &state)
{
    Images &i = images();
    const QString path = state.range(0) ? i.flir : i.fotric;
    if (!i.ok || (state.range(0) && !IrbridgeService::isAvailable())) {
        state.SkipWithError("no test images or no tool");
        return;
    }
    QWidget window;
    window.resize(1366, 768);
    FlirEditorDialog dialog(&window, path, {});
    dialog.QDialog::show();
    if (!waitIdle(dialog) || !dialog.state()->_result()) {
        state.SkipWithError("the image did not load");
        return;
    }
    dialog.state()->setTool(MeasurementTool::spot);
    qint64 n = 0;
    for (auto _ : state) {
        // Positions stay inside 640 × 480: x runs from 10 to 609 and y from 10 to 449. Tap 0 is
        // (10, 10), tap 1 (47, 33), and a pair repeats only after 6,600 taps.
        const qint64 x = 10 + (n * 37) % 600, y = 10 + (n * 23) % 440;
        ++n;
        dialog.state()->_onImageTap(
            QPointF(double(x), double(y)),
            QSizeF(double(dialog.state()->_result()->width), double(dialog.state()->_result()->height)));
        if (!waitIdle(dialog)) {
            state.SkipWithError("no picture");
            return;
        }
    }
    dialog._closeEditor();
}
// Wall time is needed because the main thread's CPU time would leave out work done on a worker.
BENCHMARK(pressToPicture)->Arg(0)->Arg(1)->ArgName("flir")->Unit(benchmark::kMillisecond)->UseRealTime();

void facadeAddSpotAlone(benchmark::State &state)
{
    Images &i = images();
    if (!i.ok || (state.range(0) && !IrbridgeService::isAvailable())) {
        state.SkipWithError("no test images or no tool");
        return;
    }
    const QString source = state.range(0) ? i.flir : i.fotric;
    const QString work = i.dir.filePath(state.range(0) ? "work.jpg" : "work_fotric.jpg");
    // QFile::copy fails on an existing target, and the library may call this function several
    // times, so the old copy goes first and each call starts from the untouched image.
    QFile::remove(work);
    QFile::copy(source, work);
    const QString out = i.dir.filePath("out.png");
    qint64 n = 0;
    for (auto _ : state) {
        const qint64 x = 10 + (n * 37) % 600, y = 10 + (n * 23) % 440;
        ++n;
        benchmark::DoNotOptimize(IrbridgeService::addSpot(work, out, x, y));
    }
}
BENCHMARK(facadeAddSpotAlone)->Arg(0)->Arg(1)->ArgName("flir")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
