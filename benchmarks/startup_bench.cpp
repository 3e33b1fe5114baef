// Start-up to the first painted window, with 1,000 inspections in the database, beside the start
// of a bare Qt main window (QMainWindow + show(), in startup_bare_probe, a program that links Qt
// Widgets alone) measured the same way in the same run; prints the ratio of the medians (target:
// at most 1.3).
//
// Each repetition starts a fresh process (startup_app_probe, which links what the host links)
// that takes the host's steps (macos/Runner/main.cpp): application object, platform services, the
// claim of the home, main window, start-up. The probe reports once the window has been painted for the first
// time; the time is taken from starting the process to that report, so loading the program and its libraries
// counts too. The runs of the application and of the bare window are interleaved in random order
// (--benchmark_enable_random_interleaving, on unless given), so that a change in the machine's load falls on
// both.
//
// Run with a display (xvfb-run -a) or it falls back to the offscreen platform:
//   scripts/bench-startup.sh
#include "services/platform/app_paths.h"
#include "services/sql/sql_database.h"
#include "support/test_database.h"
#include "utils/timestamp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr int kInspections = 1000;

std::vector<double> g_appTimes;
std::vector<double> g_bareTimes;

// Milliseconds from starting a probe process to its first painted window.
double timeOneStart(bool bare = false)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QString::fromUtf8(bare ? STARTUP_BARE_PROBE : STARTUP_APP_PROBE), {});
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
        const double ms = timeOneStart(true);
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
    TestDatabase service(AppPaths::databasePath());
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
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir home;
    seedInspections(home.path());
    qputenv("ROVELIN_HOME", home.path().toUtf8());
    // One start that is not counted: it runs the once-per-installation repair and warms the
    // file cache, as on any machine that has started the application before.
    timeOneStart();
    timeOneStart(true);

    std::vector<char *> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    const bool interleaveGiven = std::any_of(args.begin(), args.end(), [](const char *arg) {
        return std::strncmp(arg, "--benchmark_enable_random_interleaving", 38) == 0;
    });
    if (!interleaveGiven)
        args.insert(args.begin() + 1, interleave);
    int benchArgc = int(args.size());
    benchmark::Initialize(&benchArgc, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_appTimes.empty() && !g_bareTimes.empty())
        std::printf(
            "start-up with %d inspections: median %.1f ms; bare QMainWindow: median %.1f ms; ratio %.2f "
            "(target <= 1.30)\n",
            kInspections, median(g_appTimes), median(g_bareTimes), median(g_appTimes) / median(g_bareTimes));
    return 0;
}
