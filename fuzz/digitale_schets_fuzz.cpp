// The digital sketch (column data_json) and the rewriting of its switchboard links.
#include "fuzz_support.h"
#include "models/digitale_schets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);
    fuzz::refusesOnlyWithAppException([&] {
        const DigitaleSchets schets = DigitaleSchets::fromMap({{"inspection_id", 3}, {"data_json", text}});
        (void)schets.toMap();
    });
    fuzz::refusesOnlyWithAppException([&] {
        const QHash<qint64, std::optional<qint64>> ids{{1, 10}, {2, std::nullopt}, {3, 30}};
        (void)DigitaleSchets::remapSwitchboards(text, ids);
    });
    return 0;
}
