// libFuzzer target: any bytes through the measurement import's decoding and sheet grammar end in
// groups or a FormatException. The first byte chooses the reader (.xlsx or .xls).
// Seeds: tests/fixtures/measurements/*.xls*
#include "services/workbooks/measurement_import_service.h"
#include "utils/errors.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString extension = (data[0] & 1) ? QStringLiteral(".xlsx") : QStringLiteral(".xls");
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        for (const MeasurementSheet &sheet : MeasurementImportService::decode(bytes, extension))
            MeasurementImportService::parseSheet(sheet.name, sheet.rows);
    } catch (const FormatException &) {
    }
    return 0;
}
