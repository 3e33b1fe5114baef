// The camera commands of the thermal-camera tool: scan, list, download and the live link.

#include "services/platform/app_paths.h"
#include "services/thermal/flir_camera.h"
#include "services/thermal/irbridge_service.h"
#include "services/platform/platform.h"
#include "utils/library_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Guards limits; readers and writers copy the value under the lock and never hand out a reference
// to it.
QMutex limitsMutex;
FlirCameraTimeLimits limits;

// Longest line the tool may write; a longer one is no answer of ours.
constexpr qsizetype kMaxLineBytes = 16 * 1024 * 1024;

// A missing key, a null and a value of another type all give nothing, while an empty string is a
// value. Held bytes stay in the text, so this is the one to use for a ref or a path that must go
// back to the tool or the file system.
std::optional<QString> textOf(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// A text of the answer as it is shown: bytes that are not UTF-8 read as Latin-1.
std::optional<QString> readableOf(const Json &object, const char *key)
{
    std::optional<QString> text = textOf(object, key);
    if (text)
        text = flirReadableText(*text);
    return text;
}

// Start of a range of 256 private-use code points that carry raw bytes through QString: byte 0xE9
// travels as U+10FFE9.
constexpr char32_t kHeldByte = 0x10FF00;

// The length of the valid UTF-8 sequence at i, or 0 when the bytes there are not one.
int utf8SequenceAt(const QByteArray &bytes, qsizetype i, char32_t *codePoint)
{
    const auto at = [&](qsizetype k) { return uchar(bytes[k]); };
    const uchar lead = at(i);
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    int length = 0;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    } else {
        // 0x80 to 0xBF only continue a sequence, and 0xC0, 0xC1 and 0xF5 upwards occur in no valid
        // one.
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (at(i + k) & 0x3F);
    }
    // Indexed by length: the smallest code point that needs that many bytes. It refuses overlong
    // forms: E0 80 80 decodes to 0, below 0x800. Surrogates and values above U+10FFFF are refused
    // as well.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    *codePoint = cp;
    return length;
}

// Appends the held code point as four bytes of UTF-8; byte 0xE9 becomes F4 8F BF A9.
void appendHeldByte(QByteArray &out, uchar byte)
{
    const char32_t cp = kHeldByte + byte;
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
}

// A missing or non-boolean "ok" counts as failure here, the opposite of FlirWatchEvent::fromLine.
bool isOkAnswer(const Json &answer)
{
    const auto it = answer.find("ok");
    return it != answer.end() && it->is_boolean() && it->get<bool>();
}

QString messageOf(const Json &answer)
{
    return readableOf(answer, "message").value_or(QStringLiteral("onbekende fout"));
}

// One line of the tool as JSON; its texts keep every byte (flirToolText).
Json decodeObject(const QByteArray &line)
{
    // Stray bytes become held code points before parsing, so a file name that is not UTF-8 does
    // not spoil the whole line.
    Json value = jsonDecode(flirToolText(line));
    if (!value.is_object())
        throw FormatException(QStringLiteral("Onverwacht antwoord van de FLIR-tool."));
    return value;
}

QString startFailure(const QProcess &process)
{
    return QStringLiteral("De FLIR-tool kon niet worden gestart: %1").arg(processErrorText(process));
}

// The words of a tool run. A word that holds bytes which are not UTF-8 (a camera file's ref)
// cannot pass through QProcess, which encodes every argument as UTF-8: the child then starts
// the tool itself with the exact bytes, prepared before the fork.
void setToolArguments(QProcess *process, const QStringList &words)
{
    process->setArguments(words);
    if (std::none_of(words.begin(), words.end(), flirHasHeldBytes))
        return;
    auto argv = std::make_shared<std::vector<QByteArray>>();
    // Takes the program already set on the process, so setProgram must come before this function.
    argv->push_back(QFile::encodeName(process->program()));
    for (const QString &word : words)
        argv->push_back(flirToolBytes(word));
    // These pointers aim into the strings of argv, so argv must be complete before they are taken
    // and must not change afterwards.
    auto pointers = std::make_shared<std::vector<char *>>();
    for (QByteArray &arg : *argv)
        pointers->push_back(arg.data());
    pointers->push_back(nullptr);
    // The lambda shares ownership of both vectors, which keeps them alive until the child starts.
    // Nothing is allocated between fork and exec. execv returns only when it fails, and _exit then
    // ends the child without running the parent's exit handlers.
    process->setChildProcessModifier([argv, pointers] {
        ::execv(pointers->front(), pointers->data());
        ::_exit(127);
    });
}

