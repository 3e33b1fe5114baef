// Reading workbooks: a legacy .xls named by ROVELIN_BENCH_XLS (scripts/bench-xls.sh makes one of
// 50,000 rows and compares with python3-xlrd), and an .xlsx written by the layer itself.
#include "services/xls_biff_decoder.h"
#include "services/xlsx_workbook.h"

#include <QFile>
#include <benchmark/benchmark.h>

static void BM_DecodeXlsFile(benchmark::State &state)
{
    const QString path = qEnvironmentVariable("ROVELIN_BENCH_XLS");
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("ROVELIN_BENCH_XLS names no readable .xls file");
        return;
    }
    const QByteArray bytes = file.readAll();
    qint64 cells = 0;
    for (auto _ : state) {
        const QList<XlsSheet> sheets = XlsBiffDecoder::decodeBytes(bytes);
        cells = 0;
        for (const XlsSheet &sheet : sheets)
            for (const SheetRow &row : sheet.rows)
                cells += row.size();
        benchmark::DoNotOptimize(cells);
    }
    state.counters["cells"] = double(cells);
}
BENCHMARK(BM_DecodeXlsFile)->Unit(benchmark::kMillisecond);

static void BM_DecodeXlsx50000Rows(benchmark::State &state)
{
    XlsxWorkbook workbook;
    XlsxSheet &sheet = workbook.sheet(QStringLiteral("Metingen"));
    for (int r = 0; r < 50000; ++r)
        sheet.appendRow({SheetCell::integer(r), SheetCell::real(r * 0.25),
                         SheetCell::text(QStringLiteral("Groep %1").arg(r % 100)),
                         SheetCell::text(QStringLiteral("Ω")), SheetCell::real(230.5)});
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    const QByteArray bytes = workbook.encode();
    for (auto _ : state)
        benchmark::DoNotOptimize(XlsxWorkbook::decode(bytes));
}
BENCHMARK(BM_DecodeXlsx50000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
