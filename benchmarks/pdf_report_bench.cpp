// A 100-page report of text, tables and 300 photos of 12 MP, against decoding and
// downscaling the same photos alone on one thread. Prints the time per page, the file size
// and the size of the downscaled photos as JPEG (the quality QPdfWriter embeds them at).
//
//     build/benchmarks/pdf_report_bench
//
// The photos are made once per run in a temporary folder (not timed).

#include "services/report/pdf_fonts.h"
#include "services/report/pdf_layout.h"
#include "services/report/report_engine.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>

namespace {

constexpr int kPages = 100;
constexpr int kPhotos = 300;
constexpr int kPhotosPerPage = kPhotos / kPages;
// The division is whole, so kPhotos has to be a multiple of kPages: 300 / 100 = 3. With 350 photos
// a page would still get 3, leaving 50 that the one-thread reference decodes but the report never
// places.
constexpr int kDistinct = 12;
// Printed size of one photo: three beside each other on a page with margins of 40.
constexpr double kPhotoWidth = (595.28 - 80 - 2 * 10) / 3;
// Keeps the 4:3 shape of the 4000×3000 pictures: (595.28 - 80 - 20) / 3 = 165.09 points wide gives
// 123.82 points high.
constexpr double kPhotoHeight = kPhotoWidth * 3 / 4;

// Made at the first call and removed with its contents when the statics are destroyed at exit, so
// the paths from photos() hold for the whole run.
QTemporaryDir &photoDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A 4000×3000 picture with shapes, gradients and sensor-like noise, so that it compresses as
// a camera photo does (a few MB).
QImage makePhoto(int seed)
{
    // The seed alone fixes the generator (seed 0 starts it at 1, seed 2 at 15839), so a later run
    // of the same build draws the same pictures and its file sizes can be compared.
    QRandomGenerator rng(quint32(seed) * 7919u + 1u);
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0, QColor::fromHsv(int(rng.bounded(360)), 80, 230));
    sky.setColorAt(1, QColor::fromHsv(int(rng.bounded(360)), 120, 90));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 400; ++i) {
        QRadialGradient g(rng.bounded(4000), rng.bounded(3000), 50 + rng.bounded(500));
        g.setColorAt(0, QColor::fromHsv(int(rng.bounded(360)), int(rng.bounded(255)), int(rng.bounded(255))));
        // Alpha 0 at the rim lets each blob fade into what lies below it.
        g.setColorAt(1,
                     QColor::fromHsv(int(rng.bounded(360)), int(rng.bounded(255)), int(rng.bounded(255)), 0));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        const QPointF c = g.center();
        const double r = g.radius();
        // The height factor runs from 0.5 to 1.5 while the gradient stays a circle of radius r.
        // With r = 200 and factor 1.5 the ellipse reaches 300 up and down, but what lies beyond
        // 200 is transparent.
        p.drawEllipse(c, r, r * (0.5 + rng.generateDouble()));
    }
    // Painting has to be finished before the loop below writes to the pixels directly.
    p.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // From -8 to 8, one value for all three channels, so the noise changes brightness
            // rather than hue. The clamp matters because qRgb keeps only the low eight bits: 250 +
            // 8 would turn into 2 instead of 255.
            const int n = int(rng.bounded(17)) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                           qBound(0, qBlue(c) + n, 255));
        }
    }
    return image;
}

// The static is filled by the first caller and shared by both benchmarks, which therefore read the
// same files. Both call this before their timed loop, which keeps the making of the pictures out
// of the results.
const QStringList &photos()
{
    static const QStringList paths = [] {
        std::vector<int> seeds(kDistinct);
        for (int i = 0; i < kDistinct; ++i)
            seeds[size_t(i)] = i;
        const QString dir = photoDir().path();
        // Each call has its own generator, image and file, so the threads share nothing they
        // write. The call blocks until the last picture is saved, which the copying below relies
        // on.
        QtConcurrent::blockingMap(seeds, [&](int seed) {
            makePhoto(seed).save(QStringLiteral("%1/bron%2.jpg").arg(dir).arg(seed), "JPEG", 90);
        });
        QStringList out;
        for (int i = 0; i < kPhotos; ++i) {
            const QString path = QStringLiteral("%1/foto%2.jpg").arg(dir).arg(i, 3, 10, QLatin1Char('0'));
            // Twelve pictures become 300 separate files, 25 copies of each: foto014.jpg is a copy
            // of bron2.jpg, as 14 % 12 = 2.
            QFile::copy(QStringLiteral("%1/bron%2.jpg").arg(dir).arg(i % kDistinct), path);
            out << path;
        }
        return out;
    }();
    return paths;
}

