// Opening the longest record lists of an inspection, the emergency-lighting units, the defects
// and the thermograms, with 0, 250 and 1,000 records: from making the page until its list has
// been painted (the time measured), in a window of 1366 by 768 with the editor pane beside the list.
//
// BM_OpenNoodverlichting/<units>, BM_OpenDefects/<defects>, BM_OpenThermografie/<thermograms>:
//   the page made and pushed, the rows read and the first screenful of cards painted. The counter
//   peak_growth_mb is the largest rise of the peak resident size over an open; over_empty_mb is
//   that less the rise of the same page without records (run first). Each thermogram has a small
//   rendering of its own on disk (160 × 120, as a camera's infrared picture); its thumbnail is
//   decoded on a worker after the open: settled_ms tells when the last one was in, and
//   settled_growth_mb the rise of the peak up to then.
//
// Targets: an open within 300 ms, and under 50 MB more than the empty page.
// Run with a display (xvfb-run -a) or it falls back to the offscreen platform:
//   build/benchmarks/record_lists_bench
#include "models/defect.h"
#include "models/herstel.h"
#include "models/noodverlichting_installation.h"
#include "screens/defects/defects_list_page.h"
#include "screens/emergency_lighting/noodverlichting_list_page.h"
#include "screens/thermography/thermografie_list_page.h"
#include "services/database/defects_store.h"
#include "services/database/drawings_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "support/test_database.h"
#include "widgets/card_list_view.h"
#include "widgets/navigator.h"

#include "bench_photo.h"
#include "record_list_bench.h"
#include "widget_bench.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <functional>
#include <map>

namespace {

using recordlistbench::timeOpens;

std::unique_ptr<QTemporaryDir> g_dir;
std::map<int, qint64> g_noodInspections;   // by unit count
std::map<int, qint64> g_defectInspections; // by defect count
std::map<int, qint64> g_thermoInspections; // by thermogram count

void seedNoodverlichting(qint64 inspection, int count)
{
    TestDatabase &db = TestDatabase::app();
    const QString statuses[] = {QStringLiteral("G"), QStringLiteral("R"), QStringLiteral("O"),
                                QStringLiteral("X")};
    for (int i = 0; i < count; ++i) {
        NoodverlichtingInstallationChanges c;
        c.componentNr = i + 1;
        c.name = QStringLiteral("Noodverlichting %1").arg(i + 1);
        c.nameCode = i % 3 ? QStringLiteral("NV-%1").arg(i + 1, 4, 10, QLatin1Char('0')) : QString();
        c.location = QStringLiteral("Verdieping %1").arg(i / 50);
        c.locationA = QStringLiteral("Gang %1").arg(i % 7);
        c.locationB = i % 5 ? QString() : QStringLiteral("Boven de deur van het trappenhuis naast de liften");
        c.status = statuses[i % 4];
        const qint64 id = db.stores().noodverlichting().insertNoodverlichtingInstallation(
            NoodverlichtingInstallation(inspection, std::nullopt, i).copyWith(c));
        if (i % 6 == 0)
            db.stores().herstel().insertHerstel(Herstel(id, {.isHersteld = true}),
                                                HerstelBron::noodverlichting);
    }
}

void seedDefects(qint64 inspection, int count)
{
    TestDatabase &db = TestDatabase::app();
    const QStringList codes = Defect::classifications();
    for (int i = 0; i < count; ++i) {
        DefectFields f;
        f.classification = codes[i % codes.size()];
        f.location = QStringLiteral("Kast %1").arg(i % 40 + 1);
        f.locationA = QStringLiteral("Ruimte %1").arg(i % 7);
        f.naamCode = QStringLiteral("V%1").arg(i % 12 + 1);
        f.description =
            QStringLiteral("Afdekking van de verdeler ontbreekt; aanraakgevaar bij onderhoud %1").arg(i);
        f.sortOrder = i;
        f.isGemarkeerd = i % 25 == 0;
        const qint64 id = db.stores().defects().insertDefect(Defect(inspection, f));
        HerstelFields h;
        h.isHersteld = i % 3 == 0;
        db.stores().herstel().insertHerstel(Herstel(id, h));
    }
}

void seedThermograms(qint64 inspection, int count)
{
    TestDatabase &db = TestDatabase::app();
    const QString folder =
        QDir(g_dir->path()).filePath(QStringLiteral("documents/photos/%1").arg(inspection));
    QDir().mkpath(folder);
    const QString codes[] = {QStringLiteral("Rd"), QStringLiteral("Or"), QStringLiteral("Ge"),
                             QStringLiteral("Bl")};
    for (int i = 0; i < count; ++i) {
        const QString render = QDir(folder).filePath(QStringLiteral("beeld_%1_render_1.jpg").arg(i));
        makeRendering(i, QSize(160, 120)).save(render, "JPEG", 90);
        ThermogramFields f;
        f.location = QStringLiteral("Verdeler %1").arg(i / 4 + 1);
        f.locationB = QStringLiteral("Groep %1").arg(i % 12 + 1);
        f.description =
            QStringLiteral("Verhoogde temperatuur op de aansluiting van de hoofdschakelaar, fase L%1")
                .arg(i % 3 + 1);
        f.tMax = 40.0 + i % 30;
        f.tRef = 21.0;
        f.classification = codes[i % 4];
        f.renderPath = render;
        f.imageWidth = 160;
        f.imageHeight = 120;
        f.sortOrder = i;
        db.stores().drawings().insertThermogram(Thermogram(inspection, f));
    }
}

void seed()
{
    g_dir = std::make_unique<QTemporaryDir>();
    AppPaths::setRoot(g_dir->path());
    TestDatabase &db = TestDatabase::app();
    for (int count : {0, 250, 1000}) {
        g_noodInspections[count] = db.stores().inspections().createInspection();
        seedNoodverlichting(g_noodInspections[count], count);
        g_defectInspections[count] = db.stores().inspections().createInspection();
        seedDefects(g_defectInspections[count], count);
        g_thermoInspections[count] = db.stores().inspections().createInspection();
        seedThermograms(g_thermoInspections[count], count);
    }
}

void BM_OpenNoodverlichting(benchmark::State &state)
{
    timeOpens<NoodverlichtingListPage>(state, QStringLiteral("nood"),
                                       g_noodInspections.at(int(state.range(0))));
}
RECORD_LIST_BENCHMARK(BM_OpenNoodverlichting);

void BM_OpenDefects(benchmark::State &state)
{
    timeOpens<DefectsListPage>(state, QStringLiteral("defects"), g_defectInspections.at(int(state.range(0))));
}
RECORD_LIST_BENCHMARK(BM_OpenDefects);

void BM_OpenThermografie(benchmark::State &state)
{
    const int count = int(state.range(0));
    // Settled once every row shows its decoded thumbnail.
    const std::function<bool(ThermografieListPage *)> thumbnailsIn = [count](ThermografieListPage *page) {
        const RecordListModel *model = page->cards()->listModel();
        if (model->rowCount() != count)
            return false;
        for (int row = 0; row < count; ++row)
            if (model->index(row).data(ThermogramListModel::ThumbnailFileRole).toString().isEmpty())
                return false;
        return true;
    };
    ThermografieListPage::_clearThumbnailCache();
    timeOpens<ThermografieListPage>(state, QStringLiteral("thermografie"), g_thermoInspections.at(count),
                                    thumbnailsIn);
}
RECORD_LIST_BENCHMARK(BM_OpenThermografie);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, seed);
}
