/*
 * Carries out the inspector's operations on IS2 and FOTRIC images: reading temperatures, changing
 * parameters, spots and isotherms, and drawing the picture. Operations on an image start by
 * loading it and its edits from disk, so the side file is what links one call to the next. Changes
 * run through _edit, which saves the new edits before it draws the PNG from them. Failures are
 * thrown inside and turned into an error answer, false or an empty optional at the public methods.
 * Coordinates from outside are display pixels and are divided by the image's scale to reach a
 * thermal pixel.
 */
#include "services/thermal/fluke_is2_service.h"

#include "services/thermal/fluke_is2_image.h"
#include "services/thermal/fotric_image.h"
#include "utils/errors.h"
#include "utils/file_names.h"
#include "utils/library_errors.h"
#include "utils/save_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Stop
{
    double position;
    int r, g, b;
};

// Colour stops per palette, with positions rising from 0 to 1. _paletteLut needs at least two
// stops in each list. The lists are static, so the returned reference stays valid.
const std::vector<Stop> &stopsOf(FlirPalette palette)
{
    static const std::vector<Stop> iron{{0, 0, 0, 0},       {0.15, 40, 0, 120},  {0.35, 150, 0, 160},
                                        {0.5, 210, 40, 90}, {0.65, 240, 110, 0}, {0.85, 255, 200, 0},
                                        {1, 255, 255, 230}};
    static const std::vector<Stop> rainbow{{0, 0, 0, 0},       {0.1, 80, 0, 140}, {0.25, 0, 0, 255},
                                           {0.4, 0, 200, 255}, {0.55, 0, 200, 0}, {0.7, 255, 255, 0},
                                           {0.85, 255, 0, 0},  {1, 255, 255, 255}};
    static const std::vector<Stop> whitehot{{0, 0, 0, 0}, {1, 255, 255, 255}};
    static const std::vector<Stop> blackhot{{0, 255, 255, 255}, {1, 0, 0, 0}};
    static const std::vector<Stop> arctic{
        {0, 0, 0, 40}, {0.3, 0, 40, 160}, {0.6, 60, 160, 255}, {0.8, 255, 200, 40}, {1, 255, 255, 200}};
    static const std::vector<Stop> lava{{0, 10, 10, 40},    {0.3, 40, 90, 140},  {0.5, 170, 40, 40},
                                        {0.7, 240, 120, 0}, {0.9, 255, 230, 80}, {1, 255, 255, 255}};
    static const std::vector<Stop> rainHC{
        {0, 0, 0, 0},      {0.1, 100, 0, 100}, {0.2, 220, 0, 220}, {0.3, 0, 0, 200}, {0.45, 0, 220, 255},
        {0.55, 0, 200, 0}, {0.7, 255, 255, 0}, {0.8, 255, 120, 0}, {0.9, 200, 0, 0}, {1, 255, 255, 255}};
    static const std::vector<Stop> doubleRainbow{
        {0, 0, 0, 255},       {0.125, 0, 255, 255}, {0.25, 0, 255, 0},
        {0.375, 255, 255, 0}, {0.5, 255, 0, 0},     {0.625, 0, 255, 255},
        {0.75, 0, 255, 0},    {0.875, 255, 255, 0}, {1, 255, 0, 0}};
    // The two stops at 0.9 and 0.9001 make a hard edge: entry 229 of the table (0.898) is still
    // grey, entry 230 (0.902) is already orange. The coldest palette does the same between entries
    // 25 and 26.
    static const std::vector<Stop> hottest{
        {0, 0, 0, 0}, {0.9, 220, 220, 220}, {0.9001, 255, 60, 0}, {1, 255, 255, 0}};
    static const std::vector<Stop> coldest{
        {0, 0, 60, 255}, {0.1, 0, 200, 255}, {0.1001, 40, 40, 40}, {1, 255, 255, 255}};
    switch (palette) {
    case FlirPalette::rainbow:
        return rainbow;
    case FlirPalette::whitehot:
        return whitehot;
    case FlirPalette::blackhot:
        return blackhot;
    case FlirPalette::arctic:
        return arctic;
    case FlirPalette::lava:
        return lava;
    case FlirPalette::rainHC:
        return rainHC;
    case FlirPalette::doubleRainbow:
        return doubleRainbow;
    case FlirPalette::hottest:
        return hottest;
    case FlirPalette::coldest:
        return coldest;
    case FlirPalette::bw:
        return whitehot;
    default:
        return iron;
    }
}

