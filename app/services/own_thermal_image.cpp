/*
 * Turns the raw 16-bit counts of a thermal image into temperatures, for the whole image or for one
 * pixel, both through temperatureOf, and decides whether a size stays within the display limit
 * once scaled.
 */
#include "services/own_thermal_image.h"

#include <algorithm>

std::vector<double> OwnThermalImage::temperatures(double emissivity, double backgroundTemp) const
{
    const std::vector<quint16> &values = counts();
    std::vector<double> result(values.size());
    if (values.empty())
        return result;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const int first = *lo;
    // One entry per count from lowest to highest, so pixels with equal counts share one
    // conversion: counts 100 to 103 give 4 entries, and 102 reads table[2].
    std::vector<double> table(size_t(*hi - first) + 1);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = temperatureOf(double(first + int(i)), emissivity, backgroundTemp);
    for (size_t i = 0; i < values.size(); ++i)
        result[i] = table[size_t(values[i] - first)];
    return result;
}

double OwnThermalImage::temperatureAt(qint64 x, qint64 y, double emissivity, double backgroundTemp) const
{
    // A position outside the image reads the nearest edge pixel.
    const qint64 cx = std::clamp<qint64>(x, 0, width() - 1);
    const qint64 cy = std::clamp<qint64>(y, 0, height() - 1);
    return temperatureOf(double(counts()[size_t(cy * width() + cx)]), emissivity, backgroundTemp);
}

bool OwnThermalImage::displayFits(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
        return false;
    const qint64 s = scaleFor(int(width));
    return width * s * height * s <= kMaxDisplayPixels;
}
