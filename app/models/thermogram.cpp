#include "models/thermogram.h"

#include "models/location_parts.h"
#include "models/record_columns.h"
#include "models/record_json.h"
#include "utils/file_names.h"

#include <exception>

namespace {

// Decodes a JSON array of objects element by element; any failure gives an empty list.
template <typename T, typename Read> QList<T> readList(const QString &text, Read read)
{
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
    const qint64 inspectionId = row.requireInt(QStringLiteral("inspection_id"));
    Fields f;
    f.id = row.optInt(QStringLiteral("id"));
    readPlaceColumns(row, f);
    readFindingColumns(row, f);
    f.toelichting = row.text(QStringLiteral("toelichting"));
    f.radiometricPath = row.optText(QStringLiteral("radiometric_path"));
    f.renderPath = row.optText(QStringLiteral("render_path"));
    f.photoPath = row.optText(QStringLiteral("photo_path"));
    f.palette = row.text(QStringLiteral("palette"), QStringLiteral("iron"));
    f.colorDist = row.text(QStringLiteral("color_dist"), QStringLiteral("linear"));
    f.scaleMin = row.optReal(QStringLiteral("scale_min"));
    f.scaleMax = row.optReal(QStringLiteral("scale_max"));
    f.tMax = row.optReal(QStringLiteral("t_max"));
    f.tRef = row.optReal(QStringLiteral("t_ref"));
    f.cameraModel = row.text(QStringLiteral("camera_model"));
    f.emissivity = row.optReal(QStringLiteral("emissivity"));
    f.reflectedTemp = row.optReal(QStringLiteral("reflected_temp"));
    f.objectDistance = row.optReal(QStringLiteral("object_distance"));
    f.imageWidth = row.integer(QStringLiteral("image_width"));
    f.imageHeight = row.integer(QStringLiteral("image_height"));
    f.spotsJson = row.text(QStringLiteral("spots_json"));
    f.photoAnnotationsJson = row.text(QStringLiteral("photo_annotations_json"));
    f.spotCurrentsJson = row.text(QStringLiteral("spot_currents_json"));
    f.sortOrder = row.integer(QStringLiteral("sort_order"));
    return Thermogram(inspectionId, std::move(f));
}

RowMap Thermogram::toMap() const
{
    RowMap map;
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    writePlaceColumns(map, m_f);
    writeFindingColumns(map, m_f);
    map.insert(QStringLiteral("toelichting"), m_f.toelichting);
    map.insert(QStringLiteral("radiometric_path"), m_f.radiometricPath);
    map.insert(QStringLiteral("render_path"), m_f.renderPath);
    map.insert(QStringLiteral("photo_path"), m_f.photoPath);
    map.insert(QStringLiteral("palette"), m_f.palette);
    map.insert(QStringLiteral("color_dist"), m_f.colorDist);
    map.insert(QStringLiteral("scale_min"), m_f.scaleMin);
    map.insert(QStringLiteral("scale_max"), m_f.scaleMax);
    map.insert(QStringLiteral("t_max"), m_f.tMax);
    map.insert(QStringLiteral("t_ref"), m_f.tRef);
    map.insert(QStringLiteral("camera_model"), m_f.cameraModel);
    map.insert(QStringLiteral("emissivity"), m_f.emissivity);
    map.insert(QStringLiteral("reflected_temp"), m_f.reflectedTemp);
    map.insert(QStringLiteral("object_distance"), m_f.objectDistance);
    map.insert(QStringLiteral("image_width"), m_f.imageWidth);
    map.insert(QStringLiteral("image_height"), m_f.imageHeight);
    map.insert(QStringLiteral("spots_json"), m_f.spotsJson);
    map.insert(QStringLiteral("photo_annotations_json"), m_f.photoAnnotationsJson);
    map.insert(QStringLiteral("spot_currents_json"), m_f.spotCurrentsJson);
    map.insert(QStringLiteral("sort_order"), m_f.sortOrder);
    return map;
}

Thermogram Thermogram::copyWith(const ThermogramChanges &c) const
{
    Fields f = m_f;
    auto replace = [](auto &field, const auto &value) {
        if (value)
            field = *value;
    };
    applyPlaceChanges(f, c);
    applyFindingChanges(f, c);
    replace(f.cameraModel, c.cameraModel);
    replace(f.colorDist, c.colorDist);
    replace(f.emissivity, c.emissivity);
    replace(f.imageHeight, c.imageHeight);
    replace(f.imageWidth, c.imageWidth);
    replace(f.objectDistance, c.objectDistance);
    replace(f.palette, c.palette);
    replace(f.photoPath, c.photoPath);
    replace(f.radiometricPath, c.radiometricPath);
    replace(f.reflectedTemp, c.reflectedTemp);
    replace(f.renderPath, c.renderPath);
    replace(f.scaleMax, c.scaleMax);
    replace(f.scaleMin, c.scaleMin);
    replace(f.spotCurrentsJson, c.spotCurrentsJson);
    replace(f.spotsJson, c.spotsJson);
    replace(f.tMax, c.tMax);
    replace(f.tRef, c.tRef);
    replace(f.toelichting, c.toelichting);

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
            if (!ok || !it.value().is_number())
                return {};
            const double current = it.value().get<double>();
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
