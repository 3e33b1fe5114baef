// The defect pages of a report: 300 defects with two annotated 12 MP photos each (600
// photos), made through the whole report road from a seeded database, beside decoding and
// downscaling the same 600 photos alone (on all cores, as the report does) in the same run;
// and making 300 repair QR codes. Prints time, pages per second and file size.
//
//     build/benchmarks/defect_pages_bench
//
// The photos are made once per run (not timed): 12 distinct camera-like pictures of
// 4000×3000, each behind 50 of the 600 paths (symbolic links), so every photo is decoded
// from its own path as a real inspection's would be.

#include "bench_photo.h"
#include "models/defect.h"
#include "models/inspection.h"
#include "services/database/company_store.h"
#include "services/database/defects_store.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/platform/app_paths.h"
#include "services/report/pdf_export_service.h"
#include "services/report/pdf_fonts.h"
#include "services/report/pdf_layout.h"
#include "services/report/report_engine.h"
#include "support/test_database.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <vector>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

namespace {

constexpr int kDefects = 300;
constexpr int kDistinct = 12;
// Two photos beside each other on a page with margins of 40: each fitted into 253.5 × 180.
const QSize kPrintedPixels(480, 360);

QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

// The 600 photo paths.
const QStringList &photos()
{
    static const QStringList paths = [] {
        const QString dir = home().filePath(QStringLiteral("bron"));
        QDir().mkpath(dir);
        std::vector<int> seeds(kDistinct);
        for (int i = 0; i < kDistinct; ++i)
            seeds[size_t(i)] = i;
        QtConcurrent::blockingMap(seeds, [&](int seed) {
            makePhoto(seed).save(QStringLiteral("%1/bron%2.jpg").arg(dir).arg(seed), "JPEG", 90);
        });
        QStringList out;
        for (int i = 0; i < 2 * kDefects; ++i) {
            const QString path = QStringLiteral("%1/foto%2.jpg").arg(dir).arg(i, 3, 10, QLatin1Char('0'));
            QFile::link(QStringLiteral("%1/bron%2.jpg").arg(dir).arg(i % kDistinct), path);
            out << path;
        }
        return out;
    }();
    return paths;
}

// An inspection of 300 defects, two photos each with a rectangle, an arrow and a double arrow,
// and only the defect pages visible.
qint64 seededInspection(TestDatabase &db)
{
    static const qint64 id = [&db] {
        const QStringList &paths = photos();
        const qint64 inspection = db.stores().inspections().createInspection();
        CompanyDetailsChanges company;
        company.herstelWebDomain = QStringLiteral("herstel.example.nl");
        db.stores().company().saveCompanyDetails(CompanyDetails().copyWith(company));
        for (int i = 0; i < kDefects; ++i) {
            DefectFields f;
            f.location = QStringLiteral("Verdeler %1").arg(i / 10 + 1);
            f.locationA = QStringLiteral("Groep %1").arg(i % 10 + 1);
            f.installationComponent = QStringLiteral("Aardlekschakelaar");
            f.classification = Defect::classifications()[i % 6];
            f.description = QStringLiteral("De aardlekschakelaar schakelt niet af binnen de gestelde tijd.");
            f.toelichting = QStringLiteral("Vervangen door een exemplaar van 30 mA.");
            f.photo1Path = paths[2 * i];
            f.photo2Path = paths[2 * i + 1];
            const qint64 defect = db.stores().defects().insertDefect(Defect(inspection, f));
            for (qint64 photo : {1, 2}) {
                DefectAnnotationFields rect;
                rect.color = QStringLiteral("Rd");
                rect.label = QStringLiteral("A");
                db.stores().defects().insertAnnotation(
                    DefectAnnotation(defect, photo, 0.1, 0.1, 0.3, 0.3, rect));
                DefectAnnotationFields arrow;
                arrow.shape = QStringLiteral("arrow");
                arrow.orderNumber = 2;
                db.stores().defects().insertAnnotation(
                    DefectAnnotation(defect, photo, 0.6, 0.2, 0.2, 0.3, arrow));
                DefectAnnotationFields dbl;
                dbl.shape = QStringLiteral("double_arrow");
                dbl.orderNumber = 3;
                db.stores().defects().insertAnnotation(
                    DefectAnnotation(defect, photo, 0.2, 0.8, 0.5, 0, dbl));
            }
        }
        PdfOpmaakChanges c;
        QStringList verborgen = PdfOpmaak().volgorde();
        verborgen.removeAll(QStringLiteral("constateringen"));
        c.verborgen = verborgen;
        db.stores().reportSettings().savePdfOpmaak(PdfOpmaak().copyWith(c));
        return inspection;
    }();
    return id;
}

TestDatabase &database()
{
    static TestDatabase db(AppPaths::databasePath());
    return db;
}

void BM_DefectPages300With600Photos(benchmark::State &state)
{
    TestDatabase &db = database();
    const qint64 id = seededInspection(db);
    double seconds = 0;
    qint64 bytes = 0;
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        PdfExportService service(&db.service());
        const QString path = service.generatePdf(id, false);
        seconds = double(timer.nsecsElapsed()) / 1e9;
        bytes = QFileInfo(path).size();
        state.PauseTiming();
        QPdfDocument document;
        document.load(path);
        pages = document.pageCount();
        document.close();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = pages / seconds;
    state.counters["file_MB"] = double(bytes) / 1e6;
}

void BM_Decode600PhotosAlone(benchmark::State &state)
{
    const QStringList &paths = photos();
    for (auto _ : state) {
        QtConcurrent::blockingMap(paths, [](const QString &path) {
            const QImage image = pdf::loadPhoto(path, kPrintedPixels);
            benchmark::DoNotOptimize(image.constBits());
        });
    }
    state.counters["photos"] = double(paths.size());
}

void BM_Make300QrCodes(benchmark::State &state)
{
    for (auto _ : state) {
        QImage canvas(100, 100, QImage::Format_ARGB32);
        QPainter painter(&canvas);
        for (int i = 0; i < kDefects; ++i) {
            pdf::Qr qr(
                report::_herstelLink(QStringLiteral("herstel.example.nl"),
                                     QStringLiteral("AbCdEfGhIjKlMnOpQr%1").arg(i, 4, 10, QLatin1Char('0'))),
                50, pdf::QrLevel::low);
            qr.paint(painter, QRectF(0, 0, 50, 50));
        }
    }
    state.counters["codes"] = kDefects;
}

// The report of an inspection of 150 defects with two photos each (300 photos), a third of
// them red, so that their photos are on the notice pages too; only the defect pages and the
// notices visible. Measured against decoding and downscaling the 300 photos once on one thread
// (to the largest size the report prints them at), and against those downscaled photos as
// JPEG (the quality QPdfWriter embeds them at). Run it on one core and on four:
//
//     taskset -c 0 build/benchmarks/defect_pages_bench --benchmark_filter=ThirdRed
//     taskset -c 0-3 build/benchmarks/defect_pages_bench --benchmark_filter=ThirdRed
constexpr int kRedDefects = 150;

qint64 redInspection(TestDatabase &db)
{
    static const qint64 id = [&db] {
        const QStringList &paths = photos();
        const qint64 inspection = db.stores().inspections().createInspection();
        for (int i = 0; i < kRedDefects; ++i) {
            DefectFields f;
            f.location = QStringLiteral("Verdeler %1").arg(i / 10 + 1);
            f.locationA = QStringLiteral("Groep %1").arg(i % 10 + 1);
            f.classification = i % 3 == 0 ? QStringLiteral("Rd") : QStringLiteral("Ge");
            f.description = QStringLiteral("De aardlekschakelaar schakelt niet af binnen de gestelde tijd.");
            f.photo1Path = paths[2 * i];
            f.photo2Path = paths[2 * i + 1];
            db.stores().defects().insertDefect(Defect(inspection, f));
        }
        return inspection;
    }();
    return id;
}

// The one-thread decode and downscale of the 300 photos, in seconds; their size as JPEG.
double redPhotosAlone(qint64 *jpeg)
{
    const QStringList &paths = photos();
    QElapsedTimer timer;
    timer.start();
    std::vector<QImage> images;
    for (int i = 0; i < 2 * kRedDefects; ++i)
        images.push_back(pdf::loadPhoto(paths[i], kPrintedPixels));
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    *jpeg = 0;
    for (const QImage &image : images) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(94);
        writer.write(image);
        *jpeg += bytes.size();
    }
    return seconds;
}