// Clamps before the conversion, because converting a double outside the range of the target type
// is undefined.
quint8 channel(double value)
{
    return quint8(std::clamp(std::round(value), 0.0, 255.0));
}

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(fileErrorText(file));
    QByteArray bytes = file.readAll();
    // readAll() returns whatever it got when reading fails halfway, so only the error state tells
    // a partial file from a whole one.
    if (file.error() != QFileDevice::NoError)
        throw AppException(fileErrorText(file));
    return bytes;
}

// Turns a returned failure text into an exception, so that a failed write ends the operation in
// the caller's catch.
void writeWhole(const QString &path, const QByteArray &bytes)
{
    if (const std::optional<QString> failure = saveWholeFile(path, bytes))
        throw AppException(*failure);
}

Json okAnswer()
{
    Json answer = Json::object();
    answer["ok"] = true;
    return answer;
}

// The thermal pixel of a display position.
qint64 thermal(qint64 display, qint64 scale)
{
    return display / scale;
}

} // namespace

bool FlukeIs2Service::isIs2(const QString &path)
{
    return isIs2FileName(path);
}

// Being handled is no promise that the file can be read: isIs2 looks at the name, while _open
// later decides by content.
bool FlukeIs2Service::handles(const QString &path)
{
    return isIs2(path) || FotricImage::isFotricFile(path);
}

// The suffix comes after the full name, so a.is2 gets a.is2.json and files that differ only in
// extension keep separate edits.
QString FlukeIs2Service::sidecarPath(const QString &path)
{
    return path + QStringLiteral(".json");
}

// Chooses the reader by the bytes alone. The ZIP variant is recognised only to refuse it with a
// message that says which cameras do work, instead of the general one at the end.
std::shared_ptr<const OwnThermalImage> FlukeIs2Service::_open(const QByteArray &bytes)
{
    if (FotricImage::isFotric(bytes))
        return std::make_shared<FotricImage>(FotricImage::parse(bytes));
    if (FlukeIs2Image::isZipVariant(bytes))
        throw ThermalFormatError(QString::fromUtf8("Dit is het nieuwere Fluke IS2-formaat (ZIP); alleen de "
                                                   "oudere Ti-camera's (o.a. Ti9, Ti10, Ti25) "
                                                   "worden ondersteund."));
    if (FlukeIs2Image::looksLikeIs2(bytes))
        return std::make_shared<FlukeIs2Image>(FlukeIs2Image::parse(bytes));
    throw ThermalFormatError(QStringLiteral("Geen Fluke IS2-bestand"));
}

// _open knows only bytes, so the message for an image that is too large gets its file name here.
// Other exceptions pass through unchanged.
std::shared_ptr<const OwnThermalImage> FlukeIs2Service::_load(const QString &path)
{
    try {
        return _open(readWhole(path));
    } catch (const ThermalImageTooLarge &e) {
        throw ThermalFormatError(e.messageFor(QFileInfo(path).fileName()));
    }
}

// Never fails because of the side file: a missing, unreadable or malformed one gives the edits
// that follow from the image itself.
FlukeEdits FlukeIs2Service::_loadEdits(const QString &path, const OwnThermalImage &image)
{
    const QString side = sidecarPath(path);
    if (QFile::exists(side)) {
        try {
            const QByteArray bytes = readWhole(side);
            return FlukeEdits::fromJson(Json::parse(bytes.constBegin(), bytes.constEnd()));
        } catch (const std::exception &) {
            // An unusable side file counts as none; the next save replaces it.
        }
    }
    return FlukeEdits::fromImage(image);
}

void FlukeIs2Service::_saveEdits(const QString &path, const FlukeEdits &edits)
{
    writeWhole(sidecarPath(path), QByteArray::fromStdString(edits.toJson().dump()));
}

