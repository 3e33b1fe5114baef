// Loading a large inspection through the service's read operations: 50 switchboards with 30
// measurement groups each (3 readings per group, 4,500 readings) and 300 defects with two
// annotations each and a repair record.
//
// Two parts:
// - Google Benchmark: the load repeated in one process over a database that holds the inspection
//   alone (warm: statements prepared, pages cached).
// - Fresh processes: this binary started again with --probe, which opens the database and loads
//   the inspection once, timing from its first database call (the open and the upkeep included)
//   to the end of the load. Four databases, their runs interleaved, medians of 5:
//     alone       the inspection alone                      (target <= 50 ms)
//     among 10    the same inspection among 10 like it      (target <= 1.2x alone)
//     4x readings 12 readings per group                     (target <= 4.5x alone)
//     4x groups   120 groups per switchboard                (target <= 4.5x alone)
#include "models/defect.h"
#include "models/final_assessment.h"
#include "models/general_data.h"
#include "models/herstel.h"
#include "models/inspection.h"
#include "models/inspection_detail.h"
#include "models/measurement.h"
#include "models/switchboard.h"
#include "models/title_page.h"
#include "services/database/database_service.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/sql/sql_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Inspections of a known shape are written through the stores, loaded back, and the rows counted
// against that shape, so a load that misses rows is not reported as a fast one. The shape is the
// link between the parts: the parent builds each database with it and passes its two numbers on
// the command line, from which the child works out what it must find. The child answers with a
// single number on its standard output, and the parent gathers these per case before it prints
// anything but a failure.
constexpr int kSwitchboards = 50;
constexpr int kGroupsPerSwitchboard = 30;
constexpr int kReadingsPerGroup = 3;
constexpr int kDefects = 300;
constexpr int kFreshRuns = 5;

// The two sizes that differ between cases; switchboards and defects stay fixed. With the defaults,
// 50 × 30 × 3 gives 4,500 readings.
struct Shape
{
    int groupsPerSwitchboard = kGroupsPerSwitchboard;
    int readingsPerGroup = kReadingsPerGroup;
};

qint64 buildInspection(DatabaseService &service, const Shape &shape = {})
{
    const qint64 id = service.stores().inspections().createInspection();
    service.stores().generalSections().getOrCreateTitlePage(id);
    service.stores().generalSections().insertGeneralData(GeneralData(id));
    service.stores().generalSections().insertInspectionDetail(InspectionDetail(id));
    service.stores().generalSections().insertFinalAssessment(FinalAssessment(id));
    SqlDatabase &db = service.database();
    // One transaction turns thousands of inserts into a single commit: in the default shape 50
    // switchboards, 1,500 groups, 4,500 readings, 300 defects, 600 annotations and 300 repair
    // records. Parents go in before their children, because each child is built with the id that
    // its parent's insert returned.
    db.transaction([&](SqlDatabase &) {
        for (int s = 0; s < kSwitchboards; ++s) {
            SwitchboardFields sf;
            sf.name = QStringLiteral("OV%1").arg(s + 1);
            sf.sortOrder = s;
            const qint64 switchboardId =
                service.stores().switchboards().insertSwitchboard(Switchboard(id, sf));
            for (int g = 0; g < shape.groupsPerSwitchboard; ++g) {
                MeasurementGroup::Fields gf;
                gf.switchboardId = switchboardId;
                gf.groepNummer = QString::number(g + 1);
                gf.volgorde = g;
                const qint64 groupId =
                    service.stores().switchboards().insertMeasurementGroup(MeasurementGroup(id, gf));
                for (int r = 0; r < shape.readingsPerGroup; ++r) {
                    MeasurementReading::Fields rf;
                    rf.metingType = QStringLiteral("Zs");
                    rf.volgorde = r;
                    rf.waarden = {MeasurementValue("L1-N", "0,42", "Ω"), MeasurementValue("Ik", "548", "A")};
                    service.stores().switchboards().insertMeasurementReading(MeasurementReading(groupId, rf));
                }
            }
        }
        for (int d = 0; d < kDefects; ++d) {
            DefectFields df;
            df.description = QStringLiteral("Gebrek %1").arg(d + 1);
            // The remainder walks through the classifications in turn and starts over at the end
            // of the list, so the index stays in range for every defect.
            df.classification = Defect::classifications().at(d % Defect::classifications().size());
            df.sortOrder = d;
            df.photo1Path = QStringLiteral("/foto/%1_1.jpg").arg(d);
            const qint64 defectId = service.stores().defects().insertDefect(Defect(id, df));
            // complete() counts on exactly two annotations per defect, so a change to this loop
            // must be made there as well.
            for (int photo = 1; photo <= 2; ++photo) {
                DefectAnnotationFields af;
                af.orderNumber = photo;
                af.label = QStringLiteral("Punt %1").arg(photo);
                service.stores().defects().insertAnnotation(
                    DefectAnnotation(defectId, photo, 0.2, 0.3, 0.1, 0.1, af));
            }
            HerstelFields hf;
            hf.naam = QStringLiteral("Installateur");
            hf.toelichting = QStringLiteral("Hersteld volgens opdracht");
            service.stores().herstel().insertHerstel(Herstel(defectId, hf));
        }
    });
    return id;
}

