#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

// One app per home: the app holds a lock file in the data folder for its whole run, so a second
// start on the same home (a second window, the same user twice) cannot work on the same
// database and photo folders. The second start asks the first to come to the front and ends.
//
// Tools (exchange, report and import programs) never take the home for their run; they only
// skip the start-up clean-up (runCleanUp) while another process holds it.
class HomeLock : public QObject
{
public:
    enum class Claim {
        Owned,      // this process holds the home until the HomeLock is destroyed
        HandedOver, // the app already running on the home was asked to come to the front
        Busy,       // another process holds the home and does not answer
        Unwritable, // the data folder cannot be written (no lock can be made, or a stale one not removed)
    };

    // dataDir empty: AppPaths::databaseDir().
    explicit HomeLock(QString dataDir = QString(), QObject *parent = nullptr);
    ~HomeLock() override;

    // Takes the home for the app. onActivate runs on this thread when a later start on the same
    // home asks this one to come to the front.
    Claim claimForApp(std::function<void()> onActivate);

    // What the refused start says (Dutch).
    static QString handedOverMessage(); // the running app was brought to the front
    static QString busyMessage();       // another process holds the home
    QString unwritableMessage() const;  // the data folder cannot be written (read-only or full); names it

    // Runs a clean-up of the home's folders only when nobody else works on them: when this
    // process holds the home, or when the home lock is free (it is then held while step runs).
    // Answers whether step ran.
    static bool runCleanUp(const QString &dataDir, const std::function<void()> &step);
    static bool runCleanUp(const std::function<void()> &step);

    // The lock file of the home whose data folder is dataDir.
    static QString lockPath(const QString &dataDir);

private:
    bool _askRunningApp() const;
    // Whether the lock file names a process that still runs (or one on another machine, which
    // cannot be checked from here).
    bool _heldByLiveProcess() const;
    void _listen();

    QString m_dataDir;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    std::function<void()> m_onActivate;
};