// A tool process whose standard error is dropped.
QProcess *newToolProcess(const QStringList &words, QObject *parent)
{
    auto *process = new QProcess(parent);
    process->setProgram(IrbridgeService::_toolPath());
    setToolArguments(process, words);
    process->setStandardErrorFile(QProcess::nullDevice());
    return process;
}

// A downloaded file whose name holds bytes that are not UTF-8 gets its readable name, which
// the rest of the application can open; the path to use.
QString usableDownloadPath(const QString &toolPath)
{
    if (!flirHasHeldBytes(toolPath))
        return toolPath;
    const QString readable = flirReadableText(toolPath);
    // The old name goes in as raw bytes: encoded from the QString, each held byte would become
    // four bytes and name another file.
    if (::rename(flirToolBytes(toolPath).constData(), QFile::encodeName(readable).constData()) != 0)
        qWarning("rovelin.flir_camera: cannot rename a downloaded file: %s", std::strerror(errno));
    return readable;
}

// Takes the complete lines out of the buffer, line ends removed.
QList<QByteArray> takeLines(QByteArray &buffer, bool all)
{
    // With all false, text after the last newline waits in the buffer for its remainder: "a\r\nb"
    // gives "a" and leaves "b". With all true, used once the process has ended, "b" is taken too
    // and the buffer is left empty.
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = buffer.indexOf('\n', start);
        if (end < 0)
            break;
        QByteArray line = buffer.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
        start = end + 1;
    }
    buffer.remove(0, start);
    if (all && !buffer.isEmpty()) {
        if (buffer.endsWith('\r'))
            buffer.chop(1);
        lines << buffer;
        buffer.clear();
    }
    return lines;
}

// Turns the ways _runCamera can answer into one: no answer means that the tool is not available,
// an answer without a true "ok" throws its message, and what comes back is a successful answer.
Json requireAnswer(const std::optional<Json> &answer)
{
    if (!answer)
        throw FlirCameraException(QStringLiteral("FLIR-tool niet beschikbaar."));
    if (!isOkAnswer(*answer))
        throw FlirCameraException(messageOf(*answer));
    return *answer;
}

// A missing or null list gives nullptr, which the callers treat as empty; another type throws. The
// pointer aims into answer, so answer must stay alive while it is used.
const Json *listIn(const Json &answer, const char *key)
{
    const auto it = answer.find(key);
    if (it == answer.end() || it->is_null())
        return nullptr;
    if (!it->is_array())
        throw TypeError(QStringLiteral("Onverwacht antwoord van de FLIR-tool."));
    return &*it;
}

} // namespace

// Builds valid UTF-8 in which every byte outside a valid sequence is held, so the final decoding
// has nothing to replace. The bytes 61 E9 62 become "a", U+10FFE9, "b". flirToolBytes is the
// inverse.
QString flirToolText(const QByteArray &bytes)
{
    QByteArray held;
    held.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const int length = utf8SequenceAt(bytes, i, &cp);
        // A real code point of the held range must not pass unchanged: flirToolBytes would shrink
        // its four bytes to one.
        if (length > 0 && !(cp >= kHeldByte && cp <= kHeldByte + 0xFF)) {
            held.append(bytes.constData() + i, length);
            i += length;
        } else {
            // Not UTF-8, or a code point of the range that holds bytes: byte by byte.
            const int n = length > 0 ? length : 1;
            for (int k = 0; k < n; ++k)
                appendHeldByte(held, uchar(bytes[i + k]));
            i += n;
        }
    }
    return QString::fromUtf8(held);
}