// Only counts are kept, enough for complete() to tell a whole load from a partial one.
struct Loaded
{
    std::size_t readings = 0;
    std::size_t annotations = 0;
    std::size_t repairs = 0;
};

// What opening the inspection's pages reads, as one read batch: its general sections, every
// switchboard with its groups (one query for all switchboards) and their readings (one query for
// all groups), and the defects with their annotations and repair records (one query each).
Loaded loadInspection(DatabaseService &service, qint64 id)
{
    Loaded loaded;
    service.readBatch([&] {
        // The general sections are not counted, so DoNotOptimize keeps the compiler from treating
        // their results as unused.
        benchmark::DoNotOptimize(service.stores().inspections().getInspection(id));
        benchmark::DoNotOptimize(service.stores().generalSections().getTitlePage(id));
        benchmark::DoNotOptimize(service.stores().generalSections().getGeneralData(id));
        benchmark::DoNotOptimize(service.stores().generalSections().getInspectionDetail(id));
        benchmark::DoNotOptimize(service.stores().generalSections().getFinalAssessment(id));
        // Fetched before the loop, so that the loop below only looks groups up by switchboard id
        // and collects their ids for the single readings query.
        const auto groupsBySwitchboard = service.stores().switchboards().getSwitchboardMeasurementGroups(id);
        std::vector<qint64> groupIds;
        for (const Switchboard &switchboard : service.stores().switchboards().getSwitchboards(id)) {
            // A switchboard without groups may have no entry here; constFind tells that apart
            // without adding one, and the loop moves on.
            const auto groups = groupsBySwitchboard.constFind(*switchboard.id());
            if (groups == groupsBySwitchboard.constEnd())
                continue;
            for (const MeasurementGroup &group : *groups)
                groupIds.push_back(*group.id());
        }
        // The readings are summed over whatever groups come back, so a group without any simply
        // adds nothing to the total.
        for (const auto &readings : service.stores().switchboards().getMeasurementReadingsForGroups(groupIds))
            loaded.readings += readings.size();
        const std::vector<Defect> defects = service.stores().defects().getDefects(id);
        const auto annotations = service.stores().defects().getAnnotationsForInspection(id);
        const auto herstel = service.stores().herstel().getHerstelForInspection(id);
        for (const Defect &defect : defects) {
            if (!defect.hasAnnotations())
                continue;
            const auto found = annotations.constFind(*defect.id());
            if (found != annotations.constEnd())
                loaded.annotations += found->size();
            if (herstel.contains(*defect.id()))
                ++loaded.repairs;
        }
    });
    return loaded;
}

// Compares exact numbers, so surplus rows fail as well as lost ones. The default shape expects
// 4,500 readings, 600 annotations and 300 repairs; either of the fourfold shapes expects 18,000
// readings.
bool complete(const Loaded &loaded, const Shape &shape = {})
{
    return loaded.readings ==
               std::size_t(kSwitchboards * shape.groupsPerSwitchboard * shape.readingsPerGroup) &&
           loaded.annotations == std::size_t(kDefects * 2) && loaded.repairs == std::size_t(kDefects);
}

// --probe <database> <inspection id> <groups per switchboard> <readings per group>: one load in
// this fresh process; prints the milliseconds.
int runProbe(char **argv)
{
    const QString path = QString::fromLocal8Bit(argv[2]);
    const qint64 id = QByteArray(argv[3]).toLongLong();
    const Shape shape{QByteArray(argv[4]).toInt(), QByteArray(argv[5]).toInt()};
    // Started after the arguments are parsed but before the service is constructed, so the open
    // counts towards the time and the parsing does not.
    QElapsedTimer timer;
    timer.start();
    DatabaseService service(path);
    const Loaded loaded = loadInspection(service, id);
    // Taken before the check and the printing, which are not part of the load.
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!complete(loaded, shape)) {
        // The message goes to stderr because the parent reads stdout as the time; the exit code of
        // 1 is what tells it that the probe failed.
        std::fprintf(stderr, "the inspection did not load whole\n");
        return 1;
    }
    std::printf("%.3f\n", ms);
    return 0;
}

// One database with its measured times. The shape must be the one the database was built with,
// since the probe checks its load against it.
struct FreshCase
{
    const char *name;
    QString path;
    qint64 id = 0;
    Shape shape;
    std::vector<double> times;
};

