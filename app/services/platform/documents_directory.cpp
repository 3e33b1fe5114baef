/*
 * Makes the documents path absolute, also for a relative root, and creates the folder.
 */
#include "services/platform/documents_directory.h"

#include "services/platform/app_paths.h"

#include <QDir>

QString QtDocumentsDirectory::path() const
{
    const QString dir = QDir(AppPaths::documentsDir()).absolutePath();
    QDir().mkpath(dir);
    return dir;
}
