/*
 * Reads the JSON answers about thermal images into value types and translates the enums to and
 * from their stored names. IrbridgeResult::fromJson is the entry for a whole answer and hands each
 * nested object to the reader of its own type, which checks the kind of its members. The palette
 * and colour distribution names sit in tables indexed by the enum value, so table order and enum
 * order have to stay equal.
 */
#include "models/flir_types.h"

#include "models/record_json.h"

// ---- FlirSpot ----

FlirSpot FlirSpot::fromJson(const Json &object)
{
    RecordJson::requireObject(object, QStringLiteral("spot"));
    return FlirSpot(RecordJson::integer(object, "id"), RecordJson::text(object, "label"),
                    RecordJson::integer(object, "x"), RecordJson::integer(object, "y"),
                    RecordJson::real(object, "temperature"), RecordJson::integer(object, "state"));
}

Json FlirSpot::toJson() const
{
    Json object = Json::object();
    object["id"] = m_id;
    object["label"] = m_label.toStdString();
    object["x"] = m_x;
    object["y"] = m_y;
    object["temperature"] = m_temperature;
    object["state"] = m_state;
    return object;
}

// ---- Word lists ----

namespace {

// The name is the stored form and the word is the form for the camera tool. They differ only in
// case, for rainHC and doubleRainbow.
struct PaletteEntry
{
    FlirPalette palette;
    const char *name;
    const char *word;
};

// Row n must describe the enum member with value n, because the lookups index with int(palette):
// blackhot has value 3 and stands in row 3. A row out of place would give every palette after it
// the wrong name.
const PaletteEntry kPalettes[] = {
    {FlirPalette::iron, "iron", "iron"},
    {FlirPalette::rainbow, "rainbow", "rainbow"},
    {FlirPalette::whitehot, "whitehot", "whitehot"},
    {FlirPalette::blackhot, "blackhot", "blackhot"},
    {FlirPalette::arctic, "arctic", "arctic"},
    {FlirPalette::lava, "lava", "lava"},
    {FlirPalette::rainHC, "rainHC", "rainhc"},
    {FlirPalette::doubleRainbow, "doubleRainbow", "doublerainbow"},
    {FlirPalette::hottest, "hottest", "hottest"},
    {FlirPalette::coldest, "coldest", "coldest"},
    {FlirPalette::bw, "bw", "bw"},
    {FlirPalette::colorwheel, "colorwheel", "colorwheel"},
    {FlirPalette::colorwheel6, "colorwheel6", "colorwheel6"},
    {FlirPalette::colorwheel12, "colorwheel12", "colorwheel12"},
};

// Position is the only link to FlirColorDist: plateau has value 3 and so takes the fourth text.
const char *const kColorDists[] = {"linear",  "histogram", "signal", "plateau", "dde",
                                   "entropy", "ade",       "fsx",    "lce"};

} // namespace

const QList<FlirPalette> &flirPalettes()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference.
    static const QList<FlirPalette> list = [] {
        QList<FlirPalette> out;
        for (const auto &entry : kPalettes)
            out << entry.palette;
        return out;
    }();
    return list;
}

QString flirPaletteName(FlirPalette palette)
{
    // There is no range check; a new enum member needs its row in kPalettes before its name is
    // asked for.
    return QString::fromLatin1(kPalettes[int(palette)].name);
}

QString flirPaletteWord(FlirPalette palette)
{
    return QString::fromLatin1(kPalettes[int(palette)].word);
}

// Compares with the stored names, case included. The tool's word "rainhc" is therefore not
// recognised and gives iron, not rainHC.
FlirPalette flirPaletteFromName(const std::optional<QString> &name)
{
    if (name)
        for (const auto &entry : kPalettes)
            if (*name == QLatin1String(entry.name))
                return entry.palette;
    return FlirPalette::iron;
}

const QList<FlirColorDist> &flirColorDists()
{
    // flirColorDistFromName searches this list. A member left out would still have a name, but
    // reading that name back would give linear.
    static const QList<FlirColorDist> list = {
        FlirColorDist::linear,  FlirColorDist::histogram, FlirColorDist::signal,
        FlirColorDist::plateau, FlirColorDist::dde,       FlirColorDist::entropy,
        FlirColorDist::ade,     FlirColorDist::fsx,       FlirColorDist::lce,
    };
    return list;
}

QString flirColorDistName(FlirColorDist dist)
{
    return QString::fromLatin1(kColorDists[int(dist)]);
}

FlirColorDist flirColorDistFromName(const std::optional<QString> &name)
{
    if (name)
        for (FlirColorDist dist : flirColorDists())
            if (*name == flirColorDistName(dist))
                return dist;
    return FlirColorDist::linear;
}

QString flirIsothermTypeName(FlirIsothermType type)
{
    // Without a default case a compiler can warn when a new member has no name here.
    switch (type) {
    case FlirIsothermType::above:
        return QStringLiteral("above");
    case FlirIsothermType::below:
        return QStringLiteral("below");
    case FlirIsothermType::interval:
        return QStringLiteral("interval");
    }
    // Reached only for a value outside the enum.
    return QString();
}

