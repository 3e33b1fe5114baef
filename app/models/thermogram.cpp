/*
 * Turns a thermal-imaging finding into a database row and back, and handles the three JSON texts
 * it carries. The column list drives reading, writing and changing, so a column added there is
 * picked up by fromMap, toMap and copyWith. No object is altered in place: copyWith edits a copy
 * of the fields and returns a new Thermogram. The encode functions produce the texts that spots,
 * photoAnnotations and spotCurrents read back.
 */
#include "models/thermogram.h"

#include "models/location_parts.h"
#include "models/record_json.h"
#include "utils/file_names.h"

#include <exception>

namespace {

// Decodes a JSON array of objects element by element; any failure gives an empty list.
template <typename T, typename Read> QList<T> readList(const QString &text, Read read)
{
    // The empty text is the column default, so it counts as an empty list without going through
    // the parser.
    if (text.isEmpty())
        return {};
    try {
        const Json doc = jsonDecode(text);
        RecordJson::requireArray(doc, QStringLiteral("lijst"));
        QList<T> list;
        for (const Json &element : doc)
            list << read(RecordJson::requireObject(element, QStringLiteral("element")));
        return list;
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

Thermogram Thermogram::fromMap(const RowMap &row)
{
    // The inspection id is required, while the row's own id may be absent.
    const qint64 inspectionId = row.requireInt(QStringLiteral("inspection_id"));
    Fields f;
    f.id = row.optInt(QStringLiteral("id"));
    ROVELIN_THERMOGRAM_COLUMNS(ROVELIN_RECORD_READ)
    return Thermogram(inspectionId, std::move(f));
}

RowMap Thermogram::toMap() const
{
    RowMap map;
    // The key is left out rather than written as null when there is no id.
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    ROVELIN_THERMOGRAM_COLUMNS(ROVELIN_RECORD_WRITE)
    return map;
}

Thermogram Thermogram::copyWith(const ThermogramChanges &c) const
{
    Fields f = m_f;
    ROVELIN_THERMOGRAM_COLUMNS(ROVELIN_RECORD_APPLY)

    if (c.clearRadiometric) {
        f.radiometricPath.reset();
        f.renderPath.reset();
    }
    if (c.clearPhoto)
        f.photoPath.reset();
    if (c.clearScale) {
        f.scaleMin.reset();
        f.scaleMax.reset();
    }
    if (c.clearTMax)
        f.tMax.reset();
    if (c.clearTRef)
        f.tRef.reset();

    // Given annotations win even over clearPhoto. Without them, naming a photo path drops the old
    // marks, also when that path equals the current one, since only the presence of the change is
    // tested.
    if (c.photoAnnotationsJson)
        f.photoAnnotationsJson = *c.photoAnnotationsJson;
    else if (c.clearPhoto || c.photoPath)
        f.photoAnnotationsJson.clear();
    return Thermogram(m_inspectionId, std::move(f));
}

QList<FlirSpot> Thermogram::spots() const
{
    return readList<FlirSpot>(m_f.spotsJson, [](const Json &o) { return FlirSpot::fromJson(o); });
}

QList<DefectAnnotation> Thermogram::photoAnnotations() const
{
    return readList<DefectAnnotation>(m_f.photoAnnotationsJson,
                                      [](const Json &o) { return DefectAnnotation::fromJson(o); });
}

SpotCurrents Thermogram::spotCurrents() const
{
    if (m_f.spotCurrentsJson.isEmpty())
        return {};
    try {
        const Json doc = jsonDecode(m_f.spotCurrentsJson);
        RecordJson::requireObject(doc, QStringLiteral("spot_currents_json"));
        SpotCurrents currents;
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            bool ok = false;
            const qint64 id = QString::fromStdString(it.key()).toLongLong(&ok, 10);
            // One key that is not a whole number, or one value that is not a number, discards the
            // currents read so far as well.
            if (!ok || !it.value().is_number())
                return {};
            const double current = it.value().get<double>();
            // Different keys can give the same id: "7" and "07" both parse to 7. The later value
            // then replaces the earlier one in its place, so each id occurs once.
            auto existing = std::find_if(currents.begin(), currents.end(),
                                         [id](const auto &entry) { return entry.first == id; });
            if (existing != currents.end())
                existing->second = current;
            else
                currents.emplace_back(id, current);
        }
        return currents;
    } catch (const std::exception &) {
        return {};
    }
}

QString Thermogram::encodeSpots(const QList<FlirSpot> &spots)
{
    Json doc = Json::array();
    for (const auto &spot : spots)
        doc.push_back(spot.toJson());
    return jsonEncode(doc);
}

QString Thermogram::encodeAnnotations(const QList<DefectAnnotation> &annotations)
{
    if (annotations.isEmpty())
        return QString();
    Json doc = Json::array();
    for (const auto &annotation : annotations)
        doc.push_back(annotation.toJson());
    return jsonEncode(doc);
}

QString Thermogram::encodeCurrents(const SpotCurrents &currents)
{
    if (currents.empty())
        return QString();
    Json doc = Json::object();
    // Object keys must be text: id 12 is written as "12", which spotCurrents parses back in base
    // 10. A repeated id keeps the last current.
    for (const auto &[id, current] : currents)
        doc[std::to_string(id)] = current;
    return jsonEncode(doc);
}

std::optional<QString> Thermogram::radiometricImagePath() const
{
    if (!m_f.radiometricPath || isIs2FileName(*m_f.radiometricPath))
        return std::nullopt;
    return m_f.radiometricPath;
}

QString Thermogram::locationFull() const
{
    return joinLocationParts(m_f.location, m_f.locationA, m_f.locationB);
}
