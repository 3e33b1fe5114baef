// Opening a database and bulk pick-list inserts.
#include "models/standard.h"
#include "services/sql/sql_database.h"
#include "support/test_database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_FirstOpenOfNewDatabase(benchmark::State &state)
{
    for (auto _ : state) {
        // The clock stands still while the folder is made. The database and then the folder are
        // destroyed at the end of each round with the clock running, so closing the one and
        // removing the other count in the time.
        state.PauseTiming();
        QTemporaryDir dir;
        state.ResumeTiming();
        TestDatabase service(dir.filePath("inspections.db"));
        service.database();
    }
}
BENCHMARK(BM_FirstOpenOfNewDatabase)->Unit(benchmark::kMillisecond);

static void BM_ReopenExistingDatabase(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("inspections.db");
    // This temporary object makes the file and is destroyed at the end of the statement, so each
    // round opens a database that already exists and that nothing else here holds open.
    TestDatabase(path).database();
    for (auto _ : state) {
        TestDatabase service(path);
        service.database();
    }
}
BENCHMARK(BM_ReopenExistingDatabase)->Unit(benchmark::kMillisecond);

static void BM_TenThousandPickListInsertsInOneBatch(benchmark::State &state)
{
    QTemporaryDir dir;
    TestDatabase service(dir.filePath("inspections.db"));
    SqlDatabase &db = service.database();
    for (auto _ : state) {
        // Filling the batch is timed together with its commit. Nothing is deleted between rounds,
        // so every round adds its rows to a fuller table.
        SqlBatch batch;
        for (int i = 0; i < 10000; ++i)
            batch.insert("standards", Standard(std::nullopt, "location", QString("Ruimte %1").arg(i),
                                               QString("Ruimte %1").arg(i))
                                          .toMap());
        db.commitBatch(batch);
    }
}
BENCHMARK(BM_TenThousandPickListInsertsInOneBatch)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
