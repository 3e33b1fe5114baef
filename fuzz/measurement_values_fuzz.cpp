// The values of a measurement reading (waarden_json): the plain reader, where it takes the
// text, gives exactly what the JSON library's reading gives, and the whole reader refuses only
// with our own exceptions.
#include "fuzz_support.h"
#include "models/measurement.h"

namespace {

QList<MeasurementValue> throughTheLibrary(const QString &text)
{
    QList<MeasurementValue> values;
    const Json doc = jsonDecode(text);
    if (!doc.is_array())
        throw FormatException(QStringLiteral("geen lijst"));
    for (const Json &element : doc)
        values << MeasurementValue::fromJson(element);
    return values;
}

bool same(const QList<MeasurementValue> &a, const QList<MeasurementValue> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].l() != b[i].l() || a[i].v() != b[i].v() || a[i].u() != b[i].u())
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);
    if (const auto plain = MeasurementValue::plainListFromJson(text)) {
        QList<MeasurementValue> full;
        bool refused = false;
        try {
            full = throughTheLibrary(text);
        } catch (const AppException &) {
            refused = true;
        }
        fuzz::check(!refused && same(*plain, full));
    }
    fuzz::refusesOnlyWithAppException([&] {
        const QList<MeasurementValue> values = MeasurementValue::listFromJson(text);
        // What toMap writes back is read again to the same values, by the plain reader.
        Json list = Json::array();
        for (const MeasurementValue &value : values)
            list.push_back(value.toJson());
        const QString written = jsonEncode(list);
        fuzz::check(same(MeasurementValue::listFromJson(written), values));
    });
    return 0;
}