QByteArray flirToolBytes(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (!flirHasHeldBytes(text))
        return utf8;
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const int length = utf8SequenceAt(utf8, i, &cp);
        // A held code point gives back its single byte; everything else is copied as it stands.
        if (length == 4 && cp >= kHeldByte && cp <= kHeldByte + 0xFF) {
            bytes += char(cp - kHeldByte);
            i += 4;
        } else {
            const int n = length > 0 ? length : 1;
            bytes.append(utf8.constData() + i, n);
            i += n;
        }
    }
    return bytes;
}

QString flirReadableText(const QString &text)
{
    if (!flirHasHeldBytes(text))
        return text;
    QString readable;
    readable.reserve(text.size());
    // UCS-4 makes each surrogate pair one value that can be compared with the held range.
    for (const char32_t cp : text.toUcs4()) {
        if (cp >= kHeldByte && cp <= kHeldByte + 0xFF) {
            const char32_t byte = cp - kHeldByte;
            // From 0xA0 on, Latin-1 and Unicode agree, so 0xE9 shows as é. Lower bytes would be
            // control characters and show as the replacement character.
            readable += byte >= 0xA0 ? QChar(char16_t(byte)) : QChar(QChar::ReplacementCharacter);
        } else {
            readable += QString::fromUcs4(&cp, 1);
        }
    }
    return readable;
}

bool flirHasHeldBytes(const QString &text)
{
    // Code points above U+FFFF are surrogate pairs; those of the held range share the high half.
    const QChar high = QChar::highSurrogate(kHeldByte);
    // That half also covers U+10FC00 to U+10FEFF, so the answer can be true without a held byte.
    // The conversions test each code point again and leave such text unchanged.
    return text.contains(high);
}

FlirNetworkCamera FlirNetworkCamera::fromJson(const Json &object)
{
    if (!object.is_object())
        throw TypeError(QStringLiteral("Onverwacht antwoord van de FLIR-tool."));
    return {readableOf(object, "name").value_or(QString()), textOf(object, "ip").value_or(QString())};
}

std::optional<QDateTime> FlirCameraFile::readTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // These forms carry no zone, so the camera's clock is read as local time. The format must
    // match the whole text: a trailing Z or offset falls through to the ISO reading below.
    for (const QString &format : {QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"),
                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm"),
                                  QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd")}) {
        QDateTime time = QDateTime::fromString(trimmed, format);
        if (time.isValid()) {
            time.setTimeSpec(Qt::LocalTime);
            return time;
        }
    }
    QDateTime time = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    // Here the moment is converted, not relabelled: 10:00Z becomes 12:00 where local time is two
    // hours ahead.
    if (time.isValid())
        return time.toLocalTime();
    return std::nullopt;
}

FlirCameraFile FlirCameraFile::fromJson(const Json &object)
{
    if (!object.is_object())
        throw TypeError(QStringLiteral("Onverwacht antwoord van de FLIR-tool."));
    FlirCameraFile file;
    // The ref keeps its held bytes, because it is sent back to the tool and compared with the refs
    // in its answers; the name is for display.
    file.ref = textOf(object, "ref").value_or(QString());
    file.name = readableOf(object, "name").value_or(QString());
    const auto size = object.find("size");
    if (size != object.end() && size->is_number_integer())
        file.size = size->get<qint64>();
    else if (size != object.end() && size->is_number()) {
        // A fraction is cut to whole bytes; a size no file can have (out of range, not finite)
        // stays unknown (0) rather than becoming an undefined conversion.
        const double bytes = size->get<double>();
        if (std::isfinite(bytes) && bytes >= -9.2e18 && bytes <= 9.2e18)
            file.size = qint64(bytes);
    }
    if (const auto time = textOf(object, "time"))
        file.time = readTime(*time);
    return file;
}

