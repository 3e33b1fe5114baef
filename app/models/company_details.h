#pragma once

#include "models/column_list.h"
#include "utils/row_map.h"

#include <optional>

// The company's texts from its name to the final responsible: field, column, definition, when
// (models/column_list.h). JOINED is the older joined postal-city column that the table keeps
// beside postcode and city.
#define ROVELIN_COMPANY_TEXTS(X, JOINED)                                                                       \
    X(companyName, "company_name", "TEXT DEFAULT ''", kCreated)                                                \
    X(address, "address", "TEXT DEFAULT ''", kCreated)                                                         \
    JOINED(postalCity, "postal_city", "TEXT DEFAULT ''", kCreated)                                             \
    X(postalCode, "postal_code", "TEXT DEFAULT ''", kGuard)                                                    \
    X(city, "city", "TEXT DEFAULT ''", kGuard)                                                                 \
    X(phone, "phone", "TEXT DEFAULT ''", kCreated)                                                             \
    X(email, "email", "TEXT DEFAULT ''", kCreated)                                                             \
    X(contactPerson, "contact_person", "TEXT DEFAULT ''", kCreated)                                            \
    X(finalResponsible, "final_responsible", "TEXT DEFAULT ''", kGuard)

// The older free list of inspector names, carried unchanged.
#define ROVELIN_COMPANY_INSPECTORS(X) X(inspectors, "inspectors", "TEXT DEFAULT ''", kCreated)

// The three logo paths (null for none).
#define ROVELIN_COMPANY_LOGOS(X)                                                                               \
    X(logoPath, "logo_path", "TEXT", kCreated)                                                                 \
    X(logoTitelpaginaPath, "logo_titelpagina_path", "TEXT", kUpkeep | kGuard)                                  \
    X(logoZadurPath, "logo_zadur_path", "TEXT", kLater | kGuard)

// Where the repair records of the company are shared.
#define ROVELIN_COMPANY_HERSTEL_TEXTS(X)                                                                       \
    X(herstelFirebaseProjectId, "herstel_firebase_project_id", "TEXT DEFAULT ''", kLater | kGuard)             \
    X(herstelFirebaseStorageBucket, "herstel_firebase_storage_bucket", "TEXT DEFAULT ''", kLater | kGuard)     \
    X(herstelWebDomain, "herstel_web_domain", "TEXT DEFAULT ''", kLater | kGuard)

// Replacements for CompanyDetails::copyWith; an omitted member keeps the current value.
// A logo path cannot be made absent this way.
struct CompanyDetailsChanges
{
#define ROVELIN_X(name, column, definition, when) std::optional<QString> name;
    ROVELIN_COMPANY_TEXTS(ROVELIN_X, ROVELIN_NO_COLUMN)
    ROVELIN_COMPANY_LOGOS(ROVELIN_X)
    ROVELIN_COMPANY_HERSTEL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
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
#define ROVELIN_X(name, column, definition, when) const QString &name() const { return m_##name; }
    ROVELIN_COMPANY_TEXTS(ROVELIN_X, ROVELIN_NO_COLUMN)
    ROVELIN_COMPANY_INSPECTORS(ROVELIN_X)
    ROVELIN_COMPANY_HERSTEL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when)                                                              \
    const std::optional<QString> &name() const { return m_##name; }
    ROVELIN_COMPANY_LOGOS(ROVELIN_X)
#undef ROVELIN_X
    // Postcode and city joined by one space, without a stray space for an empty part.
    QString postalCity() const;

private:
    std::optional<qint64> m_id;
#define ROVELIN_X(name, column, definition, when) QString m_##name;
    ROVELIN_COMPANY_TEXTS(ROVELIN_X, ROVELIN_NO_COLUMN)
    ROVELIN_COMPANY_INSPECTORS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when) std::optional<QString> m_##name;
    ROVELIN_COMPANY_LOGOS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when) QString m_##name;
    ROVELIN_COMPANY_HERSTEL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
};

// The columns of an inspector after its id, in field and table order: field, column,
// definition, when (models/column_list.h), the RowMap reader of the column.
#define ROVELIN_COMPANY_INSPECTOR_COLUMNS(X)                                                                 \
    X(name, "name", "TEXT NOT NULL", kCreated, text)                                                         \
    X(functie, "functie", "TEXT DEFAULT ''", kGuard, text)                                                   \
    X(handtekening, "handtekening", "TEXT DEFAULT ''", kGuard, text)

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

// The columns of a measuring instrument after its id, in field and table order: field, column,
// definition, when (models/column_list.h), the RowMap reader of the column.
#define ROVELIN_MEASUREMENT_INSTRUMENT_COLUMNS(X)                                                            \
    X(inspectorId, "inspector_id", "INTEGER", kCreated, optInt)                                              \
    X(fabrikant, "fabrikant", "TEXT DEFAULT ''", kCreated, text)                                             \
    X(model, "model", "TEXT DEFAULT ''", kCreated, text)                                                     \
    X(serienummer, "serienummer", "TEXT DEFAULT ''", kCreated, text)                                         \
    X(kalibratieDatum, "kalibratie_datum", "TEXT DEFAULT ''", kCreated, text)                                \
    X(herkalibratieDatum, "herkalibratie_datum", "TEXT DEFAULT ''", kCreated, text)                          \
    X(certificaatnummer, "certificaatnummer", "TEXT DEFAULT ''", kCreated, text)                             \
    X(kalibratieFrequentie, "kalibratie_frequentie", "TEXT DEFAULT ''", kCreated, text)                      \
    X(registratienummer, "registratienummer", "TEXT DEFAULT ''", kCreated, text)                             \
    X(status, "status", "TEXT DEFAULT ''", kCreated, text)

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
