#pragma once

#include <QProcess>
#include <QString>
#include <csignal>
#include <sys/types.h>

// Another process that holds the lock (flock) of a folder or file until it is killed, the way a
// duplication or an import of a second program instance holds its staging folder.
class LockHolder
{
public:
    explicit LockHolder(const QString &path)
    {
        // flock(1) keeps the lock itself (--close: the command does not inherit it); the command
        // tells its pid once the lock is taken.
        m_process.start(QStringLiteral("flock"),
                        {QStringLiteral("--exclusive"), QStringLiteral("--nonblock"),
                         QStringLiteral("--close"), path, QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("echo $$; exec sleep 120")});
        if (m_process.waitForStarted(10000) && m_process.waitForReadyRead(10000))
            m_childPid = QString::fromUtf8(m_process.readLine()).trimmed().toLongLong();
    }
    ~LockHolder() { kill(); }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool holds() const { return m_childPid > 0 && m_process.state() == QProcess::Running; }

    // Ends the owner as a crash would (SIGKILL): the kernel drops its lock.
    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
        if (m_childPid > 0)
            ::kill(pid_t(m_childPid), SIGKILL);
        m_childPid = 0;
    }

private:
    QProcess m_process;
    qint64 m_childPid = 0;
};
