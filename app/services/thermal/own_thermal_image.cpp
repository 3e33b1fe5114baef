/*
 * Turns raw 16-bit counts into temperatures, for a whole image or one pixel, and decides whether
 * an image fits the display limit once it is scaled up. An image that does not fit is reported by
 * an exception that carries its scaled size and can word the message with or without a file name.
 */
#include "services/thermal/own_thermal_image.h"

#include <QLocale>
#include <algorithm>

std::vector<double> OwnThermalImage::temperatures(double emissivity, double backgroundTemp) const
{
    const std::vector<quint16> &values = counts();
    std::vector<double> result(values.size());
    if (values.empty())
        return result;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const int first = *lo;
    // One entry per count between lowest and highest, at most 65536, so temperatureOf runs once
    // per count value instead of once per pixel. Counts 1000, 1003, 1000 give four entries, and
    // the second pixel reads table[3].
    std::vector<double> table(size_t(*hi - first) + 1);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = temperatureOf(double(first + int(i)), emissivity, backgroundTemp);
    for (size_t i = 0; i < values.size(); ++i)
        result[i] = table[size_t(values[i] - first)];
    return result;
}

double OwnThermalImage::temperatureAt(qint64 x, qint64 y, double emissivity, double backgroundTemp) const
{
    // Positions outside the image take the nearest edge pixel. Rows are stored one after another:
    // at width 160, (5, 2) is index 325.
    const qint64 cx = std::clamp<qint64>(x, 0, width() - 1);
    const qint64 cy = std::clamp<qint64>(y, 0, height() - 1);
    return temperatureOf(double(counts()[size_t(cy * width() + cx)]), emissivity, backgroundTemp);
}

bool OwnThermalImage::displayFits(qint64 width, qint64 height)
{
    // Tested before the conversion to int below, which could otherwise lose digits.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
        return false;
    const qint64 s = scaleFor(int(width));
    return width * s * height * s <= kMaxDisplayPixels;
}

void OwnThermalImage::requireDisplayFits(qint64 width, qint64 height)
{
    if (displayFits(width, height))
        return;
    // Only the argument of scaleFor is clamped; the reported size uses the real width.
    const qint64 s = scaleFor(int(std::clamp<qint64>(width, 1, 65535)));
    throw ThermalImageTooLarge(width * s, height * s);
}

namespace {

QString count(qint64 value)
{
    return QLocale(QLocale::Dutch, QLocale::Netherlands).toString(value);
}

} // namespace

ThermalImageTooLarge::ThermalImageTooLarge(qint64 displayWidth, qint64 displayHeight)
    : ThermalFormatError(
          QStringLiteral("Het beeld is te groot om te tonen: %1 × %2 beeldpunten, hooguit %3.")
              .arg(count(displayWidth), count(displayHeight), count(OwnThermalImage::kMaxDisplayPixels))),
      m_displayWidth(displayWidth), m_displayHeight(displayHeight)
{
}

QString ThermalImageTooLarge::messageFor(const QString &fileName) const
{
    // All texts are filled in by one arg call, so a "%2" inside a file name is not replaced.
    return QStringLiteral("\"%1\" is te groot om te tonen: %2 × %3 beeldpunten, hooguit %4 beeldpunten.")
        .arg(fileName, count(m_displayWidth), count(m_displayHeight),
             count(OwnThermalImage::kMaxDisplayPixels));
}
