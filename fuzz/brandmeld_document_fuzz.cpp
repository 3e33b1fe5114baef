// The fire-alarm installation's stored document (column data_json).
#include "fuzz_support.h"
#include "models/brandmeld_installatie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::refusesOnlyWithAppException([&] {
        const BrandmeldInstallatie read =
            BrandmeldInstallatie::fromMap({{"inspection_id", 1}, {"naam", "BMI"}, {"data_json", fuzz::text(data, size)}});
        // What was read is written in the normal form, which reads back to the same record.
        const BrandmeldInstallatie again = BrandmeldInstallatie::fromMap(read.toMap());
        fuzz::check(again.toMap()["data_json"].asText() == read.toMap()["data_json"].asText());
    });
    return 0;
}
