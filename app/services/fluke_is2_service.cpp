#include "services/fluke_is2_service.h"

#include "services/fotric_image.h"

bool FlukeIs2Service::isIs2(const QString &path)
{
    return path.toLower().endsWith(QLatin1String(".is2"));
}

bool FlukeIs2Service::handles(const QString &path)
{
    return isIs2(path) || FotricImage::isFotricFile(path);
}
