/*
 * Each image operation first asks FlukeIs2Service whether it handles the path and hands the call
 * over if so; other paths become a command line for the external tool. Commands that only read go
 * straight to _run, which starts a process, waits under a time limit and decodes its JSON answer.
 * Commands that produce a picture go through _runRender, which lets the tool write a temporary
 * PPM, turns it into a PNG with _ppmToPng and removes the PPM. The operations share the cached
 * tool path, guarded by a mutex, and an atomic time limit.
 */
#include "services/thermal/irbridge_service.h"

#include "services/readers/ppm_image.h"
#include "services/thermal/fluke_is2_service.h"
#include "utils/errors.h"
#include "utils/library_errors.h"
#include "utils/save_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QSaveFile>
#include <atomic>
#include <climits>
#include <cmath>

Q_LOGGING_CATEGORY(lcIrbridge, "rovelin.irbridge")

namespace {

constexpr qint64 kMaxAnswerBytes = 16LL * 1024 * 1024;
// A PPM of kMaxPpmPixels with a generous header; anything larger is not read.
constexpr qint64 kMaxPpmBytes = kMaxPpmPixels * 3 + 64 * 1024;

// Guards g_toolPath. An unset g_toolPath means no lookup was done yet; a path that was found not
// to exist is remembered as well.
QMutex g_toolPathMutex;
std::optional<QString> g_toolPath;
// Milliseconds. Zero or less makes _run wait without a limit.
std::atomic<qint64> g_timeLimitMs{120000};

// Gives failures on this side the same shape as a tool answer, so callers can test both with isOk.
Json failure(const char *error, const QString &message)
{
    return Json{{"ok", false}, {"error", error}, {"message", message.toStdString()}};
}

// A missing answer, a non-object and an "ok" that is absent or not a boolean all count as failure.
// The type is tested before get, which would throw on a mismatch.
bool isOk(const std::optional<Json> &answer)
{
    if (!answer || !answer->is_object())
        return false;
    const auto it = answer->find("ok");
    return it != answer->end() && it->is_boolean() && it->get<bool>();
}

// Formats with a decimal point whatever the system locale, so a Dutch desktop doesn't send a comma
// to the tool: fixed(0.95, 4) gives "0.9500".
QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString executableDir()
{
    // Qt knows the application folder only once the application object exists. Before that, the
    // link to the running program is resolved to its real folder.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

// A number of an ok answer; a missing or wrongly typed one is an error of the answer.
double requiredNumber(const Json &answer, const char *key)
{
    const auto it = answer.find(key);
    if (it == answer.end() || !it->is_number())
        throw TypeError(QStringLiteral("Antwoord zonder getal \"%1\"").arg(QLatin1String(key)));
    return it->get<double>();
}

// Drops the fraction towards zero, so 12.9 becomes 12.
qint64 truncatedPosition(const Json &answer, const char *key)
{
    const double value = std::trunc(requiredNumber(answer, key));
    // Converting a double outside the qint64 range is undefined, so the range is tested first. NaN
    // needs its own test because it passes the comparison. Up to 9.0e15 a double still holds whole
    // numbers exactly.
    if (!std::isfinite(value) || std::fabs(value) > 9.0e15)
        throw TypeError(QStringLiteral("Positie \"%1\" buiten bereik").arg(QLatin1String(key)));
    return qint64(value);
}

} // namespace

void IrbridgeService::initialize() {}

QString IrbridgeService::_resolveToolPath(const std::optional<QString> &environmentValue,
                                          const QString &executableDir)
{
    // Only places the user or the installation chose: never the folder the application happened
    // to be started from, where anyone may have put a program of that name.
    QStringList candidates;
    // The environment value goes first, so it wins over the helper, and it is also what comes back
    // when neither is a file.
    if (environmentValue)
        candidates << *environmentValue;
    // cleanPath removes the ".." textually: for /opt/app/bin the candidate is
    // /opt/app/Helpers/flir/irbridge/irbridge.
    candidates << QDir::cleanPath(executableDir + QStringLiteral("/..")) +
                      QStringLiteral("/Helpers/flir/irbridge/irbridge");
    for (const QString &candidate : candidates) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isFile())
            return candidate;
    }
    return candidates.first();
}

