// Reading workbooks: a legacy .xls named by ROVELIN_BENCH_XLS (scripts/bench-xls.sh makes one of
// 50,000 rows and compares with python3-xlrd and with FreeXL, Debian's C reader of .xls files,
// both reading the file and every cell of it), and an .xlsx written by the layer itself.
#include "services/readers/xls_biff_decoder.h"
#include "services/readers/xlsx_workbook.h"

#include <QFile>
#include <benchmark/benchmark.h>

#ifdef ROVELIN_HAVE_FREEXL
#include <freexl.h>

#include <cmath>
#endif

static void BM_DecodeXlsFile(benchmark::State &state)
{
    const QString path = qEnvironmentVariable("ROVELIN_BENCH_XLS");
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("ROVELIN_BENCH_XLS names no readable .xls file");
        return;
    }
    // Loaded ahead of the loop, so disk time stays out of this figure.
    const QByteArray bytes = file.readAll();
    qint64 cells = 0;
    for (auto _ : state) {
        const QList<XlsSheet> sheets = XlsBiffDecoder::decodeBytes(bytes);
        cells = 0;
        // Whole row lengths are added, empty cells included: a row of 5 cells with 2 empty adds 5
        // here but 3 in readXlsFile.
        for (const XlsSheet &sheet : sheets)
            for (const SheetRow &row : sheet.rows)
                cells += row.size();
        benchmark::DoNotOptimize(cells);
    }
    state.counters["cells"] = double(cells);
}
BENCHMARK(BM_DecodeXlsFile)->Unit(benchmark::kMillisecond);

namespace {

// Gives the number of non-empty cells, or -1 if the file does not open, so 0 still means a
// readable file.
qint64 readXlsFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 cells = 0;
    for (const XlsSheet &sheet : XlsBiffDecoder::decodeBytes(file.readAll()))
        for (const SheetRow &row : sheet.rows)
            for (const SheetCell &cell : row)
                cells += cell.isEmpty() ? 0 : 1;
    return cells;
}

} // namespace

// The whole read as FreeXL does it below: the file from disk, then every cell of every sheet.
static void BM_ReadXlsFile(benchmark::State &state)
{
    const QString path = qEnvironmentVariable("ROVELIN_BENCH_XLS");
    // One untimed read checks the path; an empty path fails to open and ends here too.
    if (readXlsFile(path) < 0) {
        state.SkipWithError("ROVELIN_BENCH_XLS names no readable .xls file");
        return;
    }
    qint64 cells = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(cells = readXlsFile(path));
    state.counters["cells"] = double(cells);
}
// Wall-clock time is reported, because CPU time would leave out waiting for the disk.
BENCHMARK(BM_ReadXlsFile)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef ROVELIN_HAVE_FREEXL
namespace {

// Every cell of every sheet through FreeXL: called once per cell, with its row and column.
template <typename Visit>
bool freeXlCells(const QString &path, Visit visit)
{
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK)
        return false;
    unsigned int sheets = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    for (unsigned short s = 0; s < sheets; ++s) {
        unsigned int rows = 0;
        unsigned short columns = 0;
        // A sheet that cannot be selected or measured is passed over and the result is still true;
        // differences notices it through the totals if our reader found filled cells there.
        if (freexl_select_active_worksheet(handle, s) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
            continue;
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                // Empty cells within the sheet's dimensions are visited too, as FREEXL_CELL_NULL,
                // so callers that count must filter them.
                if (freexl_get_cell_value(handle, r, c, &value) == FREEXL_OK)
                    visit(s, r, c, value);
            }
    }
    freexl_close(handle);
    return true;
}

