// libFuzzer target: the app's reading of the thermal-camera tool's answers. The input is the
// tool's standard output (raw bytes, or a JSON document grown from the names of its answers),
// decoded as the service decodes it, then read as the answer to "info" (IrbridgeResult), as a
// spot, and as the camera scan and file list; each of its lines is read as a camera watch event.
#include "fuzz_answers.h"
#include "fuzz_support.h"
#include "models/flir_types.h"
#include "services/thermal/flir_camera.h"

#include <cmath>

namespace {

const fuzz::Vocabulary kNames = {
    "ok", "error", "message", "width", "height", "camera", "model", "serial", "lens", "programVersion",
    "thermalParams", "emissivity", "objectDistance", "reflectedTemperature", "atmosphericTemperature",
    "relativeHumidity", "atmosphericTransmission", "spots", "id", "x", "y", "temperature", "label",
    "scale", "min", "max", "rangeMin", "rangeMax", "gps", "latitude", "longitude", "altitude", "compass",
    "degrees", "roll", "pitch", "time", "cameras", "name", "ip", "files", "ref", "size", "path",
    "event", "state", "2024-03-01T10:20:30", "192.168.1.10", "iron", "rainbow"};

QByteArray outputOf(FuzzedDataProvider &in)
{
    if (in.ConsumeBool())
        return QByteArray::fromStdString(in.ConsumeBytesAsString(in.remaining_bytes()));
    // A watch writes one event a line.
    QByteArray output = fuzz::jsonText(fuzz::jsonObject(in, kNames));
    while (in.remaining_bytes() > 0 && in.ConsumeBool())
        output += '\n' + fuzz::jsonText(fuzz::jsonObject(in, kNames));
    return output;
}

template <typename T> void eachIn(const Json &answer, const char *key, T read)
{
    const auto it = answer.find(key);
    if (it != answer.end() && it->is_array())
        for (const Json &item : *it)
            fuzz::refusesOnlyWithAppException([&] { read(item); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    FuzzedDataProvider in(data, size);
    const QByteArray output = outputOf(in);
    for (const QByteArray &line : output.split('\n'))
        (void)FlirWatchEvent::fromLine(line);
    fuzz::refusesOnlyWithAppException([&] {
        const Json answer = jsonDecode(QString::fromUtf8(output));
        if (!answer.is_object())
            return;
        fuzz::refusesOnlyWithAppException([&] {
            const IrbridgeResult result = IrbridgeResult::fromJson(answer);
            // An answer naming an error is a failure whatever "ok" says.
            fuzz::check(!answer.contains("error") || !result.ok);
        });
        eachIn(answer, "spots", [](const Json &item) { (void)FlirSpot::fromJson(item); });
        eachIn(answer, "cameras", [](const Json &item) { (void)FlirNetworkCamera::fromJson(item); });
        eachIn(answer, "files", [](const Json &item) {
            (void)FlirCameraFile::fromJson(item);
        });
    });
    return 0;
}
