#pragma once

#include "models/flir_types.h"
#include "services/thermal/flir_camera.h"
#include "utils/json.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

// The hottest pixel of an area, in pixels of the picture the engine works on.
struct FlirMaxInArea
{
    double temperature = 0;
    qint64 x = 0;
    qint64 y = 0;
};

// The application's one door to radiometric thermal images. FLIR images go to the thermal-camera
// tool `irbridge`, started once per operation; Fluke IS2 files and FOTRIC radiometric JPEGs go to
// the application's own engine (FlukeIs2Service), whose answers have the tool's shapes.
//
// The image operations block until the tool or the engine is done: screens call them through
// runInBackground, never on the UI thread. They keep no state besides the tool path, which is
// looked up once per run on first use, so any thread may call them; output paths are chosen by
// the callers, unique per call.
class IrbridgeService
{
public:
    // Called once at start-up; nothing to do: the tool is looked up on first use.
    static void initialize();

    // Whether a file exists at the tool path (tested on every call).
    static bool isAvailable();
    // False for no path; true when the own engine reads it or the tool is available.
    static bool canProcess(const std::optional<QString> &path);

    // Reads the image ("info"); nothing when the tool is not available. A wrongly typed answer
    // throws TypeError.
    static std::optional<IrbridgeResult> extract(const QString &path);
    // Renders to outPath (PNG) and answers it; nothing when no picture was written. The scale is
    // sent only when both ends are given.
    static std::optional<QString> render(const QString &path, const QString &outPath, FlirColorDist colorDist,
                                         FlirPalette palette, std::optional<double> scaleMin = std::nullopt,
                                         std::optional<double> scaleMax = std::nullopt);
    static std::optional<Json> setParams(const QString &path, const QString &outPath, FlirPalette palette,
                                         double distance, double emissivity, double humidity,
                                         double reflectedTemp);
    // Without a second temperature the tool gets the first + 5.0, its own default, so that the
    // palette word lands in its place.
    static bool addIsotherm(const QString &path, const QString &outPath, FlirIsothermType type,
                            FlirPalette palette, double temperature,
                            std::optional<double> secondTemperature = std::nullopt);
    static std::optional<Json> addSpot(const QString &path, const QString &outPath, qint64 x, qint64 y);
    static std::optional<Json> moveSpot(const QString &path, const QString &outPath, qint64 id, qint64 x,
                                        qint64 y);
    static std::optional<Json> removeSpot(const QString &path, const QString &outPath, qint64 id);
    static std::optional<double> getTemperatureAt(const QString &path, qint64 x, qint64 y);
    // The hottest pixel of the 8 × 8 area whose top-left corner is (x, y); an ok answer without
    // its numbers throws TypeError.
    static std::optional<FlirMaxInArea> getMaxInArea(const QString &path, qint64 x, qint64 y);
    // The path of the written photo; with the own engine its extension may differ from outPath's.
    static std::optional<QString> extractPhoto(const QString &path, const QString &outPath);

    // The side files that travel with an image, whether they exist or not: for an image of the own
    // engine first its edits (path + ".json"), then for every image its measurement areas
    // (path + ".areas.json"). No path gives an empty list.
    static QStringList companionFiles(const std::optional<QString> &path);
    static QString maxAreasPath(const QString &path);

    // How long an image command may run before it is killed (120 s unless changed); answers the
    // previous limit.
    static std::chrono::milliseconds setCommandTimeLimit(std::chrono::milliseconds limit);
    static std::chrono::milliseconds commandTimeLimit();

    // The tool path of this run, computed on first use.
    static QString _toolPath();
    // The candidates: IRBRIDGE_PATH when set (even empty), then the host bundle's helper
    // (two folders above the executable + "/Helpers/flir/irbridge/irbridge"); the first that is
    // a file, else the first candidate. The working folder is never looked in.
    static QString _resolveToolPath();
    static QString _resolveToolPath(const std::optional<QString> &environmentValue,
                                    const QString &executableDir);
    // Forgets the computed tool path, so the next use looks again (tests only).
    static void _forgetToolPath();

    // Runs the tool with the words; nothing when it is not available. Failures come back as
    // {"ok": false, "error": "process" | "exception", "message": …}.
    static std::optional<Json> _run(const QStringList &words);
    // Runs a command that writes a PPM picture to outPath + ".ppm" and converts it to outPath;
    // the PPM is always removed. pictureWritten tells whether outPath was written.
    static std::optional<Json> _runRender(const QString &command, const QString &path, const QString &outPath,
                                          const QStringList &extraWords = {}, bool *pictureWritten = nullptr);
    static bool _ppmToPng(const QString &ppmPath, const QString &pngPath);
};
