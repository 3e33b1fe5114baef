// The drawings and sketch sections at a large size: one drawing with 300 pins and a sketch of
// 500 blocks with 600 labelled connections, written as a full report.
#include "models/digitale_schets.h"
#include "models/tekening.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/platform/app_paths.h"
#include "services/report/pdf_export_service.h"
#include "support/test_database.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Seeds an inspection with a plan, its pins and a sketch in a fresh temporary directory, then
// times whole generatePdf calls on it. Everything before the loop is set-up and is not timed. The
// counter holds the file size of the last round.
void BM_DrawingsAndSketch(benchmark::State &state)
{
    // Declared before the database, so it is destroyed after it and the files are removed only
    // once the database object is gone.
    QTemporaryDir dir;
    // Has to come before databasePath() is asked for, so that the path is taken under this root.
    AppPaths::setRoot(dir.path());
    TestDatabase db(AppPaths::databasePath());
    const qint64 id = db.stores().inspections().createInspection();
    QImage plan(2400, 1700, QImage::Format_RGB32);
    plan.fill(Qt::white);
    plan.save(dir.filePath("plan.png"));
    const qint64 t =
        db.stores().drawings().insertTekening(Tekening(id, "Plan", dir.filePath("plan.png"), "jpeg"));
    for (int i = 0; i < 300; ++i) {
        TekeningPin::Fields f;
        f.volgnummer = i + 1;
        f.label = QString("Pin %1").arg(i + 1);
        // Pins lie on a grid of 20 columns by 15 rows, as fractions from 0 up to 0.95 across and
        // 14/15 down.
        db.stores().drawings().insertTekeningPin(TekeningPin(t, (i % 20) / 20.0, (i / 20) / 15.0, f));
    }
    QList<SchetsBlok> blokken;
    for (int i = 0; i < 500; ++i) {
        SchetsBlokFields f;
        f.label = QString("Blok %1").arg(i);
        // Blocks stand 25 to a row, 240 apart across and 190 down: block 27 is column 2, row 1, at
        // (520, 230).
        f.x = 40 + (i % 25) * 240;
        f.y = 40 + (i / 25) * 190;
        blokken.append(SchetsBlok(QString("b%1").arg(i), f));
    }
    // Each connection runs from a block to the one 25 further on, which is directly below it. The
    // remainder by 475 keeps the target within the 500 blocks: i = 474 joins b474 to b499, and i =
    // 475 starts again with b0 to b25. The first 125 pairs so get a second connection with its own
    // label.
    QList<SchetsVerbinding> verbindingen;
    for (int i = 0; i < 600; ++i)
        verbindingen.append(SchetsVerbinding(QString("v%1").arg(i), QString("b%1").arg(i % 475),
                                             QString("b%1").arg(i % 475 + 25),
                                             QString("YMvK 5x10 %1").arg(i)));
    db.stores().drawings().saveDigitaleSchets(DigitaleSchets(id, std::nullopt, blokken, verbindingen, true));
    qint64 bytes = 0;
    for (auto _ : state) {
        PdfExportService service(&db.service());
        const QString path = service.generatePdf(id, false);
        bytes = QFileInfo(path).size();
    }
    state.counters["bytes"] = double(bytes);
    // The directory disappears when this function returns, so the root must not keep pointing at
    // it.
    AppPaths::setRoot(QString());
}
BENCHMARK(BM_DrawingsAndSketch)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Read when the application object is made, so it must be set before that; a platform already
    // chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
