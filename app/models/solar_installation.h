#pragma once

#include "models/column_list.h"
#include "utils/row_map.h"

#include <optional>

// A solar installation's columns stand in the table in another order than its fields (and its
// map), so each list names each column's place in the table (`at`, see schema_tables.h).
//
// The columns from location to constructionType, in field order: field, column, definition,
// when, kind, default (models/column_list.h).
#define ROVELIN_SOLAR_INSTALLATION_COLUMNS(X)                                                                \
    X(location, "location", "TEXT DEFAULT ''", at(2), Text, {})                                              \
    X(locationA, "location_a", "TEXT NOT NULL DEFAULT ''", kLater | kGuard | at(12), Text, {})               \
    X(locationB, "location_b", "TEXT NOT NULL DEFAULT ''", kLater | kGuard | at(13), Text, {})               \
    X(panelSublocation, "panel_sublocation", "TEXT DEFAULT ''", at(3), Text, {})                             \
    X(panelCount, "panel_count", "INTEGER", at(4), OptInt, {})                                               \
    X(inverterCount, "inverter_count", "INTEGER", at(5), OptInt, {})                                         \
    X(wattPeak, "watt_peak", "INTEGER", at(6), OptInt, {})                                                   \
    X(constructionType, "construction_type", "TEXT DEFAULT ''", at(7), Text, {})

// The mark of a marked duplicate, after the photos: the same shape.
#define ROVELIN_SOLAR_INSTALLATION_MARK(X)                                                                   \
    X(isGemarkeerd, "is_gemarkeerd", "INTEGER NOT NULL DEFAULT 0", kLater | kGuard | at(26), Flag, false)

// The nullable texts from buildingType to installationData: field, column, definition, when
// (models/column_list.h).
#define ROVELIN_SOLAR_OPTIONAL_TEXTS(X)                                                                      \
    X(buildingType, "building_type", "TEXT", kLater | kGuard | at(14))                                       \
    X(roofType, "roof_type", "TEXT", kLater | kGuard | at(15))                                               \
    X(orientation, "orientation", "TEXT", kLater | kGuard | at(16))                                          \
    X(tiltAngle, "tilt_angle", "TEXT", kLater | kGuard | at(17))                                             \
    X(frame, "frame", "TEXT", kLater | kGuard | at(18))                                                      \
    X(cloudCover, "cloud_cover", "TEXT", kLater | kGuard | at(19))                                           \
    X(temperature, "temperature", "TEXT", kLater | kGuard | at(20))                                          \
    X(layoutPlan, "layout_plan", "TEXT", kLater | kGuard | at(21))                                           \
    X(ballastPlan, "ballast_plan", "TEXT", kLater | kGuard | at(22))                                         \
    X(cablePlan, "cable_plan", "TEXT", kLater | kGuard | at(23))                                             \
    X(constructionDeclaration, "construction_declaration", "TEXT", kLater | kGuard | at(24))                 \
    X(installationData, "installation_data", "TEXT", kLater | kGuard | at(25))

// The four photo paths: field, column, definition, when, clear flag.
#define ROVELIN_SOLAR_PHOTOS(X)                                                                              \
    X(photoRoof1Path, "photo_roof1_path", "TEXT", at(8), clearPhotoRoof1Path)                                \
    X(photoRoof2Path, "photo_roof2_path", "TEXT", at(9), clearPhotoRoof2Path)                                \
    X(photoInverter1Path, "photo_inverter1_path", "TEXT", at(10), clearPhotoInverter1Path)                   \
    X(photoInverter2Path, "photo_inverter2_path", "TEXT", at(11), clearPhotoInverter2Path)

// Replacements for SolarInstallation::copyWith. An omitted member keeps the field; the photos
// and the three numbers are set back to null with their clear flags, which win over a new value.
struct SolarInstallationChanges
{
    std::optional<QString> location;
    std::optional<QString> locationA;
    std::optional<QString> locationB;
    std::optional<QString> panelSublocation;
    std::optional<qint64> panelCount;
    std::optional<qint64> inverterCount;
    std::optional<qint64> wattPeak;
    std::optional<QString> constructionType;
#define ROVELIN_X(name, column, definition, when) std::optional<QString> name;
    ROVELIN_SOLAR_OPTIONAL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, clear) std::optional<QString> name;
    ROVELIN_SOLAR_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, clear) bool clear = false;
    ROVELIN_SOLAR_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
    // Set the three numbers back to none (an emptied field); they win over a given number.
    bool clearPanelCount = false;
    bool clearInverterCount = false;
    bool clearWattPeak = false;
};

