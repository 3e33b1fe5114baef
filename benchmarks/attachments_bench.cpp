// The attachments list on large files, beside the plain tools on the same files in the same run:
// adding a 200 MB PDF (chosen in the file dialog, copied into "bijlagen", listed) beside `cp`, and
// reading the page counts of 20 attachments of 300 pages each (one document at a time, as the
// list does) beside `pdfinfo` on each of them.
#include "screens/drawings/bijlagen_list_page.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "widgets/app_theme.h"
#include "widgets/navigator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kLargeBytes = 200LL * 1024 * 1024;
constexpr int kAttachments = 20;
constexpr int kPages = 300;

// One folder for the whole process, made at the first call and removed when the program exits
// normally.
QTemporaryDir &dir()
{
    static QTemporaryDir d;
    return d;
}

// A PDF of `pages` pages with a little text each, written by hand so that its size and page count
// are exact; `padding` bytes of incompressible data ride along in one extra object.
void writePdf(const QString &path, int pages, qint64 padding)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // The start of each object in the file; object n is entry n - 1, and the cross-reference table
    // is written from this list.
    QList<qint64> offsets;
    // The position is noted before anything is written, and the new length of the list is the
    // object's number, so the order of the calls decides the numbers.
    auto object = [&](const QByteArray &body) {
        offsets.append(file.pos());
        file.write(QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n");
    };
    file.write("%PDF-1.4\n");
    // 1 catalog, 2 page tree, 3 font, then per page its page and content, then the padding.
    object("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    // Page i is object 4 + 2i and its content 5 + 2i. With 300 pages, the last page is object 602
    // and its content 603. These references hold only while the objects below are written in that
    // order.
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) +
           " /MediaBox [0 0 595 842] >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int i = 0; i < pages; ++i) {
        object("<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 3 0 R >> >> /Contents " +
               QByteArray::number(5 + 2 * i) + " 0 R >>");
        const QByteArray text =
            "BT /F1 24 Tf 72 720 Td (Meetrapport pagina " + QByteArray::number(i + 1) + ") Tj ET";
        // The length counts the text alone, without the line breaks around it.
        object("<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream");
    }
    if (padding > 0) {
        // The padding does not go through object(), which needs a whole body in memory; it is
        // written in chunks of 1 MB, and its number is noted in the same way.
        offsets.append(file.pos());
        file.write(QByteArray::number(offsets.size()) + " 0 obj\n<< /Length " + QByteArray::number(padding) +
                   " >>\nstream\n");
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (qint64 left = padding; left > 0;) {
            // The chunk is filled with new random numbers each time, so the data does not repeat.
            // Its size is a multiple of four, so whole 32-bit numbers fill it exactly.
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(chunk.data()),
                                                  chunk.size() / 4);
            // The last piece may be shorter: 2.5 MB of padding goes out as two full chunks and a
            // half one.
            const qint64 n = std::min<qint64>(left, chunk.size());
            file.write(chunk.constData(), n);
            left -= n;
        }
        file.write("\nendstream\nendobj\n");
    }
    const qint64 xref = file.pos();
    // Entry 0 is the head of the free list, hence one entry more than there are objects.
    file.write("xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n");
    // Each entry must take exactly 20 bytes, since readers find it by its number. The first object
    // follows the nine bytes of the header line, so its offset reads 0000000009.
    for (qint64 offset : offsets)
        file.write(QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n");
    file.write("trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) +
               " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
}

QString largePdf()
{
    // Written at the first call and then shared by the benchmarks, which ask for it before their
    // timed loops.
    static const QString path = [] {
        const QString p = dir().filePath("groot.pdf");
        // The padding alone is kLargeBytes, so the file is slightly larger than the byte count
        // reported for it.
        writePdf(p, 2, kLargeBytes);
        return p;
    }();
    return path;
}

QStringList reports()
{
    // Made once, like the large file; these have no padding, so their size comes from the pages.
    static const QStringList paths = [] {
        QStringList out;
        for (int i = 0; i < kAttachments; ++i) {
            const QString p = dir().filePath(QString("rapport_%1.pdf").arg(i + 1));
            writePdf(p, kPages, 0);
            out.append(p);
        }
        return out;
    }();
    return paths;
}

// One inspection with its documents folder and the attachments list on screen.
struct Scene
{
    Scene() : db(home.filePath("rovelin.db")), platform(home.filePath("documents"))
    {
        QDir().mkpath(home.filePath("documents"));
        inspectionId = db.stores().inspections().createInspection();
        navigator.resize(1000, 700);
        navigator.show();
    }
    // This runs before the members are destroyed, so tasks in the global pool end while the
    // database and the folders still exist.
    ~Scene() { QThreadPool::globalInstance()->waitForDone(); }

    BijlagenListPage *open()
    {
        auto *page = new BijlagenListPage(inspectionId, ScreenServices{db, PhotoService::instance()});
        navigator.push(page);
        return page;
    }

    // The order matters: db and platform take paths inside home, so home is built first and
    // removed last, and the navigator goes before the database.
    QTemporaryDir home;
    TestDatabase db;
    ScopedFakePlatform platform;
    Navigator navigator;
    qint64 inspectionId = 0;
};

// Processes events between the checks, so that results delivered through the event loop can
// arrive; gives up and answers false after ten minutes.
bool waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 600000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void BM_AddLargePdf(benchmark::State &state)
{
    const QString chosen = largePdf();
    for (auto _ : state) {
        // A new scene in each iteration starts with an empty list, so one attachment in the list
        // means that this one was added. Building it is not timed.
        state.PauseTiming();
        Scene scene;
        BijlagenListPage *page = scene.open();
        // The cast holds only while the scene's fake platform is in place, so the scene has to
        // exist by now.
        static_cast<FakeFileDialogs &>(Platform::fileDialogs()).answers = {chosen};
        state.ResumeTiming();
        page->_pickAndAdd();
        if (!waitUntil([&] { return page->bijlagen().size() == 1; })) {
            state.SkipWithError("the attachment was not added");
            return;
        }
    }
    // Lets the report show a throughput that can be set beside that of cp.
    state.SetBytesProcessed(state.iterations() * kLargeBytes);
}
BENCHMARK(BM_AddLargePdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_CpLargePdf(benchmark::State &state)
{
    const QString chosen = largePdf();
    const QString target = dir().filePath("kopie.pdf");
    for (auto _ : state) {
        state.PauseTiming();
        // cp then creates the file anew in each round, instead of overwriting the last copy.
        QFile::remove(target);
        state.ResumeTiming();
        QProcess::execute("cp", {chosen, target});
    }
    state.SetBytesProcessed(state.iterations() * kLargeBytes);
    QFile::remove(target);
}
// The copying happens in another process, whose work shows in real time but not in this thread's
// CPU time.
BENCHMARK(BM_CpLargePdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_CountTwentyAttachments(benchmark::State &state)
{
    const QStringList paths = reports();
    for (auto _ : state) {
        state.PauseTiming();
        Scene scene;
        // The rows go straight into the store, untimed, so the page finds all the attachments when
        // it opens.
        for (const QString &path : paths)
            scene.db.stores().drawings().insertBijlage(
                Bijlage(scene.inspectionId, QFileInfo(path).baseName(), path));
        state.ResumeTiming();
        // Opening the page lies inside the timing, since the page reads the counts itself.
        BijlagenListPage *page = scene.open();
        // Having 20 counts is not enough: each must also be 300, so that a failed reading cannot
        // pass for a fast one.
        if (!waitUntil([&] { return page->pageCounts().size() == kAttachments; }) ||
            page->pageCounts().values().count(kPages) != kAttachments) {
            state.SkipWithError("the page counts were not read");
            return;
        }
    }
}
BENCHMARK(BM_CountTwentyAttachments)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PdfinfoTwentyAttachments(benchmark::State &state)
{
    const QStringList paths = reports();
    for (auto _ : state) {
        for (const QString &path : paths) {
            QProcess process;
            process.start("pdfinfo", {path});
            // -1 waits without a time limit.
            process.waitForFinished(-1);
            // The multiline option lets ^ and $ match at one line of the output. The 300 is
            // written out here and has to change together with kPages.
            static const QRegularExpression pagesLine(QStringLiteral("^Pages:\\s+300$"),
                                                      QRegularExpression::MultilineOption);
            if (!pagesLine.match(QString::fromUtf8(process.readAllStandardOutput())).hasMatch()) {
                state.SkipWithError("pdfinfo did not count the pages");
                return;
            }
        }
    }
}
BENCHMARK(BM_PdfinfoTwentyAttachments)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which chooses its platform when it is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ROVELIN_HOME", dir().filePath("home").toUtf8());
    QApplication app(argc, argv);
    AppTheme::apply(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
