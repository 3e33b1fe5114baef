// Opening a drawing: the first page of an A1 PDF rasterised at twice its size, beside poppler's
// pdftoppm at the same resolution on the same file; and one zoom-and-pan frame with 300 pins.
#include "screens/drawings/tekening_detail_page.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "support/test_database.h"
#include "widgets/zoom_pan_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

// Times opening the A1 PDF through laadTekeningBeeld against a pdftoppm process, and separately a
// zoom plus repaint on a detail page. dir() holds one temporary directory that lives until the
// program exits, and a1Pdf() writes its PDF there on the first call and afterwards returns the
// same path. Both PDF benchmarks therefore read the same file. The zoom benchmark puts its own
// database and plan image in that directory.
QTemporaryDir &dir()
{
    static QTemporaryDir d;
    return d;
}

QString a1Pdf()
{
    static const QString path = [] {
        const QString p = dir().filePath("a1.pdf");
        QPdfWriter writer(p);
        writer.setPageSize(QPageSize(QPageSize::A1));
        // At 72 dots per inch one painter unit is one point, so the coordinates below are points
        // on an A1 page of about 1684 × 2384.
        writer.setResolution(72);
        // Declared after the writer, so it is destroyed first and ends the painting while the
        // writer still exists; the file is complete once the lambda returns.
        QPainter painter(&writer);
        painter.setPen(QPen(Qt::black, 0.5));
        for (int i = 0; i < 400; ++i) {
            painter.drawLine(20 + i * 4, 20, 20 + i * 4, 2300);
            // Labels fill 20 columns by 20 rows: i = 45 gives column 5, row 2, so x = 430 and y =
            // 260.
            painter.drawText(30 + (i % 20) * 80, 40 + (i / 20) * 110, QString("Groep %1").arg(i));
        }
        return p;
    }();
    return path;
}

void BM_OpenA1Drawing(benchmark::State &state)
{
    // Calling a1Pdf() here keeps the writing of the PDF out of the timed loop.
    const Tekening tekening(1, "A1", a1Pdf(), "pdf", 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(laadTekeningBeeld(tekening));
}
BENCHMARK(BM_OpenA1Drawing)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PdftoppmA1(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess process;
        // 144 dots per inch is twice the 72 points per inch of a PDF, and -f 1 -l 1 limits the
        // work to the first page. Process start-up and PNG writing count in the time.
        process.start("pdftoppm",
                      {"-r", "144", "-f", "1", "-l", "1", "-png", a1Pdf(), dir().filePath("ref")});
        process.waitForFinished(-1);
    }
}
BENCHMARK(BM_PdftoppmA1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ZoomPanFrame300Pins(benchmark::State &state)
{
    TestDatabase db(dir().filePath("inspections.db"));
    const qint64 inspectionId = db.stores().inspections().createInspection();
    QImage image(2000, 1400, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.save(dir().filePath("plan.png"));
    const qint64 id = db.stores().drawings().insertTekening(
        Tekening(inspectionId, "Plan", dir().filePath("plan.png"), "jpeg"));
    for (int i = 0; i < 300; ++i) {
        TekeningPin::Fields f;
        f.volgnummer = i + 1;
        // Integer division picks the row and the remainder the column, both as fractions below 1:
        // pin 45 lands at 5/20 = 0.25 and 2/15 ≈ 0.13.
        db.stores().drawings().insertTekeningPin(TekeningPin(id, (i % 20) / 20.0, (i / 20) / 15.0, f));
    }
    TekeningDetailPage page(Tekening(inspectionId, "Plan", dir().filePath("plan.png"), "jpeg", id),
                            ScreenServices{db, PhotoService::instance()});
    page.resize(1366, 768);
    page.show();
    QElapsedTimer wait;
    wait.start();
    // Events have to be processed by hand, as no event loop runs here; after 10 seconds the wait
    // gives up.
    while (page.isLoading() && wait.elapsed() < 10000)
        QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        ++step;
        // Odd steps multiply by 1.1 and even steps divide by it, so the scale returns after two
        // steps instead of drifting to a limit.
        page.view()->zoomAt(step % 2 ? 1.1 : 1 / 1.1, QPointF(400, 300));
        // repaint() paints at once, where update() would only schedule it and leave the painting
        // outside the timed frame.
        page.view()->viewport()->repaint();
    }
}
BENCHMARK(BM_ZoomPanFrame300Pins)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The detail page is a widget, so this needs a QApplication and not just a QGuiApplication.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
