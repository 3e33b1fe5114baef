// The switchboard's JSON columns. The first byte chooses the column, the rest is its text.
#include "fuzz_support.h"
#include "models/switchboard.h"

// Reads one column through the switchboard model and requires that writing the result and reading
// it back gives the same map. Whichever column was chosen, the same text then also goes straight
// to the list reader of HoofdschakelaarEntry.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const char *const columns[] = {"visual_inspection_json", "measurements_json",
                                          "electrical_measurements_json", "hoofdschakelaars_json"};
    // A first byte of 5 chooses index 1.
    const char *column = columns[data[0] % 4];
    const QString text = fuzz::text(data + 1, size - 1);
    fuzz::refusesOnlyWithAppException([&] {
        const Switchboard read = Switchboard::fromMap({{"inspection_id", 7}, {column, text}});
        fuzz::check(Switchboard::fromMap(read.toMap()).toMap() == read.toMap());
    });
    fuzz::refusesOnlyWithAppException([&] { HoofdschakelaarEntry::listFromJson(text); });
    return 0;
}
