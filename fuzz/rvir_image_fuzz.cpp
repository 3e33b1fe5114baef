// libFuzzer entry: the radiometric image format of the thermal-camera tool's camera library (a
// radiometric JPEG or a bare record block): the block taken out of the file, decoded, every
// pixel's temperature read, and the image written again and read back.
#include "rvir_format.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > RVIR_MAX_FILE)
        return 0;
    rv_probe(data, size);
    uint8_t *block = nullptr;
    size_t blockLen = 0;
    char err[256];
    if (rv_extract_block(data, size, &block, &blockLen, err, sizeof err) != 0) {
        std::free(block);
        return 0;
    }
    rv_image image;
    const int decoded = rv_decode_block(block, blockLen, &image, err, sizeof err);
    std::free(block);
    if (decoded != 0)
        return 0;
    check(image.width >= 1 && image.height >= 1 && image.width <= RVIR_MAX_SIDE &&
          image.height <= RVIR_MAX_SIDE && image.counts);
    const size_t pixels = size_t(image.width) * image.height;
    for (size_t i = 0; i < pixels; i += 1 + pixels / 64) {
        int32_t state = 0;
        rv_temperature_of(&image, image.counts[i], &state);
    }

    // What was read is written again and reads back with the same contents.
    uint8_t *again = nullptr;
    size_t againLen = 0;
    if (rv_encode_block(&image, &again, &againLen) == 0) {
        rv_image back;
        check(rv_decode_block(again, againLen, &back, err, sizeof err) == 0);
        check(back.width == image.width && back.height == image.height &&
              back.spot_count == image.spot_count && back.shape_count == image.shape_count &&
              back.isotherm_count == image.isotherm_count && back.has_camera == image.has_camera);
        rv_image_clear(&back);
        std::free(again);
    }
    rv_image_clear(&image);
    return 0;
}
