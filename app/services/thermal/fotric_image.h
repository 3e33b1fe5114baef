#pragma once

#include "services/thermal/own_thermal_image.h"

#include <QString>
#include <vector>

// A FOTRIC radiometric JPEG: radiometric data behind the picture, ended by a 40-byte trailer
// whose last 16 bytes are a fixed signature.
class FotricImage : public OwnThermalImage
{
public:
    // At least 64 bytes, the last 16 of which are the signature.
    static bool isFotric(const QByteArray &bytes);
    // Reads the whole file; throws ThermalFormatError with the Dutch message when it cannot.
    static FotricImage parse(const QByteArray &bytes);
    // A value looked up in one ascending table and read off in the other, extrapolating along the
    // first or last pair outside the table.
    static double _interpolate(const std::vector<double> &from, const std::vector<double> &to, double x);
    // The JPEG embedded behind "[DC]" from position start on, or no bytes.
    static QByteArray _photo(const QByteArray &bytes, qint64 start, qint64 end);

    // True when the path, lower-cased, ends in ".jpg" or ".jpeg" and the file of at least 64 bytes
    // ends in the signature. Reads only the last 16 bytes and remembers the verdict per path for the
    // whole run; a file that cannot be opened or read is answered false and not remembered.
    // Safe to call from any thread.
    static bool isFotricFile(const QString &path);
    // The verdict from the file's size and its last bytes (at most the trailer's 40): true when
    // the file is at least 64 bytes long and ends in the signature.
    static bool hasFotricTrailer(qint64 fileSize, const QByteArray &fileEnd);

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    QString cameraModel() const override { return m_cameraModel; }
    const std::vector<quint16> &counts() const override { return m_counts; }
    double temperatureOf(double count, double emissivity, double reflectedTemp) const override;
    // The embedded JPEG unchanged, or nothing when there is none.
    std::optional<QByteArray> encodePhoto() const override;
    QString photoExtension() const override { return QStringLiteral(".jpg"); }

    const std::vector<double> &countTable() const { return m_countTable; }
    const std::vector<double> &kelvinTable() const { return m_kelvinTable; }
    double emissivity() const { return m_emissivity; }
    double reflectedTemp() const { return m_reflectedTemp; }
    double distance() const { return m_distance; }
    double humidity() const { return m_humidity; }
    const QByteArray &photo() const { return m_photo; }

private:
    QString m_cameraModel;
    int m_width = 0;
    int m_height = 0;
    std::vector<quint16> m_counts;
    std::vector<double> m_countTable;
    std::vector<double> m_kelvinTable;
    double m_emissivity = 0.95;
    double m_reflectedTemp = 20;
    double m_distance = 1;
    double m_humidity = 50;
    QByteArray m_photo;
};
