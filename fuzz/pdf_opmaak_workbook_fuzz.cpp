// libFuzzer target: any workbook read as the layout workbook against the default settings. The
// result must be settings that survive their own JSON and, when the workbook is written again
// and read back, the same settings.
//
// Input: bytes starting with "PK" are decoded as .xlsx; any other input is a workbook written as
// text: a line "#name" starts a sheet, other lines are rows of tab-separated cells.
#include "fuzz_support.h"
#include "models/title_page.h"
#include "services/report/pdf_opmaak_export_service.h"
#include "services/readers/xlsx_workbook.h"

#include <QStringList>

namespace {

XlsxWorkbook textWorkbook(const QString &text)
{
    XlsxWorkbook workbook;
    XlsxSheet *sheet = &workbook.sheet(QStringLiteral("Opmaak"));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#'))) {
            sheet = &workbook.sheet(line.mid(1));
            continue;
        }
        SheetRow row;
        for (const QString &cell : line.split(QLatin1Char('\t')))
            row.append(cell.isEmpty() ? SheetCell() : SheetCell::text(cell));
        sheet->appendRow(row);
    }
    return workbook;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    XlsxWorkbook workbook;
    if (bytes.startsWith("PK")) {
        try {
            workbook = XlsxWorkbook::decode(bytes);
        } catch (const FormatException &) {
            return 0;
        }
    } else {
        workbook = textWorkbook(QString::fromUtf8(bytes));
    }
    const PdfOpmaak current;
    const TitlePage title(0);
    const PdfOpmaakImport import = PdfOpmaakExportService::leesWerkboek(workbook, current, title);
    if (import.opmaak) {
        if (PdfOpmaak::fromJson(import.opmaak->toJson()) != *import.opmaak)
            __builtin_trap();
        const XlsxWorkbook again = PdfOpmaakExportService::bouwWerkboek(PdfTeksten(), *import.opmaak, title);
        const PdfOpmaakImport back = PdfOpmaakExportService::leesWerkboek(again, *import.opmaak, title);
        if (!back.opmaak || back.opmaak->volgorde() != import.opmaak->volgorde())
            __builtin_trap();
    }
    return 0;
}
