#include "utils/staging_lock.h"

#include "utils/durable_files.h"
#include "utils/errors.h"
#include "utils/library_errors.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reason in Dutch; a full disk names the folder of path.
QString systemError(int error, const QString &path)
{
    return systemErrorText(error, QFileInfo(path).absolutePath());
}

bool takeWithoutWaiting(int fd)
{
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// The lock was taken on what path names now, and not on something a clean-up removed (or replaced)
// between the open and the lock.
bool stillAtPath(int fd, const QString &path)
{
    struct stat held, named;
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 &&
           ::lstat(QFile::encodeName(path).constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Writes all of content; a short write is tried again for the rest, so that errno says why.
bool writeAll(int fd, const QByteArray &content)
{
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

StagingLock::~StagingLock()
{
    release();
}

StagingLock::StagingLock(StagingLock &&other) noexcept : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

StagingLock &StagingLock::operator=(StagingLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void StagingLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the only descriptor drops the lock
    m_fd = -1;
}

StagingLock StagingLock::createFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const QString failed = QStringLiteral("Map kan niet worden aangemaakt: %1 (%2)");
    if (::mkdir(name.constData(), 0700) != 0)
        throw AppException(failed.arg(path, systemError(errno, path)));
    StagingLock lock(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!lock.isHeld())
        throw AppException(failed.arg(path, systemError(errno, path)));
    if (!takeWithoutWaiting(lock.m_fd) || !stillAtPath(lock.m_fd, path))
        throw AppException(failed.arg(path, QStringLiteral("de map werd tegelijk opgeruimd")));
    return lock;
}

StagingLock StagingLock::createFile(const QString &path, const QByteArray &content)
{
    const QByteArray name = QFile::encodeName(path);
    const QString failed = QStringLiteral("Bestand %1 kan niet worden aangemaakt: %2");
    StagingLock lock(::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!lock.isHeld())
        throw AppException(failed.arg(path, systemError(errno, path)));
    if (!takeWithoutWaiting(lock.m_fd) || !stillAtPath(lock.m_fd, path))
        throw AppException(failed.arg(path, QStringLiteral("het is in gebruik door een ander programma")));
    if (::ftruncate(lock.m_fd, 0) != 0 || !writeAll(lock.m_fd, content) || ::fdatasync(lock.m_fd) != 0) {
        const int error = errno;
        // The file is this lock's own: a half-written one does not stay.
        ::unlink(name.constData());
        throw AppException(failed.arg(path, systemError(error, path)));
    }
    flushFolder(QFileInfo(path).absolutePath());
    return lock;
}

StagingLock StagingLock::tryTake(const QString &path)
{
    StagingLock lock(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (lock.isHeld() && (!takeWithoutWaiting(lock.m_fd) || !stillAtPath(lock.m_fd, path)))
        lock.release();
    return lock;
}