std::optional<FlirWatchEvent> FlirWatchEvent::fromLine(const QByteArray &line)
{
    // Blank, overlong, undecodable and unknown lines all give nothing, so a stray line does not
    // end the live link.
    if (line.trimmed().isEmpty() || line.size() > kMaxLineBytes)
        return std::nullopt;
    Json object;
    try {
        object = decodeObject(line);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    const std::optional<QString> word = textOf(object, "event");
    if (!word)
        return std::nullopt;
    for (FlirWatchEventType type :
         {FlirWatchEventType::connecting, FlirWatchEventType::ready, FlirWatchEventType::image,
          FlirWatchEventType::failed, FlirWatchEventType::snapshot, FlirWatchEventType::disconnected,
          FlirWatchEventType::stopped}) {
        if (flirWatchEventTypeName(type) != *word)
            continue;
        FlirWatchEvent event;
        event.type = type;
        // Kept with its held bytes, since usableDownloadPath needs the exact name to rename the
        // file.
        event.path = textOf(object, "path");
        event.name = readableOf(object, "name");
        event.message = readableOf(object, "message");
        const auto ok = object.find("ok");
        // Only an explicit false marks a failure; events without "ok" count as successful.
        event.ok = ok == object.end() || !ok->is_boolean() || ok->get<bool>();
        return event;
    }
    return std::nullopt;
}

QString flirCameraLocalPath(const QString &outDir, const QString &ref)
{
    // Drops everything up to the first colon and one leading slash, then flattens the folders:
    // "a:/DCIM/100/x.jpg" becomes outDir/DCIM_100_x.jpg. Equal names from different camera folders
    // thus stay apart.
    const qsizetype colon = ref.indexOf(u':');
    QString path = colon < 0 ? ref : ref.mid(colon + 1);
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    path.replace(u'/', u'_');
    return outDir + u'/' + flirReadableText(path);
}

std::optional<QString> lastFlirCameraIp()
{
    std::optional<QString> ip = Platform::preferences().getString(QStringLiteral("flir_camera_ip"));
    if (ip && ip->isEmpty())
        return std::nullopt;
    return ip;
}

void rememberFlirCameraIp(const QString &ip)
{
    Platform::preferences().setString(QStringLiteral("flir_camera_ip"), ip);
}

QString flirCameraFolder()
{
    return AppPaths::tempDir() + QStringLiteral("/flir_camera");
}

// ---- the cameras' commands ----

FlirCameraTimeLimits FlirCameras::setCameraTimeLimits(const FlirCameraTimeLimits &newLimits)
{
    // Swaps under the lock and answers the old limits, so the caller can put them back.
    QMutexLocker lock(&limitsMutex);
    const FlirCameraTimeLimits previous = limits;
    limits = newLimits;
    return previous;
}

FlirCameraTimeLimits FlirCameras::cameraTimeLimits()
{
    QMutexLocker lock(&limitsMutex);
    return limits;
}

// Blocks the calling thread until the tool ends or the limit passes. No value means that the tool
// is not available; a failed start and a timeout throw; a bad exit becomes an {"ok": false} answer
// that requireAnswer handles like one from the tool.
std::optional<Json> FlirCameras::_runCamera(const QStringList &words, std::chrono::milliseconds limit)
{
    if (!IrbridgeService::isAvailable())
        return std::nullopt;
    QProcess process;
    process.setProgram(IrbridgeService::_toolPath());
    setToolArguments(&process, words);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(30000))
        throw AppException(startFailure(process));
    if (!process.waitForFinished(int(limit.count()))) {
        process.kill();
        // Gives the killed process up to five seconds to be reaped before the local QProcess is
        // destroyed.
        process.waitForFinished(5000);
        throw FlirCameraException(QStringLiteral("De camera reageert niet."));
    }
    QByteArray output = process.readAllStandardOutput();
    QByteArray joined;
    // Joining the lines lets an answer that is spread over several lines decode as one object.
    for (const QByteArray &line : takeLines(output, true))
        joined += line;
    // After a crash the exit code has no meaning, so -1 stands in for it.
    const int exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // An exit code of 0 without output is a failure too, and its message then names code 0.
    if (exitCode == 0 && !joined.trimmed().isEmpty())
        return decodeObject(joined);
    Json failure = Json::object();
    failure["ok"] = false;
    failure["message"] = QStringLiteral("FLIR-tool gestopt (code %1).").arg(exitCode).toStdString();
    return failure;
}