// Callers can tell a file that is not a usable thermal image ("not_thermal") from other failures,
// such as a read or write error ("exception").
Json FlukeIs2Service::_error(const std::exception &error)
{
    Json answer = Json::object();
    answer["ok"] = false;
    answer["error"] = dynamic_cast<const ThermalFormatError *>(&error) ? "not_thermal" : "exception";
    answer["message"] = errorText(error).toStdString();
    return answer;
}

double FlukeIs2Service::_spotTemp(const OwnThermalImage &image, const FlukeEdits &edits,
                                  const FlukeSpot &spot)
{
    const qint64 s = image.scale();
    return image.temperatureAt(thermal(spot.x, s), thermal(spot.y, s),
                               spot.emissivity.value_or(edits.emissivity),
                               spot.backgroundTemp.value_or(edits.backgroundTemp));
}

// The shared path of the changes: load, change, save, draw, answer. Because saving comes before
// drawing, a failed drawing gives an error answer while the change is already in the side file.
// With reportSpot the answer also carries that spot's temperature under the new edits.
Json FlukeIs2Service::_edit(const QString &path, const QString &outPath,
                            const std::function<FlukeEdits(const FlukeEdits &)> &change,
                            const std::function<std::optional<qint64>()> &reportSpot)
{
    try {
        const auto image = _load(path);
        const FlukeEdits edits = change(_loadEdits(path, *image));
        _saveEdits(path, edits);
        _render(*image, edits, outPath);
        Json answer = okAnswer();
        // Asked only now, after change has run, because addSpot does not know the new id earlier.
        // An id without a spot leaves the temperature out and the answer is still ok.
        if (const std::optional<qint64> id = reportSpot ? reportSpot() : std::nullopt) {
            auto it = std::find_if(edits.spots.begin(), edits.spots.end(),
                                   [&](const FlukeSpot &spot) { return spot.id == *id; });
            if (it != edits.spots.end())
                answer["temperature"] = _spotTemp(*image, edits, *it);
        }
        return answer;
    } catch (const std::exception &e) {
        return _error(e);
    }
}

