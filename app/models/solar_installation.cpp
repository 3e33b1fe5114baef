/*
 * Converts solar installations and their bonding rows to and from database rows, and makes changed
 * copies of them. Reading passes the parent id through the constructor and then fills the other
 * members from the column lists; writing expands the same lists in the same order. The copy
 * methods start from the current record and overlay the given changes, so the original stays as it
 * was. A column added to an optional text or photo list is copied without further work, but the
 * members assigned by hand need their own line in copyWith.
 */
#include "models/solar_installation.h"

#include <QStringList>

SolarInstallation::SolarInstallation(qint64 inspectionId, std::optional<qint64> id)
    : m_id(id), m_inspectionId(inspectionId)
{
}

SolarInstallation SolarInstallation::fromMap(const RowMap &row)
{
    // The parent id is demanded while the id may be absent, so a record that has no id yet can
    // still go through toMap and back.
    SolarInstallation r(row.requireInt(QStringLiteral("inspection_id")), row.optInt(QStringLiteral("id")));
    ROVELIN_SOLAR_INSTALLATION_COLUMNS(ROVELIN_KIND_READ)
#define ROVELIN_X(name, column, definition, when) r.m_##name = row.optText(QStringLiteral(column));
    ROVELIN_SOLAR_OPTIONAL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, clear) r.m_##name = row.optText(QStringLiteral(column));
    ROVELIN_SOLAR_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
    ROVELIN_SOLAR_INSTALLATION_MARK(ROVELIN_KIND_READ)
    return r;
}

RowMap SolarInstallation::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    // These expansions fix the key order: main columns, optional texts, photos, then the mark.
    // Unlike the id, the optional members are passed to insert even when they hold nothing.
    ROVELIN_SOLAR_INSTALLATION_COLUMNS(ROVELIN_KIND_WRITE)
#define ROVELIN_X(name, column, definition, when) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_SOLAR_OPTIONAL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, clear) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_SOLAR_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
    ROVELIN_SOLAR_INSTALLATION_MARK(ROVELIN_KIND_WRITE)
    return map;
}

SolarInstallation SolarInstallation::copyWith(const SolarInstallationChanges &c) const
{
    SolarInstallation r = *this;
    // Only presence counts here: a given empty text replaces the old one, and an omitted text
    // keeps it.
    r.m_location = c.location.value_or(m_location);
    r.m_locationA = c.locationA.value_or(m_locationA);
    r.m_locationB = c.locationB.value_or(m_locationB);
    r.m_panelSublocation = c.panelSublocation.value_or(m_panelSublocation);
    // The clear flag is tested first. With a stored count of 12 and a new count of 20, the result
    // is none when the flag is set and 20 when it is not; with neither given, 12 stays. A given 0
    // is stored as a number, not taken as absent.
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
// The optional texts have no clear flag, so a copy can replace one, even by an empty text, but
// cannot set it back to null. The photos below do have flags and follow the same order of tests as
// the numbers.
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
    // Empty parts are dropped before joining, so no double space appears: "Dak", "" and "Noord"
    // give "Dak Noord". Three empty parts give an empty text.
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
// The row number is a constructor argument, so this expansion is a bare expression without a
// semicolon. It passes the list's default of 1 to the reader.
#define ROVELIN_X(name, column, definition, when, kind, def)                                                 \
    column_kind::kind::read(row, QStringLiteral(column), def)
    SolarVereffening r(row.requireInt(QStringLiteral("solar_installation_id")),
                       ROVELIN_SOLAR_VEREFFENING_NUMBER(ROVELIN_X), row.optInt(QStringLiteral("id")));
#undef ROVELIN_X
    ROVELIN_SOLAR_VEREFFENING_TEXTS(ROVELIN_KIND_READ)
    return r;
}

RowMap SolarVereffening::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("solar_installation_id"), m_solarInstallationId);
    ROVELIN_SOLAR_VEREFFENING_NUMBER(ROVELIN_KIND_WRITE)
    ROVELIN_SOLAR_VEREFFENING_TEXTS(ROVELIN_KIND_WRITE)
    return map;
}

SolarVereffening SolarVereffening::copyWith(const SolarVereffeningChanges &c) const
{
    SolarVereffening r = *this;
    // A given number is taken over as it is, and the other rows of the installation are not
    // renumbered.
    r.m_volgnummer = c.volgnummer.value_or(m_volgnummer);
    r.m_omschrijving = c.omschrijving.value_or(m_omschrijving);
    r.m_leidingType = c.leidingType.value_or(m_leidingType);
    r.m_leidingMm2 = c.leidingMm2.value_or(m_leidingMm2);
    r.m_rlow = c.rlow.value_or(m_rlow);
    return r;
}
