/*
 * Copies files and their side files for one inspection, either straight into its photo folder or,
 * with a staging folder, in two steps. In the second case copy() writes to staging and already
 * answers the final path, and placeStaged() must move the files there afterwards. The map of
 * copies links the steps: it prevents double copies and tells images from side files during the
 * move.
 */
#include "services/inspection_file_copier.h"

#include "services/irbridge_service.h"
#include "services/photo_service.h"
#include "utils/errors.h"
#include "utils/file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The first of base + ext, base + "_2" + ext, … that names no file in any of the folders.
QString freeNameInAll(const QStringList &dirs, const QString &base, const QString &ext)
{
    // For base "a" and ".jpg" this tries "a.jpg", "a_2.jpg", "a_3.jpg"; a name taken in even one
    // folder is skipped.
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base + ext : base + QLatin1Char('_') + QString::number(n) + ext;
        bool taken = false;
        for (const QString &dir : dirs)
            taken = taken || QFileInfo::exists(QDir(dir).filePath(name));
        if (!taken)
            return name;
    }
}

} // namespace

InspectionFileCopier::InspectionFileCopier(qint64 targetInspectionId, std::optional<QString> stagingDir)
    : m_targetInspectionId(targetInspectionId), m_stagingDir(std::move(stagingDir))
{
}

QString InspectionFileCopier::targetDir()
{
    // Asked for once and then kept, so later copies use the same folder.
    if (!m_targetDir)
        m_targetDir = PhotoService::instance()._getPhotosDir(m_targetInspectionId);
    return *m_targetDir;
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
        // Checks both folders: the target because the file moves there under this name, staging
        // because earlier copies wait there and are not yet visible in the target.
        const QString name = freeNameInAll({targetDir(), *m_stagingDir}, base, ext);
        candidate = QDir(targetDir()).filePath(name);
        written = QDir(*m_stagingDir).filePath(name);
        copyFileOrThrow(sourcePath, written);
        m_staged.emplace_back(written, candidate);
    } else {
        candidate = copyFileToFreeName(sourcePath, targetDir(), base, ext);
        written = candidate;
    }

    const QStringList sourceSides = IrbridgeService::companionFiles(sourcePath);
    const QStringList writtenSides = IrbridgeService::companionFiles(written);
    const QStringList targetSides = IrbridgeService::companionFiles(candidate);
    for (qsizetype i = 0; i < sourceSides.size() && i < writtenSides.size() && i < targetSides.size(); ++i) {
        // Side files are optional; an image without edits or areas is copied alone.
        if (!QFileInfo(sourceSides[i]).isFile())
            continue;
        // A side file left behind by an image that is gone would block the copy: it belongs to
        // nothing, so the copy takes its place.
        if (QFileInfo::exists(writtenSides[i]))
            QFile::remove(writtenSides[i]);
        copyFileOrThrow(sourceSides[i], writtenSides[i]);
        if (m_stagingDir)
            m_staged.emplace_back(writtenSides[i], targetSides[i]);
    }

    // Recorded only after the side files are copied too, so a copy that threw is not taken for a
    // finished one.
    m_copies.insert(sourcePath, candidate);
    return candidate;
}

void InspectionFileCopier::copyFilesOf(RowMap &row)
{
    // A list of its own, because the loop changes the row.
    const QStringList keys = row.keys();
    for (const QString &key : keys) {
        const SqlValue &value = row.value(key);
        if (value.isText() && isAbsoluteFilePath(value.asText()))
            row.insert(key, copy(value.asText()));
    }
}

// Adds each target right after its move, so when a later one throws, the caller's list still names
// the files already placed. A taken target that is a recorded copy is not removed; the move stops
// there.
void InspectionFileCopier::placeStaged(QStringList &placed) const
{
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
}
