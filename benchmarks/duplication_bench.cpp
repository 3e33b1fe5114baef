// Duplicating an inspection of 300 defects with 600 photo files of 3.5 MB (2 GB), beside a plain
// "cp -r" of the same photo folder in the same run. The duplication flushes its copies to the disk
// before its commit; "cp -r" leaves them in the page cache, so a second reference copies and then
// flushes ("cp -r" + "sync" of the copied files). BM_DuplicationBesideCopy runs the three in turn,
// each round in the same order, and reports the medians and the duplication's time as a ratio of
// each reference (1.0 = as fast). All data lives in a temporary folder under /tmp that is removed
// at the end.
#include "services/database/database_service.h"
#include "services/database/duplication_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "services/sql/sql_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kDefects = 300;
constexpr qsizetype kPhotoBytes = 3500 * 1000;

struct Fixture
{
    QTemporaryDir dir{QStringLiteral("/tmp/rovelin-duplication-bench-XXXXXX")};
    std::unique_ptr<DatabaseService> service;
    qint64 sourceId = 0;
    QString sourcePhotos;
};

Fixture *g_fixture = nullptr;

void setUp(Fixture &f)
{
    AppPaths::setRoot(f.dir.path());
    f.service = std::make_unique<DatabaseService>(AppPaths::databasePath());
    SqlDatabase &db = f.service->database();
    f.service->ensureInspectionSchemas();
    f.sourceId = db.insert("inspections", {{"created_at", "2024-01-01T00:00:00.000"},
                                           {"updated_at", "2024-01-01T00:00:00.000"}});
    db.insert("title_pages", {{"inspection_id", f.sourceId}, {"title", "Benchmark"}});
    f.sourcePhotos = PhotoService::instance().getPhotosDir(f.sourceId);

    QByteArray photo(kPhotoBytes, Qt::Uninitialized);
    QRandomGenerator random(42);
    random.fillRange(reinterpret_cast<quint32 *>(photo.data()), photo.size() / 4);
    SqlBatch batch;
    for (int i = 0; i < kDefects; ++i) {
        RowMap row{
            {"inspection_id", f.sourceId}, {"description", QString("Gebrek %1").arg(i)}, {"sort_order", i}};
        for (int n = 1; n <= 2; ++n) {
            const QString path = QDir(f.sourcePhotos).filePath(QString("foto_%1_%2.jpg").arg(i).arg(n));
            photo[0] = char(i);
            photo[1] = char(n);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(photo) != photo.size())
                qFatal("cannot write %s", qPrintable(path));
            row.insert(QString("photo%1_path").arg(n), path);
        }
        batch.insert("defects", row);
    }
    db.commitBatch(batch);
    ::sync(); // the photos written here are not the measured copies' writeback
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_DuplicationBesideCopy(benchmark::State &state)
{
    Fixture &f = *g_fixture;
    const QString target = f.dir.filePath("cp-target");
    std::vector<double> duplication, copy, copyAndSync;
    const auto seconds = [](const std::function<void()> &work) {
        ::sync();
        QElapsedTimer timer;
        timer.start();
        work();
        return timer.nsecsElapsed() / 1e9;
    };
    for (auto _ : state) {
        qint64 made = 0;
        duplication.push_back(seconds(
            [&] { made = f.service->stores().duplication().duplicateInspection(f.sourceId, " (kopie)"); }));
        QDir(PhotoService::instance().getPhotosDir(made)).removeRecursively();
        copy.push_back(seconds([&] {
            if (QProcess::execute("cp", {"-r", f.sourcePhotos, target}) != 0)
                state.SkipWithError("cp -r failed");
        }));
        QDir(target).removeRecursively();
        copyAndSync.push_back(seconds([&] {
            if (QProcess::execute(
                    "sh", {"-c", "cp -r \"$0\" \"$1\" && sync \"$1\" \"$1\"/*", f.sourcePhotos, target}) != 0)
                state.SkipWithError("cp -r + sync failed");
        }));
        QDir(target).removeRecursively();
    }
    state.counters["duplication_s"] = median(duplication);
    state.counters["cp_s"] = median(copy);
    state.counters["cp_sync_s"] = median(copyAndSync);
    state.counters["ratio_vs_cp"] = median(duplication) / median(copy);
    state.counters["ratio_vs_cp_sync"] = median(duplication) / median(copyAndSync);
}
BENCHMARK(BM_DuplicationBesideCopy)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_DuplicateInspection(benchmark::State &state)
{
    Fixture &f = *g_fixture;
    for (auto _ : state) {
        const qint64 copy = f.service->stores().duplication().duplicateInspection(f.sourceId, " (kopie)");
        state.PauseTiming();
        QDir(PhotoService::instance().getPhotosDir(copy)).removeRecursively();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * 2 * kDefects * kPhotoBytes);
}
BENCHMARK(BM_DuplicateInspection)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PlainCopyOfThePhotoFolder(benchmark::State &state)
{
    Fixture &f = *g_fixture;
    const QString target = f.dir.filePath("cp-target");
    for (auto _ : state) {
        if (QProcess::execute("cp", {"-r", f.sourcePhotos, target}) != 0)
            state.SkipWithError("cp -r failed");
        state.PauseTiming();
        QDir(target).removeRecursively();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * 2 * kDefects * kPhotoBytes);
}
BENCHMARK(BM_PlainCopyOfThePhotoFolder)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Fixture fixture;
        if (!fixture.dir.isValid())
            qFatal("no temporary folder");
        g_fixture = &fixture;
        setUp(fixture);
        benchmark::RunSpecifiedBenchmarks();
        g_fixture = nullptr;
        AppPaths::setRoot(QString());
    } // the temporary folder goes here
    benchmark::Shutdown();
    return 0;
}
