// The findings library page and the findings picker with many findings: opening each (from
// pushing or showing it until the list has been painted once) and one search letter typed (until
// the narrowed list has been painted; "7" narrows the list), at 4,000 and at 250 findings and over an empty
// library. peak_growth_mb is how far the peak resident memory rose over the open, to compare with the empty
// list. BM_ImportWorkbook imports an 8,000-row workbook through the page and tells the longest stretch the
// event loop went without turning (max_stall_ms).
//
// Run with a display (xvfb-run -a) or it falls back to the offscreen platform:
//   build/benchmarks/finding_lists_bench
#include "navigator_window.h"
#include "screens/library/constateringen_picker.h"
#include "screens/library/rapport_constateringen_page.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "services/workbooks/rapport_constateringen_workbook.h"
#include "support/test_database.h"
#include "widgets/app_theme.h"

#include "widget_bench.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <vector>

#include <map>

namespace {

std::unique_ptr<QTemporaryDir> g_dir;
std::map<int, std::unique_ptr<TestDatabase>> g_libraries; // by number of findings

std::vector<RapportConstatering> findings(int count)
{
    const QStringList codes{"Er", "Or", "Ge", "Bl", "NO"};
    std::vector<RapportConstatering> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        out.emplace_back(RapportConstateringFields{
            .groep = QStringLiteral("Groep %1").arg(i % 40, 2, 10, QLatin1Char('0')),
            .beschrijving = QStringLiteral("Constatering %1 aan de verdeelinrichting").arg(i + 1),
            .tekst = i % 4 == 0
                         ? QString()
                         : QStringLiteral("De beschermingsleiding van eindgroep %1 is niet doorgelust, "
                                          "waardoor bij het losnemen van een toestel de aarding vervalt.")
                               .arg(i),
            .kwalificatie = codes[i % codes.size()],
            .norm = QStringLiteral("NEN 1010"),
            .toelichting = QStringLiteral("Herstellen")});
    }
    return out;
}

void seed()
{
    g_dir = std::make_unique<QTemporaryDir>();
    AppPaths::setRoot(g_dir->path());
    for (int count : {0, 250, 4000}) {
        auto db = std::make_unique<TestDatabase>(g_dir->filePath(QStringLiteral("lib%1.db").arg(count)));
        for (const RapportConstatering &c : findings(count))
            db->stores().findingsChecklists().insertRapportConstatering(c);
        g_libraries[count] = std::move(db);
    }
}

struct Window : NavigatorWindow
{
    Window() : NavigatorWindow(QSize(1366, 768), new QWidget) {}
};

// Waits until the view's viewport has been painted after `act`.
void paintedAfter(QWidget *viewport, const std::function<void()> &act)
{
    PaintWatch spy;
    viewport->installEventFilter(&spy);
    act();
    spinUntil([&] { return spy.painted; }, 60000, 20);
    viewport->removeEventFilter(&spy);
}

QWidget *listViewport(QWidget *owner, const char *name)
{
    auto *list = owner->findChild<QListView *>(QLatin1String(name));
    return list ? list->viewport() : nullptr;
}

