/*
 * Writes files and folder entries through to the disk and turns a failing system call into an
 * AppException with a Dutch reason. A single flush opens the path, syncs the descriptor and lets
 * its holder close it; a copy moves the bytes first and leaves flushing the folder to its caller.
 * The versions for many files hand these single-file functions to a small group of threads. When
 * files and folders are flushed together the files go first, so an entry is made durable after the
 * contents it names.
 */
#include "utils/durable_files.h"

#include "utils/errors.h"
#include "utils/library_errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The system's error in Dutch; a full disk names the folder of the file written.
QString systemError(int error, const QString &written = QString())
{
    return systemErrorText(error, written.isEmpty() ? QString() : QFileInfo(written).absolutePath());
}

// A descriptor closed when it goes out of scope.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The text in what is a pattern whose %1 is the path and %2 the system's reason. A signal can
// interrupt open, so EINTR means trying again.
int openOrThrow(const QString &path, int flags, mode_t mode, const QString &what)
{
    int fd;
    do
        fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw AppException(what.arg(path, systemError(errno, path)));
    return fd;
}

// fdatasync leaves out metadata that is not needed to read the data back, such as the time of
// change; a folder gets the full fsync.
void syncOrThrow(int fd, const QString &path, bool dataOnly)
{
    const int result = dataOnly ? ::fdatasync(fd) : ::fsync(fd);
    // A folder on a file system that cannot flush one (some network mounts) has nothing to lose.
    if (result != 0 && !(errno == EINVAL && !dataOnly))
        throw AppException(QStringLiteral("Bestand %1 kon niet naar de schijf worden geschreven: %2")
                               .arg(path, systemError(errno, path)));
}

// Copies everything from in to out; answers false with errno set on failure.
bool copyContents(int in, int out, qint64 size)
{
    bool kernelCopy = true;
    qint64 done = 0;
    while (kernelCopy && done < size) {
        // Null offsets make the kernel advance both file positions itself. A call may move fewer
        // bytes than asked, so done keeps the count.
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(size - done), 0);
        if (n > 0) {
            done += n;
        } else if (n == 0) {
            break; // the source got shorter: the rest is read below until its end
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                   errno == EBADF || errno == EPERM) {
            kernelCopy = false; // not between these files: read and write from where it stopped
        } else {
            return false;
        }
    }
    // Reading goes on from done until the end of the file, also after a complete kernel copy, so
    // bytes added since size was measured come along too.
    if (::lseek(in, done, SEEK_SET) < 0 || ::lseek(out, done, SEEK_SET) < 0)
        return false;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out, buffer.data() + written, size_t(n - written));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            written += w;
        }
    }
}

// Runs work(i) for i in [0, count) on up to eight threads; the first failure is thrown after all
// threads end, and no new item starts once one has failed.
void forEachAtOnce(std::size_t count, const std::function<void(std::size_t)> &work)
{
    if (count == 0)
        return;
    // hardware_concurrency may answer 0, hence the floor of two. On 4 cores, 20 items get 4
    // threads and 3 items get 3; a single item runs on the caller's thread alone.
    const std::size_t threads =
        std::min<std::size_t>({count, 8, std::max(2u, std::thread::hardware_concurrency())});
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr firstError;
    std::mutex errorMutex;
    const auto run = [&] {
        // The flag is read before an index is taken, and fetch_add gives an index to one thread,
        // so no item runs twice.
        for (std::size_t i; !failed && (i = next.fetch_add(1)) < count;) {
            try {
                work(i);
            } catch (...) {
                // An exception leaving a thread's function would end the program, so it is kept
                // here for the caller.
                std::lock_guard lock(errorMutex);
                if (!firstError)
                    firstError = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(run);
    run();
    for (std::thread &thread : pool)
        thread.join();
    if (firstError)
        std::rethrow_exception(firstError);
}

} // namespace

void flushFile(const QString &path)
{
    Descriptor file{openOrThrow(path, O_RDONLY, 0, QStringLiteral("Bestand %1 kan niet worden geopend: %2"))};
    syncOrThrow(file.fd, path, true);
}

void flushFolder(const QString &folder)
{
    Descriptor dir{
        openOrThrow(folder, O_RDONLY | O_DIRECTORY, 0, QStringLiteral("Map %1 kan niet worden geopend: %2"))};
    syncOrThrow(dir.fd, folder, false);
}

void flushFilesAndFolders(const QStringList &files)
{
    forEachAtOnce(std::size_t(files.size()), [&](std::size_t i) { flushFile(files[qsizetype(i)]); });
    QStringList folders;
    QSet<QString> seen;
    for (const QString &file : files) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!seen.contains(folder)) {
            seen.insert(folder);
            folders << folder;
        }
    }
    for (const QString &folder : folders)
        flushFolder(folder);
}

void copyToNewFileFlushed(const QString &source, const QString &target)
{
    const QString failed = QStringLiteral("Kopiëren van %1 naar %2 mislukt: %3");
    // Holds errno from a failed copy before closing the descriptors can change it. The inner scope
    // closes both of them before the target is removed.
    int error = 0;
    {
        Descriptor in;
        in.fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
        if (in.fd < 0)
            throw AppException(failed.arg(source, target, systemError(errno, target)));
        struct stat st;
        if (::fstat(in.fd, &st) != 0)
            throw AppException(failed.arg(source, target, systemError(errno, target)));
        Descriptor out;
        // O_EXCL refuses an existing target, so the removal further down concerns a file made
        // here. The mode keeps the source's read and write bits without execute: 0755 becomes
        // 0644, less the umask.
        out.fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                        st.st_mode & 0666);
        if (out.fd < 0)
            throw AppException(failed.arg(source, target, systemError(errno, target)));
        if (!copyContents(in.fd, out.fd, st.st_size) || ::fdatasync(out.fd) != 0)
            error = errno;
    }
    if (error != 0) {
        QFile::remove(target);
        throw AppException(failed.arg(source, target, systemError(error, target)));
    }
}

void copyToNewFilesFlushed(const std::vector<std::pair<QString, QString>> &copies)
{
    forEachAtOnce(copies.size(),
                  [&](std::size_t i) { copyToNewFileFlushed(copies[i].first, copies[i].second); });
}