QList<FlirNetworkCamera> FlirCameras::scanCameras()
{
    const Json answer = requireAnswer(_runCamera({QStringLiteral("camera-scan"), QStringLiteral("6")},
                                                 cameraTimeLimits().scan));
    QList<FlirNetworkCamera> cameras;
    if (const Json *list = listIn(answer, "cameras"))
        for (const Json &camera : *list)
            cameras << FlirNetworkCamera::fromJson(camera);
    return cameras;
}

QList<FlirCameraFile> FlirCameras::listCameraFiles(const QString &ip)
{
    const Json answer = requireAnswer(_runCamera({QStringLiteral("camera-list"), ip}, cameraTimeLimits().list));
    QList<FlirCameraFile> files;
    if (const Json *list = listIn(answer, "files"))
        for (const Json &file : *list)
            files << FlirCameraFile::fromJson(file);
    return files;
}

FlirCameraDownloadJob *FlirCameras::downloadCameraFiles(const QString &ip, const QString &outDir,
                                                        const QList<FlirCameraFile> &files, QObject *parent)
{
    // Nothing runs until start() is called, which leaves the caller time to connect the signals.
    return new FlirCameraDownloadJob(ip, outDir, files, parent);
}

FlirCameraWatch *FlirCameras::watchCamera(const QString &ip, const QString &outDir)
{
    if (!IrbridgeService::isAvailable())
        throw FlirCameraException(QStringLiteral("FLIR-tool niet beschikbaar."));
    // Has no parent until FlirCameraWatch takes it over, so the failing branch deletes it itself.
    // The channel is opened for writing too, because snapshot() and stop() send words to the tool.
    QProcess *process = newToolProcess({QStringLiteral("camera-watch"), ip, outDir}, nullptr);
    process->start(QIODevice::ReadWrite);
    if (!process->waitForStarted(30000)) {
        // Read before the delete, since the error text comes from the process.
        const QString message = startFailure(*process);
        delete process;
        throw AppException(message);
    }
    return new FlirCameraWatch(process);
}

// ---- download ----

FlirCameraDownloadJob::FlirCameraDownloadJob(QString ip, QString outDir, QList<FlirCameraFile> files,
                                             QObject *parent)
    : QObject(parent), m_ip(std::move(ip)), m_outDir(std::move(outDir)), m_files(std::move(files))
{
    m_timer.setSingleShot(true);
    // The time limit only kills. The process then finishes as crashed, and _onExit handles the
    // remaining lines and reports the failure.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_process)
            m_process->kill();
    });
}

FlirCameraDownloadJob::~FlirCameraDownloadJob()
{
    m_done = true;
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(3000);
    }
}

void FlirCameraDownloadJob::start()
{
    if (m_started)
        return;
    m_started = true;
    // Reports come from the event loop, never from inside start().
    QTimer::singleShot(0, this, [this] { _begin(); });
}

// Ends without a signal: neither finished nor failed follows. Called before _begin has run, it
// makes _begin return at once.
void FlirCameraDownloadJob::cancel()
{
    if (m_done)
        return;
    m_done = true;
    _end();
}

