// Importing a thermal image into a thermogram (copy, read, render, photo, stored row): a 640 × 480
// FLIR image through the thermal-camera tool and a 160 × 120 Fluke IS2 file through the own
// engine, beside what every import pays at least: copying the file, and starting a process that
// does nothing (/bin/true).
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "services/thermal/irbridge_service.h"
#include "services/thermograms/thermogram_file_service.h"
#include "support/test_database.h"
#include "support/thermal_fixtures.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

using namespace fixtures;

namespace {

// Everything the image benchmarks share. The members are destroyed in reverse order, so the
// database goes before the temporary folder that holds its file.
struct Setup
{
    QTemporaryDir dir;
    std::unique_ptr<TestDatabase> db;
    qint64 inspection = 0;
    QString flir;
    QString is2;
    bool ok = false;

    Setup()
    {
        // The root is set before databasePath() is asked for, so that the database lands in the
        // temporary folder.
        AppPaths::setRoot(dir.filePath("home"));
        db = std::make_unique<TestDatabase>(AppPaths::databasePath());
        ThermogramFileService::setDatabase(&db->service());
        inspection = db->stores().inspections().createInspection();
        QDir().mkpath(dir.filePath("flir"));
        QProcess generator;
        generator.start(QStringLiteral(MAKE_IR_FIXTURES), {dir.filePath("flir")});
        generator.waitForFinished(60000);
        flir = dir.filePath("flir/large.jpg");
        Is2Description d;
        d.width = 160;
        d.height = 120;
        // Row by row, 160 × 120 = 19,200 counts in a smooth pattern between 1050 and 1350. At x =
        // 31, y = 0 the sum is 1200 + 150 × sin(1.55) ≈ 1349.97, which the cast cuts to 1349.
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                d.counts.push_back(quint16(1200 + 150 * std::sin(x * 0.05) * std::cos(y * 0.07)));
        d.markers = {{"P0", 10, 10, true, 0, 0}, {"P1", 80, 60, true, 0, 0}};
        d.photoWidth = 64;
        d.photoHeight = 48;
        d.photo.assign(64 * 48, 0x7BEF);
        is2 = dir.filePath("IR_0001.IS2");
        // The IS2 file is written only after the generator ended with exit code 0; ok then also
        // needs that write to succeed.
        ok = generator.exitCode() == 0 && writeFile(is2, is2Bytes(d));
        // The variable is set before the remembered path is dropped, so a later lookup meets the
        // new value.
        qputenv("IRBRIDGE_PATH", IRBRIDGE_TOOL);
        IrbridgeService::_forgetToolPath();
    }
};

// Built on the first call and kept until the program ends. Callers fetch it ahead of their timed
// loop, so making the images is not measured, and a benchmark function that is run again finds
// them ready.
Setup &setup()
{
    static Setup s;
    return s;
}

void import(benchmark::State &state, bool flir)
{
    Setup &s = setup();
    // The tool is asked for only in the FLIR run; the IS2 run goes ahead without it.
    if (!s.ok || (flir && !IrbridgeService::isAvailable())) {
        state.SkipWithError("no test images or no tool");
        return;
    }
    for (auto _ : state) {
        const Thermogram thermogram(s.inspection);
        Thermogram::Fields fields;
        // A new row per iteration, so its insert is part of the measured time. The import then
        // gets a second Thermogram that carries the new id.
        fields.id = s.db->stores().drawings().insertThermogram(thermogram);
        const ThermogramFileResult result =
            ThermogramFileService::importRadiometric(Thermogram(s.inspection, fields), flir ? s.flir : s.is2);
        if (result.message || !result.thermogram.renderPath())
            state.SkipWithError("import failed");
    }
}

void importFlirThroughTool(benchmark::State &state)
{
    import(state, true);
}
BENCHMARK(importFlirThroughTool)->Unit(benchmark::kMillisecond);

void importIs2ThroughOwnEngine(benchmark::State &state)
{
    import(state, false);
}
BENCHMARK(importIs2ThroughOwnEngine)->Unit(benchmark::kMillisecond);

void copyFileOnly(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("no test images");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(PhotoService::instance()._copyIntoPhotosDir(s.flir, s.inspection));
}
BENCHMARK(copyFileOnly)->Unit(benchmark::kMillisecond);

// Needs no setup(). Creating and destroying the QProcess are timed too, and -1 waits without a
// time limit.
void bareProcessStart(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral("/bin/true"), {});
        process.waitForFinished(-1);
    }
}
BENCHMARK(bareProcessStart)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this must come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
