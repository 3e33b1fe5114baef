// Typing as an inspector types: 200 keys at 20 keys a second into "Inleiding" and into the
// description of the defect editor, the real widgets with the theme applied, over the app's own
// database file on this machine's disk. Every key stores the whole record. Reports:
//   - stall_max_ms: the longest time the UI thread spent away from its event loop in one turn
//     (a key's handling and its store included); a frame is 16 ms;
//   - key_mean_ms: the mean time a key took to handle;
//   - last_key_stored_ms: from the last key until another connection reads the whole typed text
//     from the file;
//   - stall_over_16ms: how many turns took longer than a frame.
//
//     build/benchmarks/typing_bench
//     ROVELIN_TYPING_KEYS=2000 build/benchmarks/typing_bench   (longer: past a WAL checkpoint)

#include "models/defect.h"
#include "models/inspection_detail.h"
#include "screens/defects/defect_detail_page.h"
#include "screens/defects/defect_detail_view.h"
#include "screens/inspection/inleiding_page.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "support/test_database.h"
#include "widget_bench.h"
#include "widgets/custom_text_field.h"
#include "widgets/navigator.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <sqlite3.h>

namespace {

constexpr qint64 kKeyIntervalNs = 50'000'000; // 20 keys a second
constexpr qint64 kFrameNs = 16'000'000;

int keyCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("ROVELIN_TYPING_KEYS", &ok);
    return ok && n > 0 ? n : 200;
}

// The i-th key typed: words of letters with a blank between them.
QChar keyAt(int i)
{
    static const QString keys = QStringLiteral("inspectie meterkast groep ");
    return keys.at(i % keys.size());
}

// A connection of its own to the file, as another program would read it.
class FileReader
{
public:
    explicit FileReader(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~FileReader() { sqlite3_close_v2(m_db); }
    QString text(const char *sql, qint64 id)
    {
        sqlite3_stmt *stmt = nullptr;
        QString out;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(stmt, 1, id);
            if (sqlite3_step(stmt) == SQLITE_ROW)
                out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3 *m_db = nullptr;
};

struct Figures
{
    qint64 stallMaxNs = 0;
    qint64 keyTotalNs = 0;
    int stallsOverFrame = 0;
    qint64 lastStoredNs = -1;
};

// Types keys into editor at 20 a second, then waits until stored() gives the text shown.
Figures typeInto(QPlainTextEdit *editor, int keys, const std::function<QString()> &stored)
{
    Figures f;
    editor->setFocus();
    QElapsedTimer clock;
    clock.start();
    qint64 nextKey = 0;
    qint64 lastKey = 0; // when the last key was pressed
    int sent = 0;
    while (sent < keys) {
        const qint64 turnStart = clock.nsecsElapsed();
        if (turnStart >= nextKey) {
            lastKey = turnStart;
            QTest::keyClick(editor, keyAt(sent).toLatin1());
            f.keyTotalNs += clock.nsecsElapsed() - turnStart;
            ++sent;
            nextKey += kKeyIntervalNs;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 turn = clock.nsecsElapsed() - turnStart;
        f.stallMaxNs = std::max(f.stallMaxNs, turn);
        if (turn > kFrameNs)
            ++f.stallsOverFrame;
        if (sent < keys)
            QThread::usleep(200);
    }
    const QString shown = editor->toPlainText();
    while (clock.nsecsElapsed() - lastKey < 30'000'000'000LL) {
        if (shown.size() == keys && stored() == shown) {
            f.lastStoredNs = clock.nsecsElapsed() - lastKey;
            break;
        }
        const qint64 turnStart = clock.nsecsElapsed();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        f.stallMaxNs = std::max(f.stallMaxNs, clock.nsecsElapsed() - turnStart);
        QThread::usleep(200);
    }
    return f;
}

void report(benchmark::State &state, const Figures &f, int keys)
{
    if (f.lastStoredNs < 0)
        state.SkipWithError("the typed text never reached the file");
    state.counters["stall_max_ms"] = double(f.stallMaxNs) / 1e6;
    state.counters["stall_over_16ms"] = f.stallsOverFrame;
    state.counters["key_mean_ms"] = double(f.keyTotalNs) / 1e6 / keys;
    state.counters["last_key_stored_ms"] = double(f.lastStoredNs) / 1e6;
}

void BM_TypeIntoInleiding(benchmark::State &state)
{
    const int keys = keyCount();
    QTemporaryDir home;
    AppPaths::setRoot(home.path());
    TestDatabase db(AppPaths::databasePath());
    const qint64 inspection = db.stores().inspections().createInspection();
    db.stores().generalSections().insertInspectionDetail(InspectionDetail(inspection));
    for (auto _ : state) {
        Navigator navigator;
        navigator.resize(1366, 768);
        auto *page = new InleidingPage(inspection, db);
        navigator.push(page);
        navigator.show();
        if (!QTest::qWaitFor([&] { return !page->isLoading(); })) {
            state.SkipWithError("the page did not load");
            return;
        }
        page->textField()->plainTextEdit()->clear();
        FileReader reader(db.databasePath());
        const Figures f = typeInto(page->textField()->plainTextEdit(), keys, [&] {
            return reader.text("SELECT inleiding FROM inspection_details WHERE inspection_id = ?",
                               inspection);
        });
        report(state, f, keys);
    }
    AppPaths::setRoot(QString());
}
BENCHMARK(BM_TypeIntoInleiding)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TypeIntoDefectDescription(benchmark::State &state)
{
    const int keys = keyCount();
    QTemporaryDir home;
    AppPaths::setRoot(home.path());
    TestDatabase db(AppPaths::databasePath());
    PhotoService &photos = PhotoService::instance();
    const qint64 inspection = db.stores().inspections().createInspection();
    DefectFields fields;
    fields.location = QStringLiteral("Meterkast");
    const qint64 defect = db.stores().defects().insertDefect(Defect(inspection, fields));
    for (auto _ : state) {
        Navigator navigator;
        navigator.resize(1366, 768);
        auto *page = new DefectDetailPage(defect, inspection, ScreenServices{db, photos});
        navigator.push(page);
        navigator.show();
        DefectDetailView *view = page->findChild<DefectDetailView *>();
        if (!QTest::qWaitFor([&] { return view && !view->isLoading(); })) {
            state.SkipWithError("the editor did not load");
            return;
        }
        QPlainTextEdit *editor = view->descriptionField()->plainTextEdit();
        FileReader reader(db.databasePath());
        const Figures f = typeInto(editor, keys, [&] {
            return reader.text("SELECT description FROM defects WHERE id = ?", defect);
        });
        report(state, f, keys);
    }
    AppPaths::setRoot(QString());
}
BENCHMARK(BM_TypeIntoDefectDescription)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] {});
}
