// The check that a path names a Fluke IS2 image, on any path text.
#include "fuzz_support.h"
#include "utils/file_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::text(data, size);
    const bool is2 = isIs2FileName(path);
    fuzz::check(is2 == isIs2FileName(path.toUpper()) || path.toUpper().toLower() != path.toLower());
    (void)fileExtension(path);
    (void)fileBaseName(path);
    return 0;
}