void FlirCameraDownloadJob::_begin()
{
    if (m_done)
        return;
    for (const FlirCameraFile &file : std::as_const(m_files)) {
        const QString local = flirCameraLocalPath(m_outDir, file.ref);
        const QFileInfo info(local);
        // The size alone decides: a partial copy differs from the camera's size and is fetched
        // again.
        if (info.isFile() && info.size() == file.size) {
            emit downloaded({file, local});
            // A receiver may call cancel() from the signal, so m_done is tested after every report
            // in a loop.
            if (m_done)
                return;
        } else {
            m_pending << file;
        }
    }
    // With every file already present the job finishes without needing the tool.
    if (m_pending.isEmpty()) {
        m_done = true;
        emit finished();
        return;
    }
    if (!IrbridgeService::isAvailable()) {
        _fail(QStringLiteral("FLIR-tool niet beschikbaar."));
        return;
    }
    QStringList words{QStringLiteral("camera-get"), m_ip, m_outDir};
    for (const FlirCameraFile &file : std::as_const(m_pending))
        words << file.ref;
    m_process = newToolProcess(words, this);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &FlirCameraDownloadJob::_onOutput);
    connect(m_process, &QProcess::finished, this,
            [this](int code, QProcess::ExitStatus status) { _onExit(code, status == QProcess::CrashExit); });
    // A process that fails to start never emits finished, so _onExit would not run and the job
    // would hang. Other errors are left to finished.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            _fail(startFailure(*m_process));
    });
    const FlirCameraTimeLimits limits = FlirCameras::cameraTimeLimits();
    // One limit for the whole run, counting only files still to fetch: a base of 60 s and 30 s per
    // file would give 180 s for four.
    m_limit = limits.downloadBase + limits.downloadPerFile * m_pending.size();
    m_timer.start(m_limit);
    m_process->start(QIODevice::ReadOnly);
}

void FlirCameraDownloadJob::_onOutput()
{
    if (m_done || !m_process)
        return;
    m_buffer += m_process->readAllStandardOutput();
    // An unfinished last line stays in m_buffer until the next output or until _onExit.
    for (const QByteArray &line : takeLines(m_buffer, false)) {
        _onLine(line);
        if (m_done)
            return;
    }
    // Bounds the memory taken by output that never ends its line.
    if (m_buffer.size() > kMaxLineBytes)
        _fail(QStringLiteral("Onverwacht antwoord van de FLIR-tool."));
}

void FlirCameraDownloadJob::_onLine(const QByteArray &line)
{
    if (line.trimmed().isEmpty())
        return;
    Json object;
    try {
        object = decodeObject(line);
    } catch (const AppException &error) {
        _fail(error.message());
        return;
    } catch (const std::exception &error) {
        _fail(QString::fromUtf8(error.what()));
        return;
    }
    const QString ref = textOf(object, "ref").value_or(QString());
    // Both refs are in held form, so names that are not UTF-8 match exactly.
    const auto pending = std::find_if(m_pending.begin(), m_pending.end(),
                                      [&ref](const FlirCameraFile &file) { return file.ref == ref; });
    // A line that names no pending file concerns the run as a whole: an explicit "ok": false ends
    // the job with its message, and anything else is ignored.
    if (!object.contains("ref") || pending == m_pending.end()) {
        const auto ok = object.find("ok");
        if (ok != object.end() && ok->is_boolean() && !ok->get<bool>())
            _fail(messageOf(object));
        return;
    }
    const FlirCameraFile file = *pending;
    // A failure of one file is reported without a path and the run goes on.
    if (!isOkAnswer(object)) {
        emit downloaded({file, std::nullopt});
        return;
    }
    emit downloaded({file, usableDownloadPath(textOf(object, "path").value_or(QString()))});
}

void FlirCameraDownloadJob::_onExit(int exitCode, bool crashed)
{
    if (m_done)
        return;
    // Output may still be unread when the process ends. It is handled before the exit code is
    // judged, so files that did arrive are reported even if the run failed.
    m_buffer += m_process->readAllStandardOutput();
    for (const QByteArray &line : takeLines(m_buffer, true)) {
        _onLine(line);
        if (m_done)
            return;
    }
    if (crashed || exitCode != 0) {
        _fail(QStringLiteral("Verbinding met de camera verbroken."));
        return;
    }
    // Set before the signal, so a cancel() from a receiver does nothing.
    m_done = true;
    _end();
    emit finished();
}

