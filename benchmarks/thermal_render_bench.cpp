// The own thermal engine beside plain image work of the same size: rendering a 160 × 120 and a
// 640 × 480 image (both 640 × 480 on screen), decoding a 640 × 480 JPEG and encoding a 640 × 480
// PNG alone; and one add-spot (open, parse, edit, save, render) on a 640 × 480 FOTRIC and a
// 160 × 120 IS2 file, beside the thermal tool's add-spot (a whole process: open, edit, save,
// render) on a 640 × 480 FLIR image of its own fixture writer.
#include "services/thermal/fluke_is2_image.h"
#include "services/thermal/fluke_is2_service.h"
#include "services/thermal/fotric_image.h"
#include "support/thermal_fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace fixtures;

namespace {

// Measures thermal rendering and spot editing beside plain JPEG decoding and PNG encoding.
// countsOf() computes the same raw counts on each call, and is2Of() wraps them as IS2 bytes for
// renderIs2 and for the IS2 case of addSpot. The render, decode and encode benchmarks work from
// memory, while the add-spot ones go through files in a temporary directory. flirAddSpot is
// compiled only when both tool paths are defined.
std::vector<quint16> countsOf(int width, int height)
{
    std::vector<quint16> counts;
    // Row by row, as x varies fastest. The wave gives 1200 ± 150 and the remainder adds 0 to 10,
    // so counts run from about 1050 to 1360 and fit a quint16; at (1, 2) the remainder is (7 + 6)
    // % 11 = 2.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            counts.push_back(
                quint16(1200 + 150 * std::sin(x * 0.05) * std::cos(y * 0.07) + (x * 7 + y * 3) % 11));
    return counts;
}

QByteArray is2Of(int width, int height)
{
    Is2Description d;
    d.width = width;
    d.height = height;
    d.counts = countsOf(width, height);
    d.markers = {{"P0", 10, 10, true, 0.9f, 25}};
    return is2Bytes(d);
}

QImage sampleImage()
{
    QImage picture(640, 480, QImage::Format_RGB888);
    // Red and green repeat every 256 pixels and blue changes quickly, so the codecs get detail to
    // work on instead of a flat area: at (20, 30) blue is 600 % 256 = 88.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    return picture;
}

void renderIs2(benchmark::State &state)
{
    // Parsing and taking the edits happen once, before the loop, so only the rendering is timed.
    const FlukeIs2Image image = FlukeIs2Image::parse(is2Of(int(state.range(0)), int(state.range(1))));
    const FlukeEdits edits = FlukeEdits::fromImage(image);
    for (auto _ : state)
        benchmark::DoNotOptimize(FlukeIs2Service::_renderPng(image, edits));
}
BENCHMARK(renderIs2)->Args({160, 120})->Args({640, 480})->Unit(benchmark::kMillisecond);

void decodeJpeg(benchmark::State &state)
{
    // The JPEG is encoded once into memory, which leaves disk access and encoding out of the
    // decode time.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    sampleImage().save(&buffer, "JPG");
    for (auto _ : state)
        benchmark::DoNotOptimize(QImage::fromData(jpeg, "JPG"));
}
BENCHMARK(decodeJpeg)->Unit(benchmark::kMillisecond);

void encodePng(benchmark::State &state)
{
    const QImage picture = sampleImage();
    for (auto _ : state) {
        // A new array each round, so every encode starts from an empty buffer.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        benchmark::DoNotOptimize(png);
    }
}
BENCHMARK(encodePng)->Unit(benchmark::kMillisecond);

void addSpot(benchmark::State &state)
{
    QTemporaryDir dir;
    // Argument 1 selects the 640 × 480 FOTRIC file and argument 0 the 160 × 120 IS2 file.
    const bool fotric = state.range(0) == 1;
    const QString path = dir.filePath(fotric ? "thermo.jpg" : "IR_0001.IS2");
    if (fotric) {
        FotricDescription d;
        d.width = 640;
        d.height = 480;
        d.counts = countsOf(640, 480);
        // Shifts the counts to about 1850 to 2160, still far below the quint16 limit.
        for (quint16 &c : d.counts)
            c = quint16(c + 800);
        writeFile(path, fotricBytes(d));
    } else {
        writeFile(path, is2Of(160, 120));
    }
    const QString out = dir.filePath("x_render_1.png");
    for (auto _ : state) {
        // Removes the edits saved by the previous round, so that each round adds its spot to the
        // same starting state. The removal itself is inside the timing.
        QFile::remove(FlukeIs2Service::sidecarPath(path));
        benchmark::DoNotOptimize(FlukeIs2Service::addSpot(path, out, 320, 240));
    }
}
BENCHMARK(addSpot)->Arg(1)->Arg(0)->ArgName("fotric")->Unit(benchmark::kMillisecond);

#if defined(IRBRIDGE_TOOL) && defined(MAKE_IR_FIXTURES)
void flirAddSpot(benchmark::State &state)
{
    QTemporaryDir dir;
    // Zero means the fixture writer ran and succeeded; failing to start or crashing gives another
    // value and ends the benchmark with an error.
    if (QProcess::execute(QStringLiteral(MAKE_IR_FIXTURES), {dir.path()}) != 0) {
        state.SkipWithError("the FLIR fixtures could not be written");
        return;
    }
    const QString fixture = dir.filePath("large.jpg");
    const QString path = dir.filePath("work.jpg");
    const QString out = dir.filePath("work_render.png");
    for (auto _ : state) {
        // Each round starts from an unedited copy, made off the clock. The old file must go first
        // because QFile::copy does not overwrite an existing one.
        state.PauseTiming();
        QFile::remove(path);
        QFile::copy(fixture, path);
        state.ResumeTiming();
        QProcess tool;
        tool.start(QStringLiteral(IRBRIDGE_TOOL), {"add-spot", path, out, "320", "240"});
        // The exit code is read only if the tool finished within 30 seconds, as it means nothing
        // before that.
        if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
            state.SkipWithError("the thermal tool failed");
            return;
        }
    }
}
BENCHMARK(flirAddSpot)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char **argv)
{
    // Set without looking at the environment, so these benchmarks run offscreen even when another
    // platform was chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
