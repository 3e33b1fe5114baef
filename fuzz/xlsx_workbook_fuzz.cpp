// libFuzzer target: any bytes through the .xlsx reader end in a workbook or a FormatException.
// Seeds: tests/fixtures/sheets/*.xlsx
#include "services/readers/xlsx_workbook.h"
#include "utils/errors.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        XlsxWorkbook::decode(bytes);
    } catch (const FormatException &) {
    }
    return 0;
}
