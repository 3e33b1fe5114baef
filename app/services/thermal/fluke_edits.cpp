/*
 * Holds the user's edits to a thermal image as values that can be copied and stored as JSON.
 * fromImage derives the starting values from the image itself, while fromJson and toJson restore
 * and save them. withView and copyWith return changed copies and leave the original as it was.
 * When reading, a missing required value or a wrongly typed number or list throws TypeError
 * through unusable, whereas unsuitable text for a type, palette or colour distribution is
 * tolerated.
 */
#include "services/thermal/fluke_edits.h"

#include "services/thermal/fluke_is2_image.h"
#include "services/thermal/fotric_image.h"
#include "utils/errors.h"

#include <limits>

namespace {

// Marked noreturn because callers go on to dereference the value they have just tested.
[[noreturn]] void unusable(const char *key)
{
    throw TypeError(QStringLiteral("Onbruikbaar zijbestand: %1").arg(QLatin1String(key)));
}

// Treats a key with null like an absent key. The pointer refers into the given object and is valid
// only as long as that object lives unchanged.
const Json *member(const Json &object, const char *key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

double requiredNumber(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value || !value->is_number())
        unusable(key);
    return value->get<double>();
}

// Absent or null gives nothing, but a value of another type throws: "0.95" in quotes is refused
// rather than ignored.
std::optional<double> optionalNumber(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number())
        unusable(key);
    return value->get<double>();
}

// A whole number written without a fraction or exponent, within 64 bits.
qint64 requiredInteger(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value || !value->is_number_integer())
        unusable(key);
    // Numbers above the signed maximum would turn negative in the conversion below.
    if (value->is_number_unsigned() && value->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        unusable(key);
    return value->get<qint64>();
}

// Unlike optionalNumber this does not throw on a wrong type; the caller then sees the same as for
// a missing key.
std::optional<QString> optionalText(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

// An empty value leaves the key out instead of writing null; optionalNumber reads that back as
// empty.
void putOptional(Json &object, const char *key, const std::optional<double> &value)
{
    if (value)
        object[key] = *value;
}

} // namespace

// Only id, x and y are required. An error about the entry itself names the list, "spots", as a
// list entry has no key of its own.
FlukeSpot FlukeSpot::fromJson(const Json &object)
{
    if (!object.is_object())
        unusable("spots");
    FlukeSpot spot;
    spot.id = requiredInteger(object, "id");
    if (const Json *label = member(object, "label")) {
        if (!label->is_string())
            unusable("label");
        spot.label = QString::fromStdString(label->get<std::string>());
    }
    spot.x = requiredInteger(object, "x");
    spot.y = requiredInteger(object, "y");
    spot.emissivity = optionalNumber(object, "emissivity");
    // Left empty when the file has no value for this spot, so that toJson omits the key again.
    spot.backgroundTemp = optionalNumber(object, "backgroundTemp");
    return spot;
}

Json FlukeSpot::toJson() const
{
    Json object = Json::object();
    object["id"] = id;
    object["label"] = label.toStdString();
    object["x"] = x;
    object["y"] = y;
    putOptional(object, "emissivity", emissivity);
    putOptional(object, "backgroundTemp", backgroundTemp);
    return object;
}

FlukeIsotherm FlukeIsotherm::fromJson(const Json &object)
{
    if (!object.is_object())
        unusable("isotherms");
    FlukeIsotherm isotherm;
    // A missing or unknown type is no error: the isotherm keeps the type it was constructed with.
    // t1 is required, while t2 may be absent whatever the type.
    const std::optional<QString> type = optionalText(object, "type");
    if (type == QLatin1String("below"))
        isotherm.type = FlirIsothermType::below;
    else if (type == QLatin1String("interval"))
        isotherm.type = FlirIsothermType::interval;
    isotherm.t1 = requiredNumber(object, "t1");
    isotherm.t2 = optionalNumber(object, "t2");
    return isotherm;
}

Json FlukeIsotherm::toJson() const
{
    Json object = Json::object();
    object["type"] = flirIsothermTypeName(type).toStdString();
    object["t1"] = t1;
    putOptional(object, "t2", t2);
    return object;
}

