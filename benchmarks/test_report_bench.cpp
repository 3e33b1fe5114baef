// The emergency-lighting test-report reader on generated reports of 10, 100 and 500 pages, beside
// poppler's `pdftotext -raw` (stream order, as ours) on the same files in the same run. First it
// checks that both give the same words in order; then it times our text pass (objects, streams,
// content and text decoding of every page, no photo conversion) warm, pdftotext as a process
// (its start-up, measured on a one-page file, is reported apart), and the full parse.
#include "services/test_report_parser.h"
#include "services/test_report_content_interpreter.h"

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
    _PdfDocument document(bytes);
    QStringList texts;
    for (const auto &page : document.pages())
        for (const _Event &event : _ContentInterpreter(document).runPage(*page))
            if (const auto *text = std::get_if<_TextEvent>(&event))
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
        _PdfDocument document(bytes);
        size_t events = 0;
        for (const auto &page : document.pages())
            events += _ContentInterpreter(document).runPage(*page).size();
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
// First the words of our text pass must equal pdftotext's on the same report.
QByteArray readerProcess(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral(ROVELIN_READ_TEST_REPORT), {path});
    process.waitForFinished(-1);
    return process.readAllStandardOutput();
}

void readTestReportProcess(benchmark::State &state)
{
    const QString path = report(int(state.range(0)));
    const QStringList theirs =
        QString::fromUtf8(pdftotext(path)).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    if (ourWords(bytesOf(path)) != theirs) {
        state.SkipWithError("our words differ from pdftotext's");
        return;
    }
    if (readerProcess(path).isEmpty()) {
        state.SkipWithError("read_test_report printed nothing");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(readerProcess(path));
}
BENCHMARK(readTestReportProcess)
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