// Each round times the photos alone and then the report, right after each other, so that a
// busy machine weighs on both; the ratios are of the fastest of each.
void BM_ReportWith300PhotosThirdRed(benchmark::State &state)
{
    TestDatabase &db = database();
    const qint64 id = redInspection(db);
    PdfOpmaakChanges c;
    QStringList verborgen = PdfOpmaak().volgorde();
    verborgen.removeAll(QStringLiteral("constateringen"));
    verborgen.removeAll(QStringLiteral("melding_gevaarlijke_situatie"));
    c.verborgen = verborgen;
    db.stores().reportSettings().savePdfOpmaak(PdfOpmaak().copyWith(c));
    double alone = 1e9, report = 1e9;
    qint64 jpeg = 0, bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        alone = std::min(alone, redPhotosAlone(&jpeg));
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        PdfExportService service(&db.service());
        const QString path = service.generatePdf(id, false);
        report = std::min(report, double(timer.nsecsElapsed()) / 1e9);
        bytes = QFileInfo(path).size();
        QFile::remove(path);
    }
    state.counters["cores"] = QThread::idealThreadCount();
    state.counters["photos_alone_s"] = alone;
    state.counters["report_s"] = report;
    state.counters["time_ratio"] = report / alone;
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.counters["size_ratio"] = double(bytes) / double(jpeg);
}

BENCHMARK(BM_Decode600PhotosAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_DefectPages300With600Photos)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_Make300QrCodes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportWith300PhotosThirdRed)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    AppPaths::setRoot(home().path());
    PdfFonts::laad();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
