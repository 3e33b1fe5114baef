#pragma once

#include "services/thermal/own_thermal_image.h"

#include <QList>

// One piece of the count-temperature curve: within it a blackbody at T °C gives the count
// a·T² + b·T + c, for counts lo (inclusive) up to hi (exclusive).
struct FlukeCalibrationSegment
{
    qint16 lo = 0;
    quint16 hi = 0;
    double a = 0;
    double b = 0;
    double c = 0;

    // The temperature in °C that gives count x through this segment.
    double temperature(double x) const;
};

// A measurement point that the camera stored with the image, on a thermal pixel.
struct FlukeMarker
{
    QString label;
    int x = 0;
    int y = 0;
    bool enabled = false;
    // Both present exactly when the marker's own emissivity lies in (0, 1].
    std::optional<double> emissivity;
    std::optional<double> backgroundTemp;
};

// A radiometric image of Fluke's older Ti cameras (".is2"): a byte container of numbered blocks,
// big-endian throughout.
class FlukeIs2Image : public OwnThermalImage
{
public:
    // Longer than 16 bytes and beginning with 00 01 00.
    static bool looksLikeIs2(const QByteArray &bytes);
    // Longer than 4 bytes and beginning with "PK": the newer ZIP-based variant.
    static bool isZipVariant(const QByteArray &bytes);
    // Reads the whole file; throws ThermalFormatError with the Dutch message when it cannot.
    static FlukeIs2Image parse(const QByteArray &bytes);

    static QStringList _utf16Strings(const QByteArray &block);
    static QList<FlukeMarker> _markers(const QByteArray &block, int width, int height);

    const QString &firstText() const { return m_firstText; }
    const QString &secondText() const { return m_secondText; }
    const QList<FlukeCalibrationSegment> &segments() const { return m_segments; }
    double emissivity() const { return m_emissivity; }
    double backgroundTemp() const { return m_backgroundTemp; }
    int photoWidth() const { return m_photoWidth; }
    int photoHeight() const { return m_photoHeight; }
    const QByteArray &photo() const { return m_photo; }
    const QList<FlukeMarker> &markers() const { return m_markers; }

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    QString cameraModel() const override;
    const std::vector<quint16> &counts() const override { return m_counts; }
    double temperatureOf(double count, double emissivity, double backgroundTemp) const override;
    // A PNG of the 5-6-5 photo, or nothing when the image has none.
    std::optional<QByteArray> encodePhoto() const override;

    const FlukeCalibrationSegment &_segmentFor(double x) const;

private:
    QString m_firstText;
    QString m_secondText;
    int m_width = 0;
    int m_height = 0;
    std::vector<quint16> m_counts;
    QList<FlukeCalibrationSegment> m_segments;
    double m_emissivity = 0.95;
    double m_backgroundTemp = 20;
    int m_photoWidth = 0;
    int m_photoHeight = 0;
    QByteArray m_photo;
    QList<FlukeMarker> m_markers;
    // Index of the first segment holding each whole count from kLowestCount on, -1 for none.
    // Whether a count lies in a segment depends only on its whole part, since lo and hi are whole.
    std::vector<qint32> m_segmentIndex;
    static constexpr int kLowestCount = -32768;
    void indexSegments();
};
