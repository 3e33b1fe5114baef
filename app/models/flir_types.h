#pragma once

#include "utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Value types of thermal images shared by the tool facade, the own radiometric engine and the
// thermogram screens and record.

// One measurement spot of a thermal image; positions in pixels of the picture the engine works on.
class FlirSpot
{
public:
    FlirSpot() = default;
    FlirSpot(qint64 id, QString label, qint64 x, qint64 y, double temperature, qint64 state)
        : m_id(id), m_label(std::move(label)), m_x(x), m_y(y), m_temperature(temperature), m_state(state)
    {
    }

    // "id", "x", "y", "state" whole numbers, "label" a text, "temperature" any number; missing or
    // null gives the default, any other kind is a TypeError.
    static FlirSpot fromJson(const Json &object);
    // The six keys "id", "label", "x", "y", "temperature" (as a real), "state", in this order.
    Json toJson() const;

    qint64 id() const { return m_id; }
    const QString &label() const { return m_label; }
    qint64 x() const { return m_x; }
    qint64 y() const { return m_y; }
    double temperature() const { return m_temperature; }
    qint64 state() const { return m_state; }
    // A plain reading; only these count wherever spot temperatures are used.
    bool isValid() const { return m_state == 1; }

private:
    qint64 m_id = 0;
    QString m_label;
    qint64 m_x = 0;
    qint64 m_y = 0;
    double m_temperature = 0;
    qint64 m_state = 0;
};

enum class FlirPalette {
    iron,
    rainbow,
    whitehot,
    blackhot,
    arctic,
    lava,
    rainHC,
    doubleRainbow,
    hottest,
    coldest,
    bw,
    colorwheel,
    colorwheel6,
    colorwheel12,
};

// The 14 palettes in their order.
const QList<FlirPalette> &flirPalettes();
// The name stored in thermogram rows and side files ("rainHC").
QString flirPaletteName(FlirPalette palette);
// The word sent to the thermal-camera tool ("rainhc").
QString flirPaletteWord(FlirPalette palette);
// The member whose name equals the text exactly; iron for any other text.
FlirPalette flirPaletteFromName(const std::optional<QString> &name);

enum class FlirColorDist { linear, histogram, signal, plateau, dde, entropy, ade, fsx, lce };

const QList<FlirColorDist> &flirColorDists();
QString flirColorDistName(FlirColorDist dist);
// The member whose name equals the text exactly; linear for any other text.
FlirColorDist flirColorDistFromName(const std::optional<QString> &name);

enum class FlirIsothermType { above, below, interval };

QString flirIsothermTypeName(FlirIsothermType type);

enum class FlirWatchEventType { connecting, ready, image, failed, snapshot, disconnected, stopped };

QString flirWatchEventTypeName(FlirWatchEventType type);

// Camera of an image; only the model is kept, the other members are checked for their kind.
struct FlirCameraInfo
{
    QString model;

    static FlirCameraInfo fromJson(const Json &object);
};

// Object parameters of an image, each 0 when absent.
struct FlirThermalParams
{
    double emissivity = 0;
    double objectDistance = 0;
    double reflectedTemperature = 0;
    double relativeHumidity = 0;

    static FlirThermalParams fromJson(const Json &object);
};

// Temperature span of an image in °C.
struct FlirScale
{
    double min = 0;
    double max = 100;

    static FlirScale fromJson(const Json &object);
};

struct FlirGps
{
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<double> altitude;

    static FlirGps fromJson(const Json &object);
};

struct FlirCompass
{
    std::optional<qint64> degrees;
    std::optional<qint64> pitch;
    std::optional<qint64> roll;
    std::optional<qint64> tilt;

    static FlirCompass fromJson(const Json &object);
};

// The result of reading an image ("info").
struct IrbridgeResult
{
    bool ok = false;
    std::optional<QString> error;
    std::optional<QString> message;
    qint64 width = 0;
    qint64 height = 0;
    std::optional<FlirCameraInfo> camera;
    std::optional<FlirThermalParams> thermalParams;
    QList<FlirSpot> spots;
    std::optional<FlirScale> scale;

    // An answer with the key "error" is a failure whatever "ok" says; otherwise every member is read
    // and a value of the wrong kind is a TypeError.
    static IrbridgeResult fromJson(const Json &answer);
};