QString IrbridgeService::_resolveToolPath()
{
    std::optional<QString> environmentValue;
    // The separate test keeps a variable that is set but empty apart from one that is not set;
    // qEnvironmentVariable alone returns an empty string for both.
    if (qEnvironmentVariableIsSet("IRBRIDGE_PATH"))
        environmentValue = qEnvironmentVariable("IRBRIDGE_PATH");
    return _resolveToolPath(environmentValue, executableDir());
}

QString IrbridgeService::_toolPath()
{
    // The lock is held during the lookup, so concurrent first calls resolve the path once.
    // _resolveToolPath must therefore not call back into _toolPath. The result is a copy and stays
    // valid after _forgetToolPath.
    QMutexLocker lock(&g_toolPathMutex);
    if (!g_toolPath)
        g_toolPath = _resolveToolPath();
    return *g_toolPath;
}

void IrbridgeService::_forgetToolPath()
{
    QMutexLocker lock(&g_toolPathMutex);
    g_toolPath.reset();
}

std::chrono::milliseconds IrbridgeService::setCommandTimeLimit(std::chrono::milliseconds limit)
{
    // The exchange swaps and reads in one step, so a caller can put the previous limit back later.
    // A command that has already read its limit keeps it.
    return std::chrono::milliseconds(g_timeLimitMs.exchange(qint64(limit.count())));
}

std::chrono::milliseconds IrbridgeService::commandTimeLimit()
{
    return std::chrono::milliseconds(g_timeLimitMs.load());
}

bool IrbridgeService::isAvailable()
{
    try {
        const QString path = _toolPath();
        // Only the path is cached, not its existence: a tool that appears at that path later is
        // noticed, but one that appears at another candidate is not.
        return !path.isEmpty() && QFileInfo(path).isFile();
    } catch (...) {
        return false;
    }
}

bool IrbridgeService::canProcess(const std::optional<QString> &path)
{
    if (!path || path->isEmpty())
        return false;
    // The own engine is asked first, so its files can be processed without the tool. For other
    // paths the answer depends on the tool alone and says nothing about the file's content.
    return FlukeIs2Service::handles(*path) || isAvailable();
}

std::optional<Json> IrbridgeService::_run(const QStringList &words)
{
    // No value means that there is no tool; failures after this point come back as an object with
    // "ok" false.
    if (!isAvailable())
        return std::nullopt;
    try {
        QProcess process;
        process.setProgram(_toolPath());
        process.setArguments(words);
        process.start();
        // Starting is not bounded by the time limit, which begins to count at the wait below.
        if (!process.waitForStarted(-1))
            return failure(
                "exception",
                QStringLiteral("De FLIR-tool kon niet worden gestart: %1").arg(processErrorText(process)));
        // Read once, so the wait and the message use the same limit even if another thread changes
        // it meanwhile.
        const qint64 limit = g_timeLimitMs.load();
        // Qt takes the limit as an int, hence the cap at INT_MAX; -1 waits for ever.
        // waitForFinished also returns false when the process has already ended, so the state
        // tells a real timeout from a quick finish.
        if (!process.waitForFinished(limit > 0 ? int(std::min<qint64>(limit, INT_MAX)) : -1) &&
            process.state() != QProcess::NotRunning) {
            // A hung tool would keep its caller waiting for good.
            process.kill();
            // Waits until the killed process is really gone before the QProcess object is
            // destroyed.
            process.waitForFinished(-1);
            qCWarning(lcIrbridge) << "tool stopped after" << limit << "ms:" << words.value(0);
            // Seconds are rounded up, so a limit of 1500 ms is reported as 2.
            return failure("exception",
                           QStringLiteral("De FLIR-tool gaf na %1 seconden geen antwoord en is gestopt.")
                               .arg(qint64(std::ceil(double(limit) / 1000.0))));
        }
        // A crash and a non-zero exit code both give "process", with the tool's error output as
        // the message, which may be empty.
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            const QString error = QString::fromUtf8(process.readAllStandardError()).trimmed();
            return failure("process", error);
        }
        const QByteArray output = process.readAllStandardOutput();
        if (output.size() > kMaxAnswerBytes)
            return failure("exception", QStringLiteral("Het antwoord van de FLIR-tool is te groot."));
        const Json answer = jsonDecode(QString::fromUtf8(output));
        // Valid JSON such as a list is refused here, because callers look up keys in the answer.
        if (!answer.is_object())
            return failure("exception", QStringLiteral("Het antwoord van de FLIR-tool is geen object."));
        return answer;
    } catch (const std::exception &e) {
        return failure("exception", errorText(e));
    }
}

