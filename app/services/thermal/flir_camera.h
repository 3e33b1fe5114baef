#pragma once

#include "models/flir_types.h"
#include "utils/errors.h"
#include "utils/json.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <optional>

class QProcess;

// FLIR cameras on the local network, reached through the thermal-camera tool's camera commands.

// A camera found by a scan.
struct FlirNetworkCamera
{
    QString name;
    QString ip;

    // "name" and "ip" as texts, empty when missing; the tool's "id" is not read.
    static FlirNetworkCamera fromJson(const Json &object);
};

// One image file on a camera.
struct FlirCameraFile
{
    // The storage location in decimal, a colon and the path on the camera: names the file in
    // download commands.
    QString ref;
    QString name;
    qint64 size = 0;
    // Local time; nothing when the text cannot be read.
    std::optional<QDateTime> time;

    static FlirCameraFile fromJson(const Json &object);
    // The tool's "2024-05-01T10:20:30" and other ISO-8601 forms without a zone; nothing for
    // unreadable text.
    static std::optional<QDateTime> readTime(const QString &text);
};

// One report of a download: the file and its local path, or no path when it failed.
struct FlirCameraDownload
{
    FlirCameraFile file;
    std::optional<QString> path;
};

// An error of a camera operation; the message is shown to the user as it is.
class FlirCameraException : public AppException
{
public:
    using AppException::AppException;
};

// One event of the live link.
struct FlirWatchEvent
{
    FlirWatchEventType type = FlirWatchEventType::connecting;
    std::optional<QString> path;
    std::optional<QString> name;
    bool ok = true;
    std::optional<QString> message;

    // Nothing for a line that is blank, no JSON object, or names no known event.
    static std::optional<FlirWatchEvent> fromLine(const QByteArray &line);
};

// How long the camera commands may take. Tests shorten them; the application keeps the defaults.
struct FlirCameraTimeLimits
{
    std::chrono::milliseconds scan{15000};
    std::chrono::milliseconds list{60000};
    std::chrono::milliseconds downloadBase{20000};
    std::chrono::milliseconds downloadPerFile{10000};
    // How long a stopped watch may take to end after "quit" before it is killed.
    std::chrono::milliseconds watchStop{3000};
};

// Texts of the tool's camera answers keep the bytes the camera gave, also where a file name is
// not valid UTF-8 (a camera that writes Latin-1 names, say): such a byte is held as the code
// point U+10FF00 + byte, and so is each byte of a code point of that range itself, so that the
// bytes come back unchanged when the text is handed to the tool again.
QString flirToolText(const QByteArray &bytes);
// The bytes a text of flirToolText stands for.
QByteArray flirToolBytes(const QString &text);
// The text to show for it: each held byte read as Latin-1 (U+FFFD for 0x80 to 0x9F).
QString flirReadableText(const QString &text);
bool flirHasHeldBytes(const QString &text);

// The local path the tool gives a downloaded file: the folder, "/", and the ref's path after its
// first ":" (the whole ref without one), one leading "/" removed and every other "/" made "_".
// A name the tool wrote with bytes that are not UTF-8 is renamed to its readable form
// (flirReadableText) once downloaded, which is the path given here.
QString flirCameraLocalPath(const QString &outDir, const QString &ref);

// The address of the last camera whose listing succeeded (preference "flir_camera_ip").
std::optional<QString> lastFlirCameraIp();
void rememberFlirCameraIp(const QString &ip);
// The folder camera pictures are downloaded into: the private temporary folder + "/flir_camera".
QString flirCameraFolder();

// A download of chosen files, reported file by file. Nothing happens until start(); files already
// in the folder with the right size are reported first without downloading them, then the others
// as the tool brings them, in the order of its lines. Ends with exactly one of finished() and
// failed(), unless cancelled; afterwards the tool's process is gone. Lives on the thread that
// made it.
class FlirCameraDownloadJob : public QObject
{
    Q_OBJECT

public:
    FlirCameraDownloadJob(QString ip, QString outDir, QList<FlirCameraFile> files, QObject *parent = nullptr);
    ~FlirCameraDownloadJob() override;

    void start();
    // Stops at once: no further signal, the process killed, the timer stopped.
    void cancel();
    bool isRunning() const { return m_started && !m_done; }
    // The time limit given to the tool process (after start()); zero when no process ran.
    std::chrono::milliseconds timeLimit() const { return m_limit; }

signals:
    void downloaded(const FlirCameraDownload &download);
    void finished();
    // The Dutch message of a camera failure, or the text of any other failure.
    void failed(const QString &message);

private:
    void _begin();
    void _onOutput();
    void _onLine(const QByteArray &line);
    void _onExit(int exitCode, bool crashed);
    void _end();
    void _fail(const QString &message);

    QString m_ip;
    QString m_outDir;
    QList<FlirCameraFile> m_files;
    QList<FlirCameraFile> m_pending;
    QProcess *m_process = nullptr;
    QTimer m_timer;
    QByteArray m_buffer;
    std::chrono::milliseconds m_limit{0};
    bool m_started = false;
    bool m_done = false;
};

// The live link: one running tool process that downloads every new picture the camera takes.
// Made by FlirCameras::watchCamera; it has no parent and deletes itself once its process has
// ended, so it outlives a screen that stopped it until the tool is really gone. Hold it in a
// QPointer.
class FlirCameraWatch : public QObject
{
    Q_OBJECT

public:
    ~FlirCameraWatch() override;

    bool hasEnded() const { return m_ended; }
    // Asks the camera for a picture ("snap"); nothing once ended.
    void snapshot();
    // Writes "quit", closes the tool's input, and kills it when it has not ended within the
    // time limit; nothing once ended. Returns at once.
    void stop();

signals:
    // Events in the order of the tool's lines; the last one is always `stopped`, once.
    void watchEvent(const FlirWatchEvent &event);

private:
    friend class FlirCameras;
    explicit FlirCameraWatch(QProcess *process);

    void _onOutput();
    void _emitLine(const QByteArray &line);
    void _onExit();

    QProcess *m_process;
    QByteArray m_buffer;
    QTimer m_killTimer;
    bool m_ended = false;
    bool m_stopping = false;
};

// The cameras' commands of the thermal-camera tool (IrbridgeService starts the tool).
class FlirCameras
{
public:
    // Cameras on the network. Scan and list block until the tool has answered or their time
    // limit has passed (the process is then killed): call them through runInBackground. Failures
    // the user should see are FlirCameraException; a tool that cannot be started gives AppException.
    static QList<FlirNetworkCamera> scanCameras();
    // The camera's files in the tool's order (newest first).
    static QList<FlirCameraFile> listCameraFiles(const QString &ip);
    // A download job for the files into outDir; it starts when its start() is called.
    static FlirCameraDownloadJob *downloadCameraFiles(const QString &ip, const QString &outDir,
                                                      const QList<FlirCameraFile> &files,
                                                      QObject *parent = nullptr);
    // Starts the live link into outDir, which must exist; call on a thread with an event loop.
    static FlirCameraWatch *watchCamera(const QString &ip, const QString &outDir);
    // Answers the previous limits.
    static FlirCameraTimeLimits setCameraTimeLimits(const FlirCameraTimeLimits &limits);
    static FlirCameraTimeLimits cameraTimeLimits();
    // Runs a camera command that gives one answer; nothing when the tool is not available.
    static std::optional<Json> _runCamera(const QStringList &words, std::chrono::milliseconds limit);
};

Q_DECLARE_METATYPE(FlirCameraDownload)
Q_DECLARE_METATYPE(FlirWatchEvent)
