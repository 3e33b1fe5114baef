#include "services/database/inspection_file_copier.h"

#include "services/thermal/irbridge_service.h"
#include "services/photos/photo_service.h"
#include "utils/durable_files.h"
#include "utils/errors.h"
#include "utils/file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

InspectionFileCopier::InspectionFileCopier(qint64 targetInspectionId, std::optional<QString> stagingDir)
    : m_targetInspectionId(targetInspectionId), m_stagingDir(std::move(stagingDir))
{
}

QString InspectionFileCopier::targetDir()
{
    // Staged copies reach the target's folder only when they are placed: it is not made before.
    if (!m_targetDir)
        m_targetDir = m_stagingDir ? PhotoService::photosDirPath(m_targetInspectionId)
                                   : PhotoService::instance()._getPhotosDir(m_targetInspectionId);
    return *m_targetDir;
}

// The first of base + ext, base + "_2" + ext, … that is neither planned for the staging folder nor
// taken in the target's folder (which is looked at only when it exists).
QString InspectionFileCopier::freeStagedName(const QString &base, const QString &ext)
{
    if (!m_targetDirExists)
        m_targetDirExists = QFileInfo(targetDir()).isDir();
    const QDir target(targetDir());
    const QDir staging(*m_stagingDir);
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base + ext : base + QLatin1Char('_') + QString::number(n) + ext;
        if (!m_planned.contains(staging.filePath(name)) &&
            !(*m_targetDirExists && QFileInfo::exists(target.filePath(name))))
            return name;
    }
}

void InspectionFileCopier::planStaged(const QString &source, const QString &written, const QString &target)
{
    // A side file whose name another copy already planned takes its place, as it would on disk.
    if (const auto it = m_planned.constFind(written); it != m_planned.constEnd()) {
        m_pendingCopies[std::size_t(*it)].first = source;
        return;
    }
    m_planned.insert(written, qsizetype(m_pendingCopies.size()));
    m_pendingCopies.emplace_back(source, written);
    m_staged.emplace_back(written, target);
}

QString InspectionFileCopier::copy(const QString &sourcePath)
{
    if (auto found = m_copies.constFind(sourcePath); found != m_copies.constEnd())
        return *found;
    if (!QFileInfo(sourcePath).isFile())
        return sourcePath;

    const QString base = fileBaseName(sourcePath);
    const QString ext = fileExtension(sourcePath);
    QString candidate;
    QString written;
    if (m_stagingDir) {
        const QString name = freeStagedName(base, ext);
        candidate = QDir(targetDir()).filePath(name);
        written = QDir(*m_stagingDir).filePath(name);
        planStaged(sourcePath, written, candidate);
    } else {
        candidate = copyFileToFreeName(sourcePath, targetDir(), base, ext);
        written = candidate;
    }

    const QStringList sourceSides = IrbridgeService::companionFiles(sourcePath);
    const QStringList writtenSides = IrbridgeService::companionFiles(written);
    const QStringList targetSides = IrbridgeService::companionFiles(candidate);
    for (qsizetype i = 0; i < sourceSides.size() && i < writtenSides.size() && i < targetSides.size(); ++i) {
        if (!QFileInfo(sourceSides[i]).isFile())
            continue;
        if (m_stagingDir) {
            planStaged(sourceSides[i], writtenSides[i], targetSides[i]);
            continue;
        }
        // A side file left behind by an image that is gone would block the copy: it belongs to
        // nothing, so the copy takes its place.
        if (QFileInfo::exists(writtenSides[i]))
            QFile::remove(writtenSides[i]);
        copyFileOrThrow(sourceSides[i], writtenSides[i]);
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

void InspectionFileCopier::writeStaged() const
{
    copyToNewFilesFlushed(m_pendingCopies);
}

void InspectionFileCopier::placeStaged(QStringList &placed) const
{
    if (!m_stagingDir || m_staged.empty())
        return;
    const QString folder = *m_targetDir; // set by the first planned copy
    const QString photos = QFileInfo(folder).absolutePath();
    // The usual case: the target has no folder yet (or an empty one an earlier run left). The
    // staging folder becomes it in one move.
    QDir().rmdir(folder); // only when empty
    if (!QFileInfo::exists(folder) && renameWithoutReplacing(*m_stagingDir, folder)) {
        for (const auto &entry : m_staged)
            placed << entry.second;
        flushFolder(folder);
        flushFolder(photos);
        return;
    }

    if (!QDir().mkpath(folder))
        throw AppException(QStringLiteral("Map kan niet worden aangemaakt: %1").arg(folder));
    for (const auto &[written, target] : m_staged) {
        QString reason;
        if (!renameWithoutReplacing(written, target, &reason)) {
            // A side file left behind by an image that is gone belongs to nothing: the copy
            // takes its place. Any other taken name stops the move.
            const bool orphanSide = QFileInfo::exists(target) && !m_copies.values().contains(target) &&
                                    QFile::remove(target) && renameWithoutReplacing(written, target, &reason);
            if (!orphanSide)
                throw AppException(
                    QStringLiteral("Bestand %1 kan niet worden geplaatst: %2").arg(target, reason));
        }
        placed << target;
    }
    flushFolder(folder);
    flushFolder(photos);
}
