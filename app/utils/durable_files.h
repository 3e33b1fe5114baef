#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// Files that a database row is about to name must be on the disk before the commit that names
// them: after a power cut a row must never point at an empty or missing file. These helpers
// write the data of a file and the folder entry that names it through to the disk. Failures
// throw AppException with the Dutch reason.

// The data of one file (fdatasync).
void flushFile(const QString &path);
// The entries of a folder: a name made, moved or removed in it.
void flushFolder(const QString &folder);
// The files, several at once, and then every folder that holds one of them.
void flushFilesAndFolders(const QStringList &files);

// Copies source into a new file at target, which must not exist yet, and flushes its data. The
// kernel moves the bytes (copy_file_range; file systems that share blocks make a reflink), with a
// plain read and write where it cannot.
void copyToNewFileFlushed(const QString &source, const QString &target);
// The same for each pair of source and target, several at once. When one fails, the copies under
// way end, and the first failure is thrown; the targets already written stay.
void copyToNewFilesFlushed(const std::vector<std::pair<QString, QString>> &copies);
