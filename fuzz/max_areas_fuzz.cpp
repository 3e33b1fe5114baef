// libFuzzer entry: the side file of measurement areas that travels with a radiometric image,
// read and written back.
#include "fuzz_support.h"
#include "services/thermal/flir_max_areas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<FlirMaxArea> areas = decodeMaxAreas(fuzz::bytes(data, size));
    fuzz::check(areas.size() <= kMaxAreasEntries);
    // What was read reads back the same.
    const QList<FlirMaxArea> again = decodeMaxAreas(encodeMaxAreas(areas));
    fuzz::check(again.size() == areas.size());
    for (qsizetype i = 0; i < areas.size(); ++i)
        fuzz::check(again[i].x == areas[i].x && again[i].y == areas[i].y && again[i].area == areas[i].area);
    return 0;
}
