// The thermography pages of a report: 100 thermograms, each with a 640×480 rendering carrying
// three measurement points and a 12 MP photo with two annotations, made through the repair
// report (which holds nothing else for an inspection without defects), beside decoding and
// downscaling the same 100 photos alone (on all cores, as the report does) in the same run.
// Prints time, pages and file size.
//
//     build/benchmarks/thermografie_report_bench
//
// The pictures are made once per run (not timed): 12 distinct camera-like photos of 4000×3000
// and 4 renderings, each behind its share of the 100 paths (symbolic links), so every picture is
// read from its own path as a real inspection's would be.

#include "bench_photo.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/platform/app_paths.h"
#include "services/report/pdf_export_service.h"
#include "services/report/pdf_fonts.h"
#include "services/report/pdf_layout.h"
#include "support/test_database.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>

namespace {

// Times a repair report of thermograms beside decoding its photos alone. files() makes the
// pictures and their links, seededInspection() stores thermograms that refer to them, and both
// benchmarks then read the same photo paths. The directory, files, database and inspection are
// function-local statics, each built on first use and kept for later repetitions. main() must set
// the AppPaths root before database() is first called, because the path is taken only then.
constexpr int kThermograms = 100;
constexpr int kDistinctPhotos = 12;
constexpr int kDistinctRenders = 4;
// A photo in its half of the image row (253.5 × 180 pt), decoded at twice its printed size.
const QSize kPrintedPixels(480, 360);

QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

// A thermal-looking picture: warm blobs on a cool background.
QImage makeRender(int seed)
{
    // The picture depends on the seed alone: 0 starts the generator at 3 and 1 at 104732, so each
    // run draws the same blobs.
    QRandomGenerator rng(quint32(seed) * 104729u + 3u);
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(30, 0, 90));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 12; ++i) {
        const QPointF c(rng.bounded(640), rng.bounded(480));
        // The radius lies between 40 and 159 pixels.
        QRadialGradient g(c, 40 + rng.bounded(120));
        g.setColorAt(0, QColor(255, 240, 120));
        g.setColorAt(0.5, QColor(230, 80, 0));
        // Fully transparent at the edge. A gradient continues its last colour beyond the radius,
        // so filling the whole image leaves everything outside the blob as it was and lets blobs
        // overlap.
        g.setColorAt(1, QColor(30, 0, 90, 0));
        p.fillRect(image.rect(), g);
    }
    return image;
}

// The lists run in parallel: photos[i] and renders[i] belong to thermogram i.
struct Files
{
    QStringList photos;
    QStringList renders;
};

const Files &files()
{
    static const Files made = [] {
        const QString dir = home().filePath(QStringLiteral("bron"));
        QDir().mkpath(dir);
        // blockingMap needs a sequence to go over, so the seeds 0 to 11 are put in a vector first.
        std::vector<int> seeds(kDistinctPhotos);
        for (int i = 0; i < kDistinctPhotos; ++i)
            seeds[size_t(i)] = i;
        // Each worker writes a file of its own name, so no lock is needed. The call returns when
        // all are saved, and the links made below therefore point at finished files.
        QtConcurrent::blockingMap(seeds, [&](int seed) {
            makePhoto(seed).save(QStringLiteral("%1/foto%2.jpg").arg(dir).arg(seed), "JPEG", 90);
        });
        for (int i = 0; i < kDistinctRenders; ++i)
            makeRender(i).save(QStringLiteral("%1/render%2.png").arg(dir).arg(i), "PNG");
        Files out;
        for (int i = 0; i < kThermograms; ++i) {
            // Padded to three digits: i = 14 becomes t014_foto.jpg, linked to foto2.jpg since 14 %
            // 12 = 2, and its rendering links to render2.png since 14 % 4 = 2. As 12 is a multiple
            // of 4, the pairs of photo and rendering repeat every 12 thermograms.
            const QString photo = QStringLiteral("%1/t%2_foto.jpg").arg(dir).arg(i, 3, 10, QLatin1Char('0'));
            QFile::link(QStringLiteral("%1/foto%2.jpg").arg(dir).arg(i % kDistinctPhotos), photo);
            out.photos << photo;
            const QString render =
                QStringLiteral("%1/t%2_render.png").arg(dir).arg(i, 3, 10, QLatin1Char('0'));
            QFile::link(QStringLiteral("%1/render%2.png").arg(dir).arg(i % kDistinctRenders), render);
            out.renders << render;
        }
        return out;
    }();
    return made;
}

TestDatabase &database()
{
    // Made after home(), which main() calls first, so at exit it is destroyed before the directory
    // it lives in is deleted.
    static TestDatabase db(AppPaths::databasePath());
    return db;
}