QString flirWatchEventTypeName(FlirWatchEventType type)
{
    switch (type) {
    case FlirWatchEventType::connecting:
        return QStringLiteral("connecting");
    case FlirWatchEventType::ready:
        return QStringLiteral("ready");
    case FlirWatchEventType::image:
        return QStringLiteral("image");
    case FlirWatchEventType::failed:
        return QStringLiteral("failed");
    case FlirWatchEventType::snapshot:
        return QStringLiteral("snapshot");
    case FlirWatchEventType::disconnected:
        return QStringLiteral("disconnected");
    case FlirWatchEventType::stopped:
        return QStringLiteral("stopped");
    }
    // As with the isotherm types, an empty name stands for a value that is no enum member.
    return QString();
}

// ---- Parts of an info answer ----

FlirCameraInfo FlirCameraInfo::fromJson(const Json &object)
{
    RecordJson::requireObject(object, QStringLiteral("camera"));
    // The results are dropped on purpose: the calls exist for their kind checks. Removing them
    // would let an answer with, say, a number as "serial" pass.
    for (const char *key : {"serial", "lens", "filter", "programVersion"})
        RecordJson::optText(object, key);
    for (const char *key : {"rangeMin", "rangeMax", "focalLength"})
        RecordJson::optReal(object, key);
    RecordJson::optInt(object, "horizontalFoV");
    return FlirCameraInfo{RecordJson::text(object, "model")};
}

FlirThermalParams FlirThermalParams::fromJson(const Json &object)
{
    RecordJson::requireObject(object, QStringLiteral("thermalParams"));
    // Checked for their kind but not kept; FlirThermalParams has no member for the two atmospheric
    // values.
    RecordJson::optReal(object, "atmosphericTemperature");
    RecordJson::optReal(object, "atmosphericTransmission");
    FlirThermalParams params;
    params.emissivity = RecordJson::real(object, "emissivity");
    params.objectDistance = RecordJson::real(object, "objectDistance");
    params.reflectedTemperature = RecordJson::real(object, "reflectedTemperature");
    params.relativeHumidity = RecordJson::real(object, "relativeHumidity");
    return params;
}

FlirScale FlirScale::fromJson(const Json &object)
{
    RecordJson::requireObject(object, QStringLiteral("scale"));
    // Each bound has its own fallback, so a scale with only "min": 20 runs from 20 to 100.
    return FlirScale{RecordJson::real(object, "min", 0), RecordJson::real(object, "max", 100)};
}

FlirGps FlirGps::fromJson(const Json &object)
{
    RecordJson::requireObject(object, QStringLiteral("gps"));
    // Absent coordinates stay null, since 0 is a real latitude and longitude.
    return FlirGps{RecordJson::optReal(object, "latitude"), RecordJson::optReal(object, "longitude"),
                   RecordJson::optReal(object, "altitude")};
}

FlirCompass FlirCompass::fromJson(const Json &object)
{
    RecordJson::requireObject(object, QStringLiteral("compass"));
    return FlirCompass{RecordJson::optInt(object, "degrees"), RecordJson::optInt(object, "pitch"),
                       RecordJson::optInt(object, "roll"), RecordJson::optInt(object, "tilt")};
}

IrbridgeResult IrbridgeResult::fromJson(const Json &answer)
{
    RecordJson::requireObject(answer, QStringLiteral("antwoord"));
    IrbridgeResult result;
    // The presence of the key decides, so even "error": null takes this path. ok stays false, the
    // size stays 0 and no other member is read or checked; test ok, not error, to recognise a
    // failure.
    if (answer.contains("error")) {
        result.error = RecordJson::optText(answer, "error");
        result.message = RecordJson::optText(answer, "message");
        return result;
    }
    // A missing "ok" counts as false, yet the reading goes on, so a result that is not ok can
    // still carry a size and spots.
    result.ok = RecordJson::optBool(answer, "ok").value_or(false);
    result.message = RecordJson::optText(answer, "message");
    result.width = RecordJson::integer(answer, "width");
    result.height = RecordJson::integer(answer, "height");
    // Stays empty when the answer has no camera, which keeps that apart from a camera with an
    // empty model.
    if (const Json *camera = RecordJson::optObject(answer, "camera"))
        result.camera = FlirCameraInfo::fromJson(*camera);
    if (const Json *params = RecordJson::optObject(answer, "thermalParams"))
        result.thermalParams = FlirThermalParams::fromJson(*params);
    if (const Json *spots = RecordJson::optArray(answer, "spots"))
        for (const Json &element : *spots)
            result.spots << FlirSpot::fromJson(element);
    // The defaults 0 and 100 apply only inside a scale object that is present; without one the
    // scale stays empty.
    if (const Json *scale = RecordJson::optObject(answer, "scale"))
        result.scale = FlirScale::fromJson(*scale);
    // Position and compass are parsed and then dropped, as the result has no place for them. A
    // wrong kind inside either still fails the whole answer.
    if (const Json *gps = RecordJson::optObject(answer, "gps"))
        FlirGps::fromJson(*gps);
    if (const Json *compass = RecordJson::optObject(answer, "compass"))
        FlirCompass::fromJson(*compass);
    // Also only a kind check; the value is not kept.
    RecordJson::optReal(answer, "centerTemperature");
    return result;
}
