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
#include "services/database/database_service.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "widgets/card_list_view.h"
#include "widgets/navigator.h"

#include "bench_photo.h"
#include "widget_bench.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <functional>
#include <map>

namespace {

std::unique_ptr<QTemporaryDir> g_dir;
std::map<int, qint64> g_noodInspections;   // by unit count
std::map<int, qint64> g_defectInspections; // by defect count
std::map<int, qint64> g_thermoInspections; // by thermogram count
std::map<QString, double> g_emptyGrowth;   // by benchmark

void seedNoodverlichting(qint64 inspection, int count)
{
    DatabaseService &db = DatabaseService::instance();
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
        const qint64 id = db.insertNoodverlichtingInstallation(
            NoodverlichtingInstallation(inspection, std::nullopt, i).copyWith(c));
        if (i % 6 == 0)
            db.insertHerstel(Herstel(id, {.isHersteld = true}), HerstelBron::noodverlichting);
    }
}

void seedDefects(qint64 inspection, int count)
{
    DatabaseService &db = DatabaseService::instance();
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
        const qint64 id = db.insertDefect(Defect(inspection, f));
        HerstelFields h;
        h.isHersteld = i % 3 == 0;
        db.insertHerstel(Herstel(id, h));
    }
}

void seedThermograms(qint64 inspection, int count)
{
    DatabaseService &db = DatabaseService::instance();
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
        db.insertThermogram(Thermogram(inspection, f));
    }
}

void seed()
{
    g_dir = std::make_unique<QTemporaryDir>();
    AppPaths::setRoot(g_dir->path());
    DatabaseService &db = DatabaseService::instance();
    for (int count : {0, 250, 1000}) {
        g_noodInspections[count] = db.createInspection();
        seedNoodverlichting(g_noodInspections[count], count);
        g_defectInspections[count] = db.createInspection();
        seedDefects(g_defectInspections[count], count);
        g_thermoInspections[count] = db.createInspection();
        seedThermograms(g_thermoInspections[count], count);
    }
}

qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Resets the peak resident size so that VmHWM then tells the peak from here on.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Opens the page for the inspection, once untimed (the fonts, icons and caches the app keeps
// are then made), then state.iterations() times, and reports time and memory. Freed memory is
// handed back to the system after each close, so that each open's peak is its own. Where the page
// goes on working after its first paint, settled tells when it is done; the counters settled_ms
// and settled_growth_mb then tell the time and the peak up to that point.
template <typename Page>
void timeOpens(benchmark::State &state, const QString &name, qint64 inspection,
               std::function<bool(Page *)> settled = {})
{
    QWidget window;
    window.resize(1366, 768);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *navigator = new Navigator(&window);
    layout->addWidget(navigator);
    navigator->push(new QWidget);
    window.show();
    QCoreApplication::processEvents();
    const int count = int(state.range(0));
    const auto close = [navigator] {
        navigator->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        malloc_trim(0);
    };
    {
        auto *page = new Page(inspection, ScreenServices{DatabaseService::instance(), PhotoService::instance()});
        navigator->push(page);
        spinUntil([&] { return !page->isLoading(); }, 60000, 20);
        QCoreApplication::processEvents();
        close();
    }
    double growth = 0, settledGrowth = 0, settledMs = 0;
    size_t shown = 0;
    for (auto _ : state) {
        const qint64 before = statusKb("VmRSS:");
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        auto *page = new Page(inspection, ScreenServices{DatabaseService::instance(), PhotoService::instance()});
        QWidget *painted = count ? page->listView()->viewport() : static_cast<QWidget *>(page->emptyLabel());
        PaintWatch spy;
        painted->installEventFilter(&spy);
        navigator->push(page);
        spinUntil([&] { return !page->isLoading() && spy.painted; }, 60000, 20);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        growth = std::max(growth, double(statusKb("VmHWM:") - before) / 1024.0);
        shown = page->shownIds().size();
        if (settled) {
            spinUntil([&] { return settled(page); }, 60000, 1000);
            settledMs = std::max(settledMs, double(timer.nsecsElapsed()) / 1e6);
            settledGrowth = std::max(settledGrowth, double(statusKb("VmHWM:") - before) / 1024.0);
        }
        painted->removeEventFilter(&spy);
        close();
    }
    if (int(shown) != count)
        state.SkipWithError("not every record was listed");
    if (count == 0)
        g_emptyGrowth[name] = growth;
    state.counters["peak_growth_mb"] = growth;
    state.counters["over_empty_mb"] = growth - g_emptyGrowth[name];
    if (settled) {
        state.counters["settled_ms"] = settledMs;
        state.counters["settled_growth_mb"] = settledGrowth;
    }
}

// Each list opened empty, with 250 and with 1,000 records, five times.
void listSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(0)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
}

void BM_OpenNoodverlichting(benchmark::State &state)
{
    timeOpens<NoodverlichtingListPage>(state, QStringLiteral("nood"),
                                       g_noodInspections.at(int(state.range(0))));
}
BENCHMARK(BM_OpenNoodverlichting)->Apply(listSizes);

void BM_OpenDefects(benchmark::State &state)
{
    timeOpens<DefectsListPage>(state, QStringLiteral("defects"), g_defectInspections.at(int(state.range(0))));
}
BENCHMARK(BM_OpenDefects)->Apply(listSizes);

void BM_OpenThermografie(benchmark::State &state)
{
    const int count = int(state.range(0));
    // Settled once every row shows its decoded thumbnail.
    const std::function<bool(ThermografieListPage *)> thumbnailsIn = [count](ThermografieListPage *page) {
        const RecordListModel *model = page->listModel();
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
BENCHMARK(BM_OpenThermografie)->Apply(listSizes);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, seed);
}
