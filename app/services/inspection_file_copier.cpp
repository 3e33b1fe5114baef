#include "services/inspection_file_copier.h"

#include "services/irbridge_service.h"
#include "services/photo_service.h"
#include "utils/file_names.h"

#include <QFile>
#include <QFileInfo>

InspectionFileCopier::InspectionFileCopier(qint64 targetInspectionId)
    : m_targetInspectionId(targetInspectionId)
{
}

QString InspectionFileCopier::copy(const QString &sourcePath)
{
    if (auto found = m_copies.constFind(sourcePath); found != m_copies.constEnd())
        return *found;
    if (!QFileInfo(sourcePath).isFile())
        return sourcePath;
    if (!m_targetDir)
        m_targetDir = PhotoService::instance()._getPhotosDir(m_targetInspectionId);

    const QString candidate = freeFilePath(*m_targetDir, fileBaseName(sourcePath), fileExtension(sourcePath));
    copyFileOrThrow(sourcePath, candidate);

    const QStringList sourceSides = IrbridgeService::companionFiles(sourcePath);
    const QStringList targetSides = IrbridgeService::companionFiles(candidate);
    for (qsizetype i = 0; i < sourceSides.size() && i < targetSides.size(); ++i) {
        if (!QFileInfo(sourceSides[i]).isFile())
            continue;
        // A side file left behind by an image that is gone would block the copy: it belongs to
        // nothing, so the copy takes its place.
        if (QFileInfo::exists(targetSides[i]))
            QFile::remove(targetSides[i]);
        copyFileOrThrow(sourceSides[i], targetSides[i]);
    }

    m_copies.insert(sourcePath, candidate);
    return candidate;
}

void InspectionFileCopier::copyFilesOf(RowMap &row)
{
    const QStringList keys = row.keys();
    for (const QString &key : keys) {
        const SqlValue &value = row.value(key);
        if (value.isText() && isAbsoluteFilePath(value.asText()))
            row.insert(key, copy(value.asText()));
    }
}
