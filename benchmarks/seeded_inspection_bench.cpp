// The whole road on one realistic inspection (tests/tools/seed_inspection --size large), each
// step beside a reference measured in the same run:
//
//   report      the full report, against decoding and downscaling the inspection's photos alone
//               on one thread (time ≤ 1.5 ×; file size ≤ 1.2 × the downscaled photos as JPEG, and
//               ≤ 1.25 × those plus the attachment pages at 2 px/pt as JPEG); the number of
//               image objects of the company logo in the file (1: stored once, drawn on every page)
//   duplicate   duplicating the inspection, against "cp -r" of its photo folder (≤ 1.0 ×)
//   package     the ZIP package, against "cp -r" of the same folder (speed ≥ 0.5 × cp's), and
//               reading the package back as a new inspection
//   lists       the switchboards, defects and thermography lists: push to first paint, and for
//               a list that loads in the background, to its first paint after loading
//
//     ROVELIN_HOME=DIR seeded_inspection_bench ID [--only report|duplicate|package|lists]
//
// scripts/bench-endtoend.sh seeds a temporary home and runs this. Every number is the median of
// three runs; the inspections and files the run makes are removed again.
#include "models/company_details.h"
#include "models/inspection.h"
#include "models/tekening.h"
#include "screens/defects/defects_list_page.h"
#include "screens/module_pages.h"
#include "screens/switchboards/switchboards_list_page.h"
#include "screens/vidurir_app.h"
#include "services/database/company_store.h"
#include "services/database/drawings_store.h"
#include "services/database/duplication_store.h"
#include "services/database/inspection_tables.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/exchange/inspection_package_service.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "services/readers/zip_archive_reader.h"
#include "services/report/pdf_export_service.h"
#include "services/report/pdf_fonts.h"
#include "services/report/pdf_layout.h"
#include "services/report/report_context.h"
#include "services/sql/sql_database.h"
#include "support/test_database.h"
#include "widgets/app_theme.h"
#include "widgets/navigator.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <optional>
#include <vector>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

constexpr int kRuns = 3;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

void dropCaches()
{
    // Page cache stays warm on purpose: every step and its reference read the same files, and
    // the first (uncounted) run of each warms them alike.
    QProcess::execute(QStringLiteral("sync"), {});
}

qint64 folderBytes(const QString &dir)
{
    qint64 total = 0;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

QStringList photosOf(qint64 id)
{
    QStringList out;
    QDirIterator it(PhotoService::instance().getPhotosDir(id), {"*.jpg", "*.jpeg", "*.png"}, QDir::Files);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

double cpFolder(const QString &source, const QString &target)
{
    QDir(target).removeRecursively();
    const double ms = timed([&] {
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), source, target}) != 0)
            qFatal("cp -r failed");
    });
    QDir(target).removeRecursively();
    return ms;
}

// Removes a copy that a run made with every row below it, so that no run finds the rows of the
// runs before it (deleting an inspection in the app leaves its child rows).
void removeInspection(TestDatabase &db, qint64 id)
{
    SqlDatabase &sql = db.database();
    std::map<QString, std::vector<qint64>> ids{{QStringLiteral("inspections"), {id}}};
    for (const InspectionTable &table : inspectionTables()) {
        std::vector<qint64> &own = ids[table.table()];
        for (const RowMap &row :
             queryWhereIn(sql, table.table(), table.parentColumn(), ids[table.parentTable()]))
            own.push_back(row.requireInt(QStringLiteral("id")));
    }
    for (const auto &[table, rows] : ids)
        for (const qint64 row : rows)
            sql.remove(table, QStringLiteral("id = ?"), {row});
    QDir(PhotoService::instance().getPhotosDir(id)).removeRecursively();
    db.stores().inspections().deleteInspection(id);
}

// ---- Report ----

// The size of the image as JPEG at the quality QPdfWriter embeds pictures at.
qint64 jpegSize(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(94);
    writer.write(image);
    return bytes.size();
}

// How many image objects of the company logo's pixel size the PDF holds (pdfimages -list lists
// every placement; placements of one object share its object number).
int logoObjects(TestDatabase &db, const QString &pdf)
{
    const std::optional<CompanyDetails> company = db.stores().company().getCompanyDetails();
    if (!company || !company->logoPath())
        return 0;
    const QSize logo = QImageReader(*company->logoPath()).size();
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    list.waitForFinished(120000);
    QSet<QString> objects;
    for (const QString &line : QString::fromUtf8(list.readAllStandardOutput()).split('\n')) {
        const QStringList cols = line.split(' ', Qt::SkipEmptyParts);
        if (cols.size() > 10 && cols[2] == QLatin1String("image") && cols[3].toInt() == logo.width() &&
            cols[4].toInt() == logo.height())
            objects.insert(cols[10]);
    }
    return int(objects.size());
}

