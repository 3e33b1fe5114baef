/*
 * Picks images and files through the platform's open dialog. A cancelled dialog passes through as
 * nothing, while asking for the camera is an error.
 */
#include "services/platform/image_picker.h"

#include "utils/errors.h"
#include "services/platform/platform.h"

std::optional<QString> DialogImagePicker::pickImage(ImageSource source)
{
    // Thrown before any dialog opens, so a caller can tell a missing camera from a cancelled
    // choice.
    if (source == ImageSource::camera)
        throw AppException(QStringLiteral("Er is geen camera beschikbaar."));
    return Platform::fileDialogs().openFile(
        QStringLiteral("Foto kiezen"),
        {{QStringLiteral("Afbeeldingen"),
          {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("heic"),
           QStringLiteral("heif"), QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("tif"),
           QStringLiteral("tiff"), QStringLiteral("webp")}}});
}

std::optional<PickedFile> DialogImagePicker::pickFile()
{
    const std::optional<QString> path =
        Platform::fileDialogs().openFile(QStringLiteral("Bestand kiezen"), {});
    if (!path)
        return std::nullopt;
    // Only the path is filled in; name and bytes stay empty, so hasPath() decides how the file is
    // read.
    PickedFile file;
    file.path = *path;
    return file;
}
