// libFuzzer entry: the reader of the side file of edits. A usable file must survive a round trip.
// Seeds: written by tests/tools/make_thermal_seeds (scripts/fuzz_thermal_readers.sh runs it).
#include "services/thermal/fluke_edits.h"
#include "utils/errors.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Json document = Json::parse(data, data + size, nullptr, false);
    if (document.is_discarded())
        return 0;
    try {
        const FlukeEdits edits = FlukeEdits::fromJson(document);
        const std::string text = edits.toJson().dump();
        const Json again = Json::parse(text, nullptr, false);
        try {
            // Reals that JSON cannot hold (infinite, not a number) make the written file unusable
            // but must never crash; anything else reads back as written.
            if (FlukeEdits::fromJson(again).toJson().dump() != text)
                __builtin_trap();
        } catch (const TypeError &) {
        }
    } catch (const TypeError &) {
    }
    return 0;
}
