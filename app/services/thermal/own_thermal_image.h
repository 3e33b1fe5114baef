#pragma once

#include "utils/errors.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// A parsed radiometric image that the application reads itself (Fluke IS2, FOTRIC). Immutable
// once parsed, so it can be handed to a worker thread as it is.
//
// Positions exchanged with callers are display pixels: the thermal image enlarged by scale() in
// both directions; display (X, Y) lies on thermal pixel (X / scale, Y / scale).
class OwnThermalImage
{
public:
    virtual ~OwnThermalImage() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // The smallest whole factor that makes the image at least 640 pixels wide.
    int scale() const { return scaleFor(width()); }
    virtual QString cameraModel() const = 0;
    // The raw counts, width × height, row by row from the top-left pixel.
    virtual const std::vector<quint16> &counts() const = 0;
    // Temperature in °C of one count; emissivity is clamped to 0.01 … 1.0.
    virtual double temperatureOf(double count, double emissivity, double backgroundTemp) const = 0;
    // The visual photo as a file ready to be written, or nothing when the image has none.
    virtual std::optional<QByteArray> encodePhoto() const = 0;
    virtual QString photoExtension() const { return QStringLiteral(".png"); }

    // The temperature of every thermal pixel, row by row: one conversion per count value between
    // the image's smallest and largest count, however large the image.
    std::vector<double> temperatures(double emissivity, double backgroundTemp) const;
    // The temperature of one thermal pixel; x and y are first clamped to the image.
    double temperatureAt(qint64 x, qint64 y, double emissivity, double backgroundTemp) const;

    static int scaleFor(int width) { return width >= 640 ? 1 : (640 + width - 1) / width; }
    // The readers refuse images whose display picture would exceed this many pixels: the most
    // that Qt's image reader loads back (its allocation limit of 128 MiB by default, at 4 bytes a
    // pixel), so that nothing is rendered that could not be shown.
    static constexpr qint64 kMaxDisplayPixels = 128LL * 1024 * 1024 / 4;
    // True when a width × height image stays within kMaxDisplayPixels on screen.
    static bool displayFits(qint64 width, qint64 height);
    // Throws ThermalImageTooLarge when a width × height image (both at least 1) does not fit.
    static void requireDisplayFits(qint64 width, qint64 height);
};

// A well-formed image whose display picture would be too large to load; thrown by the readers
// before anything is rendered, and turned into a message naming the file by the engine.
class ThermalImageTooLarge : public ThermalFormatError
{
public:
    ThermalImageTooLarge(qint64 displayWidth, qint64 displayHeight);
    qint64 displayWidth() const { return m_displayWidth; }
    qint64 displayHeight() const { return m_displayHeight; }
    // "<file>" is te groot om te tonen: … beeldpunten; …
    QString messageFor(const QString &fileName) const;

private:
    qint64 m_displayWidth;
    qint64 m_displayHeight;
};
