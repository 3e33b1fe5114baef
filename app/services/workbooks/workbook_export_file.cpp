/*
 * Saves finished workbook bytes under a time-stamped name, making the folder first because the
 * file needs it, and turns a failure of either step into an AppException.
 */
#include "services/workbooks/workbook_export_file.h"

#include "utils/errors.h"
#include "utils/library_errors.h"
#include "utils/save_file.h"

#include <QDateTime>
#include <QDir>

QString writeWorkbookExport(const QByteArray &bytes, const QString &folder, const QString &stem)
{
    if (!QDir().mkpath(folder))
        throw AppException(QStringLiteral("Map kan niet worden gemaakt: ") + folder);
    const QString path = QDir(folder).filePath(
        QStringLiteral("%1_%2.xlsx").arg(stem).arg(QDateTime::currentMSecsSinceEpoch()));
    // A filled result is the error text, so the path is returned only once the file is saved.
    if (const std::optional<QString> failure = saveWholeFile(path, bytes))
        throw AppException(QStringLiteral("Bestand kan niet worden geschreven: ") + *failure);
    return path;
}