// The chosen view is stored in the side file as well, so a later _edit draws with the same
// palette, distribution and scale. As in _edit, it is saved before the picture is written.
std::optional<QString> FlukeIs2Service::render(const QString &path, const QString &outPath,
                                               FlirColorDist colorDist, FlirPalette palette,
                                               std::optional<double> scaleMin, std::optional<double> scaleMax)
{
    try {
        const auto image = _load(path);
        const FlukeEdits edits = _loadEdits(path, *image).withView(palette, colorDist, scaleMin, scaleMax);
        _saveEdits(path, edits);
        return _render(*image, edits, outPath);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Describes the image as JSON and passes it through IrbridgeResult::fromJson, so success and
// failure take the same route. The sizes are in display pixels, like the spots.
IrbridgeResult FlukeIs2Service::extract(const QString &path)
{
    Json answer;
    try {
        const auto image = _load(path);
        const FlukeEdits edits = _loadEdits(path, *image);
        const std::vector<double> temps = image->temperatures(edits.emissivity, edits.backgroundTemp);
        // The span of the whole image under the image-wide parameters, not the scale limits the
        // inspector may have set in the edits.
        const auto [lo, hi] = std::minmax_element(temps.begin(), temps.end());
        const qint64 s = image->scale();
        answer = okAnswer();
        answer["width"] = qint64(image->width()) * s;
        answer["height"] = qint64(image->height()) * s;
        answer["camera"] = {{"model", image->cameraModel().toStdString()}};
        answer["thermalParams"] = {{"emissivity", edits.emissivity},
                                   {"objectDistance", edits.distance},
                                   {"reflectedTemperature", edits.backgroundTemp},
                                   {"relativeHumidity", edits.humidity}};
        Json spots = Json::array();
        for (const FlukeSpot &spot : edits.spots)
            spots.push_back(
                FlirSpot(spot.id, spot.label, spot.x, spot.y, _spotTemp(*image, edits, spot), 1).toJson());
        answer["spots"] = std::move(spots);
        answer["scale"] = {{"min", *lo}, {"max", *hi}};
        IrbridgeResult result = IrbridgeResult::fromJson(answer);
        // The span goes through as computed, also when it is not a number (JSON would drop it).
        result.scale = FlirScale{*lo, *hi};
        return result;
    } catch (const std::exception &e) {
        return IrbridgeResult::fromJson(_error(e));
    }
}

// The spots lose their own emissivity and background, since those would take precedence and hide
// the new values: a spot with its own 0.8 would keep reading with 0.8 after the image is set to
// 0.95.
Json FlukeIs2Service::setParams(const QString &path, const QString &outPath, double distance,
                                double emissivity, double humidity, double reflectedTemp)
{
    return _edit(
        path, outPath,
        [&](const FlukeEdits &edits) {
            QList<FlukeSpot> spots = edits.spots;
            for (FlukeSpot &spot : spots) {
                spot.emissivity.reset();
                spot.backgroundTemp.reset();
            }
            // copyWith takes emissivity and background first, unlike this method's own order. All
            // four are doubles, so the compiler would not notice a swap.
            return edits.copyWith(emissivity, reflectedTemp, distance, humidity, spots);
        },
        nullptr);
}

// The new id is one above the largest in use. After spots 1, 2 and 3, removing 2 makes the next
// one 4, but removing 3 makes the next one 3 again.
Json FlukeIs2Service::addSpot(const QString &path, const QString &outPath, qint64 x, qint64 y)
{
    // Filled in by the first lambda and read by the second. Both hold it by reference, which works
    // because _edit calls them before it returns.
    qint64 newId = 0;
    return _edit(
        path, outPath,
        [&](const FlukeEdits &edits) {
            qint64 largest = 0;
            for (const FlukeSpot &spot : edits.spots)
                largest = std::max(largest, spot.id);
            // Adding one to the largest qint64 would be signed overflow, which is undefined, so
            // the id stays at that value.
            newId = largest == std::numeric_limits<qint64>::max() ? largest : largest + 1;
            QList<FlukeSpot> spots = edits.spots;
            spots.append({newId, QStringLiteral("Sp%1").arg(newId), x, y, std::nullopt, std::nullopt});
            return edits.copyWith({}, {}, {}, {}, spots);
        },
        [&] { return std::optional<qint64>(newId); });
}

// An unknown id changes nothing, yet the edits are still saved and the picture drawn; the answer
// is then ok without a temperature.
Json FlukeIs2Service::moveSpot(const QString &path, const QString &outPath, qint64 id, qint64 x, qint64 y)
{
    return _edit(
        path, outPath,
        [&](const FlukeEdits &edits) {
            QList<FlukeSpot> spots = edits.spots;
            for (FlukeSpot &spot : spots)
                if (spot.id == id) {
                    spot.x = x;
                    spot.y = y;
                }
            return edits.copyWith({}, {}, {}, {}, spots);
        },
        [id] { return std::optional<qint64>(id); });
}

// The remaining spots keep their ids and labels. An unknown id removes nothing and still gives an
// ok answer.
Json FlukeIs2Service::removeSpot(const QString &path, const QString &outPath, qint64 id)
{
    return _edit(
        path, outPath,
        [&](const FlukeEdits &edits) {
            QList<FlukeSpot> spots = edits.spots;
            spots.removeIf([&](const FlukeSpot &spot) { return spot.id == id; });
            // After the last spot is removed this passes an empty list, which is still a filled
            // optional and not the same as {}.
            return edits.copyWith({}, {}, {}, {}, spots);
        },
        nullptr);
}

// Passes on only whether it worked; the error text in the answer is dropped. The bounds of an
// interval may come in either order, as _renderPng sorts them.
bool FlukeIs2Service::addIsotherm(const QString &path, const QString &outPath, FlirIsothermType type,
                                  double t1, std::optional<double> t2)
{
    const Json answer = _edit(
        path, outPath,
        [&](const FlukeEdits &edits) {
            QList<FlukeIsotherm> isotherms = edits.isotherms;
            isotherms.append({type, t1, t2});
            return edits.copyWith({}, {}, {}, {}, {}, isotherms);
        },
        nullptr);
    return answer.value("ok", false);
}

// Reads with the image-wide emissivity and background, also where a spot with its own values lies
// on the same pixel.
std::optional<double> FlukeIs2Service::getTemperatureAt(const QString &path, qint64 x, qint64 y)
{
    try {
        const auto image = _load(path);
        const FlukeEdits edits = _loadEdits(path, *image);
        const qint64 s = image->scale();
        return image->temperatureAt(thermal(x, s), thermal(y, s), edits.emissivity, edits.backgroundTemp);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The warmest display pixel in the 8 by 8 square with (x, y) as its top left corner, clipped to
// the image: x = -3 searches columns 0 to 4. A square entirely outside the image gives nothing.
std::optional<Json> FlukeIs2Service::getMaxInArea(const QString &path, qint64 x, qint64 y)
{
    try {
        const auto image = _load(path);
        const FlukeEdits edits = _loadEdits(path, *image);
        const qint64 s = image->scale();
        // Keeps the + 8 below from overflowing when x or y is close to the largest qint64.
        const qint64 limit = std::numeric_limits<qint64>::max() - 8;
        const qint64 rowEnd = std::min(std::min(y, limit) + 8, qint64(image->height()) * s);
        const qint64 columnEnd = std::min(std::min(x, limit) + 8, qint64(image->width()) * s);
        std::optional<Json> best;
        double bestTemp = 0;
        for (qint64 row = std::max<qint64>(y, 0); row < rowEnd; ++row)
            for (qint64 column = std::max<qint64>(x, 0); column < columnEnd; ++column) {
                const double t =
                    image->temperatureAt(column / s, row / s, edits.emissivity, edits.backgroundTemp);
                // Strictly greater, so among equal temperatures the first one found, row by row,
                // is kept.
                if (!best || t > bestTemp) {
                    bestTemp = t;
                    best = Json{{"ok", true}, {"x", column}, {"y", row}, {"temperature", t}};
                }
            }
        return best;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Writes the photo under outPath with the extension that fits its format, so callers must use the
// returned path. An image without a photo gives nothing and writes no file.
std::optional<QString> FlukeIs2Service::extractPhoto(const QString &path, const QString &outPath)
{
    try {
        const auto image = _load(path);
        const std::optional<QByteArray> photo = image->encodePhoto();
        if (!photo)
            return std::nullopt;
        QString target = outPath;
        const qsizetype dot = target.lastIndexOf(QLatin1Char('.'));
        // Only a dot after the last slash starts an extension; in dir.x/photo the dot belongs to
        // the folder and nothing is cut. The dot itself is cut off too, so photoExtension() has to
        // supply it.
        if (dot >= 0 && dot > target.lastIndexOf(QLatin1Char('/')))
            target.truncate(dot);
        target += image->photoExtension();
        writeWhole(target, *photo);
        return target;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Converts a hue in degrees at full saturation and value. Hue 90 falls in sector 1 with x = 0.5,
// which gives 128, 255, 0.
std::array<quint8, 3> FlukeIs2Service::_hsvToRgb(double hue)
{
    double h = std::fmod(hue, 360.0);
    if (h < 0)
        h += 360;
    // fmod gives NaN for an infinite or NaN hue, and converting that to an int below would be
    // undefined.
    if (!std::isfinite(h))
        h = 0;
    const int sector = int(std::floor(h / 60));
    const double x = 1 - std::abs(std::fmod(h / 60, 2.0) - 1);
    // These starting values are the colour of sector 5, which the switch leaves to its default.
    // They also cover a tiny negative hue that rounds to exactly 360: x is then 0 and the result
    // is red.
    double r = 1, g = 0, b = x;
    switch (sector) {
    case 0:
        r = 1, g = x, b = 0;
        break;
    case 1:
        r = x, g = 1, b = 0;
        break;
    case 2:
        r = 0, g = 1, b = x;
        break;
    case 3:
        r = 0, g = x, b = 1;
        break;
    case 4:
        r = x, g = 0, b = 1;
        break;
    default:
        break;
    }
    return {channel(r * 255), channel(g * 255), channel(b * 255)};
}

// Builds 256 entries of three bytes, from the bottom of the scale to the top. For iron, entry 64
// is v = 0.251, halfway between the stops at 0.15 and 0.35, and becomes 96, 0, 140.
std::array<quint8, 768> FlukeIs2Service::_paletteLut(FlirPalette palette)
{
    std::array<quint8, 768> lut{};
    for (int i = 0; i < 256; ++i) {
        const double v = i / 255.0;
        std::array<quint8, 3> rgb{};
        if (palette == FlirPalette::colorwheel) {
            // Ends at 300 degrees, magenta, because a full circle would give the hottest and
            // coldest values the same red.
            rgb = _hsvToRgb(v * 300);
        } else if (palette == FlirPalette::colorwheel6 || palette == FlirPalette::colorwheel12) {
            const int steps = palette == FlirPalette::colorwheel6 ? 6 : 12;
            // v = 1 would give k = steps, one too many, so the clamp puts it in the last band. Six
            // steps give the hues 0, 50, 100, 150, 200 and 250.
            const int k = std::clamp(int(std::floor(v * steps)), 0, steps - 1);
            rgb = _hsvToRgb(double(k) / steps * 300);
        } else {
            const std::vector<Stop> &stops = stopsOf(palette);
            size_t upper = 1;
            // Stops at the first stop not below v, or at the last one, so that both neighbours
            // exist.
            while (upper != stops.size() - 1 && v > stops[upper].position)
                ++upper;
            const Stop &lo = stops[upper - 1];
            const Stop &hi = stops[upper];
            double t = 0;
            if (hi.position != lo.position)
                t = std::clamp((v - lo.position) / (hi.position - lo.position), 0.0, 1.0);
            rgb = {channel(lo.r + (hi.r - lo.r) * t), channel(lo.g + (hi.g - lo.g) * t),
                   channel(lo.b + (hi.b - lo.b) * t)};
        }
        std::copy(rgb.begin(), rgb.end(), lut.begin() + 3 * i);
    }
    return lut;
}

// Works in three stages: settle the temperature scale, prepare the distribution over the palette,
// then colour each display pixel from an interpolated temperature.
QByteArray FlukeIs2Service::_renderPng(const OwnThermalImage &image, const FlukeEdits &edits)
{
    const int w = image.width();
    const int h = image.height();
    const int s = image.scale();
    const std::vector<double> temps = image.temperatures(edits.emissivity, edits.backgroundTemp);

    double min, max;
    // A manual scale counts only when both ends are set; with one of them the image's own span is
    // used.
    if (edits.scaleMin && edits.scaleMax) {
        min = *edits.scaleMin;
        max = *edits.scaleMax;
    } else {
        min = std::numeric_limits<double>::infinity();
        max = -min;
        for (double t : temps) {
            // One NaN makes both ends NaN. std::min and std::max would silently skip it instead.
            // Pixels outside an isotherm then all get the last palette entry.
            if (std::isnan(t)) {
                min = max = std::nan("");
                break;
            }
            min = std::min(min, t);
            max = std::max(max, t);
        }
    }
    // Keeps the divisions by max - min away from zero for an even image: 20 to 20.05 becomes 20 to
    // 20.1. Manual limits in reverse order are also caught here, 30 and 20 becoming 30 to 30.1.
    if (max - min < 0.1)
        max = min + 0.1;

    const bool histogram =
        edits.colorDist == FlirColorDist::histogram || edits.colorDist == FlirColorDist::plateau;
    // The bin of a temperature as a real, so that no conversion can overflow; NaN stays NaN.
    auto binOf = [&](double t) { return std::round((t - min) / (max - min) * 511); };
    std::array<double, 512> cumulative{};
    double total = 1;
    if (histogram) {
        std::array<qint64, 512> bins{};
        for (double t : temps) {
            const double bin = binOf(t);
            // Temperatures outside a manual scale are not counted, so they do not influence the
            // distribution inside it.
            if (bin >= 0 && bin < 512)
                ++bins[size_t(bin)];
        }
        if (edits.colorDist == FlirColorDist::plateau) {
            // Plateau limits each bin to 1/64 of the pixels, 300 for an image of 160 by 120, so
            // that a large even area cannot claim most of the palette.
            const qint64 cap = std::max<qint64>(qint64(temps.size()) / 64, 1);
            for (qint64 &bin : bins)
                bin = std::min(bin, cap);
        }
        qint64 sum = 0;
        for (size_t k = 0; k < 512; ++k) {
            sum += bins[k];
            cumulative[k] = double(sum);
        }
        // At least 1, because no temperature at all may fall within a manual scale and the sum is
        // then 0.
        total = double(std::max<qint64>(sum, 1));
    }
    // The place on the palette, 0 to 1 within the scale. With a histogram it is the share of
    // counted pixels in this bin or a lower one, so colours go to the temperatures that occur
    // most.
    auto normalise = [&](double t) {
        if (!histogram)
            return (t - min) / (max - min);
        const double bin = binOf(t);
        if (bin < 0)
            return 0.0;
        if (bin >= 512)
            return 1.0;
        // Must come before the bin is used as an index; NaN passes both comparisons above as
        // false.
        if (std::isnan(bin))
            return bin;
        return cumulative[size_t(bin)] / total;
    };
    const std::array<quint8, 768> lut = _paletteLut(edits.palette);

    // One matching isotherm is enough. An interval includes both ends, and without t2 it matches
    // t1 alone.
    auto matches = [&](double t) {
        if (std::isnan(t))
            return false;
        for (const FlukeIsotherm &iso : edits.isotherms) {
            switch (iso.type) {
            case FlirIsothermType::above:
                if (t >= iso.t1)
                    return true;
                break;
            case FlirIsothermType::below:
                if (t <= iso.t1)
                    return true;
                break;
            case FlirIsothermType::interval: {
                const double other = iso.t2.value_or(iso.t1);
                if (std::min(iso.t1, other) <= t && t <= std::max(iso.t1, other))
                    return true;
                break;
            }
            }
        }
        return false;
    };

    QImage picture(w * s, h * s, QImage::Format_RGB888);
    if (picture.isNull())
        throw AppException(QStringLiteral("Afbeelding te groot"));
    for (int i = 0; i < h * s; ++i) {
        // The centre of display row i in thermal rows, held within the image. With a scale of 4,
        // row 5 gives 5.5 / 4 - 0.5 = 0.875: one eighth of thermal row 0 and seven eighths of row
        // 1.
        const double yp = std::clamp((i + 0.5) / s - 0.5, 0.0, double(h - 1));
        const int r = int(std::floor(yp));
        // The last row has no row below it and is blended with itself.
        const int r1 = std::min(r + 1, h - 1);
        const double fy = yp - r;
        uchar *line = picture.scanLine(i);
        for (int j = 0; j < w * s; ++j) {
            const double xp = std::clamp((j + 0.5) / s - 0.5, 0.0, double(w - 1));
            const int c = int(std::floor(xp));
            const int c1 = std::min(c + 1, w - 1);
            const double fx = xp - c;
            // Blends temperatures and not colours, so each pixel gets a real palette colour and
            // isotherm edges follow the interpolated values.
            const double t =
                (temps[size_t(r) * w + c] * (1 - fx) + temps[size_t(r) * w + c1] * fx) * (1 - fy) +
                (temps[size_t(r1) * w + c] * (1 - fx) + temps[size_t(r1) * w + c1] * fx) * fy;
            uchar *pixel = line + 3 * j;
            // Isotherms go before the palette: a matching pixel gets the fixed green whatever its
            // place on the scale.
            if (matches(t)) {
                pixel[0] = 60;
                pixel[1] = 255;
                pixel[2] = 60;
                continue;
            }
            double v = normalise(t);
            // NaN gets the top colour and values outside the scale get the colour at the nearest
            // end. Without this the index below could leave the table.
            v = std::isnan(v) ? 1.0 : std::clamp(v, 0.0, 1.0);
            const size_t entry = size_t(std::round(v * 255));
            pixel[0] = lut[3 * entry];
            pixel[1] = lut[3 * entry + 1];
            pixel[2] = lut[3 * entry + 2];
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        throw AppException(QStringLiteral("PNG kon niet worden gemaakt"));
    return png;
}

// Throws when the picture cannot be made or written. The PNG is complete in memory before outPath
// is touched, so a failed drawing leaves an existing file there as it was.
QString FlukeIs2Service::_render(const OwnThermalImage &image, const FlukeEdits &edits,
                                 const QString &outPath)
{
    writeWhole(outPath, _renderPng(image, edits));
    return outPath;
}
