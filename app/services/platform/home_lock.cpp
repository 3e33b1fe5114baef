#include "services/platform/home_lock.h"

#include "services/platform/app_paths.h"
#include "utils/library_errors.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSet>
#include <QSysInfo>
#include <QThread>
#include <mutex>

#include <cerrno>
#include <signal.h>

Q_LOGGING_CATEGORY(lcHomeLock, "rovelin.homelock")

namespace {

constexpr char kActivate[] = "activate\n";
constexpr char kAcknowledged[] = "ok\n";
// A tool holds the lock only while its clean-up runs; a start that meets it waits that long.
constexpr int kToolHoldMs = 3000;
constexpr int kAnswerMs = 2000;

std::mutex &heldMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The data folders whose home this process holds for the app.
QSet<QString> &heldHomes()
{
    static QSet<QString> held;
    return held;
}

QString canonicalDir(const QString &dataDir)
{
    const QString dir = dataDir.isEmpty() ? AppPaths::databaseDir() : dataDir;
    return QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
}

bool heldHere(const QString &dir)
{
    std::lock_guard lock(heldMutex());
    return heldHomes().contains(dir);
}

// A lock file names its process as soon as it is made. One that names none is what a process
// killed between making and writing it left behind: QLockFile, never stale by age here, would
// take it for held for ever, and every later start would find the home busy or unwritable.
// Such a file is removed once it has named no process for this long (its maker writes it at once).
constexpr int kUnwrittenLockMs = 1000;

void removeUnwrittenLock(QLockFile &lock, const QString &path)
{
    const auto unwritten = [&] {
        qint64 pid = 0;
        QString host, app;
        return QFileInfo::exists(path) && !lock.getLockInfo(&pid, &host, &app);
    };
    if (!unwritten())
        return;
    QElapsedTimer waited;
    waited.start();
    while (unwritten() &&
           QFileInfo(path).lastModified().msecsTo(QDateTime::currentDateTime()) < kUnwrittenLockMs &&
           waited.elapsed() < kUnwrittenLockMs)
        QThread::msleep(20);
    if (unwritten()) {
        qCWarning(lcHomeLock) << "removing the lock file" << path << "that no process ever wrote";
        lock.removeStaleLockFile();
    }
}

std::unique_ptr<QLockFile> newLock(const QString &dir)
{
    QDir().mkpath(dir);
    const QString path = HomeLock::lockPath(dir);
    auto lock = std::make_unique<QLockFile>(path);
    // Never stale by age: an app may stay open for days. A lock whose process is gone is stale.
    lock->setStaleLockTime(0);
    removeUnwrittenLock(*lock, path);
    return lock;
}

// The name the running app listens on: one per home and user, not guessable from the path.
QString serverName(const QString &dir)
{
    const QByteArray key = (dir + QLatin1Char('\n') + QDir::homePath()).toUtf8();
    return QStringLiteral("rovelin-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

} // namespace

HomeLock::HomeLock(QString dataDir, QObject *parent) : QObject(parent), m_dataDir(canonicalDir(dataDir)) {}

HomeLock::~HomeLock()
{
    if (m_server)
        m_server->close();
    if (m_lock && m_lock->isLocked()) {
        {
            std::lock_guard lock(heldMutex());
            heldHomes().remove(m_dataDir);
        }
        m_lock->unlock();
    }
}

QString HomeLock::lockPath(const QString &dataDir)
{
    return QDir(canonicalDir(dataDir)).filePath(QStringLiteral("rovelin.lock"));
}

QString HomeLock::handedOverMessage()
{
    return QStringLiteral("Rovelin is al geopend met deze gegevens; dat venster is naar voren gehaald.");
}

QString HomeLock::busyMessage()
{
    return QStringLiteral("Rovelin is al geopend met deze gegevens, in een ander venster of door een ander "
                          "programma. Sluit dat eerst en start Rovelin daarna opnieuw.");
}

QString HomeLock::unwritableMessage() const
{
    if (diskFullAt(m_dataDir))
        return QStringLiteral(
                   "Rovelin kan niet starten: %1. Maak ruimte vrij en kies daarna \"Opnieuw proberen\".")
            .arg(systemErrorText(ENOSPC, QDir::toNativeSeparators(m_dataDir)));
    return QStringLiteral("Rovelin kan niet starten: de gegevensmap %1 is alleen-lezen of niet toegankelijk, "
                          "zodat Rovelin er niet in kan schrijven. Zorg dat de map beschreven kan worden en "
                          "kies daarna \"Opnieuw proberen\".")
        .arg(QDir::toNativeSeparators(m_dataDir));
}

bool HomeLock::_heldByLiveProcess() const
{
    qint64 pid = 0;
    QString host, app;
    if (!m_lock->getLockInfo(&pid, &host, &app) || pid <= 0)
        return false;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return true;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

HomeLock::Claim HomeLock::claimForApp(std::function<void()> onActivate)
{
    m_onActivate = std::move(onActivate);
    m_lock = newLock(m_dataDir);
    if (!m_lock->tryLock(0)) {
        // No lock file can be made: the folder cannot be written (nobody holds the home then).
        if (m_lock->error() != QLockFile::LockFailedError && !_heldByLiveProcess()) {
            qCWarning(lcHomeLock) << "the data folder" << m_dataDir << "cannot be written; lock error"
                                  << m_lock->error();
            return Claim::Unwritable;
        }
        // Held: by an app that can come to the front, or by a tool cleaning up for a moment.
        if (_askRunningApp())
            return Claim::HandedOver;
        if (!m_lock->tryLock(kToolHoldMs)) {
            // A lock whose process is gone that could not be removed: the folder is read-only.
            if (!_heldByLiveProcess()) {
                qCWarning(lcHomeLock)
                    << "a stale lock in" << m_dataDir << "cannot be removed; lock error" << m_lock->error();
                return Claim::Unwritable;
            }
            qint64 pid = 0;
            QString host, app;
            m_lock->getLockInfo(&pid, &host, &app);
            qCWarning(lcHomeLock) << "home held by" << app << "pid" << pid << "on" << host;
            return Claim::Busy;
        }
    }
    {
        std::lock_guard lock(heldMutex());
        heldHomes().insert(m_dataDir);
    }
    _listen();
    return Claim::Owned;
}

bool HomeLock::_askRunningApp() const
{
    QLocalSocket socket;
    socket.connectToServer(serverName(m_dataDir));
    if (!socket.waitForConnected(kAnswerMs))
        return false;
    socket.write(kActivate);
    if (!socket.waitForBytesWritten(kAnswerMs))
        return false;
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(kAnswerMs))
        answer += socket.readAll();
    return answer == kAcknowledged;
}

void HomeLock::_listen()
{
    const QString name = serverName(m_dataDir);
    // This process holds the home: a socket of that name is what a killed app left behind.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        qCWarning(lcHomeLock) << "a later start cannot hand over:" << m_server->errorString();
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Only the one short request is read; anything else closes the connection.
                const QByteArray request = socket->read(sizeof(kActivate));
                if (request == kActivate) {
                    socket->write(kAcknowledged);
                    socket->flush();
                    if (m_onActivate)
                        m_onActivate();
                }
                socket->disconnectFromServer();
            });
        }
    });
}

bool HomeLock::runCleanUp(const std::function<void()> &step)
{
    return runCleanUp(QString(), step);
}

bool HomeLock::runCleanUp(const QString &dataDir, const std::function<void()> &step)
{
    const QString dir = canonicalDir(dataDir);
    if (heldHere(dir)) {
        step();
        return true;
    }
    const std::unique_ptr<QLockFile> lock = newLock(dir);
    if (!lock->tryLock(0)) {
        qCInfo(lcHomeLock) << "another process works on" << dir << "- its clean-up is skipped";
        return false;
    }
    step();
    return true;
}
