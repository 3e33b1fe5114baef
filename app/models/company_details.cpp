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
    return CompanyInspector(row.optInt(QStringLiteral("id")), row.text(QStringLiteral("name")),
                            row.text(QStringLiteral("functie")), row.text(QStringLiteral("handtekening")));
}

RowMap CompanyInspector::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("name"), m_name);
    map.insert(QStringLiteral("functie"), m_functie);
    map.insert(QStringLiteral("handtekening"), m_handtekening);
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
    return MeasurementInstrument({
        .id = row.optInt(QStringLiteral("id")),
        .inspectorId = row.optInt(QStringLiteral("inspector_id")),
        .fabrikant = row.text(QStringLiteral("fabrikant")),
        .model = row.text(QStringLiteral("model")),
        .serienummer = row.text(QStringLiteral("serienummer")),
        .kalibratieDatum = row.text(QStringLiteral("kalibratie_datum")),
        .herkalibratieDatum = row.text(QStringLiteral("herkalibratie_datum")),
        .certificaatnummer = row.text(QStringLiteral("certificaatnummer")),
        .kalibratieFrequentie = row.text(QStringLiteral("kalibratie_frequentie")),
        .registratienummer = row.text(QStringLiteral("registratienummer")),
        .status = row.text(QStringLiteral("status")),
    });
}

RowMap MeasurementInstrument::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("inspector_id"), m_inspectorId);
    map.insert(QStringLiteral("fabrikant"), m_fabrikant);
    map.insert(QStringLiteral("model"), m_model);
    map.insert(QStringLiteral("serienummer"), m_serienummer);
    map.insert(QStringLiteral("kalibratie_datum"), m_kalibratieDatum);
    map.insert(QStringLiteral("herkalibratie_datum"), m_herkalibratieDatum);
    map.insert(QStringLiteral("certificaatnummer"), m_certificaatnummer);
    map.insert(QStringLiteral("kalibratie_frequentie"), m_kalibratieFrequentie);
    map.insert(QStringLiteral("registratienummer"), m_registratienummer);
    map.insert(QStringLiteral("status"), m_status);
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
    if (!name.isEmpty())
        return m_serienummer.isEmpty() ? name : name + QStringLiteral(" (") + m_serienummer + QLatin1Char(')');
    return m_serienummer.isEmpty() ? QStringLiteral("\u2013") : m_serienummer;
}
