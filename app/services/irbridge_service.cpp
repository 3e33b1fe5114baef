/*
 * Derives side-file names by appending suffixes to the full image path; for a JPEG, handles() may
 * read the file.
 */
#include "services/irbridge_service.h"

#include "services/fluke_is2_service.h"

QStringList IrbridgeService::companionFiles(const std::optional<QString> &path)
{
    QStringList files;
    if (!path || path->isEmpty())
        return files;
    if (FlukeIs2Service::handles(*path))
        files << *path + QStringLiteral(".json");
    files << *path + QStringLiteral(".areas.json");
    return files;
}
