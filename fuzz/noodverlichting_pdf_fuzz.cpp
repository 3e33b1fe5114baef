// libFuzzer target: any bytes through the emergency-lighting test-report reader (objects, streams,
// content, text decoding, images, extraction) end in a report or a FormatException, in bounded
// time and memory. Seeds: tests/fixtures/noodverlichting/ (the small files).
#include "services/readers/test_report_parser.h"
#include "utils/errors.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const NoodverlichtingPdfReport report = NoodverlichtingPdfParser::parse(bytes);
        if (report.components.empty())
            __builtin_trap();
    } catch (const FormatException &) {
    }
    return 0;
}
