/*
 * Converts inverters and their string measurements to and from database rows, makes changed
 * copies, and builds the texts that describe an inverter. Cable and protection each exist in two
 * forms: separate structured fields and one older free text. The text methods first ask the
 * matching hasStructured method which form applies, and the two forms are never mixed in one
 * result. Units are added only at this point, so the stored values stay as they were typed.
 */
#include "models/solar_inverter.h"

#include <QStringList>

namespace {

// Tells whether a typed value still needs a unit. Only the ASCII digits count, so "16" qualifies,
// while "16 A" and "6 mm²" do not. The empty check has to come first because back() needs at least
// one character.
bool endsInDigit(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar last = text.back();
    return last >= QLatin1Char('0') && last <= QLatin1Char('9');
}

// Shared by the location, cable and protection texts, so that a missing part leaves no stray
// space. It tests for emptiness only; callers that want blanks ignored must trim their parts
// first.
QString joinNonEmpty(std::initializer_list<QString> parts)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(QLatin1Char(' '));
}

} // namespace

SolarInverter::SolarInverter(qint64 solarInstallationId, std::optional<qint64> id)
    : m_id(id), m_solarInstallationId(solarInstallationId)
{
}

SolarInverter SolarInverter::fromMap(const RowMap &row)
{
    SolarInverter r(row.requireInt(QStringLiteral("solar_installation_id")), row.optInt(QStringLiteral("id")));
// These columns are read with text() into plain strings, while the two photo paths in the tail
// keep null as a separate state.
#define ROVELIN_X(name, column, definition, when) r.m_##name = row.text(QStringLiteral(column));
    ROVELIN_SOLAR_INVERTER_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    ROVELIN_SOLAR_INVERTER_TAIL(ROVELIN_KIND_READ)
    return r;
}

RowMap SolarInverter::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("solar_installation_id"), m_solarInstallationId);
#define ROVELIN_X(name, column, definition, when) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_SOLAR_INVERTER_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    ROVELIN_SOLAR_INVERTER_TAIL(ROVELIN_KIND_WRITE)
    return map;
}

SolarInverter SolarInverter::copyWith(const SolarInverterChanges &c) const
{
    // Starting from a full copy carries over the members that the changes have no entry for. A new
    // text column must be added to the lines below by hand before it can be changed.
    SolarInverter r = *this;
    r.m_location = c.location.value_or(m_location);
    r.m_locationA = c.locationA.value_or(m_locationA);
    r.m_locationB = c.locationB.value_or(m_locationB);
    r.m_inverterName = c.inverterName.value_or(m_inverterName);
    r.m_inverterBrand = c.inverterBrand.value_or(m_inverterBrand);
    r.m_inverterType = c.inverterType.value_or(m_inverterType);
    r.m_inverterIp = c.inverterIp.value_or(m_inverterIp);
    r.m_inverterIsolationClass = c.inverterIsolationClass.value_or(m_inverterIsolationClass);
    r.m_inverterMaxVdc = c.inverterMaxVdc.value_or(m_inverterMaxVdc);
    r.m_inverterMaxIdc = c.inverterMaxIdc.value_or(m_inverterMaxIdc);
    r.m_inverterIscPv = c.inverterIscPv.value_or(m_inverterIscPv);
    r.m_inverterInom = c.inverterInom.value_or(m_inverterInom);
    r.m_panelBrand = c.panelBrand.value_or(m_panelBrand);
    r.m_panelType = c.panelType.value_or(m_panelType);
    r.m_panelShortCircuitCurrent = c.panelShortCircuitCurrent.value_or(m_panelShortCircuitCurrent);
    r.m_panelOpenCircuitVoltage = c.panelOpenCircuitVoltage.value_or(m_panelOpenCircuitVoltage);
    r.m_protectionCharacteristic = c.protectionCharacteristic.value_or(m_protectionCharacteristic);
    r.m_protectionCurrent = c.protectionCurrent.value_or(m_protectionCurrent);
    r.m_cableType = c.cableType.value_or(m_cableType);
    r.m_cableCrossSection = c.cableCrossSection.value_or(m_cableCrossSection);
    r.m_cableCores = c.cableCores.value_or(m_cableCores);
    r.m_cableLength = c.cableLength.value_or(m_cableLength);
    // The flag goes before the new path, so when both are given the path ends up null.
    if (c.clearPhotoPath)
        r.m_photoPath.reset();
    else if (c.photoPath)
        r.m_photoPath = c.photoPath;
    if (c.clearTypePlaatjePath)
        r.m_typePlaatjePath.reset();
    else if (c.typePlaatjePath)
        r.m_typePlaatjePath = c.typePlaatjePath;
    // A given false is a present value and switches the fields off; only an omitted one keeps the
    // current setting.
    r.m_showInverterFields = c.showInverterFields.value_or(m_showInverterFields);
    r.m_showPanelFields = c.showPanelFields.value_or(m_showPanelFields);
    return r;
}

