// The emergency-lighting test-report reader beside poppler's `pdftotext -raw` (stream order, as
// ours) on generated reports, in the same run:
// - as programs, start-up included, on the small reports of 4, 8 and 13 pages: the reader's tool
//   (tests/tools/read_test_report) printing the pages' texts (--text) against `pdftotext -raw`,
//   after a check that the words the tool prints are pdftotext's, in order; and the tool's whole
//   parse to JSON, timed on the same reports (scripts/bench-test-report.sh prints these);
// - in this process, warm, on 10, 100 and 500 pages: our text pass (objects, streams, content and
//   text decoding of every page, no photo conversion), checked against pdftotext's words the same
//   way, and the full parse; pdftotext as a process on the same files for scale (its start-up,
//   measured on a one-page file, is reported apart).
#include "services/readers/test_report_content_interpreter.h"
#include "services/readers/test_report_parser.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir &dir()
{
    static QTemporaryDir d;
    return d;
}

QString report(int pages)
{
    const QString path = dir().filePath(QString("rapport_%1.pdf").arg(pages));
    if (!QFile::exists(path))
        QProcess::execute("/usr/bin/python3",
                          {QStringLiteral(ROVELIN_FIXTURES_DIR "/noodverlichting/make_test_reports.py"),
                           "--pages", QString::number(pages), path});
    return path;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QStringList ourWords(const QByteArray &bytes)
{
    PdfDocument document(bytes);
    QStringList texts;
    for (const auto &page : document.pages())
        for (const PdfEvent &event : PdfContentInterpreter(document).runPage(*page))
            if (const auto *text = std::get_if<PdfTextEvent>(&event))
                texts << text->text;
    return texts.join(' ').split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

QByteArray pdftotext(const QString &path)
{
    QProcess process;
    process.start("pdftotext", {"-raw", "-enc", "UTF-8", path, "-"});
    process.waitForFinished(-1);
    return process.readAllStandardOutput();
}

void ourTextPass(benchmark::State &state)
{
    const QByteArray bytes = bytesOf(report(int(state.range(0))));
    const QStringList theirs = QString::fromUtf8(pdftotext(report(int(state.range(0)))))
                                   .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    if (ourWords(bytes) != theirs) {
        state.SkipWithError("our words differ from pdftotext's");
        return;
    }
    for (auto _ : state) {
        PdfDocument document(bytes);
        size_t events = 0;
        for (const auto &page : document.pages())
            events += PdfContentInterpreter(document).runPage(*page).size();
        benchmark::DoNotOptimize(events);
    }
}
BENCHMARK(ourTextPass)
    ->Arg(10)
    ->Arg(100)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void pdftotextRaw(benchmark::State &state)
{
    const QString path = report(int(state.range(0)));
    pdftotext(path); // warm
    for (auto _ : state)
        benchmark::DoNotOptimize(pdftotext(path));
}
BENCHMARK(pdftotextRaw)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The reader as a program, start-up included, beside pdftotext as a program: like with like.
QByteArray readerProcess(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(ROVELIN_READ_TEST_REPORT), arguments);
    process.waitForFinished(-1);
    return process.readAllStandardOutput();
}

QStringList wordsOf(const QByteArray &text)
{
    return QString::fromUtf8(text).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// The tool printing the texts of the pages; first the words it prints must be pdftotext's.
void readTestReportProcess(benchmark::State &state)
{
    const QString path = report(int(state.range(0)));
    const QStringList arguments{QStringLiteral("--text"), path};
    const QStringList ours = wordsOf(readerProcess(arguments));
    if (ours.isEmpty()) {
        state.SkipWithError("read_test_report --text printed nothing");
        return;
    }
    if (ours != wordsOf(pdftotext(path))) {
        state.SkipWithError("the words read_test_report prints differ from pdftotext's");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(readerProcess(arguments));
}
BENCHMARK(readTestReportProcess)
    ->Arg(4)
    ->Arg(8)
    ->Arg(13)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The tool's whole parse of the report, printed as JSON (photos converted as the app does).
void readTestReportJsonProcess(benchmark::State &state)
{
    const QStringList arguments{report(int(state.range(0)))};
    if (readerProcess(arguments).isEmpty()) {
        state.SkipWithError("read_test_report printed nothing");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(readerProcess(arguments));
}
BENCHMARK(readTestReportJsonProcess)
    ->Arg(4)
    ->Arg(8)
    ->Arg(13)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(pdftotextRaw)
    ->Arg(4)
    ->Arg(8)
    ->Arg(13)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void fullParse(benchmark::State &state)
{
    const QByteArray bytes = bytesOf(report(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(NoodverlichtingPdfParser::parse(bytes).components.size());
}
BENCHMARK(fullParse)
    ->Arg(10)
    ->Arg(100)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
