#pragma once

#include "utils/row_map.h"

#include <QHash>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// Gives one inspection its own copies of files that rows point to. A file is copied into the
// target's photo folder under its own name, or with "_2", "_3", … before the extension while
// that name is taken; the side files of a thermal image travel with it; each source is copied
// once per copier. A path without a file comes back unchanged. One copier per target and per
// operation; not for use by two tasks at once.
//
// With a staging folder the copies are only planned by copy() (under names free in the target's
// folder and among the planned ones), and the answered paths are those they will have in the
// target's folder. writeStaged() then writes them all into the staging folder at once, each file
// flushed to the disk, and placeStaged() moves them into the target's folder: the staging folder
// as a whole when the target's folder is missing or empty. Until then the target's folder is left
// as it was (it is not even created).
class InspectionFileCopier
{
public:
    explicit InspectionFileCopier(qint64 targetInspectionId,
                                  std::optional<QString> stagingDir = std::nullopt);

    qint64 targetInspectionId() const { return m_targetInspectionId; }
    // Source path to the path of its copy, for every copy made so far.
    const QHash<QString, QString> &copies() const { return m_copies; }

    // The target's copy of the file, or the source path when no file exists there.
    // File-system failures throw AppException; copies made before stay.
    QString copy(const QString &sourcePath);
    // Replaces, in the row itself, every text value that is an absolute path by copy() of it.
    void copyFilesOf(RowMap &row);

    // Every file planned for the staging folder, with the path it takes in the target's folder.
    const std::vector<std::pair<QString, QString>> &staged() const { return m_staged; }
    // Writes the planned copies into the staging folder, several at once, each flushed to the disk.
    // The first failure throws AppException; files written stay in the staging folder.
    void writeStaged() const;
    // Moves the staged files into the target's folder, never replacing a file there, and flushes
    // the folder entries; the paths placed so far are appended to placed, also when a move fails
    // (AppException).
    void placeStaged(QStringList &placed) const;

private:
    QString targetDir();
    QString freeStagedName(const QString &base, const QString &ext);
    void planStaged(const QString &source, const QString &written, const QString &target);

    qint64 m_targetInspectionId;
    std::optional<QString> m_stagingDir;
    QHash<QString, QString> m_copies;
    std::optional<QString> m_targetDir;
    std::vector<std::pair<QString, QString>> m_staged;
    // Staging mode: the names planned in the staging folder, and source to staged file.
    QHash<QString, qsizetype> m_planned;
    std::vector<std::pair<QString, QString>> m_pendingCopies;
    std::optional<bool> m_targetDirExists;
};
