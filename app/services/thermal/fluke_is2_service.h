#pragma once

#include "models/flir_types.h"
#include "services/thermal/fluke_edits.h"
#include "utils/json.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class OwnThermalImage;

// The application's own radiometric engine for Fluke IS2 files and FOTRIC radiometric JPEGs.
// The image is never written: the inspector's changes live in a side file next to it. Every
// operation opens the image and the side file afresh; positions are display pixels. The
// operations are synchronous and keep no state, so any thread may call them; callers issue one
// changing operation per image at a time.
class FlukeIs2Service
{
public:
    // True when the path, lower-cased, ends in ".is2".
    static bool isIs2(const QString &path);
    // True for an IS2 path or a FOTRIC radiometric JPEG: images this engine reads instead of the tool.
    static bool handles(const QString &path);
    // The side file of edits: the path followed by ".json".
    static QString sidecarPath(const QString &path);

    static std::optional<QString> render(const QString &path, const QString &outPath, FlirColorDist colorDist,
                                         FlirPalette palette, std::optional<double> scaleMin,
                                         std::optional<double> scaleMax);
    static IrbridgeResult extract(const QString &path);
    static Json setParams(const QString &path, const QString &outPath, double distance, double emissivity,
                          double humidity, double reflectedTemp);
    static Json addSpot(const QString &path, const QString &outPath, qint64 x, qint64 y);
    static Json moveSpot(const QString &path, const QString &outPath, qint64 id, qint64 x, qint64 y);
    static Json removeSpot(const QString &path, const QString &outPath, qint64 id);
    static bool addIsotherm(const QString &path, const QString &outPath, FlirIsothermType type, double t1,
                            std::optional<double> t2);
    static std::optional<double> getTemperatureAt(const QString &path, qint64 x, qint64 y);
    // {"ok": true, "x", "y", "temperature"} of the warmest display pixel of the 8 × 8 area at (x, y).
    static std::optional<Json> getMaxInArea(const QString &path, qint64 x, qint64 y);
    // The path of the written photo: outPath with its extension replaced by the image's.
    static std::optional<QString> extractPhoto(const QString &path, const QString &outPath);

    // Opening by bytes: FOTRIC first, then the ZIP variant (refused), then IS2.
    static std::shared_ptr<const OwnThermalImage> _load(const QString &path);
    static std::shared_ptr<const OwnThermalImage> _open(const QByteArray &bytes);
    // The side file's edits, or the image's own when the side file is missing or unusable. Never writes.
    static FlukeEdits _loadEdits(const QString &path, const OwnThermalImage &image);
    static void _saveEdits(const QString &path, const FlukeEdits &edits);
    static Json _edit(const QString &path, const QString &outPath,
                      const std::function<FlukeEdits(const FlukeEdits &)> &change,
                      const std::function<std::optional<qint64>()> &reportSpot);
    static double _spotTemp(const OwnThermalImage &image, const FlukeEdits &edits, const FlukeSpot &spot);
    // The failure answer: "not_thermal" for a format error, else "exception".
    static Json _error(const std::exception &error);

    // The picture: an 8-bit RGB PNG of the display size.
    static QByteArray _renderPng(const OwnThermalImage &image, const FlukeEdits &edits);
    static std::array<quint8, 768> _paletteLut(FlirPalette palette);
    static std::array<quint8, 3> _hsvToRgb(double hue);
    // Writes the picture of _renderPng to outPath and answers that path.
    static QString _render(const OwnThermalImage &image, const FlukeEdits &edits, const QString &outPath);
};
