// The bounded JSON decoder: malformed or too deeply nested text is refused with a
// FormatException, and what it accepts survives being written and read again.
#include "fuzz_support.h"
#include "utils/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);
    fuzz::refusesOnlyWithAppException([&] {
        const Json value = jsonDecode(text);
        // Written once, the text is stable: reading it and writing it again gives the same text.
        const QString written = jsonEncode(value);
        fuzz::check(jsonEncode(jsonDecode(written)) == written);
    });
    const Json fallback = Json::object({{"fallback", true}});
    const Json tolerant = jsonDecodeOr(text, fallback);
    (void)jsonEncode(tolerant);
    return 0;
}
