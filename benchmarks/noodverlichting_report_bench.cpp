// The internal emergency-lighting report: 200 units with six 12 MP photos each (1200 photos),
// made through the whole report road from a seeded database, beside decoding and downscaling
// the same 1200 photos alone (on all cores, as the report does) in the same run. Prints time,
// pages per second and file size.
//
//     build/benchmarks/noodverlichting_report_bench
//
// The photos are made once per run (not timed): 12 distinct camera-like pictures of
// 4000×3000, each behind 100 of the 1200 paths (symbolic links), so every photo is decoded
// from its own path as a real inspection's would be.

#include "bench_photo.h"
#include "models/noodverlichting_installation.h"
#include "models/pdf_opmaak.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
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

constexpr int kUnits = 200;
constexpr int kPhotosPerUnit = 6;
constexpr int kDistinct = 12;
// Two photo columns on a page with margins of 40: each photo fitted into 249.6 x 110 pt, a
// 4:3 photo 146.7 x 110 pt, decoded at no more than twice that.
const QSize kPrintedPixels(294, 220);

QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

// The 1200 photo paths.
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
        for (int i = 0; i < kPhotosPerUnit * kUnits; ++i) {
            const QString path = QStringLiteral("%1/foto%2.jpg").arg(dir).arg(i, 4, 10, QLatin1Char('0'));
            QFile::link(QStringLiteral("%1/bron%2.jpg").arg(dir).arg(i % kDistinct), path);
            out << path;
        }
        return out;
    }();
    return paths;
}

// An inspection of 200 fully recorded units with six photos each; only the unit pages print.
qint64 seededInspection(TestDatabase &db)
{
    static const qint64 id = [&db] {
        const QStringList &paths = photos();
        const qint64 inspection = db.stores().inspections().createInspection();
        for (int i = 0; i < kUnits; ++i) {
            NoodverlichtingInstallationChanges c;
            c.componentNr = i + 1;
            c.nameCode = QStringLiteral("NV-%1").arg(i + 1, 3, 10, QLatin1Char('0'));
            c.name = QStringLiteral("Armatuur");
            c.location = QStringLiteral("Gang");
            c.locationA = QStringLiteral("%1e verdieping").arg(i / 20 + 1);
            c.locationB = QStringLiteral("bij trappenhuis");
            c.merk = QStringLiteral("Acme");
            c.lichtbron = QStringLiteral("LED");
            c.accuType = QStringLiteral("NiMH 3,6V");
            c.typeNoodverlichting = QStringLiteral("Decentraal");
            c.typeSteker = QStringLiteral("Wieland");
            c.hoogte = QStringLiteral("2,5m");
            c.functie = QStringLiteral("Vluchtweg");
            c.montage = QStringLiteral("Plafond");
            c.chemieVanDeAccu = QStringLiteral("NiMH");
            c.jaarVanAanleg = QStringLiteral("2015");
            c.inspectieDatum = QStringLiteral("01-02-2024");
            c.inspectieInterval = QStringLiteral("1");
            c.status = QStringList{"G", "O", "R", "X"}[i % 4];
            c.opmerkingOptie = QStringLiteral("Accu vervangen");
            c.opmerking = QStringLiteral("Lamp knippert bij de duurtest.\nPictogram ontbreekt.");
            c.photoAccuPath = paths[kPhotosPerUnit * i];
            c.photoStekkerAansluitingPath = paths[kPhotosPerUnit * i + 1];
            c.photoAfbeeldingPath = paths[kPhotosPerUnit * i + 2];
            c.photoTypePlaatjePath = paths[kPhotosPerUnit * i + 3];
            c.photoGebruiktPictogramPath = paths[kPhotosPerUnit * i + 4];
            c.photoAfbeeldingDetailPath = paths[kPhotosPerUnit * i + 5];
            db.stores().noodverlichting().insertNoodverlichtingInstallation(
                NoodverlichtingInstallation(inspection, std::nullopt, i).copyWith(c));
        }
        PdfOpmaakChanges c;
        c.verborgen = PdfOpmaak().volgorde();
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

void BM_InternalReport200UnitsWith1200Photos(benchmark::State &state)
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
        const QString path = service.generateNoodverlichtingInternPdf(id);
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

void BM_Decode1200PhotosAlone(benchmark::State &state)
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

BENCHMARK(BM_Decode1200PhotosAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_InternalReport200UnitsWith1200Photos)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2);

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
