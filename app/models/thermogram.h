#pragma once

#include "models/column_list.h"
#include "models/defect_annotation.h"
#include "models/flir_types.h"
#include "utils/row_map.h"

#include <QList>
#include <optional>
#include <utility>
#include <vector>

// Current per spot id, in the order of the stored object.
using SpotCurrents = std::vector<std::pair<qint64, double>>;

// The columns of a thermogram after its inspection id, in field and table order: field,
// column, definition, when, kind, default, use (models/column_list.h).
#define ROVELIN_THERMOGRAM_COLUMNS(X)                                                                        \
    X(location, "location", "TEXT DEFAULT ''", kCreated, Text, {}, Edit)                                     \
    X(locationA, "location_a", "TEXT DEFAULT ''", kCreated, Text, {}, Edit)                                  \
    X(locationB, "location_b", "TEXT DEFAULT ''", kCreated, Text, {}, Edit)                                  \
    X(installationComponent, "installation_component", "TEXT DEFAULT ''", kCreated, Text, {}, Edit)          \
    X(naamCode, "naam_code", "TEXT DEFAULT ''", kCreated, Text, {}, Edit)                                    \
    X(classification, "classification", "TEXT DEFAULT 'Ge'", kCreated, Text, QStringLiteral("Ge"), Edit)     \
    X(description, "description", "TEXT DEFAULT ''", kCreated, Text, {}, Edit)                               \
    X(toelichting, "toelichting", "TEXT DEFAULT ''", kCreated, Text, {}, Edit)                               \
    X(radiometricPath, "radiometric_path", "TEXT", kCreated, OptText, {}, Edit)                              \
    X(renderPath, "render_path", "TEXT", kCreated, OptText, {}, Edit)                                        \
    X(photoPath, "photo_path", "TEXT", kCreated, OptText, {}, Edit)                                          \
    X(palette, "palette", "TEXT DEFAULT 'iron'", kCreated, Text, QStringLiteral("iron"), Edit)               \
    X(colorDist, "color_dist", "TEXT DEFAULT 'linear'", kCreated, Text, QStringLiteral("linear"), Edit)      \
    X(scaleMin, "scale_min", "REAL", kCreated, OptReal, {}, Edit)                                            \
    X(scaleMax, "scale_max", "REAL", kCreated, OptReal, {}, Edit)                                            \
    X(tMax, "t_max", "REAL", kCreated, OptReal, {}, Edit)                                                    \
    X(tRef, "t_ref", "REAL", kCreated, OptReal, {}, Edit)                                                    \
    X(cameraModel, "camera_model", "TEXT DEFAULT ''", kCreated, Text, {}, Edit)                              \
    X(emissivity, "emissivity", "REAL", kCreated, OptReal, {}, Edit)                                         \
    X(reflectedTemp, "reflected_temp", "REAL", kCreated, OptReal, {}, Edit)                                  \
    X(objectDistance, "object_distance", "REAL", kCreated, OptReal, {}, Edit)                                \
    X(imageWidth, "image_width", "INTEGER NOT NULL DEFAULT 0", kCreated, Int, 0, Edit)                       \
    X(imageHeight, "image_height", "INTEGER NOT NULL DEFAULT 0", kCreated, Int, 0, Edit)                     \
    X(spotsJson, "spots_json", "TEXT DEFAULT ''", kCreated, Text, {}, Edit)                                  \
    X(photoAnnotationsJson, "photo_annotations_json", "TEXT DEFAULT ''", kUpkeep, Text, {}, Own)             \
    X(spotCurrentsJson, "spot_currents_json", "TEXT DEFAULT ''", kUpkeep, Text, {}, Edit)                    \
    X(sortOrder, "sort_order", "INTEGER NOT NULL DEFAULT 0", kCreated, Int, 0, Keep)

struct ThermogramFields
{
    std::optional<qint64> id;
    ROVELIN_THERMOGRAM_COLUMNS(ROVELIN_RECORD_FIELD)
};

// A given member replaces its field. clearRadiometric empties the radiometric image and its
// rendering, clearPhoto the photo, clearScale both scale ends; each wins over a value given
// with it. The members follow the column list (its Edit and Own columns), the clear flags last,
// which is the order of their designated initializers.
struct ThermogramChanges
{
    ROVELIN_THERMOGRAM_COLUMNS(ROVELIN_RECORD_CHANGE)
    bool clearPhoto = false;
    bool clearRadiometric = false;
    bool clearScale = false;
    bool clearTMax = false;
    bool clearTRef = false;
};

// One thermal-imaging finding of an inspection; a row of thermogrammen. The spot list, the photo
// annotations and the currents per spot stay JSON text; the getters decode them tolerantly.
class Thermogram
{
public:
    using Fields = ThermogramFields;

    explicit Thermogram(qint64 inspectionId, Fields f = {}) : m_inspectionId(inspectionId), m_f(std::move(f))
    {
    }

    static Thermogram fromMap(const RowMap &row);
    RowMap toMap() const;
    // Clearing the radiometric image clears the rendering too; a new or removed photo drops its
    // annotations unless annotations are given in the same call.
    Thermogram copyWith(const ThermogramChanges &c) const;

    // Damaged JSON reads as no spots, no annotations or no currents.
    QList<FlirSpot> spots() const;
    QList<DefectAnnotation> photoAnnotations() const;
    SpotCurrents spotCurrents() const;

    // "[]" for no spots.
    static QString encodeSpots(const QList<FlirSpot> &spots);
    // "" for no annotations or no currents.
    static QString encodeAnnotations(const QList<DefectAnnotation> &annotations);
    static QString encodeCurrents(const SpotCurrents &currents);

    // The radiometric image as a viewable picture: none for an IS2 file.
    std::optional<QString> radiometricImagePath() const;
    QString locationFull() const;

    std::optional<qint64> id() const { return m_f.id; }
    qint64 inspectionId() const { return m_inspectionId; }
    ROVELIN_THERMOGRAM_COLUMNS(ROVELIN_RECORD_GETTER)

private:
    qint64 m_inspectionId;
    Fields m_f;
};
