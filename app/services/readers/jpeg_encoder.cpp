/*
 * Compresses raw pixels to a JPEG in memory with libjpeg. encodeJpeg checks the arguments and
 * copies the result into a QByteArray, while compress runs the library and turns its fatal errors
 * into a false return by way of setjmp and longjmp.
 */
#include "services/readers/jpeg_encoder.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// base must stay the first member: the library knows only its address, which leaveOnError casts
// back to the whole struct.
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// The library's own error_exit ends the process, and a replacement may not return to the library,
// hence the jump.
void leaveOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

void noMessage(j_common_ptr) {}

// The library leaves this frame by longjmp on an error, so no C++ object with a destructor lives
// in it. The output buffer is the library's (malloc): the caller frees it, also after a failure.
bool compress(const uchar *pixels, int width, int height, int channels, int quality, unsigned char **out,
              unsigned long *size)
{
    jpeg_compress_struct info;
    ErrorManager error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = leaveOnError;
    error.base.output_message = noMessage;
    // Returns 0 when set and 1 after a jump; it has to come before the first library call that can
    // fail.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = channels;
    info.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Derives its settings from in_color_space, so it must follow that assignment and precede the
    // quality.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::size_t rowBytes = std::size_t(width) * std::size_t(channels);
    // jpeg_write_scanlines advances next_scanline. With width 4 and 3 channels, row 2 starts at
    // byte 24.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + rowBytes * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

std::optional<QByteArray> encodeJpeg(const uchar *pixels, int width, int height, int channels, int quality)
{
    if (!pixels || width < 1 || height < 1 || (channels != 1 && channels != 3))
        return std::nullopt;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    const bool done = compress(pixels, width, height, channels, quality, &buffer, &size);
    std::optional<QByteArray> jpeg;
    if (done && buffer && size > 0)
        jpeg = QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return jpeg;
}
