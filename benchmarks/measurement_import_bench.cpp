// Importing a 5,000-row measurement workbook (.xlsx and .xls) into a fresh database: decoding,
// parsing and storing timed apart, and the same inserts in one transaction as the floor. Then
// the measurement data page over the imported groups (500): opening it (target <= 200 ms), and
// showing a reading just added (target <= 50 ms), three repetitions each; the medians of all
// their passes are printed beside the targets at the end. The workbooks come from
// scripts/bench-measurements.sh, which names their folder in ROVELIN_BENCH_MEASUREMENTS.

#include "screens/switchboards/measurement_group_list.h"
#include "screens/switchboards/meetgegevens_page.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/platform/app_paths.h"
#include "services/sql/sql_database.h"
#include "services/workbooks/measurement_import_service.h"
#include "support/test_database.h"
#include "widgets/app_theme.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The extension carries its own dot, as it is appended straight to the base name: ".xls" gives
// bench_5000.xls in the folder named by the variable.
QString workbook(const QString &extension)
{
    return QDir(qEnvironmentVariable("ROVELIN_BENCH_MEASUREMENTS"))
        .filePath(QStringLiteral("bench_5000") + extension);
}

// A file that can't be opened and an empty file both give an empty array, which BM_Decode and
// BM_Parse take as the sign to skip with the script's name.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Decoding and parsing in one step, as untimed preparation for BM_Store. The groups of all sheets
// are joined in sheet order; without a readable workbook, the caller has to check for an empty
// list.
QList<ParsedMeasurementGroup> parsedOf(const QString &extension)
{
    QList<ParsedMeasurementGroup> out;
    for (const MeasurementSheet &sheet :
         MeasurementImportService::decode(bytesOf(workbook(extension)), extension))
        out += MeasurementImportService::parseSheet(sheet.name, sheet.rows);
    return out;
}

// Opens no transaction itself, so the caller decides whether the inserts are wrapped in one. A
// group goes in before its readings because they need the id its insert returns.
void storeAll(TestDatabase &db, qint64 inspectionId, const QList<ParsedMeasurementGroup> &groups)
{
    qint64 order = 0;
    for (const ParsedMeasurementGroup &parsed : groups) {
        MeasurementGroup::Fields f;
        f.bronBestand = QStringLiteral("bench_5000.xlsx");
        f.label = parsed.label;
        f.groepNummer = parsed.groepNummer;
        f.puntNummer = parsed.puntNummer;
        f.omschrijving = parsed.omschrijving;
        // Numbered through the whole workbook, not per sheet, so the groups keep the order in
        // which they were parsed.
        f.volgorde = order++;
        const qint64 id =
            db.stores().switchboards().insertMeasurementGroup(MeasurementGroup(inspectionId, f));
        // Starts again for each group: groups of three and two readings are numbered 0, 1, 2 and
        // 0, 1.
        qint64 r = 0;
        for (const auto &reading : parsed.readings) {
            MeasurementReading::Fields rf;
            rf.puntNummer = reading.puntNummer;
            rf.metingType = reading.metingType;
            rf.waarden = reading.waarden;
            rf.volgorde = r++;
            db.stores().switchboards().insertMeasurementReading(MeasurementReading(id, rf));
        }
    }
}

