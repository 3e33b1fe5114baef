#include "models/solar_installation.h"

#include <QStringList>

SolarInstallation::SolarInstallation(qint64 inspectionId, std::optional<qint64> id)
    : m_id(id), m_inspectionId(inspectionId)
{
}

SolarInstallation SolarInstallation::fromMap(const RowMap &row)
{
    SolarInstallation r(row.requireInt(QStringLiteral("inspection_id")), row.optInt(QStringLiteral("id")));
    r.m_location = row.text(QStringLiteral("location"));
    r.m_locationA = row.text(QStringLiteral("location_a"));
    r.m_locationB = row.text(QStringLiteral("location_b"));
    r.m_panelSublocation = row.text(QStringLiteral("panel_sublocation"));
    r.m_panelCount = row.optInt(QStringLiteral("panel_count"));
    r.m_inverterCount = row.optInt(QStringLiteral("inverter_count"));
    r.m_wattPeak = row.optInt(QStringLiteral("watt_peak"));
    r.m_constructionType = row.text(QStringLiteral("construction_type"));
#define ROVELIN_X(name, column, definition, when) r.m_##name = row.optText(QStringLiteral(column));
    ROVELIN_SOLAR_OPTIONAL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, clear) r.m_##name = row.optText(QStringLiteral(column));
    ROVELIN_SOLAR_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
    r.m_isGemarkeerd = row.optInt(QStringLiteral("is_gemarkeerd")) == 1;
    return r;
}

RowMap SolarInstallation::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    map.insert(QStringLiteral("location"), m_location);
    map.insert(QStringLiteral("location_a"), m_locationA);
    map.insert(QStringLiteral("location_b"), m_locationB);
    map.insert(QStringLiteral("panel_sublocation"), m_panelSublocation);
    map.insert(QStringLiteral("panel_count"), m_panelCount);
    map.insert(QStringLiteral("inverter_count"), m_inverterCount);
    map.insert(QStringLiteral("watt_peak"), m_wattPeak);
    map.insert(QStringLiteral("construction_type"), m_constructionType);
#define ROVELIN_X(name, column, definition, when) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_SOLAR_OPTIONAL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, clear) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_SOLAR_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
    map.insert(QStringLiteral("is_gemarkeerd"), m_isGemarkeerd);
    return map;
}

SolarInstallation SolarInstallation::copyWith(const SolarInstallationChanges &c) const
{
    SolarInstallation r = *this;
    r.m_location = c.location.value_or(m_location);
    r.m_locationA = c.locationA.value_or(m_locationA);
    r.m_locationB = c.locationB.value_or(m_locationB);
    r.m_panelSublocation = c.panelSublocation.value_or(m_panelSublocation);
    if (c.clearPanelCount)
        r.m_panelCount.reset();
    else if (c.panelCount)
        r.m_panelCount = c.panelCount;
    if (c.clearInverterCount)
        r.m_inverterCount.reset();
    else if (c.inverterCount)
        r.m_inverterCount = c.inverterCount;
    if (c.clearWattPeak)
        r.m_wattPeak.reset();
    else if (c.wattPeak)
        r.m_wattPeak = c.wattPeak;
    r.m_constructionType = c.constructionType.value_or(m_constructionType);
#define ROVELIN_X(name, column, definition, when)                                                                           \
    if (c.name)                                                                                           \
        r.m_##name = c.name;
    ROVELIN_SOLAR_OPTIONAL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, clear)                                                                    \
    if (c.clear)                                                                                          \
        r.m_##name.reset();                                                                               \
    else if (c.name)                                                                                      \
        r.m_##name = c.name;
    ROVELIN_SOLAR_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
    return r;
}

QString SolarInstallation::locationFull() const
{
    QStringList parts;
    for (const QString *p : {&m_location, &m_locationA, &m_locationB})
        if (!p->isEmpty())
            parts << *p;
    return parts.join(QLatin1Char(' '));
}

SolarVereffening::SolarVereffening(qint64 solarInstallationId, qint64 volgnummer, std::optional<qint64> id)
    : m_id(id), m_solarInstallationId(solarInstallationId), m_volgnummer(volgnummer)
{
}

SolarVereffening SolarVereffening::fromMap(const RowMap &row)
{
    SolarVereffening r(row.requireInt(QStringLiteral("solar_installation_id")),
                       row.integer(QStringLiteral("volgnummer"), 1), row.optInt(QStringLiteral("id")));
    r.m_omschrijving = row.text(QStringLiteral("omschrijving"));
    r.m_leidingType = row.text(QStringLiteral("leiding_type"));
    r.m_leidingMm2 = row.text(QStringLiteral("leiding_mm2"));
    r.m_rlow = row.text(QStringLiteral("rlow"));
    return r;
}

RowMap SolarVereffening::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("solar_installation_id"), m_solarInstallationId);
    map.insert(QStringLiteral("volgnummer"), m_volgnummer);
    map.insert(QStringLiteral("omschrijving"), m_omschrijving);
    map.insert(QStringLiteral("leiding_type"), m_leidingType);
    map.insert(QStringLiteral("leiding_mm2"), m_leidingMm2);
    map.insert(QStringLiteral("rlow"), m_rlow);
    return map;
}

SolarVereffening SolarVereffening::copyWith(const SolarVereffeningChanges &c) const
{
    SolarVereffening r = *this;
    r.m_volgnummer = c.volgnummer.value_or(m_volgnummer);
    r.m_omschrijving = c.omschrijving.value_or(m_omschrijving);
    r.m_leidingType = c.leidingType.value_or(m_leidingType);
    r.m_leidingMm2 = c.leidingMm2.value_or(m_leidingMm2);
    r.m_rlow = c.rlow.value_or(m_rlow);
    return r;
}
