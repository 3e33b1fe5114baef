#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QFileDevice;
class QSaveFile;

// Writing a file whole under its final name, or not at all. Qt 6.4 loses the system's reason of a
// write that the disk cut short (a short count without an error), and a write that still sits in
// the file's buffer fails only at the flush, after which QSaveFile::commit() still renames the
// cut-off file into place. Every QSaveFile is written and committed through these helpers.

// Writes all of data to file. A short write is tried again for the rest, so that the system
// answers with its reason ("No space left on device") instead of a bare short count. False on
// failure; the file's error then says why (fileErrorText).
bool writeWhole(QFileDevice &file, const char *data, qint64 size);
bool writeWhole(QFileDevice &file, const QByteArray &bytes);

// Writes out what the file's buffer holds. A flush that the disk cuts short keeps the rest in the
// buffer and leaves a vague error; it is tried again so that the system gives its reason. False
// when the file has an error, also one of an earlier write.
bool flushWhole(QFileDevice &file);

// Commits a written QSaveFile: flushes its buffer first and checks the file's error before and
// after the commit. On failure the reason in Dutch (fileErrorText: a full disk is said as such,
// naming the folder); the temporary file is gone and nothing new stands under the final name.
// std::nullopt when the file stands whole under its final name.
[[nodiscard]] std::optional<QString> commitSaveFile(QSaveFile &file);

// Writes bytes to path whole or not at all: opens a QSaveFile, writes, commits as above. The
// reason in Dutch on failure, std::nullopt on success.
[[nodiscard]] std::optional<QString> saveWholeFile(const QString &path, const QByteArray &bytes);
