#include "models/company_details.h"

#include "utils/postcode_plaats.h"

#include <QStringList>

CompanyDetails CompanyDetails::fromMap(const RowMap &row)
{
    CompanyDetails r(row.optInt(QStringLiteral("id")));
    r.m_companyName = row.text(QStringLiteral("company_name"));
    r.m_address = row.text(QStringLiteral("address"));
    r.m_postalCode = row.text(QStringLiteral("postal_code"));
    r.m_city = row.text(QStringLiteral("city"));
    if (r.m_postalCode.isEmpty() && r.m_city.isEmpty()) {
        const PostcodePlaats split = splitsPostcodePlaats(row.text(QStringLiteral("postal_city")));
        r.m_postalCode = split.postcode;
        r.m_city = split.plaats;
    }
    r.m_phone = row.text(QStringLiteral("phone"));
    r.m_email = row.text(QStringLiteral("email"));
    r.m_contactPerson = row.text(QStringLiteral("contact_person"));
    r.m_finalResponsible = row.text(QStringLiteral("final_responsible"));
    r.m_inspectors = row.text(QStringLiteral("inspectors"));
    r.m_logoPath = row.optText(QStringLiteral("logo_path"));
    r.m_logoTitelpaginaPath = row.optText(QStringLiteral("logo_titelpagina_path"));
    r.m_logoZadurPath = row.optText(QStringLiteral("logo_zadur_path"));
    r.m_herstelFirebaseProjectId = row.text(QStringLiteral("herstel_firebase_project_id"));
    r.m_herstelFirebaseStorageBucket = row.text(QStringLiteral("herstel_firebase_storage_bucket"));
    r.m_herstelWebDomain = row.text(QStringLiteral("herstel_web_domain"));
    return r;
}

RowMap CompanyDetails::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("company_name"), m_companyName);
    map.insert(QStringLiteral("address"), m_address);
    map.insert(QStringLiteral("postal_code"), m_postalCode);
    map.insert(QStringLiteral("city"), m_city);
    map.insert(QStringLiteral("postal_city"), postalCity());
    map.insert(QStringLiteral("phone"), m_phone);
    map.insert(QStringLiteral("email"), m_email);
    map.insert(QStringLiteral("contact_person"), m_contactPerson);
    map.insert(QStringLiteral("final_responsible"), m_finalResponsible);
    map.insert(QStringLiteral("inspectors"), m_inspectors);
    map.insert(QStringLiteral("logo_path"), m_logoPath);
    map.insert(QStringLiteral("logo_titelpagina_path"), m_logoTitelpaginaPath);
    map.insert(QStringLiteral("logo_zadur_path"), m_logoZadurPath);
    map.insert(QStringLiteral("herstel_firebase_project_id"), m_herstelFirebaseProjectId);
    map.insert(QStringLiteral("herstel_firebase_storage_bucket"), m_herstelFirebaseStorageBucket);
    map.insert(QStringLiteral("herstel_web_domain"), m_herstelWebDomain);
    return map;
}

CompanyDetails CompanyDetails::copyWith(const CompanyDetailsChanges &c) const
{
    CompanyDetails r = *this;
    r.m_companyName = c.companyName.value_or(m_companyName);
    r.m_address = c.address.value_or(m_address);
    r.m_postalCode = c.postalCode.value_or(m_postalCode);
    r.m_city = c.city.value_or(m_city);
    r.m_phone = c.phone.value_or(m_phone);
    r.m_email = c.email.value_or(m_email);
    r.m_contactPerson = c.contactPerson.value_or(m_contactPerson);
    r.m_finalResponsible = c.finalResponsible.value_or(m_finalResponsible);
    if (c.logoPath)
        r.m_logoPath = c.logoPath;
    if (c.logoTitelpaginaPath)
        r.m_logoTitelpaginaPath = c.logoTitelpaginaPath;
    if (c.logoZadurPath)
        r.m_logoZadurPath = c.logoZadurPath;
    r.m_herstelFirebaseProjectId = c.herstelFirebaseProjectId.value_or(m_herstelFirebaseProjectId);
    r.m_herstelFirebaseStorageBucket = c.herstelFirebaseStorageBucket.value_or(m_herstelFirebaseStorageBucket);
    r.m_herstelWebDomain = c.herstelWebDomain.value_or(m_herstelWebDomain);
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
