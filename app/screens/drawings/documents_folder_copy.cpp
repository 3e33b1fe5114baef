/*
 * Makes the target folder when needed, then copies the chosen file into it under a time-based
 * name.
 */
#include "screens/drawings/documents_folder_copy.h"

#include "services/photos/photo_service.h"
#include "services/platform/platform.h"
#include "utils/errors.h"

#include <QDateTime>
#include <QDir>

QString copyIntoDocumentsFolder(const QString &folderName, const QString &chosen, const QString &suffix)
{
    QDir folder(QDir(Platform::documentsDirectory().path()).filePath(folderName));
    // mkpath also succeeds when the folder already exists, so a second copy passes this check too.
    if (!folder.mkpath(QStringLiteral(".")))
        throw AppException(QStringLiteral("Map kan niet worden gemaakt: ") + folder.path());
    const QString target = folder.filePath(QString::number(QDateTime::currentMSecsSinceEpoch()) + suffix);
    copyFileOrThrow(chosen, target);
    return target;
}