bool IrbridgeService::_ppmToPng(const QString &ppmPath, const QString &pngPath)
{
    try {
        QFile file(ppmPath);
        // The size is tested before readAll, so an oversized file never gets loaded into memory.
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPpmBytes)
            return false;
        const QByteArray bytes = file.readAll();
        file.close();
        const std::optional<QImage> image = decodePpm(bytes);
        if (!image)
            return false;
        // QSaveFile writes to a temporary file and replaces the target on commit, so a failed
        // encoding leaves an existing file at pngPath untouched.
        QSaveFile out(pngPath);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        QImageWriter writer(&out, "png");
        if (!writer.write(*image)) {
            out.cancelWriting();
            return false;
        }
        return !commitSaveFile(out);
    } catch (...) {
        return false;
    }
}

std::optional<Json> IrbridgeService::_runRender(const QString &command, const QString &path,
                                                const QString &outPath, const QStringList &extraWords,
                                                bool *pictureWritten)
{
    // Cleared first, so the caller's flag is defined on every way out.
    if (pictureWritten)
        *pictureWritten = false;
    // The suffix is appended, not swapped: "a.png" gives "a.png.ppm", which cannot coincide with
    // the output and is as unique as outPath.
    const QString ppmPath = outPath + QStringLiteral(".ppm");
    std::optional<Json> answer = _run(QStringList{command, path, ppmPath} + extraWords);
    // An ok answer without a PPM passes through unchanged with the flag still false, which is why
    // render and extractPhoto test both.
    if (isOk(answer) && QFileInfo(ppmPath).isFile()) {
        // When the conversion fails, "ok" is turned to false and the other keys of the answer stay
        // as they are.
        if (_ppmToPng(ppmPath, outPath)) {
            if (pictureWritten)
                *pictureWritten = true;
        } else {
            (*answer)["ok"] = false;
        }
    }
    // Also reached after a failed command, since a tool that was stopped halfway may leave a
    // partial picture.
    if (QFileInfo::exists(ppmPath))
        QFile::remove(ppmPath);
    return answer;
}

std::optional<IrbridgeResult> IrbridgeService::extract(const QString &path)
{
    if (FlukeIs2Service::handles(path))
        return FlukeIs2Service::extract(path);
    const std::optional<Json> answer = _run({QStringLiteral("info"), path});
    if (!answer)
        return std::nullopt;
    // Failure objects are passed on too, so a timeout arrives in the result rather than as no
    // value.
    return IrbridgeResult::fromJson(*answer);
}

std::optional<QString> IrbridgeService::render(const QString &path, const QString &outPath,
                                               FlirColorDist colorDist, FlirPalette palette,
                                               std::optional<double> scaleMin, std::optional<double> scaleMax)
{
    if (FlukeIs2Service::handles(path))
        return FlukeIs2Service::render(path, outPath, colorDist, palette, scaleMin, scaleMax);
    // The tool reads its words by position: palette, colour distribution, then the optional scale.
    // A scale of 20 to 35.5 is sent as "20.0" "35.5".
    QStringList words{flirPaletteWord(palette), flirColorDistName(colorDist)};
    if (scaleMin && scaleMax)
        words << fixed(*scaleMin, 1) << fixed(*scaleMax, 1);
    bool written = false;
    const std::optional<Json> answer = _runRender(QStringLiteral("render"), path, outPath, words, &written);
    // An ok answer without a picture names no file: the caller would store a path to nothing.
    if (isOk(answer) && written)
        return outPath;
    return std::nullopt;
}

std::optional<Json> IrbridgeService::setParams(const QString &path, const QString &outPath,
                                               FlirPalette palette, double distance, double emissivity,
                                               double humidity, double reflectedTemp)
{
    if (FlukeIs2Service::handles(path))
        return FlukeIs2Service::setParams(path, outPath, distance, emissivity, humidity, reflectedTemp);
    // The order of the words differs from that of the parameters: emissivity, distance, reflected
    // temperature, humidity. All are plain numbers, so a swap would not show up as a type error.
    return _runRender(QStringLiteral("set-params"), path, outPath,
                      {fixed(emissivity, 4), fixed(distance, 2), fixed(reflectedTemp, 1), fixed(humidity, 1),
                       flirPaletteWord(palette)});
}

