#include "utils/save_file.h"

#include "utils/library_errors.h"

#include <QFile>
#include <QSaveFile>

bool writeWhole(QFileDevice &file, const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.write(data + done, size - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool writeWhole(QFileDevice &file, const QByteArray &bytes)
{
    return writeWhole(file, bytes.constData(), bytes.size());
}

bool flushWhole(QFileDevice &file)
{
    while (file.bytesToWrite() > 0) {
        const qint64 before = file.bytesToWrite();
        file.flush();
        if (file.bytesToWrite() >= before)
            break; // no progress: the error says why
    }
    return file.bytesToWrite() == 0 && file.flush() && file.error() == QFileDevice::NoError;
}

std::optional<QString> commitSaveFile(QSaveFile &file)
{
    if (!file.isOpen())
        return fileErrorText(file);
    if (!flushWhole(file)) {
        // The reason first: cancelling replaces the file's error with its own words.
        const QString reason = fileErrorText(file);
        file.cancelWriting();
        file.commit(); // removes the temporary file at once
        return reason;
    }
    const QString path = file.fileName();
    if (!file.commit())
        return fileErrorText(file);
    if (file.error() != QFileDevice::NoError) {
        // Committed in spite of an error: what stands under the name cannot be trusted.
        const QString reason = fileErrorText(file);
        QFile::remove(path);
        return reason;
    }
    return std::nullopt;
}

std::optional<QString> saveWholeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Unbuffered: every byte goes to the system at once, so its answer is the one kept.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fileErrorText(file);
    if (!writeWhole(file, bytes)) {
        const QString reason = fileErrorText(file);
        file.cancelWriting();
        file.commit();
        return reason;
    }
    return commitSaveFile(file);
}
