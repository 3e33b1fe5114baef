// libFuzzer entry: the PPM pictures of the thermal-camera tool as the facade converts them to PNG
// (_ppmToPng reads the file and hands its bytes to decodePpm, then encodes what it gives).
#include "fuzz_support.h"
#include "services/readers/ppm_image.h"

#include <QBuffer>
#include <QImageWriter>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const std::optional<QImage> image = decodePpm(input);
    if (!image)
        return 0;
    // A picture is never larger than the bytes that carry it, nor than the cap.
    const qint64 pixels = qint64(image->width()) * image->height();
    fuzz::check(pixels > 0 && pixels <= kMaxPpmPixels && pixels * 3 <= qint64(size));
    fuzz::check(image->format() == QImage::Format_RGB888);
    if (pixels <= 256 * 256) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        fuzz::check(writer.write(*image));
    }
    return 0;
}
