#pragma once

#include "utils/row_map.h"

#include <optional>

// Replacements for CompanyDetails::copyWith; an omitted member keeps the current value.
// A logo path cannot be made absent this way.
struct CompanyDetailsChanges
{
    std::optional<QString> companyName;
    std::optional<QString> address;
    std::optional<QString> postalCode;
    std::optional<QString> city;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> contactPerson;
    std::optional<QString> finalResponsible;
    std::optional<QString> logoPath;
    std::optional<QString> logoTitelpaginaPath;
    std::optional<QString> logoZadurPath;
    std::optional<QString> herstelFirebaseProjectId;
    std::optional<QString> herstelFirebaseStorageBucket;
    std::optional<QString> herstelWebDomain;
};

// The inspecting company (the one row of table company_details).
class CompanyDetails
{
public:
    // Every text empty, no logos.
    explicit CompanyDetails(std::optional<qint64> id = std::nullopt) : m_id(id) {}

    // Throws TypeError for a value of the wrong kind.
    static CompanyDetails fromMap(const RowMap &row);
    RowMap toMap() const;
    // id and inspectors always stay.
    CompanyDetails copyWith(const CompanyDetailsChanges &c) const;

    std::optional<qint64> id() const { return m_id; }
    const QString &companyName() const { return m_companyName; }
    // Street and number.
    const QString &address() const { return m_address; }
    const QString &postalCode() const { return m_postalCode; }
    const QString &city() const { return m_city; }
    const QString &phone() const { return m_phone; }
    const QString &email() const { return m_email; }
    const QString &contactPerson() const { return m_contactPerson; }
    const QString &finalResponsible() const { return m_finalResponsible; }
    // The older free list of inspector names, carried unchanged.
    const QString &inspectors() const { return m_inspectors; }
    const std::optional<QString> &logoPath() const { return m_logoPath; }
    const std::optional<QString> &logoTitelpaginaPath() const { return m_logoTitelpaginaPath; }
    const std::optional<QString> &logoZadurPath() const { return m_logoZadurPath; }
    const QString &herstelFirebaseProjectId() const { return m_herstelFirebaseProjectId; }
    const QString &herstelFirebaseStorageBucket() const { return m_herstelFirebaseStorageBucket; }
    const QString &herstelWebDomain() const { return m_herstelWebDomain; }

    // Postcode and city joined by one space, without a stray space for an empty part.
    QString postalCity() const;

private:
    std::optional<qint64> m_id;
    QString m_companyName;
    QString m_address;
    QString m_postalCode;
    QString m_city;
    QString m_phone;
    QString m_email;
    QString m_contactPerson;
    QString m_finalResponsible;
    QString m_inspectors;
    std::optional<QString> m_logoPath;
    std::optional<QString> m_logoTitelpaginaPath;
    std::optional<QString> m_logoZadurPath;
    QString m_herstelFirebaseProjectId;
    QString m_herstelFirebaseStorageBucket;
    QString m_herstelWebDomain;
};

// One inspector of the company (table company_inspectors). The signature is a PNG image in
// standard Base64, empty when there is none.
class CompanyInspector
{
public:
    CompanyInspector(std::optional<qint64> id, QString name, QString functie, QString handtekening)
        : m_id(id), m_name(std::move(name)), m_functie(std::move(functie)), m_handtekening(std::move(handtekening))
    {
    }

    static CompanyInspector fromMap(const RowMap &row);
    RowMap toMap() const;

    std::optional<qint64> id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &functie() const { return m_functie; }
    const QString &handtekening() const { return m_handtekening; }

private:
    std::optional<qint64> m_id;
    QString m_name;
    QString m_functie;
    QString m_handtekening;
};

// Everything a measuring instrument holds, for building one with named members.
struct MeasurementInstrumentFields
{
    std::optional<qint64> id;
    std::optional<qint64> inspectorId;
    QString fabrikant;
    QString model;
    QString serienummer;
    QString kalibratieDatum;
    QString herkalibratieDatum;
    QString certificaatnummer;
    QString kalibratieFrequentie;
    QString registratienummer;
    QString status;
};

// One measuring instrument of the company (table measurement_instruments), optionally
// linked to an inspector. All texts are free texts as typed, dates included.
class MeasurementInstrument
{
public:
    explicit MeasurementInstrument(MeasurementInstrumentFields f = {});

    static MeasurementInstrument fromMap(const RowMap &row);
    RowMap toMap() const;

    std::optional<qint64> id() const { return m_id; }
    std::optional<qint64> inspectorId() const { return m_inspectorId; }
    const QString &fabrikant() const { return m_fabrikant; }
    const QString &model() const { return m_model; }
    const QString &serienummer() const { return m_serienummer; }
    const QString &kalibratieDatum() const { return m_kalibratieDatum; }
    const QString &herkalibratieDatum() const { return m_herkalibratieDatum; }
    const QString &certificaatnummer() const { return m_certificaatnummer; }
    // Calibration interval in years, as typed.
    const QString &kalibratieFrequentie() const { return m_kalibratieFrequentie; }
    const QString &registratienummer() const { return m_registratienummer; }
    // The stored status text; nothing is derived from the dates.
    const QString &status() const { return m_status; }

    // "make model (serial)", leaving out what is empty; "–" when nothing is filled in.
    QString displayName() const;

private:
    std::optional<qint64> m_id;
    std::optional<qint64> m_inspectorId;
    QString m_fabrikant;
    QString m_model;
    QString m_serienummer;
    QString m_kalibratieDatum;
    QString m_herkalibratieDatum;
    QString m_certificaatnummer;
    QString m_kalibratieFrequentie;
    QString m_registratienummer;
    QString m_status;
};