// One PV installation of an inspection (table solar_installations). Its inverters and
// bonding rows point to it by its id.
class SolarInstallation
{
public:
    explicit SolarInstallation(qint64 inspectionId, std::optional<qint64> id = std::nullopt);

    // Throws TypeError for a value of the wrong kind or a missing inspection_id.
    static SolarInstallation fromMap(const RowMap &row);
    RowMap toMap() const;
    // id, inspectionId and isGemarkeerd always stay.
    SolarInstallation copyWith(const SolarInstallationChanges &c) const;

    std::optional<qint64> id() const { return m_id; }
    qint64 inspectionId() const { return m_inspectionId; }
    const QString &location() const { return m_location; }
    const QString &locationA() const { return m_locationA; }
    const QString &locationB() const { return m_locationB; }
    const QString &panelSublocation() const { return m_panelSublocation; }
    std::optional<qint64> panelCount() const { return m_panelCount; }
    std::optional<qint64> inverterCount() const { return m_inverterCount; }
    std::optional<qint64> wattPeak() const { return m_wattPeak; }
    // The construction year of the installation, free text.
    const QString &constructionType() const { return m_constructionType; }
#define ROVELIN_X(name, column, definition, when)                                                              \
    const std::optional<QString> &name() const { return m_##name; }
    ROVELIN_SOLAR_OPTIONAL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, clear)                                                       \
    const std::optional<QString> &name() const { return m_##name; }
    ROVELIN_SOLAR_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
    // Taken over by the copy-sections wizard as a marked duplicate.
    bool isGemarkeerd() const { return m_isGemarkeerd; }

    // The non-empty location parts joined by one space; nothing trimmed.
    QString locationFull() const;

private:
    std::optional<qint64> m_id;
    qint64 m_inspectionId = 0;
    QString m_location;
    QString m_locationA;
    QString m_locationB;
    QString m_panelSublocation;
    std::optional<qint64> m_panelCount;
    std::optional<qint64> m_inverterCount;
    std::optional<qint64> m_wattPeak;
    QString m_constructionType;
#define ROVELIN_X(name, column, definition, when) std::optional<QString> m_##name;
    ROVELIN_SOLAR_OPTIONAL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, clear) std::optional<QString> m_##name;
    ROVELIN_SOLAR_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
    bool m_isGemarkeerd = false;
};

// A bonding row's number after its installation id, which the constructor takes, and its texts:
// field, column, definition, when, kind, default (models/column_list.h).
#define ROVELIN_SOLAR_VEREFFENING_NUMBER(X)                                                                  \
    X(volgnummer, "volgnummer", "INTEGER NOT NULL DEFAULT 1", kCreated, Int, 1)
#define ROVELIN_SOLAR_VEREFFENING_TEXTS(X)                                                                   \
    X(omschrijving, "omschrijving", "TEXT DEFAULT ''", kCreated, Text, {})                                   \
    X(leidingType, "leiding_type", "TEXT DEFAULT ''", kCreated, Text, {})                                    \
    X(leidingMm2, "leiding_mm2", "TEXT DEFAULT ''", kCreated, Text, {})                                      \
    X(rlow, "rlow", "TEXT DEFAULT ''", kCreated, Text, {})

// Replacements for SolarVereffening::copyWith; an omitted member keeps the field.
struct SolarVereffeningChanges
{
    std::optional<qint64> volgnummer;
    std::optional<QString> omschrijving;
    std::optional<QString> leidingType;
    std::optional<QString> leidingMm2;
    std::optional<QString> rlow;
};

// One row of an installation's equipotential-bonding table (table solar_vereffeningsrijen).
class SolarVereffening
{
public:
    SolarVereffening(qint64 solarInstallationId, qint64 volgnummer, std::optional<qint64> id = std::nullopt);

    static SolarVereffening fromMap(const RowMap &row);
    RowMap toMap() const;
    // id and solarInstallationId always stay.
    SolarVereffening copyWith(const SolarVereffeningChanges &c) const;

    std::optional<qint64> id() const { return m_id; }
    qint64 solarInstallationId() const { return m_solarInstallationId; }
    // 1-based position in the installation's bonding table.
    qint64 volgnummer() const { return m_volgnummer; }
    const QString &omschrijving() const { return m_omschrijving; }
    const QString &leidingType() const { return m_leidingType; }
    const QString &leidingMm2() const { return m_leidingMm2; }
    const QString &rlow() const { return m_rlow; }

private:
    std::optional<qint64> m_id;
    qint64 m_solarInstallationId;
    qint64 m_volgnummer;
    QString m_omschrijving;
    QString m_leidingType;
    QString m_leidingMm2;
    QString m_rlow;
};