// Whether our reader and FreeXL give the same values in the same cells.
QString differences(const QString &path)
{
    QFile file(path);
    // The path must be known to open: BM_FreeXlFile calls readXlsFile on it first.
    file.open(QIODevice::ReadOnly);
    const QList<XlsSheet> ours = XlsBiffDecoder::decodeBytes(file.readAll());
    qint64 theirCells = 0, differing = 0;
    freeXlCells(path, [&](unsigned short s, unsigned int r, unsigned short c, const FreeXL_CellValue &v) {
        // Sheet, row and column are bounds-checked in that order before indexing. A position
        // beyond our rows counts as an empty cell, so it matches a FreeXL null but differs from a
        // number there.
        const SheetCell cell = s < ours.size() && r < unsigned(ours[s].rows.size()) &&
                                       c < unsigned(ours[s].rows[r].size())
                                   ? ours[s].rows[r][c]
                                   : SheetCell();
        bool same = false;
        switch (v.type) {
        case FREEXL_CELL_NULL: same = cell.isEmpty(); break;
        case FREEXL_CELL_INT: same = cell.isNumber() && cell.numberValue() == double(v.value.int_value); break;
        case FREEXL_CELL_DOUBLE:
            // NaN does not equal itself, so two NaN values need their own test to count as the
            // same.
            same = cell.isNumber() && (cell.numberValue() == v.value.double_value ||
                                       (std::isnan(cell.numberValue()) && std::isnan(v.value.double_value)));
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: same = cell.textValue() == QString::fromUtf8(v.value.text_value); break;
        default: same = true; // dates and times as texts: our reader gives the number (not in the file)
        }
        theirCells += v.type == FREEXL_CELL_NULL ? 0 : 1;
        differing += same ? 0 : 1;
    });
    // Counted apart from the visits, which stay within FreeXL's dimensions. If our reader has one
    // filled cell in a row beyond them, differing stays 0 and just the totals disagree.
    qint64 ourCells = 0;
    for (const XlsSheet &sheet : ours)
        for (const SheetRow &row : sheet.rows)
            for (const SheetCell &cell : row)
                ourCells += cell.isEmpty() ? 0 : 1;
    if (differing || ourCells != theirCells)
        return QStringLiteral("%1 differing cells; %2 cells here, %3 in FreeXL")
            .arg(differing)
            .arg(ourCells)
            .arg(theirCells);
    return QString();
}

} // namespace

static void BM_FreeXlFile(benchmark::State &state)
{
    const QString path = qEnvironmentVariable("ROVELIN_BENCH_XLS");
    if (readXlsFile(path) < 0) {
        state.SkipWithError("ROVELIN_BENCH_XLS names no readable .xls file");
        return;
    }
    if (const QString diff = differences(path); !diff.isEmpty()) {
        state.SkipWithError(diff.toUtf8().constData());
        return;
    }
    qint64 cells = 0;
    for (auto _ : state) {
        // Reset per iteration, so the counter shows the cells of one read and not a running sum.
        cells = 0;
        freeXlCells(path, [&](unsigned short, unsigned int, unsigned short, const FreeXL_CellValue &v) {
            cells += v.type == FREEXL_CELL_NULL ? 0 : 1;
        });
        benchmark::DoNotOptimize(cells);
    }
    state.counters["cells"] = double(cells);
}
BENCHMARK(BM_FreeXlFile)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

static void BM_DecodeXlsx50000Rows(benchmark::State &state)
{
    XlsxWorkbook workbook;
    XlsxSheet &sheet = workbook.sheet(QStringLiteral("Metingen"));
    // Gives 250,000 cells with 100 distinct group texts; row 101 holds 101, 25.25, "Groep 1", "Ω"
    // and 230.5.
    for (int r = 0; r < 50000; ++r)
        sheet.appendRow({SheetCell::integer(r), SheetCell::real(r * 0.25),
                         SheetCell::text(QStringLiteral("Groep %1").arg(r % 100)),
                         SheetCell::text(QStringLiteral("Ω")), SheetCell::real(230.5)});
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    // Encoding happens once, outside the loop, so the time covers decoding alone.
    const QByteArray bytes = workbook.encode();
    for (auto _ : state)
        benchmark::DoNotOptimize(XlsxWorkbook::decode(bytes));
}
BENCHMARK(BM_DecodeXlsx50000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