void benchReport(TestDatabase &db, qint64 id)
{
    PdfFonts::laad();
    const QStringList photos = photosOf(id);
    // A defect photo in the report is about half the text width: 250 × 188 points, drawn at
    // 2 pixels per point.
    const QSize printed(500, 376);
    qint64 jpegBytes = 0;
    std::vector<double> decode, report;
    qint64 pdfBytes = 0;
    QString lastReport;
    int pages = 0;
    for (int run = 0; run <= kRuns; ++run) {
        jpegBytes = 0;
        double ms = 0;
        for (const QString &path : photos) {
            QImage image;
            ms += timed([&] { image = pdf::loadPhoto(path, printed); });
            jpegBytes += jpegSize(image);
        }
        QString path;
        const double reportMs = timed([&] { path = PdfExportService(&db.service()).generatePdf(id, false); });
        pdfBytes = QFileInfo(path).size();
        lastReport = path;
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {path});
        info.waitForFinished();
        for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split('\n'))
            if (line.startsWith(QLatin1String("Pages:")))
                pages = line.mid(6).trimmed().toInt();
        if (run > 0) { // the first run warms the file cache for both
            decode.push_back(ms);
            report.push_back(reportMs);
        }
    }
    const double d = median(decode), r = median(report);
    // The attachment pages, rasterised at the report's two pixels per point and stored as JPEG
    // at the writer's quality: what the report must embed of them at the least.
    qint64 attachmentBytes = 0;
    int attachmentPages = 0;
    for (const Bijlage &bijlage : db.stores().drawings().getBijlagen(id))
        for (const QImage &page : report::rasteriseerPdf(bijlage.bestandPad())) {
            attachmentBytes += jpegSize(page);
            ++attachmentPages;
        }
    std::printf("report: %d pages, %lld photos\n", pages, static_cast<long long>(photos.size()));
    std::printf("  full report            %9.0f ms   %7.1f MB\n", r, pdfBytes / 1e6);
    std::printf("  photos decode+downscale %8.0f ms   %7.1f MB as JPEG (one thread, %dx%d)\n", d,
                jpegBytes / 1e6, printed.width(), printed.height());
    std::printf("  attachment pages                   %7.1f MB as JPEG (%d pages at 2 px/pt)\n",
                attachmentBytes / 1e6, attachmentPages);
    std::printf("  ratio time %.2f (target <= 1.50)   ratio size %.2f (target <= 1.20)\n", r / d,
                double(pdfBytes) / double(jpegBytes));
    std::printf("  ratio size to photos and attachment pages %.2f (target <= 1.25)\n",
                double(pdfBytes) / double(jpegBytes + attachmentBytes));
    std::printf("  logo image objects %d (target 1)\n", logoObjects(db, lastReport));
}

// ---- Duplication ----

void benchDuplicate(TestDatabase &db, qint64 id, const QString &scratch)
{
    const QString photos = PhotoService::instance().getPhotosDir(id);
    std::vector<double> dup, cp;
    for (int run = 0; run <= kRuns; ++run) {
        dropCaches();
        qint64 copy = 0;
        const double d = timed(
            [&] { copy = db.stores().duplication().duplicateInspection(id, QStringLiteral(" (kopie)")); });
        removeInspection(db, copy);
        dropCaches();
        const double c = cpFolder(photos, scratch + QStringLiteral("/cp"));
        if (run > 0) {
            dup.push_back(d);
            cp.push_back(c);
        }
    }
    const double d = median(dup), c = median(cp);
    std::printf("duplicate: %.0f MB of photos\n", folderBytes(photos) / 1e6);
    std::printf("  duplicateInspection     %8.0f ms\n  cp -r                   %8.0f ms\n", d, c);
    std::printf("  ratio %.2f (target <= 1.00)\n", d / c);
}

// ---- Package ----

void benchPackage(TestDatabase &db, qint64 id, const QString &scratch)
{
    const QString photos = PhotoService::instance().getPhotosDir(id);
    const QString zip = scratch + QStringLiteral("/pakket.zip");
    std::vector<double> write, cp, import;
    for (int run = 0; run <= kRuns; ++run) {
        QFile::remove(zip);
        dropCaches();
        const double w = timed([&] { InspectionPackageService(db).writeZip(zip, id); });
        dropCaches();
        const double c = cpFolder(photos, scratch + QStringLiteral("/cp"));
        qint64 imported = 0;
        const double i = timed([&] {
            const std::unique_ptr<ZipArchiveReader> archive = ZipArchiveReader::openFile(zip);
            imported = InspectionPackageService(db).importFromArchive(*archive);
        });
        removeInspection(db, imported);
        if (run > 0) {
            write.push_back(w);
            cp.push_back(c);
            import.push_back(i);
        }
    }
    const double w = median(write), c = median(cp), i = median(import);
    std::printf("package: %.0f MB ZIP\n", QFileInfo(zip).size() / 1e6);
    std::printf("  writeZip                %8.0f ms\n  cp -r                   %8.0f ms\n", w, c);
    std::printf("  import back             %8.0f ms\n", i);
    std::printf("  speed vs cp %.2f (target >= 0.50)   import vs cp %.2f\n", c / w, i / c);
    QFile::remove(zip);
}

