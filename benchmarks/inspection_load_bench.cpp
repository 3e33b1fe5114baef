// Loading a large inspection through the service's read operations: 50 switchboards with 30
// measurement groups each (3 readings per group) and 300 defects with two annotations each.
#include "services/database_service.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSwitchboards = 50;
constexpr int kGroupsPerSwitchboard = 30;
constexpr int kReadingsPerGroup = 3;
constexpr int kDefects = 300;

qint64 buildInspection(DatabaseService &service)
{
    const qint64 id = service.createInspection();
    service.getOrCreateTitlePage(id);
    service.insertGeneralData(GeneralData(id));
    service.insertInspectionDetail(InspectionDetail(id));
    service.insertFinalAssessment(FinalAssessment(id));
    SqlDatabase &db = service.database();
    db.transaction([&](SqlDatabase &) {
        for (int s = 0; s < kSwitchboards; ++s) {
            SwitchboardFields sf;
            sf.name = QStringLiteral("OV%1").arg(s + 1);
            sf.sortOrder = s;
            const qint64 switchboardId = service.insertSwitchboard(Switchboard(id, sf));
            for (int g = 0; g < kGroupsPerSwitchboard; ++g) {
                MeasurementGroup::Fields gf;
                gf.switchboardId = switchboardId;
                gf.groepNummer = QString::number(g + 1);
                gf.volgorde = g;
                const qint64 groupId = service.insertMeasurementGroup(MeasurementGroup(id, gf));
                for (int r = 0; r < kReadingsPerGroup; ++r) {
                    MeasurementReading::Fields rf;
                    rf.metingType = QStringLiteral("Zs");
                    rf.volgorde = r;
                    rf.waarden = {MeasurementValue("L1-N", "0,42", "Ω"), MeasurementValue("Ik", "548", "A")};
                    service.insertMeasurementReading(MeasurementReading(groupId, rf));
                }
            }
        }
        for (int d = 0; d < kDefects; ++d) {
            DefectFields df;
            df.description = QStringLiteral("Gebrek %1").arg(d + 1);
            df.classification = Defect::classifications().at(d % Defect::classifications().size());
            df.sortOrder = d;
            df.photo1Path = QStringLiteral("/foto/%1_1.jpg").arg(d);
            const qint64 defectId = service.insertDefect(Defect(id, df));
            for (int photo = 1; photo <= 2; ++photo) {
                DefectAnnotationFields af;
                af.orderNumber = photo;
                af.label = QStringLiteral("Punt %1").arg(photo);
                service.insertAnnotation(DefectAnnotation(defectId, photo, 0.2, 0.3, 0.1, 0.1, af));
            }
        }
    });
    return id;
}

} // namespace

static void BM_LoadLargeInspection(benchmark::State &state)
{
    QTemporaryDir dir;
    DatabaseService service(dir.filePath("inspections.db"));
    service.ensureInspectionSchemas();
    const qint64 id = buildInspection(service);
    std::size_t readings = 0;
    std::size_t annotations = 0;
    for (auto _ : state) {
        readings = 0;
        annotations = 0;
        benchmark::DoNotOptimize(service.getInspection(id));
        benchmark::DoNotOptimize(service.getTitlePage(id));
        benchmark::DoNotOptimize(service.getGeneralData(id));
        benchmark::DoNotOptimize(service.getInspectionDetail(id));
        benchmark::DoNotOptimize(service.getFinalAssessment(id));
        for (const Switchboard &switchboard : service.getSwitchboards(id))
            for (const MeasurementGroup &group :
                 service.getMeasurementGroupsForSwitchboard(*switchboard.id()))
                readings += service.getMeasurementReadings(*group.id()).size();
        for (const Defect &defect : service.getDefects(id)) {
            if (!defect.hasAnnotations())
                continue;
            annotations += service.getAllAnnotationsForDefect(*defect.id()).size();
            benchmark::DoNotOptimize(service.getHerstel(*defect.id()));
        }
    }
    if (readings != std::size_t(kSwitchboards * kGroupsPerSwitchboard * kReadingsPerGroup) ||
        annotations != std::size_t(kDefects * 2))
        state.SkipWithError("the inspection did not load whole");
    state.counters["readings"] = double(readings);
    state.counters["annotations"] = double(annotations);
}
BENCHMARK(BM_LoadLargeInspection)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
