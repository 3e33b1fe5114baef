/*
 * Converts the company, its inspectors and its measuring instruments between table rows held as
 * RowMap and value objects without setters. Each fromMap and toMap expands a column list from the
 * header through a locally defined ROVELIN_X, so reading and writing use the same column names.
 * The older joined postal-city text is split on reading when both its parts are empty, and rebuilt
 * from those parts on writing.
 */
#include "models/company_details.h"

#include "utils/postcode_plaats.h"

#include <QStringList>

CompanyDetails CompanyDetails::fromMap(const RowMap &row)
{
    CompanyDetails r(row.optInt(QStringLiteral("id")));
#define ROVELIN_X(name, column, definition, when) r.m_##name = row.text(QStringLiteral(column));
    ROVELIN_COMPANY_TEXTS(ROVELIN_X, ROVELIN_NO_COLUMN)
    ROVELIN_COMPANY_INSPECTORS(ROVELIN_X)
    ROVELIN_COMPANY_HERSTEL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when) r.m_##name = row.optText(QStringLiteral(column));
    ROVELIN_COMPANY_LOGOS(ROVELIN_X)
#undef ROVELIN_X
    if (r.m_postalCode.isEmpty() && r.m_city.isEmpty()) {
        // A row that holds just a city keeps its empty postcode, so a partly filled pair is not
        // overwritten from the older column.
        const PostcodePlaats split = splitsPostcodePlaats(row.text(QStringLiteral("postal_city")));
        r.m_postalCode = split.postcode;
        r.m_city = split.plaats;
    }
    return r;
}

RowMap CompanyDetails::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    // Field order, with the joined postal-city column after the city.
#define ROVELIN_X(name, column, definition, when)                                                              \
    map.insert(QStringLiteral(column), m_##name);                                                              \
    if (QLatin1String(column) == QLatin1String("city"))                                                        \
        map.insert(QStringLiteral("postal_city"), postalCity());
    // postal_city has no member of its own, so the list skips it and the city entry adds it from
    // the current postcode and city. A city changed through copyWith therefore reaches the joined
    // text too.
    ROVELIN_COMPANY_TEXTS(ROVELIN_X, ROVELIN_NO_COLUMN)
    ROVELIN_COMPANY_INSPECTORS(ROVELIN_X)
    ROVELIN_COMPANY_LOGOS(ROVELIN_X)
    ROVELIN_COMPANY_HERSTEL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    return map;
}

CompanyDetails CompanyDetails::copyWith(const CompanyDetailsChanges &c) const
{
    CompanyDetails r = *this;
// Only an omitted text keeps the current one; a given empty string clears the field.
#define ROVELIN_X(name, column, definition, when) r.m_##name = c.name.value_or(m_##name);
    ROVELIN_COMPANY_TEXTS(ROVELIN_X, ROVELIN_NO_COLUMN)
    ROVELIN_COMPANY_HERSTEL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when)                                                              \
    if (c.name)                                                                                                \
        r.m_##name = c.name;
    ROVELIN_COMPANY_LOGOS(ROVELIN_X)
#undef ROVELIN_X
    return r;
}

QString CompanyDetails::postalCity() const
{
    return combineerPostcodePlaats(m_postalCode, m_city);
}

CompanyInspector CompanyInspector::fromMap(const RowMap &row)
{
// The leading comma appends each column as the next constructor argument after id. All three are
// strings, so the list must match the parameter order: a swap would still compile and fill the
// wrong fields.
#define ROVELIN_X(name, column, definition, when, read) , row.read(QStringLiteral(column))
    return CompanyInspector(row.optInt(QStringLiteral("id")) ROVELIN_COMPANY_INSPECTOR_COLUMNS(ROVELIN_X));
#undef ROVELIN_X
}

RowMap CompanyInspector::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
#define ROVELIN_X(name, column, definition, when, read) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_COMPANY_INSPECTOR_COLUMNS(ROVELIN_X)
#undef ROVELIN_X
    return map;
}

MeasurementInstrument::MeasurementInstrument(MeasurementInstrumentFields f)
    : m_id(f.id), m_inspectorId(f.inspectorId), m_fabrikant(std::move(f.fabrikant)), m_model(std::move(f.model)),
      m_serienummer(std::move(f.serienummer)), m_kalibratieDatum(std::move(f.kalibratieDatum)),
      m_herkalibratieDatum(std::move(f.herkalibratieDatum)), m_certificaatnummer(std::move(f.certificaatnummer)),
      m_kalibratieFrequentie(std::move(f.kalibratieFrequentie)), m_registratienummer(std::move(f.registratienummer)),
      m_status(std::move(f.status))
{
}

MeasurementInstrument MeasurementInstrument::fromMap(const RowMap &row)
{
// Each entry becomes a designated initializer, which C++ accepts only in declaration order, so the
// list must follow the order of MeasurementInstrumentFields.
#define ROVELIN_X(name, column, definition, when, read) .name = row.read(QStringLiteral(column)),
    return MeasurementInstrument(
        {.id = row.optInt(QStringLiteral("id")), ROVELIN_MEASUREMENT_INSTRUMENT_COLUMNS(ROVELIN_X)});
#undef ROVELIN_X
}

RowMap MeasurementInstrument::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
#define ROVELIN_X(name, column, definition, when, read) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_MEASUREMENT_INSTRUMENT_COLUMNS(ROVELIN_X)
#undef ROVELIN_X
    return map;
}

QString MeasurementInstrument::displayName() const
{
    QStringList parts;
    if (!m_fabrikant.isEmpty())
        parts << m_fabrikant;
    if (!m_model.isEmpty())
        parts << m_model;
    const QString name = parts.join(QLatin1Char(' '));
    // The serial gets brackets only behind a name: make "Acme", model "T5" and serial "12" give
    // "Acme T5 (12)", while the serial alone gives plain "12".
    if (!name.isEmpty())
        return m_serienummer.isEmpty() ? name : name + QStringLiteral(" (") + m_serienummer + QLatin1Char(')');
    return m_serienummer.isEmpty() ? QStringLiteral("\u2013") : m_serienummer;
}
