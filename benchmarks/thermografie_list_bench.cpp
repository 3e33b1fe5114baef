// The thermography list of a large inspection: 300 thermograms, each with a 640 × 480 rendering.
//
// BM_ShowList: the page made, loaded and painted once with no thumbnail decoded before; the
//   counter thumbnails_in_ms tells when the last thumbnail, decoded on a worker, was in.
// BM_ScrollList: the shown list (its view of cards) scrolled from top to bottom and back in steps
//   of 120 points, painted after every step.
// BM_DecodeThumbnails: the 300 renderings decoded at 96 pixels wide alone, for comparison in
//   the same run.
//
// Run with a display (xvfb-run -a) or it falls back to the offscreen platform:
//   build/benchmarks/thermografie_list_bench
#include "models/thermogram.h"
#include "navigator_window.h"
#include "screens/thermography/thermografie_list_page.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "support/test_database.h"
#include "widgets/app_theme.h"
#include "widgets/card_list_view.h"
#include "widgets/record_list_model.h"

#include "bench_photo.h"
#include "widget_bench.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// Times showing and scrolling a thermography list, and decoding its pictures without the list.
// seed() fills the app's test database and the global variables, and must have run before any
// benchmark here, since they read the inspection id and the rendering paths from those globals.
// The two list benchmarks report their own measured time, which leaves page set-up or clean-up out
// where it is not the subject. The decode benchmark uses only the paths.
constexpr int kThermograms = 300;

// Owns the directory with the database and the renderings; it has to live as long as the
// benchmarks, because its destructor deletes the files.
std::unique_ptr<QTemporaryDir> g_dir;
qint64 g_inspection = 0;
QStringList g_renders;

void seed()
{
    g_dir = std::make_unique<QTemporaryDir>();
    // Set before the database is first used here, so that paths taken from AppPaths fall inside
    // the temporary directory.
    AppPaths::setRoot(g_dir->path());
    TestDatabase &db = TestDatabase::app();
    g_inspection = db.stores().inspections().createInspection();
    const QString folder =
        QDir(g_dir->path()).filePath(QStringLiteral("documents/photos/%1").arg(g_inspection));
    // QImage::save does not create missing folders, so the folder has to exist before the first
    // rendering is saved.
    QDir().mkpath(folder);
    for (int i = 0; i < kThermograms; ++i) {
        const QString render = QDir(folder).filePath(QStringLiteral("beeld_%1_render_1.png").arg(i));
        makeRendering(i).save(render);
        g_renders << render;
        ThermogramFields fields;
        fields.location = QStringLiteral("Verdeler %1").arg(i + 1);
        fields.description = QStringLiteral("Verhoogde temperatuur aansluiting");
        // Runs from 40 to 69 and repeats every 30 items, while the class repeats every 4: item 33
        // gets 43.0 and "Or".
        fields.tMax = 40.0 + i % 30;
        fields.tRef = 21.0;
        fields.classification = QStringList{"Rd", "Or", "Ge", "Bl"}.at(i % 4);
        fields.renderPath = render;
        // seed() stores this path but writes no file there; the renderings are the only pictures
        // it makes.
        fields.radiometricPath = QDir(folder).filePath(QStringLiteral("beeld_%1.jpg").arg(i));
        fields.imageWidth = 640;
        fields.imageHeight = 480;
        fields.sortOrder = i;
        db.stores().drawings().insertThermogram(Thermogram(g_inspection, fields));
    }
}

using Screen = NavigatorWindow;

void BM_ShowList(benchmark::State &state)
{
    Screen screen;
    double thumbnailsIn = 0;
    for (auto _ : state) {
        // Without this, later rounds would find the thumbnails of the first one and no longer
        // measure a cold start.
        ThermografieListPage::_clearThumbnailCache();
        QElapsedTimer timer;
        timer.start();
        auto *page = new ThermografieListPage(g_inspection,
                                              ScreenServices{TestDatabase::app(), PhotoService::instance()});
        screen.navigator->push(page);
        spinUntil([page] { return !page->cards()->isLoading(); });
        // Paints immediately, so the first painting falls within the time set below.
        page->repaint();
        QCoreApplication::processEvents();
        // Manual time, in seconds, fixed here: waiting for the thumbnails and removing the page
        // are not part of it.
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        // SkipWithError only marks the run as failed; the rest of this round, clean-up included,
        // still runs.
        if (page->cards()->shownIds().size() != size_t(kThermograms))
            state.SkipWithError("not every thermogram was listed");
        // The thumbnails come in from the workers afterwards; the next round starts when they are in.
        spinUntil([page] {
            // An empty file name means the thumbnail is not in yet. The check stops at the first
            // such row and is done only when each row has one; a model without rows would pass at
            // once.
            const RecordListModel *model = page->cards()->listModel();
            for (int row = 0; row < model->rowCount(); ++row)
                if (model->index(row).data(ThermogramListModel::ThumbnailFileRole).toString().isEmpty())
                    return false;
            return true;
        });
        // The timer was never restarted, so this counts from the making of the page and includes
        // the time to show it.
        thumbnailsIn += timer.nsecsElapsed() / 1e6;
        screen.navigator->pop();
        // Deferred deletions normally wait for control to return to an event loop, which does not
        // happen between rounds. Delivering them here clears a page released that way before the
        // next is made.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The sum is divided by the number of iterations: 4000 ms over 5 rounds is shown as 800.
    state.counters["thumbnails_in_ms"] = benchmark::Counter(thumbnailsIn, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ShowList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ScrollList(benchmark::State &state)
{
    Screen screen;
    auto *page =
        new ThermografieListPage(g_inspection, ScreenServices{TestDatabase::app(), PhotoService::instance()});
    screen.navigator->push(page);
    // The page is loaded once before the loop, so the rounds measure scrolling alone.
    spinUntil([page] { return !page->cards()->isLoading(); });
    QCoreApplication::processEvents();
    CardListView *scroll = page->cards()->listView();
    QScrollBar *bar = scroll->verticalScrollBar();
    int steps = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Each step is painted at once; with update() several steps could merge into one painting.
        for (int value = 0; value <= bar->maximum(); value += 120) {
            bar->setValue(value);
            scroll->viewport()->repaint();
            ++steps;
        }
        // Starts at the very bottom, which the way down may not reach. With a maximum of 1000 the
        // way down stops at 0, 120 … 960 and the way up at 1000, 880 … 40, 18 steps together.
        for (int value = bar->maximum(); value >= 0; value -= 120) {
            bar->setValue(value);
            scroll->viewport()->repaint();
            ++steps;
        }
        QCoreApplication::processEvents();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScrollList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_DecodeThumbnails(benchmark::State &state)
{
    for (auto _ : state) {
        int decoded = 0;
        for (const QString &path : g_renders) {
            QImageReader reader(path);
            const QSize size = reader.size();
            // Multiplying before dividing matters in whole numbers: 480 * 96 / 640 = 72, while 480
            // / 640 would be 0. The scaled size must be set before read() to have effect.
            reader.setScaledSize(QSize(96, size.height() * 96 / size.width()));
            // A picture that fails to decode counts as 0, so the total falls short of 300 and the
            // run is marked as failed.
            decoded += reader.read().isNull() ? 0 : 1;
        }
        if (decoded != kThermograms)
            state.SkipWithError("a rendering could not be read");
    }
}
BENCHMARK(BM_DecodeThumbnails)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // Passes seed along instead of calling it, as it needs the set-up done by the shared runner.
    return runWidgetBenchmarks(argc, argv, seed);
}