QString SolarInverter::locationFull() const
{
    return joinNonEmpty({m_location, m_locationA, m_locationB});
}

// A type without a brand is not used: with no name, no brand, type "X5" and id 7 the result is
// "Omvormer 7". Without an id only the prefix remains.
QString SolarInverter::displayName() const
{
    if (!m_inverterName.isEmpty())
        return m_inverterName;
    if (!m_inverterBrand.isEmpty() && !m_inverterType.isEmpty())
        return m_inverterBrand + QLatin1Char(' ') + m_inverterType;
    if (!m_inverterBrand.isEmpty())
        return m_inverterBrand;
    return QStringLiteral("Omvormer ") + (m_id ? QString::number(*m_id) : QString());
}

// One non-blank field is enough, and from then on cableText leaves the older free text out, even
// if the other three fields are empty. Fields holding only spaces count as empty.
bool SolarInverter::hasStructuredCable() const
{
    return !m_cableType.trimmed().isEmpty() || !m_cableCrossSection.trimmed().isEmpty()
        || !m_cableCores.trimmed().isEmpty() || !m_cableLength.trimmed().isEmpty();
}

bool SolarInverter::hasStructuredProtection() const
{
    return !m_protectionCharacteristic.trimmed().isEmpty() || !m_protectionCurrent.trimmed().isEmpty();
}

QString SolarInverter::cableText() const
{
    if (!hasStructuredCable())
        return m_cable;
    const QString cores = m_cableCores.trimmed();
    const QString section = m_cableCrossSection.trimmed();
    QStringList coresAndSection;
    if (!cores.isEmpty())
        coresAndSection << cores;
    if (!section.isEmpty())
        coresAndSection << section;
    // Cores "2" and section "6" give "2x6", and a single value stands without the "x". The unit
    // belongs to the section, so that is what the test looks at: cores "3" alone stays "3", and a
    // section typed as "6 mm²" gets no second unit.
    QString conductor = coresAndSection.join(QLatin1Char('x'));
    if (endsInDigit(section))
        conductor += QStringLiteral(" mm\u00b2");
    // The conductor is empty when both cores and section are missing, and joinNonEmpty then skips
    // it: type "YMvK" with length "15" gives "YMvK 15 m".
    return joinNonEmpty({m_cableType.trimmed(), conductor, _unit(m_cableLength, QStringLiteral("m"))});
}

QString SolarInverter::protectionText() const
{
    if (!hasStructuredProtection())
        return m_protection;
    // Characteristic "C" with current "16" gives "C 16 A"; a current typed as "16A" is kept,
    // giving "C 16A". With only a current of "16" the text is "16 A".
    return joinNonEmpty({m_protectionCharacteristic.trimmed(), _unit(m_protectionCurrent, QStringLiteral("A"))});
}

// A blank value yields an empty text instead of a lone unit, which lets joinNonEmpty drop it.
QString SolarInverter::_unit(const QString &value, const QString &unit)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return QString();
    return endsInDigit(trimmed) ? trimmed + QLatin1Char(' ') + unit : trimmed;
}

SolarStringMeasurement::SolarStringMeasurement(qint64 solarInverterId, std::optional<qint64> id)
    : m_id(id), m_solarInverterId(solarInverterId)
{
}

SolarStringMeasurement SolarStringMeasurement::fromMap(const RowMap &row)
{
    SolarStringMeasurement r(row.requireInt(QStringLiteral("solar_inverter_id")), row.optInt(QStringLiteral("id")));
    ROVELIN_SOLAR_STRING_MEASUREMENT_COLUMNS(ROVELIN_KIND_READ)
    return r;
}

RowMap SolarStringMeasurement::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("solar_inverter_id"), m_solarInverterId);
    ROVELIN_SOLAR_STRING_MEASUREMENT_COLUMNS(ROVELIN_KIND_WRITE)
    return map;
}

SolarStringMeasurement SolarStringMeasurement::copyWith(const SolarStringMeasurementChanges &c) const
{
    SolarStringMeasurement r = *this;
    // Here the id can be replaced as well, unlike in the inverter's copyWith. An omitted id keeps
    // the old one, so a copy cannot be made id-less this way.
    if (c.id)
        r.m_id = c.id;
    r.m_strang = c.strang.value_or(m_strang);
    r.m_panelCount = c.panelCount.value_or(m_panelCount);
    r.m_irradiation = c.irradiation.value_or(m_irradiation);
    r.m_cellTemp = c.cellTemp.value_or(m_cellTemp);
    r.m_uoc = c.uoc.value_or(m_uoc);
    r.m_isc = c.isc.value_or(m_isc);
    r.m_riso = c.riso.value_or(m_riso);
    return r;
}
