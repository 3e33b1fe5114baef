// The report layout document: reading never fails, whatever the stored text.
#include "fuzz_support.h"
#include "models/pdf_opmaak.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const PdfOpmaak opmaak = PdfOpmaak::decode(fuzz::text(data, size));
        fuzz::check(PdfOpmaak::decode(opmaak.encode()) == opmaak);
    } catch (...) {
        fuzz::check(false);
    }
    return 0;
}
