// libFuzzer target: any bytes through the test-report reader's object and stream loader end in
// pages and decoded streams or a FormatException, in bounded time and memory.
// Seeds: tests/fixtures/ PDF files
#include "services/readers/test_report_document.h"
#include "utils/errors.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        PdfDocument doc(bytes);
        for (const auto &page : doc.pages())
            doc.resolve(doc.inherited(*page));
        for (const qint64 number : doc.index().keys())
            if (const auto stream = doc.stream(number))
                doc.decodeStream(*stream);
    } catch (const FormatException &) {
    }
    return 0;
}