// ---- Lists ----

// Notes the first paint of a page (or of anything inside it) after a moment.
class PaintWatch : public QObject
{
public:
    QWidget *page = nullptr;
    std::function<bool()> loaded = [] { return true; };
    QElapsedTimer clock;
    double firstPaint = -1;
    double loadedPaint = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && page) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && (w == page || page->isAncestorOf(w))) {
                const double ms = double(clock.nsecsElapsed()) / 1e6;
                if (firstPaint < 0)
                    firstPaint = ms;
                if (loadedPaint < 0 && loaded())
                    loadedPaint = ms;
            }
        }
        return false;
    }
};

void benchLists(qint64 id)
{
    AppTheme::apply(*qApp);
    VidurirApp root(ScreenServices{TestDatabase::app(), PhotoService::instance()});
    root.resize(1366, 768);
    root.show();
    QApplication::processEvents();
    struct Entry
    {
        const char *name;
        ModulePage page;
    };
    const std::vector<Entry> entries = {{"switchboards", ModulePage::switchboardsList},
                                        {"defects", ModulePage::defectsList},
                                        {"thermography", ModulePage::thermografieList}};
    std::printf("lists (push to first paint / to first paint after loading):\n");
    for (const Entry &entry : entries) {
        std::vector<double> first, loaded;
        QString pageClass;
        for (int run = 0; run <= kRuns; ++run) {
            PaintWatch watch;
            qApp->installEventFilter(&watch);
            watch.clock.start();
            QWidget *page = createModulePage(entry.page, id, root.services());
            watch.page = page;
            if (auto *boards = qobject_cast<SwitchboardsListPage *>(page))
                watch.loaded = [boards] { return !boards->cards()->isLoading(); };
            else if (auto *defects = qobject_cast<DefectsListPage *>(page))
                watch.loaded = [defects] { return !defects->cards()->isLoading(); };
            else if (page->metaObject()->indexOfMethod("isLoading()") >= 0)
                watch.loaded = [page] {
                    bool loading = true;
                    QMetaObject::invokeMethod(page, "isLoading", Q_RETURN_ARG(bool, loading));
                    return !loading;
                };
            pageClass = QString::fromLatin1(page->metaObject()->className());
            root.navigator()->push(page);
            QElapsedTimer limit;
            limit.start();
            while (watch.loadedPaint < 0 && limit.elapsed() < 60000) {
                QApplication::processEvents(QEventLoop::AllEvents, 5);
                if (watch.firstPaint >= 0 && watch.loaded() && watch.loadedPaint < 0)
                    page->update();
            }
            qApp->removeEventFilter(&watch);
            root.navigator()->pop();
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QThreadPool::globalInstance()->waitForDone();
            if (run > 0) {
                first.push_back(watch.firstPaint);
                loaded.push_back(watch.loadedPaint);
            }
        }
        std::printf("  %-13s %8.1f ms / %8.1f ms   (%s)\n", entry.name, median(first), median(loaded),
                    qPrintable(pageClass));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool ok = false;
    const qint64 id = args.value(0).toLongLong(&ok);
    const QString only = args.size() == 3 && args.at(1) == QLatin1String("--only") ? args.at(2) : QString();
    if (!ok || (args.size() != 1 && only.isEmpty())) {
        std::fputs(
            "usage: ROVELIN_HOME=DIR seeded_inspection_bench ID [--only report|duplicate|package|lists]\n",
            stderr);
        return 1;
    }
    TestDatabase &db = TestDatabase::app();
    if (!db.stores().inspections().getInspection(id)) {
        std::fprintf(stderr, "no inspection %lld\n", static_cast<long long>(id));
        return 1;
    }
    QTemporaryDir scratch(AppPaths::root() + QStringLiteral("/bench-XXXXXX"));
    if (only.isEmpty() || only == QLatin1String("report"))
        benchReport(db, id);
    if (only.isEmpty() || only == QLatin1String("duplicate"))
        benchDuplicate(db, id, scratch.path());
    if (only.isEmpty() || only == QLatin1String("package"))
        benchPackage(db, id, scratch.path());
    if (only.isEmpty() || only == QLatin1String("lists"))
        benchLists(id);
    return 0;
}