QSize printedPixels()
{
    // Two pixels per point, rounded up so that the photo never falls short of that density: 330.19
    // by 247.64 becomes 331 by 248.
    return QSize(int(std::ceil(kPhotoWidth * 2)), int(std::ceil(kPhotoHeight * 2)));
}

void BM_PhotosDecodeAndDownscaleOneThread(benchmark::State &state)
{
    const QStringList &paths = photos();
    qint64 jpegBytes = 0;
    for (auto _ : state) {
        jpegBytes = 0;
        for (const QString &path : paths) {
            const QImage image = pdf::loadPhoto(path, printedPixels());
            benchmark::DoNotOptimize(image.constBits());
            // Only loadPhoto counts towards the time. Encoding the result serves the size counter
            // alone, so the clock stands still until the bytes are added.
            state.PauseTiming();
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(94);
            writer.write(image);
            jpegBytes += bytes.size();
            state.ResumeTiming();
        }
    }
    state.counters["photos"] = double(paths.size());
    state.counters["downscaled_jpeg_MB"] = double(jpegBytes) / 1e6;
}

void BM_Report100PagesWith300Photos(benchmark::State &state)
{
    // Done before the loop, as are the photos and the texts, so that the time covers only building
    // and rendering the document.
    PdfFonts::laad();
    const QStringList &paths = photos();
    const ReportContext s;
    QString alinea;
    for (int i = 0; i < 25; ++i)
        alinea += QStringLiteral("Installatie gecontroleerd volgens de norm, ");
    std::vector<QStringList> rijen;
    for (int r = 0; r < 8; ++r)
        rijen.push_back(
            {QStringLiteral("Groep %1").arg(r + 1), QStringLiteral("0,%1 MΩ").arg(r + 2), "≥ 1 MΩ", "Ja"});

    qint64 fileBytes = 0;
    double msPerPage = 0;
    for (auto _ : state) {
        // A clock of its own, read right after render(): the time per page leaves out the
        // destruction of the document and its blocks, which the benchmark's own time includes.
        QElapsedTimer timer;
        timer.start();
        pdf::Document doc;
        std::vector<pdf::BlockPtr> blocks;
        for (int page = 0; page < kPages; ++page) {
            blocks.push_back(report::_sectionTitle(s, QStringLiteral("Verdeler %1").arg(page + 1)));
            blocks.push_back(report::_textBlock(s, alinea));
            blocks.push_back(report::_dataTable(s, {3, 2, 2, 1}, {"Groep", "Riso", "Eis", "Akkoord"}, rijen));
            std::vector<pdf::Row::Cell> cells;
            for (int i = 0; i < kPhotosPerPage; ++i) {
                if (i > 0)
                    cells.push_back({pdf::spacer(0), 10, 0});
                // Page 0 takes photos 0 to 2 and page 99 takes 297 to 299, so each file is used
                // once. With the two gaps of 10 the row is 3 × 165.09 + 20 = 515.28 points wide,
                // exactly the page less its margins.
                cells.push_back({pdf::Image::fromFile(paths[page * kPhotosPerPage + i], pdf::Fit::cover,
                                                      pdf::ImageSize{kPhotoHeight, std::nullopt, 0}),
                                 kPhotoWidth, 0});
            }
            blocks.push_back(std::make_shared<pdf::Row>(std::move(cells)));
            // The last page gets a break too; the page count checked after rendering has to come
            // out at kPages all the same.
            blocks.push_back(pdf::pageBreak());
        }
        doc.addFlow(report::_paginaFrame(s, std::nullopt), std::move(blocks));
        const QByteArray bytes = doc.render();
        fileBytes = bytes.size();
        msPerPage = double(timer.nsecsElapsed()) / 1e6 / kPages;
        // Content running over onto an extra page would make the division by kPages wrong, so the
        // run is then reported as an error.
        if (doc.pageCount() != kPages)
            state.SkipWithError(QStringLiteral("%1 pages instead of %2")
                                    .arg(doc.pageCount())
                                    .arg(kPages)
                                    .toUtf8()
                                    .constData());
    }
    state.counters["pages"] = kPages;
    state.counters["ms_per_page"] = msPerPage;
    state.counters["file_MB"] = double(fileBytes) / 1e6;
}

// One iteration already handles all 300 photos, so the library is kept from choosing a count
// itself. The three repetitions show the spread between runs.
BENCHMARK(BM_PhotosDecodeAndDownscaleOneThread)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Report100PagesWith300Photos)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    // Has to precede the application object, which picks its platform when constructed. A platform
    // that is already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
