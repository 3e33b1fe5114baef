// libFuzzer entry: the FOTRIC reader on arbitrary bytes, then temperatures, probes, photo and a
// Seeds: written by tests/tools/make_thermal_seeds (scripts/fuzz_thermal_readers.sh runs it).
// small render.
#include "services/thermal/fluke_is2_service.h"
#include "services/thermal/fotric_image.h"
#include "utils/errors.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const FotricImage image = FotricImage::parse(bytes);
        if (image.countTable().size() < 2 || image.countTable().size() != image.kelvinTable().size())
            __builtin_trap();
        for (double e : {size % 2 ? 1.0 : 0.0}) {
            const std::vector<double> temps = image.temperatures(e, image.reflectedTemp());
            if (temps.size() != size_t(image.width()) * size_t(image.height()))
                __builtin_trap();
        }
        const qint64 w = image.width(), h = image.height();
        for (auto [x, y] : {std::pair<qint64, qint64>{0, 0}, {w - 1, h - 1}, {w, h}, {-1, -1}, {0, h - 1}})
            image.temperatureAt(x, y, image.emissivity(), image.reflectedTemp());
        if (const auto photo = image.encodePhoto(); photo && photo->size() > bytes.size())
            __builtin_trap();
        const qint64 s = image.scale();
        // Renders are slow beside the reader: only a few of the small images.
        if (w * s * h * s <= 640 * 16 && size % 8 == 0) {
            FlukeEdits edits = FlukeEdits::fromImage(image);
            edits.colorDist = FlirColorDist(size % 9);
            edits.palette = FlirPalette(size % 14);
            FlukeIs2Service::_renderPng(image, edits);
        }
    } catch (const ThermalFormatError &) {
    }
    return 0;
}
