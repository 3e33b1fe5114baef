// The switchboards section of a report: 50 switchboards with two 12 MP photos each (100
// photos) and full checklists, made through the whole report road from a seeded database,
// beside decoding and downscaling the same 100 photos alone (on all cores, as the report
// does) in the same run. Prints time, pages per second and file size.
//
//     build/benchmarks/switchboards_bench
//
// The photos are made once per run (not timed): 12 distinct camera-like pictures of
// 4000×3000, behind the 100 paths (symbolic links), so every photo is decoded from its own
// path as a real inspection's would be.

#include "bench_photo.h"
#include "models/inspection.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/platform/app_paths.h"
#include "services/report/pdf_export_service.h"
#include "services/report/pdf_fonts.h"
#include "services/report/pdf_layout.h"
#include "support/test_database.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>

namespace {

constexpr int kSwitchboards = 50;
constexpr int kDistinct = 12;
// Two 4:3 photos beside each other, 130 pt high: each printed 173 × 130 pt, decoded at twice that.
const QSize kPrintedPixels(347, 260);

QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

// The 100 photo paths.
const QStringList &photos()
{
    static const QStringList paths = [] {
        const QString dir = home().filePath(QStringLiteral("bron"));
        QDir().mkpath(dir);
        std::vector<int> seeds(kDistinct);
        for (int i = 0; i < kDistinct; ++i)
            seeds[size_t(i)] = i;
        QtConcurrent::blockingMap(seeds, [&](int seed) {
            makePhoto(seed).save(QStringLiteral("%1/bron%2.jpg").arg(dir).arg(seed), "JPEG", 90);
        });
        QStringList out;
        for (int i = 0; i < 2 * kSwitchboards; ++i) {
            const QString path = QStringLiteral("%1/foto%2.jpg").arg(dir).arg(i, 3, 10, QLatin1Char('0'));
            QFile::link(QStringLiteral("%1/bron%2.jpg").arg(dir).arg(i % kDistinct), path);
            out << path;
        }
        return out;
    }();
    return paths;
}

// An inspection of 50 switchboards, each with two main switches, two photos and every
// checklist item answered; only the switchboards section visible.
qint64 seededInspection(TestDatabase &db)
{
    static const qint64 id = [&db] {
        const QStringList &paths = photos();
        const qint64 inspection = db.stores().inspections().createInspection();
        for (int i = 0; i < kSwitchboards; ++i) {
            SwitchboardFields f;
            f.name = QStringLiteral("V%1").arg(i + 1);
            f.location = QStringLiteral("Kelder");
            f.locationA = QStringLiteral("Ruimte %1").arg(i + 1);
            f.shortCircuitCurrent = 6000;
            f.beschermingsklasse = QStringLiteral("I");
            f.photo1Path = paths[2 * i];
            f.photo2Path = paths[2 * i + 1];
            for (const QString &item : Switchboard::visualInspectionItems())
                f.visualInspection.insert(item, QStringLiteral("Ja"));
            for (const QString &item : Switchboard::measurementItems())
                f.measurements.insert(item, QStringLiteral("Ja"));
            HoofdschakelaarEntryChanges e;
            e.voorbeveiliging = QStringLiteral("gG 80 A");
            e.hoofdschakelaar = QStringLiteral("63");
            e.aantalPolen = QStringLiteral("4");
            e.leidingType = QStringLiteral("YMvK");
            e.leidingAders = QStringLiteral("5");
            e.leidingDoorsnede = QStringLiteral("16");
            e.leidingLengte = QStringLiteral("12");
            f.hoofdschakelaars = {HoofdschakelaarEntry().copyWith(e), HoofdschakelaarEntry().copyWith(e)};
            db.stores().switchboards().insertSwitchboard(Switchboard(inspection, f));
        }
        PdfOpmaakChanges c;
        QStringList verborgen = PdfOpmaak().volgorde();
        verborgen.removeAll(QStringLiteral("verdelers"));
        c.verborgen = verborgen;
        db.stores().reportSettings().savePdfOpmaak(PdfOpmaak().copyWith(c));
        return inspection;
    }();
    return id;
}

TestDatabase &database()
{
    static TestDatabase db(AppPaths::databasePath());
    return db;
}

void BM_Switchboards50With100Photos(benchmark::State &state)
{
    TestDatabase &db = database();
    const qint64 id = seededInspection(db);
    double seconds = 0;
    qint64 bytes = 0;
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        PdfExportService service(&db.service());
        const QString path = service.generatePdf(id, false);
        seconds = double(timer.nsecsElapsed()) / 1e9;
        bytes = QFileInfo(path).size();
        state.PauseTiming();
        QPdfDocument document;
        document.load(path);
        pages = document.pageCount();
        document.close();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = pages / seconds;
    state.counters["file_MB"] = double(bytes) / 1e6;
}

void BM_Decode100PhotosAlone(benchmark::State &state)
{
    const QStringList &paths = photos();
    for (auto _ : state) {
        QtConcurrent::blockingMap(paths, [](const QString &path) {
            const QImage image = pdf::loadPhoto(path, kPrintedPixels);
            benchmark::DoNotOptimize(image.constBits());
        });
    }
    state.counters["photos"] = double(paths.size());
}

BENCHMARK(BM_Decode100PhotosAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_Switchboards50With100Photos)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    AppPaths::setRoot(home().path());
    PdfFonts::laad();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