void FlirCameraDownloadJob::_fail(const QString &message)
{
    if (m_done)
        return;
    // Together with the test above, this ensures one closing report at most. The signal goes out
    // last, when the timer has stopped and the process has been let go.
    m_done = true;
    _end();
    emit failed(message);
}

void FlirCameraDownloadJob::_end()
{
    m_timer.stop();
    if (m_process) {
        QProcess *process = m_process;
        // Cleared first, so that nothing in the job reaches the process any more.
        m_process = nullptr;
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            // Reaped when it has died; deleting a running QProcess would wait for it here.
            connect(process, &QProcess::finished, process, &QObject::deleteLater);
            // Without a parent the dying process outlives the job and deletes itself through the
            // connection above.
            process->setParent(nullptr);
        } else {
            // Deferred, because this can run inside a signal of that same process.
            process->deleteLater();
        }
    }
}

// ---- live link ----

FlirCameraWatch::FlirCameraWatch(QProcess *process) : m_process(process)
{
    // Ownership passes to the watch here.
    m_process->setParent(this);
    m_killTimer.setSingleShot(true);
    connect(&m_killTimer, &QTimer::timeout, this, [this] {
        if (!m_ended)
            m_process->kill();
    });
    connect(m_process, &QProcess::readyReadStandardOutput, this, &FlirCameraWatch::_onOutput);
    connect(m_process, &QProcess::finished, this, &FlirCameraWatch::_onExit);
    // Writing to a tool that has ended fails; that is of no interest here.
    connect(m_process, &QProcess::errorOccurred, this, [](QProcess::ProcessError) {});
}

FlirCameraWatch::~FlirCameraWatch()
{
    if (!m_ended) {
        // waitForFinished can emit finished itself; still connected, that would run _onExit and
        // send an event from within the destructor.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(3000);
    }
}

// Only asks: nothing is awaited, and the tool's reaction arrives through _onOutput.
void FlirCameraWatch::snapshot()
{
    if (m_ended)
        return;
    m_process->write("snap\n");
}

void FlirCameraWatch::stop()
{
    if (m_ended || m_stopping)
        return;
    // Keeps a second call from writing to the closed channel and restarting the timer. The tool is
    // asked to quit first and killed only when watchStop runs out; both ways lead to _onExit.
    m_stopping = true;
    m_process->write("quit\n");
    m_process->closeWriteChannel();
    m_killTimer.start(FlirCameras::cameraTimeLimits().watchStop);
}

void FlirCameraWatch::_onOutput()
{
    m_buffer += m_process->readAllStandardOutput();
    for (const QByteArray &line : takeLines(m_buffer, false)) {
        _emitLine(line);
        if (m_ended)
            return;
    }
    // Unlike the download, an overlong line is dropped and the link stays up.
    if (m_buffer.size() > kMaxLineBytes)
        m_buffer.clear();
}

void FlirCameraWatch::_emitLine(const QByteArray &line)
{
    std::optional<FlirWatchEvent> event = FlirWatchEvent::fromLine(line);
    // Receivers get a path they can open, so the file is renamed before the event goes out.
    if (event && event->type == FlirWatchEventType::image && event->ok && event->path)
        event->path = usableDownloadPath(*event->path);
    // The end of the output is the one stopped event; a line claiming it is not.
    if (event && event->type != FlirWatchEventType::stopped)
        emit watchEvent(*event);
}

void FlirCameraWatch::_onExit()
{
    if (m_ended)
        return;
    // The remaining lines go out first, which makes stopped the last event.
    m_buffer += m_process->readAllStandardOutput();
    for (const QByteArray &line : takeLines(m_buffer, true))
        _emitLine(line);
    m_ended = true;
    m_killTimer.stop();
    FlirWatchEvent stopped;
    stopped.type = FlirWatchEventType::stopped;
    emit watchEvent(stopped);
    // The watch deletes itself once control is back in the event loop, so holders must drop their
    // pointer on the stopped event. It is deferred because this runs inside a signal of its child
    // process.
    deleteLater();
}
