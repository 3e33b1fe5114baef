// Splitting a one-line "postcode city" text: never fails, and the parts it gives are trimmed.
#include "fuzz_support.h"
#include "utils/postcode_plaats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);
    const PostcodePlaats parts = splitsPostcodePlaats(text);
    fuzz::check(parts.postcode == parts.postcode.trimmed());
    fuzz::check(parts.plaats == parts.plaats.trimmed());
    fuzz::check(parts.postcode.size() <= 8); // "12345 AB"
    (void)combineerPostcodePlaats(parts.postcode, parts.plaats);
    return 0;
}
