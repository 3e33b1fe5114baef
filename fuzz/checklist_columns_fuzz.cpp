// The checklist's and the checklist template's item lists (column items_json).
#include "fuzz_support.h"
#include "models/checklist.h"

// One text goes through three readers, each in its own guard, so a refusal by one does not keep
// the next from running.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);
    fuzz::refusesOnlyWithAppException([&] {
        const QList<ChecklistItemEntry> items = ChecklistItemEntry::listFromJson(text);
        // The round trip compares only the number of items, not their contents.
        fuzz::check(ChecklistItemEntry::listFromJson(ChecklistItemEntry::listToJson(items)).size() == items.size());
    });
    fuzz::refusesOnlyWithAppException([&] { ChecklistTemplate::fromMap({{"name", "t"}, {"items_json", text}}); });
    fuzz::refusesOnlyWithAppException([&] {
        Checklist::fromMap({{"inspection_id", 1}, {"name", "c"}, {"items_json", text}});
    });
    return 0;
}
