#pragma once

#include "models/column_list.h"
#include "utils/row_map.h"

#include <optional>

// The texts of an inverter from location to cableLength in field order: field, column,
// definition, when (models/column_list.h).
#define ROVELIN_SOLAR_INVERTER_TEXTS(X)                                                                        \
    X(location, "location", "TEXT DEFAULT ''", kCreated)                                                       \
    X(locationA, "location_a", "TEXT NOT NULL DEFAULT ''", kLater | kGuard)                                    \
    X(locationB, "location_b", "TEXT NOT NULL DEFAULT ''", kLater | kGuard)                                    \
    X(inverterName, "inverter_name", "TEXT DEFAULT ''", kGuard)                                                \
    X(inverterBrand, "inverter_brand", "TEXT DEFAULT ''", kCreated)                                            \
    X(inverterType, "inverter_type", "TEXT DEFAULT ''", kCreated)                                              \
    X(inverterSerial, "inverter_serial", "TEXT DEFAULT ''", kCreated)                                          \
    X(inverterIp, "inverter_ip", "TEXT DEFAULT ''", kCreated)                                                  \
    X(inverterIsolationClass, "inverter_isolation_class", "TEXT DEFAULT ''", kCreated)                         \
    X(inverterMaxVdc, "inverter_max_vdc", "TEXT DEFAULT ''", kCreated)                                         \
    X(inverterMaxIdc, "inverter_max_idc", "TEXT DEFAULT ''", kCreated)                                         \
    X(inverterIscPv, "inverter_isc_pv", "TEXT DEFAULT ''", kCreated)                                           \
    X(inverterInom, "inverter_inom", "TEXT DEFAULT ''", kCreated)                                              \
    X(panelBrand, "panel_brand", "TEXT DEFAULT ''", kCreated)                                                  \
    X(panelType, "panel_type", "TEXT DEFAULT ''", kCreated)                                                    \
    X(panelShortCircuitCurrent, "panel_short_circuit_current", "TEXT DEFAULT ''", kCreated)                    \
    X(panelOpenCircuitVoltage, "panel_open_circuit_voltage", "TEXT DEFAULT ''", kCreated)                      \
    X(protection, "protection", "TEXT DEFAULT ''", kCreated)                                                   \
    X(cable, "cable", "TEXT DEFAULT ''", kCreated)                                                             \
    X(protectionCharacteristic, "protection_characteristic", "TEXT NOT NULL DEFAULT ''", kGuard)               \
    X(protectionCurrent, "protection_current", "TEXT NOT NULL DEFAULT ''", kGuard)                             \
    X(cableType, "cable_type", "TEXT NOT NULL DEFAULT ''", kGuard)                                             \
    X(cableCrossSection, "cable_cross_section", "TEXT NOT NULL DEFAULT ''", kGuard)                            \
    X(cableCores, "cable_cores", "TEXT NOT NULL DEFAULT ''", kGuard)                                           \
    X(cableLength, "cable_length", "TEXT NOT NULL DEFAULT ''", kGuard)

// The columns of an inverter after its texts, in field and table order: field, column,
// definition, when, kind, default (models/column_list.h). A switch column is off only when it
// holds the integer 0.
#define ROVELIN_SOLAR_INVERTER_TAIL(X)                                                                       \
    X(photoPath, "photo_path", "TEXT", kCreated, OptText, {})                                                \
    X(typePlaatjePath, "type_plaatje_path", "TEXT", kGuard, OptText, {})                                     \
    X(showInverterFields, "show_inverter_fields", "INTEGER NOT NULL DEFAULT 1", kGuard, FlagOn, true)        \
    X(showPanelFields, "show_panel_fields", "INTEGER NOT NULL DEFAULT 1", kGuard, FlagOn, true)

// Replacements for SolarInverter::copyWith. An omitted member keeps the field; a clear
// flag sets its photo path to null and wins over a new path. The serial number and the
// older free texts protection and cable cannot be changed this way.
struct SolarInverterChanges
{
    std::optional<QString> location;
    std::optional<QString> locationA;
    std::optional<QString> locationB;
    std::optional<QString> inverterName;
    std::optional<QString> inverterBrand;
    std::optional<QString> inverterType;
    std::optional<QString> inverterIp;
    std::optional<QString> inverterIsolationClass;
    std::optional<QString> inverterMaxVdc;
    std::optional<QString> inverterMaxIdc;
    std::optional<QString> inverterIscPv;
    std::optional<QString> inverterInom;
    std::optional<QString> panelBrand;
    std::optional<QString> panelType;
    std::optional<QString> panelShortCircuitCurrent;
    std::optional<QString> panelOpenCircuitVoltage;
    std::optional<QString> protectionCharacteristic;
    std::optional<QString> protectionCurrent;
    std::optional<QString> cableType;
    std::optional<QString> cableCrossSection;
    std::optional<QString> cableCores;
    std::optional<QString> cableLength;
    std::optional<QString> photoPath;
    std::optional<QString> typePlaatjePath;
    std::optional<bool> showInverterFields;
    std::optional<bool> showPanelFields;
    bool clearPhotoPath = false;
    bool clearTypePlaatjePath = false;
};

