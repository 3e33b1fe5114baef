// One drag step of the sketch editor (the block moved, the canvas laid out and painted again)
// with 500 blocks and 600 labelled connections.
#include "screens/drawings/digitale_schets_page.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "support/test_database.h"
#include "widgets/zoom_pan_view.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

void BM_DragStep(benchmark::State &state)
{
    // Declared before the database and the page, so it is destroyed after them and the folder
    // outlives its users.
    QTemporaryDir dir;
    TestDatabase db(dir.filePath("inspections.db"));
    const qint64 inspectionId = db.stores().inspections().createInspection();
    QList<SchetsBlok> blokken;
    for (int i = 0; i < 500; ++i) {
        SchetsBlokFields f;
        f.type = "onderdeel";
        f.label = QString("Blok %1").arg(i);
        // A grid of 25 columns and 20 rows: block 499 stands at 40 + 24 × 240 = 5800 by 40 + 19 ×
        // 190 = 3650.
        f.x = 40 + (i % 25) * 240;
        f.y = 40 + (i / 25) * 190;
        blokken.append(SchetsBlok(QString("b%1").arg(i), f));
    }
    QList<SchetsVerbinding> verbindingen;
    // Joins each block to the one right below it, 25 further on. The modulus 475 keeps the far end
    // at b499 or lower; from i = 475 the first 125 pairs get a second connection.
    for (int i = 0; i < 600; ++i)
        verbindingen.append(SchetsVerbinding(QString("v%1").arg(i), QString("b%1").arg(i % 475),
                                             QString("b%1").arg((i % 475) + 25),
                                             QString("YMvK 5x10 mm² %1").arg(i)));
    // The page is given only the inspection's id and the services, so the sketch has to be stored
    // before the page is made.
    db.stores().drawings().saveDigitaleSchets(
        DigitaleSchets(inspectionId, std::nullopt, blokken, verbindingen, false));

    DigitaleSchetsPage page(inspectionId, ScreenServices{db, PhotoService::instance()});
    page.resize(1366, 768);
    page.show();
    (void)QTest::qWaitForWindowExposed(&page);
    QWidget *viewport = page.view()->viewport();
    // A point of the sketch, 60 right of and 30 below the position of b0, turned into viewport
    // pixels at the current zoom and pan.
    const QPoint start = page.view()->transformation().map(QPointF(100, 70)).toPoint();
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    int step = 0;
    for (auto _ : state) {
        ++step;
        // The offset differs from that of the step before, so the pointer really moves each time:
        // step 39 gives (49, 19), step 40 gives (10, 20).
        QTest::mouseMove(viewport, start + QPoint(10 + step % 40, 10 + step % 30));
        viewport->repaint();
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, start);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
