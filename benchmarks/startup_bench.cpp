// Start-up to the first painted window, with 1,000 inspections in the database, beside the start
// of a bare Qt main window (QMainWindow + show(), in startup_bare_probe, a program that links Qt
// Widgets alone) measured the same way in the same run; prints the ratio of the medians (target:
// at most 1.3).
//
// Each repetition starts a fresh process (this binary with --probe) that does what the host
// does: application object, platform services, main window, start-up. The probe reports
// once the window has been painted for the first time; the time is taken from starting the
// process to that report, so loading the program and its libraries counts too.
//
// Run with a display (xvfb-run -a) or it falls back to the offscreen platform:
//   scripts/bench-startup.sh
#include "screens/app_startup.h"
#include "screens/main_window.h"
#include "services/app_paths.h"
#include "services/database_service.h"
#include "utils/timestamp.h"
#include "widgets/platform/qt_platform.h"

#include "first_paint_probe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr int kInspections = 1000;
QString g_self;

int runProbe(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Rovelin"));
    QApplication::setApplicationName(QStringLiteral("Rovelin"));
    registerQtPlatformServices();
    MainWindow window;
    FirstPaintProbe probe(&window);
    app.installEventFilter(&probe);
    const AppStartup::Started started = AppStartup::run(window);
    const int result = app.exec();
    QFuture<void> repair = started.sharedFileRepair;
    repair.waitForFinished();
    return result;
}

std::vector<double> g_appTimes;
std::vector<double> g_bareTimes;

// Milliseconds from starting a probe process to its first painted window.
double timeOneStart(const QString &mode = QStringLiteral("--probe"))
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    if (mode == QLatin1String("--bare-probe"))
        process.start(QStringLiteral(STARTUP_BARE_PROBE), {});
    else
        process.start(g_self, {mode});
    if (!process.waitForStarted(10000))
        return -1;
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(30000))
            return -1;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    process.waitForFinished(30000);
    return ms;
}

void BM_StartupToFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        const double ms = timeOneStart();
        if (ms < 0) {
            state.SkipWithError("the probe did not paint");
            return;
        }
        g_appTimes.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_StartupToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->DisplayAggregatesOnly(false);

void BM_BareQtWindowToFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        const double ms = timeOneStart(QStringLiteral("--bare-probe"));
        if (ms < 0) {
            state.SkipWithError("the bare probe did not paint");
            return;
        }
        g_bareTimes.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_BareQtWindowToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->DisplayAggregatesOnly(false);

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void seedInspections(const QString &root)
{
    AppPaths::setRoot(root);
    DatabaseService service(AppPaths::databasePath());
    SqlBatch batch;
    const QString now = nowIsoTimestamp();
    for (int i = 0; i < kInspections; ++i)
        batch.insert(QStringLiteral("inspections"),
                     {{QStringLiteral("created_at"), now},
                      {QStringLiteral("updated_at"), now},
                      {QStringLiteral("status"), QStringLiteral("draft")},
                      {QStringLiteral("sync_status"), QStringLiteral("pending")},
                      {QStringLiteral("type"), QString()}});
    service.database().commitBatch(batch);
}
} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--probe") == 0)
            return runProbe(argc, argv);
    }
    QCoreApplication app(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir home;
    seedInspections(home.path());
    qputenv("ROVELIN_HOME", home.path().toUtf8());
    // One start that is not counted: it runs the once-per-installation repair and warms the
    // file cache, as on any machine that has started the application before.
    timeOneStart();
    timeOneStart(QStringLiteral("--bare-probe"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_appTimes.empty() && !g_bareTimes.empty())
        std::printf(
            "start-up with %d inspections: median %.1f ms; bare QMainWindow: median %.1f ms; ratio %.2f "
            "(target <= 1.30)\n",
            kInspections, median(g_appTimes), median(g_bareTimes), median(g_appTimes) / median(g_bareTimes));
    return 0;
}
