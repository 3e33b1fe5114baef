// Sketch geometry, layout and painting at the size of a large installation: 500 blocks, 600
// labelled connections.
#include "domain/schets_geometrie.h"
#include "domain/schets_indeling.h"
#include "utils/schets_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

struct Sketch
{
    QList<SchetsBlok> blokken;
    QList<SchetsVerbinding> verbindingen;
};

// Built from fixed multiples instead of random numbers, so each run gets the same sketch.
// Positions stay below 4000 by 3000, inside the canvas of 4400 by 3400 that BM_Paint uses.
Sketch makeSketch()
{
    Sketch s;
    for (int i = 0; i < 500; ++i) {
        SchetsBlokFields f;
        f.type = i % 3 == 0 ? "verdeler" : "onderdeel";
        f.x = (i * 37) % 4000;
        f.y = (i * 53) % 3000;
        s.blokken.append(SchetsBlok(QString("b%1").arg(i), f));
    }
    for (int i = 0; i < 600; ++i) {
        const int van = i % 250;
        // Gives 1 to 499, so both ends name an existing block: i = 300 joins b50 to b105. For i =
        // 83 both ends are b83, a connection from a block to itself.
        const int naar = 1 + (i * 7) % 499;
        s.verbindingen.append(SchetsVerbinding(QString("v%1").arg(i), QString("b%1").arg(van),
                                               QString("b%1").arg(naar),
                                               QString("Kabel %1 YMvK 5x10").arg(i)));
    }
    return s;
}

QList<SchetsRoute> routes(const Sketch &s)
{
    // Holds pointers into s.blokken, valid as long as that list is left unchanged. An id without a
    // block would give a null pointer, which is dereferenced below.
    QHash<QString, const SchetsBlok *> byId;
    for (const SchetsBlok &b : s.blokken)
        byId.insert(b.id(), &b);
    QList<SchetsRoute> out;
    for (const SchetsVerbinding &v : s.verbindingen)
        out.append({v.label(), schetsVerbindingsPunten(*byId.value(v.van()), *byId.value(v.naar()))});
    return out;
}

void BM_Layout(benchmark::State &state)
{
    const Sketch s = makeSketch();
    for (auto _ : state)
        benchmark::DoNotOptimize(schetsAutomatischIndelen(s.blokken, s.verbindingen));
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond);

void BM_Paint(benchmark::State &state)
{
    // The argument is a percentage: 25 gives zoom 0.25 and an image of 1100 by 850 pixels.
    const double zoom = state.range(0) / 100.0;
    const Sketch s = makeSketch();
    // The routes are worked out once, outside the loop, so their geometry is not part of the
    // painting time.
    const SchetsPainter painter(routes(s));
    const QSizeF canvas(4400, 3400);
    QImage image((canvas * zoom).toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Clearing the image is timed too; without it each pass would paint over the one before.
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(zoom, zoom);
        painter.paint(p, canvas);
    }
    state.SetLabel(QString("zoom %1").arg(zoom).toStdString());
}
BENCHMARK(BM_Paint)->Arg(100)->Arg(25)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
