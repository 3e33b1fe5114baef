#pragma once

#include <QByteArray>
#include <QString>

// Ownership of a folder or marker file that stands for work under way (the staging folder of a
// duplication, the marker of a package import). The owner holds an advisory lock (flock) on the
// path itself while the work runs. The kernel drops the lock when the owner ends, however it ends,
// so a lock that can be taken means that the owner is gone; no process id is involved, and a
// process that happens to carry a dead owner's id keeps nothing alive.
//
// Clean-up takes the lock with tryTake() before it removes anything and holds it while it does;
// an owner that meets a clean-up at work fails instead of writing into a folder that goes away.
class StagingLock
{
public:
    StagingLock() = default;
    ~StagingLock();
    StagingLock(StagingLock &&other) noexcept;
    StagingLock &operator=(StagingLock &&other) noexcept;
    StagingLock(const StagingLock &) = delete;
    StagingLock &operator=(const StagingLock &) = delete;

    // Makes a new folder at path (which must not exist) and holds its lock. Throws AppException.
    static StagingLock createFolder(const QString &path);
    // Creates the file at path, or opens the one there, holds its lock and writes content into it
    // (flushed to the disk, with the folder entry). Throws AppException, also when another owner
    // holds the lock.
    static StagingLock createFile(const QString &path, const QByteArray &content);
    // Takes the lock of an existing folder or file without waiting. Answers a lock that holds
    // nothing when a live owner holds it or nothing is at path.
    static StagingLock tryTake(const QString &path);

    bool isHeld() const { return m_fd >= 0; }
    // Gives the lock up (the folder or file stays).
    void release();

private:
    explicit StagingLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};