qint64 seededInspection()
{
    // Runs once and keeps the id, so a second repetition reports on the same 100 thermograms
    // instead of adding another 100.
    static const qint64 id = [] {
        TestDatabase &db = database();
        const Files &f = files();
        const qint64 inspection = db.stores().inspections().createInspection();
        const QString codes[] = {QStringLiteral("Rd"), QStringLiteral("Or"), QStringLiteral("Ge"),
                                 QStringLiteral("Bl"), QStringLiteral("Pa"), QStringLiteral("Gr")};
        for (int i = 0; i < kThermograms; ++i) {
            ThermogramFields t;
            // Ten groups to each of ten locations: i = 37 gives "Verdeler 4" and "Groep 8".
            t.location = QStringLiteral("Verdeler %1").arg(i / 10 + 1);
            t.locationA = QStringLiteral("Groep %1").arg(i % 10 + 1);
            t.installationComponent = QStringLiteral("Verdeler");
            // Goes round the six codes, so i = 37 gets index 1, "Or".
            t.classification = codes[i % 6];
            t.description =
                QStringLiteral("Verhoogde temperatuur op de aansluiting van de groepenschakelaar.");
            t.toelichting = QStringLiteral("Aansluiting natrekken en opnieuw meten.");
            t.renderPath = f.renders[i];
            t.photoPath = f.photos[i];
            // From 40 to 69. The first spot below uses the same expression, so its value matches
            // this maximum: both are 47 for i = 37.
            t.tMax = 40 + i % 30;
            t.tRef = 25;
            t.emissivity = 0.95;
            t.objectDistance = 1.2;
            t.cameraModel = QStringLiteral("FLIR E8");
            t.imageWidth = 640;
            t.imageHeight = 480;
            // The first two points lie only 15 and 10 pixels apart, the third far from them, so
            // the report has to place both crowded and free-standing marks.
            t.spotsJson = Thermogram::encodeSpots({FlirSpot(1, QString(), 200, 200, 40 + i % 30, 1),
                                                   FlirSpot(2, QStringLiteral("L2"), 215, 210, 38.5, 1),
                                                   FlirSpot(3, QString(), 500, 400, 26.1, 1)});
            // Only number 1 gets an entry; spots 2 and 3 go without.
            t.spotCurrentsJson = Thermogram::encodeCurrents({{1, 16}});
            DefectAnnotationFields rect;
            rect.color = t.classification;
            // Copied after the colour is set, so the arrow has the same colour as the rectangle
            // and differs only in shape and order number.
            DefectAnnotationFields arrow = rect;
            arrow.shape = QStringLiteral("arrow");
            arrow.orderNumber = 2;
            t.photoAnnotationsJson =
                Thermogram::encodeAnnotations({DefectAnnotation(0, 2, 0.1, 0.1, 0.3, 0.3, rect),
                                               DefectAnnotation(0, 2, 0.6, 0.2, 0.2, 0.3, arrow)});
            db.stores().drawings().insertThermogram(Thermogram(inspection, t));
        }
        return inspection;
    }();
    return id;
}

void BM_Decode100PhotosAlone(benchmark::State &state)
{
    // Fetched before the loop, so making the pictures on first use is not timed.
    const QStringList &paths = files().photos;
    for (auto _ : state) {
        QtConcurrent::blockingMap(paths, [](const QString &path) {
            const QImage image = pdf::loadPhoto(path, kPrintedPixels);
            // Uses the pixel data so that the compiler cannot drop the decoding as unused work.
            benchmark::DoNotOptimize(image.constBits());
        });
    }
    state.counters["photos"] = double(paths.size());
}

void BM_ThermographySection100(benchmark::State &state)
{
    TestDatabase &db = database();
    // The seeding happens here at the latest, before the timed loop begins.
    const qint64 id = seededInspection();
    double seconds = 0;
    qint64 bytes = 0;
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        PdfExportService service(&db.service());
        const QString path = service.generateHerstelPdf(id);
        // Measured separately because the counters need the duration of the report alone; the page
        // count below comes after it.
        seconds = double(timer.nsecsElapsed()) / 1e9;
        bytes = QFileInfo(path).size();
        // Opening the result to count its pages is not part of making it, so the benchmark clock
        // stands still meanwhile.
        state.PauseTiming();
        QPdfDocument document;
        document.load(path);
        pages = document.pageCount();
        // Closed before the removal, since some platforms refuse to delete a file that is still
        // open.
        document.close();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    // A fraction, as seconds is a double: 50 pages in 2 s gives 25. The counters hold the values
    // of the last round.
    state.counters["pages_per_s"] = pages / seconds;
    // Megabytes of a million bytes, not of 1024 × 1024.
    state.counters["file_MB"] = double(bytes) / 1e6;
}

// One iteration per repetition, printed separately, so the first run and a repeat on the same
// files can be compared. Benchmarks run in the order they are registered, so the photos alone come
// first.
BENCHMARK(BM_Decode100PhotosAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_ThermographySection100)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Both this and the font call come before the benchmarks, so neither counts in the first
    // report's time.
    AppPaths::setRoot(home().path());
    PdfFonts::laad();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