void BM_Decode(benchmark::State &state, const QString &extension)
{
    // Read before the loop, so that disk access stays out of the decoding time.
    const QByteArray bytes = bytesOf(workbook(extension));
    if (bytes.isEmpty()) {
        state.SkipWithError("run scripts/bench-measurements.sh");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(MeasurementImportService::decode(bytes, extension));
}

void BM_Parse(benchmark::State &state, const QString &extension)
{
    const QByteArray bytes = bytesOf(workbook(extension));
    if (bytes.isEmpty()) {
        state.SkipWithError("run scripts/bench-measurements.sh");
        return;
    }
    // Decoded once, outside the loop, so that only parseSheet is timed.
    const QList<MeasurementSheet> sheets = MeasurementImportService::decode(bytes, extension);
    qint64 readings = 0;
    for (auto _ : state) {
        // Reset on every pass; otherwise the counter would grow with the number of iterations
        // instead of giving the readings of one workbook.
        readings = 0;
        for (const MeasurementSheet &sheet : sheets)
            for (const ParsedMeasurementGroup &g :
                 MeasurementImportService::parseSheet(sheet.name, sheet.rows))
                readings += g.readings.size();
        benchmark::DoNotOptimize(readings);
    }
    state.counters["readings"] = double(readings);
}

// The whole import as the page runs it, into a fresh database each time.
void BM_ImportFile(benchmark::State &state, const QString &extension)
{
    if (!QFile::exists(workbook(extension))) {
        state.SkipWithError("run scripts/bench-measurements.sh");
        return;
    }
    for (auto _ : state) {
        // Making the folder, the database and its inspection is kept off the clock; the timing
        // resumes just before the import.
        state.PauseTiming();
        QTemporaryDir dir;
        auto db = std::make_unique<TestDatabase>(dir.filePath(QStringLiteral("bench.db")));
        const qint64 inspection = db->stores().inspections().createInspection();
        MeasurementImportService service(*db);
        state.ResumeTiming();
        // Takes the path rather than bytes already in memory, so reading the file is part of this
        // time, unlike in BM_Decode.
        benchmark::DoNotOptimize(service.importFile(workbook(extension), inspection));
        state.PauseTiming();
        // Closed here while the clock is stopped, and before dir goes out of scope and removes the
        // folder holding the database file.
        db.reset();
        state.ResumeTiming();
    }
}

// Storing alone: row by row as the import does, and the same rows in one transaction.
void BM_Store(benchmark::State &state, bool oneTransaction)
{
    // One format is enough here, since storing starts from parsed groups; they are prepared once
    // and shared by the passes.
    const QList<ParsedMeasurementGroup> groups = parsedOf(QStringLiteral(".xlsx"));
    if (groups.isEmpty()) {
        state.SkipWithError("run scripts/bench-measurements.sh");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto db = std::make_unique<TestDatabase>(dir.filePath(QStringLiteral("bench.db")));
        const qint64 inspection = db->stores().inspections().createInspection();
        state.ResumeTiming();
        // Both branches run the same storeAll on the same groups, so the difference between the
        // two results is what the enclosing transaction changes.
        if (oneTransaction)
            db->database().transaction([&](SqlDatabase &) { storeAll(*db, inspection, groups); });
        else
            storeAll(*db, inspection, groups);
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}

// The page over the imported groups.
struct PageHome
{
    // Must stay declared before db: members are destroyed in reverse order, so the database is
    // closed before its folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<TestDatabase> db;
    qint64 inspection = 0;
    // Runs the full import while constructing, so a page benchmark makes its PageHome before
    // starting a timer. The import's outcome is not looked at here; the callers check beforehand
    // that the workbook exists.
    PageHome()
    {
        db = std::make_unique<TestDatabase>(dir.filePath(QStringLiteral("bench.db")));
        inspection = db->stores().inspections().createInspection();
        MeasurementImportService(*db).importFile(workbook(QStringLiteral(".xlsx")), inspection);
    }
};

// Tests the condition before handling events, then again after each round of at most about 5 ms.
// There is no time limit, so done must become true through the events handled here.
void spinUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Every timed pass of the page benchmarks, in milliseconds, for the summary printed at the end.
std::vector<double> g_openTimes;
// Repetitions append to the same list: 10 iterations times 3 give 30 values here, and 5 times 3
// give 15 for opening.
std::vector<double> g_addTimes;

// Takes a copy because it sorts. With an even count the upper of the two middle values is
// returned: 10, 20, 30, 40 gives index 2, so 30.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The time until the page shows its first view of the groups: the loading ended and its events
// handled, the list laid out and painted.
void BM_PageOpen(benchmark::State &state)
{
    if (!QFile::exists(workbook(QStringLiteral(".xlsx")))) {
        state.SkipWithError("run scripts/bench-measurements.sh");
        return;
    }
    // Imported once per repetition; each pass then opens a new page over the same stored groups.
    PageHome home;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto *page = new MeetgegevensPage(home.inspection, *home.db);
        page->resize(1366, 768);
        page->show();
        spinUntil([page] { return !page->isLoading(); });
        QCoreApplication::processEvents();
        const double open = timer.nsecsElapsed() / 1e6;
        // The library expects seconds while the summary keeps milliseconds: 150 ms is passed on as
        // 0.15.
        state.SetIterationTime(open / 1e3);
        g_openTimes.push_back(open);
        // Torn down after the time is taken, and objects waiting for deferred deletion are cleared
        // too, so they don't weigh on the next pass.
        delete page;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["groups"] =
        double(home.db->stores().switchboards().getMeasurementGroups(home.inspection).size());
}

// Adding a reading as the page's actions do: the insert, then its group's readings alone are
// read again and its rows changed (the group opens, the new row is laid out, painted and
// scrolled to).
void BM_PageAfterAddingAReading(benchmark::State &state)
{
    if (!QFile::exists(workbook(QStringLiteral(".xlsx")))) {
        state.SkipWithError("run scripts/bench-measurements.sh");
        return;
    }
    PageHome home;
    auto *page = new MeetgegevensPage(home.inspection, *home.db);
    page->resize(1366, 768);
    page->show();
    spinUntil([page] { return !page->isLoading(); });
    QCoreApplication::processEvents();
    // Needs at least one imported group, and the page must have finished loading, as the list is
    // read from the page itself.
    const qint64 groupId = *page->groupList()->groups().front().id();
    // The page and database are kept between passes, so the group gains a reading each time: the
    // tenth pass shows it with ten more than were imported.
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        page->groupList()->storeReading(
            groupId, QStringLiteral("1"), QStringLiteral("Riso 500 V"),
            {MeasurementValue(QStringLiteral("L1-N"), QStringLiteral("550"), QStringLiteral("MΩ"))});
        // Has to follow the insert, since it reads the group's readings back from the database.
        page->groupList()->reloadGroup(groupId);
        QCoreApplication::processEvents();
        // Inside the timed part, so deleting widgets discarded by the reload counts towards the
        // result.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double ms = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1e3);
        g_addTimes.push_back(ms);
    }
    delete page;
}

void printPageSummary()
{
    // Nothing is printed when neither page benchmark recorded a pass, for instance when a filter
    // left them out or the workbook was absent.
    if (g_openTimes.empty() && g_addTimes.empty())
        return;
    std::printf("\nMeasurement data page over the imported groups, medians of every timed pass:\n");
    if (!g_openTimes.empty()) {
        std::printf("  %-32s %8.1f ms   (target <= 200 ms; %zu passes)\n", "open, first view shown",
                    median(g_openTimes), g_openTimes.size());
    }
    if (!g_addTimes.empty())
        std::printf("  %-32s %8.1f ms   (target <= 50 ms; %zu passes)\n", "after adding one reading",
                    median(g_addTimes), g_addTimes.size());
}

} // namespace

BENCHMARK_CAPTURE(BM_Decode, xlsx, QStringLiteral(".xlsx"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, xls, QStringLiteral(".xls"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Parse, xlsx, QStringLiteral(".xlsx"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Parse, xls, QStringLiteral(".xls"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportFile, xlsx, QStringLiteral(".xlsx"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ImportFile, xls, QStringLiteral(".xls"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Store, row_by_row, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Store, one_transaction, true)->Unit(benchmark::kMillisecond)->Iterations(3);
// Manual time makes the library use the values given to SetIterationTime, which leaves deleting
// the page out of the result.
BENCHMARK(BM_PageOpen)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->UseManualTime();
BENCHMARK(BM_PageAfterAddingAReading)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->UseManualTime();

int main(int argc, char **argv)
{
    // Must come before QApplication is constructed, as that is when Qt picks its platform. A
    // display or a platform already chosen is respected.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(app);
    QTemporaryDir home;
    // Points the app's paths at a temporary folder before a benchmark runs, keeping its files
    // apart from a real installation's.
    AppPaths::setRoot(home.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printPageSummary();
    // Detached from the temporary folder before home is destroyed and deletes it.
    AppPaths::setRoot(QString());
    return 0;
}