bool IrbridgeService::addIsotherm(const QString &path, const QString &outPath, FlirIsothermType type,
                                  FlirPalette palette, double temperature,
                                  std::optional<double> secondTemperature)
{
    if (FlukeIs2Service::handles(path))
        return FlukeIs2Service::addIsotherm(path, outPath, type, temperature, secondTemperature);
    // The tool reads the word after the temperature as the second temperature: without one the
    // palette word would take its place and no palette would be applied.
    const double second = secondTemperature.value_or(temperature + 5.0);
    // A failed PNG conversion also gives false, because _runRender clears "ok" in that case. With
    // 30 and no second temperature the words are "30.0" "35.0".
    return isOk(_runRender(
        QStringLiteral("add-isotherm"), path, outPath,
        {flirIsothermTypeName(type), fixed(temperature, 1), fixed(second, 1), flirPaletteWord(palette)}));
}

std::optional<Json> IrbridgeService::addSpot(const QString &path, const QString &outPath, qint64 x, qint64 y)
{
    if (FlukeIs2Service::handles(path))
        return FlukeIs2Service::addSpot(path, outPath, x, y);
    // The answer goes back unjudged, so the caller must test "ok" itself; the same holds for
    // moveSpot and removeSpot.
    return _runRender(QStringLiteral("add-spot"), path, outPath, {QString::number(x), QString::number(y)});
}

std::optional<Json> IrbridgeService::moveSpot(const QString &path, const QString &outPath, qint64 id,
                                              qint64 x, qint64 y)
{
    if (FlukeIs2Service::handles(path))
        return FlukeIs2Service::moveSpot(path, outPath, id, x, y);
    return _runRender(QStringLiteral("move-spot"), path, outPath,
                      {QString::number(id), QString::number(x), QString::number(y)});
}

std::optional<Json> IrbridgeService::removeSpot(const QString &path, const QString &outPath, qint64 id)
{
    if (FlukeIs2Service::handles(path))
        return FlukeIs2Service::removeSpot(path, outPath, id);
    return _runRender(QStringLiteral("remove-spot"), path, outPath, {QString::number(id)});
}

std::optional<double> IrbridgeService::getTemperatureAt(const QString &path, qint64 x, qint64 y)
{
    if (FlukeIs2Service::handles(path))
        return FlukeIs2Service::getTemperatureAt(path, x, y);
    const std::optional<Json> answer =
        _run({QStringLiteral("get-temp"), path, QString::number(x), QString::number(y)});
    // A failed command and an answer without a numeric temperature both give no value, unlike
    // getMaxInArea, which throws on a missing number.
    if (!isOk(answer))
        return std::nullopt;
    const auto it = answer->find("temperature");
    if (it == answer->end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

std::optional<FlirMaxInArea> IrbridgeService::getMaxInArea(const QString &path, qint64 x, qint64 y)
{
    std::optional<Json> answer;
    if (FlukeIs2Service::handles(path))
        answer = FlukeIs2Service::getMaxInArea(path, x, y);
    else
        answer = _run({QStringLiteral("get-max"), path, QString::number(x), QString::number(y),
                       QStringLiteral("8"), QStringLiteral("8")});
    // Answers of the engine and of the tool meet here and are checked and converted alike.
    if (!isOk(answer))
        return std::nullopt;
    FlirMaxInArea max;
    max.temperature = requiredNumber(*answer, "temperature");
    max.x = truncatedPosition(*answer, "x");
    max.y = truncatedPosition(*answer, "y");
    return max;
}

std::optional<QString> IrbridgeService::extractPhoto(const QString &path, const QString &outPath)
{
    if (FlukeIs2Service::handles(path))
        return FlukeIs2Service::extractPhoto(path, outPath);
    bool written = false;
    const std::optional<Json> answer = _runRender(QStringLiteral("photo"), path, outPath, {}, &written);
    if (isOk(answer) && written)
        return outPath;
    return std::nullopt;
}

QStringList IrbridgeService::companionFiles(const std::optional<QString> &path)
{
    QStringList files;
    if (!path || path->isEmpty())
        return files;
    if (FlukeIs2Service::handles(*path))
        files << FlukeIs2Service::sidecarPath(*path);
    // Added for every image, after the engine's own file, by building the name only; the disk is
    // not consulted.
    files << maxAreasPath(*path);
    return files;
}

QString IrbridgeService::maxAreasPath(const QString &path)
{
    // Appended to the full name, so "a.jpg" and "a.png" in one folder keep separate area files.
    return path + QStringLiteral(".areas.json");
}
