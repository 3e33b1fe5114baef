// The FOTRIC trailer check on the end of a file. The first eight bytes give the file's size,
// the rest is the end of the file as read.
#include "fuzz_support.h"
#include "services/thermal/fotric_image.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < sizeof(qint64))
        return 0;
    qint64 fileSize = 0;
    std::memcpy(&fileSize, data, sizeof(fileSize));
    const QByteArray end = fuzz::bytes(data + sizeof(qint64), size - sizeof(qint64));
    const bool fotric = FotricImage::hasFotricTrailer(fileSize, end);
    fuzz::check(!fotric || (fileSize >= 64 && end.size() >= 16));
    return 0;
}