// One inverter of a solar installation (table solar_inverters). Measured and rated values
// are kept as typed; nothing here parses them.
class SolarInverter
{
public:
    explicit SolarInverter(qint64 solarInstallationId, std::optional<qint64> id = std::nullopt);

    // Throws TypeError for a value of the wrong kind or a missing solar_installation_id.
    static SolarInverter fromMap(const RowMap &row);
    RowMap toMap() const;
    // id, solarInstallationId, inverterSerial, protection and cable always stay.
    SolarInverter copyWith(const SolarInverterChanges &c) const;

    std::optional<qint64> id() const { return m_id; }
    qint64 solarInstallationId() const { return m_solarInstallationId; }
#define ROVELIN_X(name, column, definition, when)                                                              \
    const QString &name() const { return m_##name; }
    ROVELIN_SOLAR_INVERTER_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    const std::optional<QString> &photoPath() const { return m_photoPath; }
    const std::optional<QString> &typePlaatjePath() const { return m_typePlaatjePath; }
    // Whether the report prints the inverter data and the panel data.
    bool showInverterFields() const { return m_showInverterFields; }
    bool showPanelFields() const { return m_showPanelFields; }

    // The non-empty location parts joined by one space; nothing trimmed.
    QString locationFull() const;
    // The name, else "brand type", else the brand, else "Omvormer " and the id.
    QString displayName() const;
    bool hasStructuredCable() const;
    bool hasStructuredProtection() const;
    // "YMvK 2x6 mm² 15 m" from the structured fields, else the older free text.
    QString cableText() const;
    // "C 16 A" from the structured fields, else the older free text.
    QString protectionText() const;

private:
    // The trimmed value, with " " and the unit when it ends in a digit.
    static QString _unit(const QString &value, const QString &unit);

    std::optional<qint64> m_id;
    qint64 m_solarInstallationId = 0;
#define ROVELIN_X(name, column, definition, when) QString m_##name;
    ROVELIN_SOLAR_INVERTER_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    std::optional<QString> m_photoPath;
    std::optional<QString> m_typePlaatjePath;
    bool m_showInverterFields = true;
    bool m_showPanelFields = true;
};

// The columns of a string measurement after its inverter id, in field and table order: field,
// column, definition, when, kind, default (models/column_list.h).
#define ROVELIN_SOLAR_STRING_MEASUREMENT_COLUMNS(X)                                                          \
    X(strang, "strang", "TEXT DEFAULT ''", kCreated, Text, {})                                               \
    X(panelCount, "panel_count", "TEXT DEFAULT ''", kCreated, Text, {})                                      \
    X(irradiation, "irradiation", "TEXT DEFAULT ''", kCreated, Text, {})                                     \
    X(cellTemp, "cell_temp", "TEXT DEFAULT ''", kCreated, Text, {})                                          \
    X(uoc, "uoc", "TEXT DEFAULT ''", kCreated, Text, {})                                                     \
    X(isc, "isc", "TEXT DEFAULT ''", kCreated, Text, {})                                                     \
    X(riso, "riso", "TEXT DEFAULT ''", kCreated, Text, {})

// Replacements for SolarStringMeasurement::copyWith; an omitted member keeps the field.
struct SolarStringMeasurementChanges
{
    std::optional<qint64> id;
    std::optional<QString> strang;
    std::optional<QString> panelCount;
    std::optional<QString> irradiation;
    std::optional<QString> cellTemp;
    std::optional<QString> uoc;
    std::optional<QString> isc;
    std::optional<QString> riso;
};

// The measurement of one PV string of an inverter (table solar_string_measurements).
// All values are kept as typed.
class SolarStringMeasurement
{
public:
    explicit SolarStringMeasurement(qint64 solarInverterId, std::optional<qint64> id = std::nullopt);

    static SolarStringMeasurement fromMap(const RowMap &row);
    RowMap toMap() const;
    // solarInverterId always stays.
    SolarStringMeasurement copyWith(const SolarStringMeasurementChanges &c) const;

    std::optional<qint64> id() const { return m_id; }
    qint64 solarInverterId() const { return m_solarInverterId; }
    const QString &strang() const { return m_strang; }
    const QString &panelCount() const { return m_panelCount; }
    // W/m².
    const QString &irradiation() const { return m_irradiation; }
    // °C.
    const QString &cellTemp() const { return m_cellTemp; }
    // V DC.
    const QString &uoc() const { return m_uoc; }
    // A.
    const QString &isc() const { return m_isc; }
    // MΩ.
    const QString &riso() const { return m_riso; }

private:
    std::optional<qint64> m_id;
    qint64 m_solarInverterId = 0;
    QString m_strang;
    QString m_panelCount;
    QString m_irradiation;
    QString m_cellTemp;
    QString m_uoc;
    QString m_isc;
    QString m_riso;
};
