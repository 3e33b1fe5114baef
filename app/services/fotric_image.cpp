/*
 * Recognises a FOTRIC JPEG by comparing the end of the file with a fixed signature. The extension
 * is tested first, then a cache shared by all threads, and only then the disk. The mutex guards
 * the cache alone.
 */
#include "services/fotric_image.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <mutex>
#include <optional>

namespace {

constexpr int kTrailerSize = 40;
constexpr int kSignatureSize = 16;
constexpr qint64 kMinimumSize = 64;

const QByteArray &signature()
{
    static const QByteArray bytes = QByteArray::fromHex("91B832C636194D6DAA1A5A61C27A05E5");
    return bytes;
}

// A standard mutex rather than QMutex, so that the thread checker sees the lock.
std::mutex &cacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Path exactly as passed -> verdict.
QHash<QString, bool> &fileCache()
{
    static QHash<QString, bool> cache;
    return cache;
}

// The verdict for the file, or nothing when it could not be opened or read.
std::optional<bool> readVerdict(const QString &path)
{
    static_assert(kSignatureSize <= kTrailerSize);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 length = file.size();
    // Too short is a definite answer and gets cached, unlike the empty results for failures. It
    // also keeps the seek below from going negative: a 1000-byte file is read from offset 984.
    if (length < kMinimumSize)
        return false;
    if (!file.seek(length - kSignatureSize))
        return std::nullopt;
    const QByteArray tail = file.read(kSignatureSize);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return FotricImage::hasFotricTrailer(length, tail);
}

} // namespace

bool FotricImage::hasFotricTrailer(qint64 fileSize, const QByteArray &fileEnd)
{
    // An end longer than the file itself contradicts the given size and is refused.
    if (fileSize < kMinimumSize || fileEnd.size() < kSignatureSize || fileEnd.size() > fileSize)
        return false;
    return fileEnd.right(kSignatureSize) == signature();
}

bool FotricImage::isFotricFile(const QString &path)
{
    const QString lower = path.toLower();
    if (!lower.endsWith(QLatin1String(".jpg")) && !lower.endsWith(QLatin1String(".jpeg")))
        return false;
    {
        // Released before the disk is read, so a slow file does not hold up other threads. Two
        // threads may then read the same file; the second insert simply overwrites the first.
        std::lock_guard lock(cacheMutex());
        auto it = fileCache().constFind(path);
        if (it != fileCache().constEnd())
            return *it;
    }
    const std::optional<bool> verdict = readVerdict(path);
    if (!verdict)
        return false;
    std::lock_guard lock(cacheMutex());
    fileCache().insert(path, *verdict);
    return *verdict;
}
