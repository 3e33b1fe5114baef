// libFuzzer entry: the IS2 reader on arbitrary bytes, then everything that reads the parsed image.
// Seeds: written by tests/tools/make_thermal_seeds (scripts/fuzz_thermal_readers.sh runs it).
#include "services/thermal/fluke_is2_image.h"
#include "services/thermal/fluke_is2_service.h"
#include "utils/errors.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    FlukeIs2Image::looksLikeIs2(bytes);
    FlukeIs2Image::isZipVariant(bytes);
    try {
        const FlukeIs2Image image = FlukeIs2Image::parse(bytes);
        for (double e : {size % 2 ? 1.0 : 0.0}) {
            const std::vector<double> temps = image.temperatures(e, image.backgroundTemp());
            if (temps.size() != size_t(image.width()) * size_t(image.height()))
                __builtin_trap();
        }
        const qint64 w = image.width(), h = image.height();
        for (auto [x, y] : {std::pair<qint64, qint64>{0, 0}, {w - 1, h - 1}, {w, h}, {-1, -1}, {w - 1, 0}})
            image.temperatureAt(x, y, image.emissivity(), image.backgroundTemp());
        if (qint64(image.photoWidth()) * image.photoHeight() <= 256 * 256)
            image.encodePhoto();
        const qint64 s = image.scale();
        // Renders are slow beside the reader: only a few of the small images.
        if (w * s * h * s <= 640 * 16 && size % 8 == 0) {
            FlukeEdits edits = FlukeEdits::fromImage(image);
            edits.colorDist = FlirColorDist(size % 9);
            edits.palette = FlirPalette(size % 14);
            edits.isotherms = {{FlirIsothermType::interval, 30, 20}};
            FlukeIs2Service::_renderPng(image, edits);
        }
    } catch (const ThermalFormatError &) {
    }
    return 0;
}