// Times each open: make() builds the page or dialog and answers the widget whose paint counts
// (the list, or the page itself without findings) and how to show and close it; the time runs
// until that widget has been painted.
// The counter peak_growth_mb is the largest rise of the peak resident size over an open.
struct Opened
{
    QWidget *painted;
    std::function<void()> show;
    std::function<void()> close;
};
void timeOpens(benchmark::State &state, const std::function<Opened()> &make)
{
    double growth = 0;
    for (auto _ : state) {
        const qint64 before = procStatusKb("VmRSS:");
        resetPeakResident();
        QElapsedTimer timer;
        timer.start();
        const Opened opened = make();
        PaintWatch spy;
        opened.painted->installEventFilter(&spy);
        opened.show();
        spinUntil([&] { return spy.painted; }, 60000, 20);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        growth = std::max(growth, double(procStatusKb("VmHWM:") - before) / 1024.0);
        opened.painted->removeEventFilter(&spy);
        opened.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    state.counters["peak_growth_mb"] = growth;
}

void BM_OpenLibrary(benchmark::State &state)
{
    TestDatabase &db = *g_libraries.at(int(state.range(0)));
    Window w;
    timeOpens(state, [&] {
        auto *page = new RapportConstateringenPage(db, PhotoService::instance());
        return Opened{state.range(0) ? listViewport(page, "constateringenList") : page,
                      [&w, page] { w.navigator->push(page); }, [&w] { w.navigator->pop(); }};
    });
}
BENCHMARK(BM_OpenLibrary)
    ->Arg(0)
    ->Arg(250)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_LibrarySearchLetter(benchmark::State &state)
{
    TestDatabase &db = *g_libraries.at(int(state.range(0)));
    Window w;
    auto *page = new RapportConstateringenPage(db, PhotoService::instance());
    w.navigator->push(page);
    QCoreApplication::processEvents();
    QTest::mouseClick(page->searchButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QWidget *viewport = listViewport(page, "constateringenList");
    spinUntil([&] { return viewport->isVisible(); }, 5000, 20);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        paintedAfter(viewport, [&] { QTest::keyClick(page->searchField(), Qt::Key_7); });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        page->searchField()->clear();
        QCoreApplication::processEvents();
    }
    w.navigator->pop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_LibrarySearchLetter)
    ->Arg(250)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_OpenPicker(benchmark::State &state)
{
    const std::vector<RapportConstatering> list =
        g_libraries.at(int(state.range(0)))->stores().findingsChecklists().getRapportConstateringen();
    Window w;
    timeOpens(state, [&] {
        auto *picker = new ConstateringenPicker(list, &w.window);
        return Opened{state.range(0) ? listViewport(picker, "resultList") : picker,
                      [picker] { picker->open(); },
                      [picker] {
                          picker->reject();
                          delete picker;
                      }};
    });
}
BENCHMARK(BM_OpenPicker)
    ->Arg(0)
    ->Arg(250)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_PickerSearchLetter(benchmark::State &state)
{
    const std::vector<RapportConstatering> list =
        g_libraries.at(int(state.range(0)))->stores().findingsChecklists().getRapportConstateringen();
    Window w;
    ConstateringenPicker picker(list, &w.window);
    picker.open();
    QCoreApplication::processEvents();
    QWidget *viewport = listViewport(&picker, "resultList");
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        paintedAfter(viewport, [&] { QTest::keyClick(picker.searchField(), Qt::Key_7); });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        picker.searchField()->clear();
        QCoreApplication::processEvents();
    }
    picker.reject();
}
BENCHMARK(BM_PickerSearchLetter)
    ->Arg(250)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// Imports 8,000 findings through the page into an empty library while a 5 ms timer watches the
// event loop; the time is the whole import until its result shows.
void BM_ImportWorkbook(benchmark::State &state)
{
    const QString folder = g_dir->filePath(QStringLiteral("exports"));
    QDir().mkpath(folder);
    const QString workbook = RapportConstateringenWorkbook::exportToFolder(findings(8000), folder);
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path =
            g_dir->filePath(QStringLiteral("import%1.db").arg(QDateTime::currentMSecsSinceEpoch()));
        TestDatabase db(path);
        Window w;
        auto *page = new RapportConstateringenPage(db, PhotoService::instance());
        w.navigator->push(page);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer timer;
        QElapsedTimer beat;
        qint64 longest = 0;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] { longest = std::max(longest, beat.restart()); });
        timer.start();
        beat.start();
        watch.start();
        page->_runImport(workbook);
        QDialog *result = nullptr;
        spinUntil([&] { return (result = page->findChild<QDialog *>(QStringLiteral("importResultDialog"))); },
                  120000, 20);
        watch.stop();
        longest = std::max(longest, beat.elapsed());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        worst = std::max(worst, double(longest));
        if (!result || page->constateringen().size() != 8000)
            state.SkipWithError("the import did not finish with 8,000 findings");
        state.PauseTiming();
        if (result)
            result->close();
        w.navigator->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["max_stall_ms"] = worst;
}
BENCHMARK(BM_ImportWorkbook)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, seed);
}
