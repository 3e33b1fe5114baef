#pragma once

#include "utils/row_map.h"

#include <QHash>
#include <QString>
#include <optional>

// Gives one inspection its own copies of files that rows point to. A file is copied into the
// target's photo folder under its own name, or with "_2", "_3", … before the extension while
// that name is taken; the side files of a thermal image travel with it; each source is copied
// once per copier. A path without a file comes back unchanged. One copier per target and per
// operation; not for use by two tasks at once.
class InspectionFileCopier
{
public:
    explicit InspectionFileCopier(qint64 targetInspectionId);

    qint64 targetInspectionId() const { return m_targetInspectionId; }
    // Source path to the path of its copy, for every copy made so far.
    const QHash<QString, QString> &copies() const { return m_copies; }

    // The target's copy of the file, or the source path when no file exists there.
    // File-system failures throw AppException; copies made before stay.
    QString copy(const QString &sourcePath);
    // Replaces, in the row itself, every text value that is an absolute path by copy() of it.
    void copyFilesOf(RowMap &row);

private:
    qint64 m_targetInspectionId;
    QHash<QString, QString> m_copies;
    std::optional<QString> m_targetDir;
};