// The concrete image class decides what is taken over. A FotricImage gives four measurement
// parameters and no spots; a FlukeIs2Image gives two parameters and its enabled markers, leaving
// distance and humidity at their defaults. Any other image gives default edits.
FlukeEdits FlukeEdits::fromImage(const OwnThermalImage &image)
{
    FlukeEdits edits;
    if (auto *fotric = dynamic_cast<const FotricImage *>(&image)) {
        edits.emissivity = fotric->emissivity();
        edits.backgroundTemp = fotric->reflectedTemp();
        edits.distance = fotric->distance();
        edits.humidity = fotric->humidity();
        return edits;
    }
    if (auto *is2 = dynamic_cast<const FlukeIs2Image *>(&image)) {
        edits.emissivity = is2->emissivity();
        edits.backgroundTemp = is2->backgroundTemp();
        const qint64 s = image.scale();
        // Counts only the enabled markers, so ids run from 1 without gaps: if the second of three
        // markers is disabled, the others get 1 and 2.
        qint64 id = 0;
        for (const FlukeMarker &marker : is2->markers()) {
            if (!marker.enabled)
                continue;
            // Moves a marker from its own pixel grid to the enlarged image, to the middle of the
            // block that its pixel became. With scale 4, x = 10 gives 4 / 2 + 4 * 10 = 42, inside
            // the block 40 to 43; with scale 1 the position is unchanged.
            edits.spots.append({++id, marker.label, s / 2 + s * marker.x, s / 2 + s * marker.y,
                                marker.emissivity, marker.backgroundTemp});
        }
    }
    return edits;
}

// One bad spot or isotherm rejects the whole document, because the exception leaves this method
// before any edits are returned.
FlukeEdits FlukeEdits::fromJson(const Json &object)
{
    if (!object.is_object())
        unusable("document");
    FlukeEdits edits;
    edits.emissivity = requiredNumber(object, "emissivity");
    edits.backgroundTemp = requiredNumber(object, "backgroundTemp");
    // Distance and humidity may be missing and then become 1 and 50; emissivity and background
    // temperature have no such fallback.
    edits.distance = optionalNumber(object, "distance").value_or(1);
    edits.humidity = optionalNumber(object, "humidity").value_or(50);
    if (const Json *spots = member(object, "spots")) {
        if (!spots->is_array())
            unusable("spots");
        for (const Json &spot : *spots)
            edits.spots.append(FlukeSpot::fromJson(spot));
    }
    if (const Json *isotherms = member(object, "isotherms")) {
        if (!isotherms->is_array())
            unusable("isotherms");
        for (const Json &isotherm : *isotherms)
            edits.isotherms.append(FlukeIsotherm::fromJson(isotherm));
    }
    // The name lookups also receive an empty optional, when the key is missing or is not text.
    edits.palette = flirPaletteFromName(optionalText(object, "palette"));
    edits.colorDist = flirColorDistFromName(optionalText(object, "colorDist"));
    edits.scaleMin = optionalNumber(object, "scaleMin");
    edits.scaleMax = optionalNumber(object, "scaleMax");
    return edits;
}

Json FlukeEdits::toJson() const
{
    Json object = Json::object();
    object["emissivity"] = emissivity;
    object["backgroundTemp"] = backgroundTemp;
    object["distance"] = distance;
    object["humidity"] = humidity;
    // Both lists are written even when empty, and their order is kept.
    Json spotList = Json::array();
    for (const FlukeSpot &spot : spots)
        spotList.push_back(spot.toJson());
    object["spots"] = std::move(spotList);
    Json isothermList = Json::array();
    for (const FlukeIsotherm &isotherm : isotherms)
        isothermList.push_back(isotherm.toJson());
    object["isotherms"] = std::move(isothermList);
    object["palette"] = flirPaletteName(palette).toStdString();
    object["colorDist"] = flirColorDistName(colorDist).toStdString();
    putOptional(object, "scaleMin", scaleMin);
    putOptional(object, "scaleMax", scaleMax);
    return object;
}

// Replaces all four view settings together. An empty newMin or newMax therefore clears that limit,
// in contrast to copyWith, where empty means keep.
FlukeEdits FlukeEdits::withView(FlirPalette newPalette, FlirColorDist newColorDist,
                                std::optional<double> newMin, std::optional<double> newMax) const
{
    FlukeEdits copy = *this;
    copy.palette = newPalette;
    copy.colorDist = newColorDist;
    copy.scaleMin = newMin;
    copy.scaleMax = newMax;
    return copy;
}

// Changes just the arguments that hold a value. It cannot touch the palette, colour distribution
// or scale limits; those go through withView.
FlukeEdits FlukeEdits::copyWith(std::optional<double> newEmissivity, std::optional<double> newBackground,
                                std::optional<double> newDistance, std::optional<double> newHumidity,
                                std::optional<QList<FlukeSpot>> newSpots,
                                std::optional<QList<FlukeIsotherm>> newIsotherms) const
{
    FlukeEdits copy = *this;
    copy.emissivity = newEmissivity.value_or(emissivity);
    copy.backgroundTemp = newBackground.value_or(backgroundTemp);
    copy.distance = newDistance.value_or(distance);
    copy.humidity = newHumidity.value_or(humidity);
    // An empty list is still a value and removes all spots; only an empty optional keeps them. The
    // lists are passed by value, so moving out of them does not affect the caller.
    if (newSpots)
        copy.spots = std::move(*newSpots);
    if (newIsotherms)
        copy.isotherms = std::move(*newIsotherms);
    return copy;
}
