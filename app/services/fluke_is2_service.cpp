/*
 * Recognises files by path; the name test goes first, so an IS2 path opens no file.
 */
#include "services/fluke_is2_service.h"

#include "services/fotric_image.h"
#include "utils/file_names.h"

bool FlukeIs2Service::isIs2(const QString &path)
{
    return isIs2FileName(path);
}

bool FlukeIs2Service::handles(const QString &path)
{
    return isIs2(path) || FotricImage::isFotricFile(path);
}
