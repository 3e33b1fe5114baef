// libFuzzer target: any bytes through the legacy .xls reader end in sheets or a FormatException.
// Seeds: tests/fixtures/sheets/*.xls
#include "services/readers/xls_biff_decoder.h"
#include "utils/errors.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        XlsBiffDecoder::decodeBytes(bytes);
    } catch (const FormatException &) {
    }
    return 0;
}
