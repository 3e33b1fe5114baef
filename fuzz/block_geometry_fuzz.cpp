// What the user types into a position row, and any stored block geometry: the number reader
// takes only plain decimal notation and never gives NaN; every value makes a drawable box.
#include "fuzz_support.h"
#include "utils/block_geometry.h"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);
    const std::optional<double> number = blockgeometry::parseDecimal(text);
    if (number) {
        fuzz::check(!std::isnan(*number));
        const double w = blockgeometry::clampSafe(*number / 100, 0.02, 1.0);
        fuzz::check(w >= 0.02 && w <= 1.0);
        (void)blockgeometry::percentText(*number);
    }
    // The first 48 bytes as six doubles: a block and a canvas of any value.
    if (size >= 6 * sizeof(double)) {
        double v[6];
        std::memcpy(v, data, sizeof v);
        const QRect box = blockgeometry::pixelBox(v[0], v[1], v[2], v[3], v[4], v[5]);
        fuzz::check(box.width() >= 0 && box.height() >= 0);
        (void)blockgeometry::centreOnPage(v[0], v[2]);
    }
    return 0;
}