// Takes a copy, so sorting leaves the caller's order alone. Five values give the one at index 2;
// an even number gives the upper of the middle two, and an empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double probeOnce(const QString &self, const FreshCase &c)
{
    QProcess process;
    process.start(self,
                  {QStringLiteral("--probe"), c.path, QString::number(c.id),
                   QString::number(c.shape.groupsPerSwitchboard), QString::number(c.shape.readingsPerGroup)});
    // waitForFinished is also false when the process could not start or runs past two minutes. The
    // result is then -1, which no measured time can be, so the caller can test for a negative
    // value.
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return -1;
    return process.readAllStandardOutput().trimmed().toDouble();
}

// Builds the four databases, runs the probes interleaved and prints the medians and ratios.
void runFreshProcesses(const QString &self)
{
    // Holds all four databases and removes them when the function returns, so it has to outlive
    // the last probe.
    QTemporaryDir dir;
    // The positions carry meaning: case 0 is the baseline of the ratios, case 1 gets ten
    // inspections, and the targets further down follow the same order.
    std::vector<FreshCase> cases(4);
    cases[0].name = "alone";
    cases[1].name = "among 10";
    cases[2].name = "4x readings per group";
    // Only the readings grow here, to 12 per group; the groups case grows to 120 groups instead.
    // Both reach 18,000 readings, but the second also has 6,000 groups in place of 1,500.
    cases[2].shape.readingsPerGroup = 4 * kReadingsPerGroup;
    cases[3].name = "4x groups";
    cases[3].shape.groupsPerSwitchboard = 4 * kGroupsPerSwitchboard;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        FreshCase &c = cases[i];
        c.path = dir.filePath(QStringLiteral("case%1.db").arg(i));
        // Lives for one pass of the loop, so the parent's service on this file is gone before a
        // probe opens it.
        DatabaseService service(c.path);
        service.ensureInspectionSchemas();
        if (i == 1) {
            for (int n = 0; n < 10; ++n) {
                const qint64 id = buildInspection(service, c.shape);
                // The fifth of the ten is the one loaded, with four inspections written before it
                // and five after, so its rows are neither the first nor the last in the tables.
                if (n == 4)
                    c.id = id;
            }
        } else {
            c.id = buildInspection(service, c.shape);
        }
    }
    // Each round visits all four cases before the next begins, so a slow spell of the machine is
    // spread over them rather than falling on one case and skewing its ratio.
    for (int run = 0; run < kFreshRuns; ++run)
        for (FreshCase &c : cases) {
            const double ms = probeOnce(self, c);
            // One failed probe ends the whole comparison, so no median is printed from an
            // incomplete set of runs.
            if (ms < 0) {
                std::printf("fresh-process load of %s failed\n", c.name);
                return;
            }
            c.times.push_back(ms);
        }
    const double alone = median(cases[0].times);
    std::printf("\nLoad of one inspection in a fresh process (open included), medians of %d:\n", kFreshRuns);
    std::printf("  %-24s %8.1f ms   (target <= 50 ms)\n", cases[0].name, alone);
    // Slot 0 is not read, because the baseline has a target in milliseconds and the loop starts at
    // 1. The targets are only printed beside the result: with 40 ms alone, a median of 44 ms shows
    // as 1.10x, and going over a target does not change the exit code.
    const double targets[] = {0, 1.2, 4.5, 4.5};
    for (std::size_t i = 1; i < cases.size(); ++i) {
        const double m = median(cases[i].times);
        std::printf("  %-24s %8.1f ms   %.2fx alone (target <= %.1fx)\n", cases[i].name, m, m / alone,
                    targets[i]);
    }
}

} // namespace

// Building the database stays outside the timed loop, though the library may call the function
// more than once and each call builds its own. The result is declared before the loop so that the
// last load can be checked and counted after it.
static void BM_LoadLargeInspection(benchmark::State &state)
{
    QTemporaryDir dir;
    DatabaseService service(dir.filePath("inspections.db"));
    service.ensureInspectionSchemas();
    const qint64 id = buildInspection(service);
    Loaded loaded;
    for (auto _ : state)
        loaded = loadInspection(service, id);
    if (!complete(loaded))
        state.SkipWithError("the inspection did not load whole");
    state.counters["readings"] = double(loaded.readings);
    state.counters["annotations"] = double(loaded.annotations);
}
BENCHMARK(BM_LoadLargeInspection)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Six arguments are the program name, the flag and the four values that runProbe reads without
    // checking argc itself. The branch comes first so that a child neither runs the benchmarks nor
    // starts probes of its own.
    if (argc == 6 && std::strcmp(argv[1], "--probe") == 0)
        return runProbe(argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The path of the running binary, so the probes execute the same build; it needs the
    // application object created above.
    runFreshProcesses(QCoreApplication::applicationFilePath());
    return 0;
}
