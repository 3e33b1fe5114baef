// One drag frame of the photo annotator over a 12 MP photo (made by scripts/make-bench-photo.py,
// path in ROVELIN_BENCH_PHOTO): the pending annotation replaced and the view painted, against
// painting the whole photo scaled to the display size in every frame.
#include "utils/photo_decoding.h"
#include "widgets/defect_photo_annotator.h"
#include "widgets/zoom_pan_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

// Ten annotations that take the three shapes and two colours in turn; their third and fourth
// arguments climb evenly to 0.77 and 0.73 in the last one.
std::vector<DefectAnnotation> someAnnotations()
{
    std::vector<DefectAnnotation> list;
    for (int i = 0; i < 10; ++i) {
        DefectAnnotation::Fields f;
        f.id = i + 1;
        f.orderNumber = i + 1;
        f.label = QString("Gebrek %1 aan de kabelgoot").arg(i + 1);
        f.shape = i % 3 == 0 ? "rect" : (i % 3 == 1 ? "arrow" : "double_arrow");
        f.color = i % 2 ? "Rd" : "Bl";
        list.emplace_back(1, 1, 0.05 + 0.08 * i, 0.1 + 0.07 * i, 0.15, 0.1, f);
    }
    return list;
}

QString photoPath()
{
    // An unset path aborts the whole program, as both benchmarks need the photo.
    const QString path = qEnvironmentVariable("ROVELIN_BENCH_PHOTO");
    if (path.isEmpty())
        qFatal("ROVELIN_BENCH_PHOTO is not set; run scripts/bench-annotator.sh");
    return path;
}

void BM_DragFrame(benchmark::State &state)
{
    DefectPhotoAnnotator annotator;
    annotator.resize(1366, 640);
    annotator.setAnnotations(someAnnotations());
    annotator.setSelectedIndex(0);
    annotator.show();
    (void)QTest::qWaitForWindowExposed(&annotator);
    annotator.setPhotoPath(photoPath());
    QElapsedTimer wait;
    wait.start();
    // Events are processed while waiting for the photo, for at most 30 seconds; without it the
    // benchmark ends in an error instead of timing a view with no photo.
    while (!annotator.isPhotoReady() && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!annotator.isPhotoReady()) {
        state.SkipWithError("photo not decoded");
        return;
    }
    // Events still queued are handled here, so that they do not fall into the timed frames.
    QCoreApplication::processEvents();
    const QSizeF display = annotator.displaySize();
    const QPointF start(0.1 * display.width(), 0.15 * display.height());
    // The drag begins once, outside the loop, so that an iteration holds just one update and one
    // paint.
    annotator._handlePanStart(start);
    QWidget *viewport = annotator.view()->viewport();
    int step = 0;
    for (auto _ : state) {
        ++step;
        // The offsets wrap at 200 and 150, which keeps the drag near its start however many
        // iterations run, and they differ from one step to the next, so each frame has a real move
        // to show.
        annotator._handlePanUpdate(start + QPointF(step % 200, step % 150));
        // repaint() paints at once; update() would only queue a paint event, and no events are
        // processed in this loop.
        viewport->repaint();
    }
    annotator._handlePanEnd();
    state.counters["display_w"] = display.width();
    state.counters["photo_w"] = annotator.photoSize().width();
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMillisecond);

// The reference: the full-size photo scaled onto the display in each frame.
void BM_FullPhotoScaledPerFrame(benchmark::State &state)
{
    // Decoded once before the loop, so that only scaling and painting are timed.
    const QImage photo = decodePhoto(photoPath());
    // The proportions are kept: a photo of 4000 by 3000 becomes 853 by 640.
    const QSize display = photo.size().scaled(1366, 640, Qt::KeepAspectRatio);
    QImage surface(display, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&surface);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), display), photo);
    }
}
BENCHMARK(BM_FullPhotoScaledPerFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // QApplication chooses its platform when it is built, so the default has to be set before
    // that; a value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
