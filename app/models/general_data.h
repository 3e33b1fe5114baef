#pragma once

#include "utils/row_map.h"

#include <optional>

// The 27 texts of the general data in field order: field, column.
#define ROVELIN_GENERAL_DATA_TEXTS(X)                                                                      \
    X(clientCompany, "client_company")                                                                   \
    X(clientAddress, "client_address")                                                                   \
    X(clientPostalCode, "client_postal_code")                                                            \
    X(clientCity, "client_city")                                                                         \
    X(clientContact, "client_contact")                                                                   \
    X(clientPhone, "client_phone")                                                                       \
    X(clientEmail, "client_email")                                                                       \
    X(installationResponsibleName, "installation_responsible_name")                                      \
    X(installationResponsiblePhone, "installation_responsible_phone")                                    \
    X(inspectionAddressName, "inspection_address_name")                                                  \
    X(inspectionAddressStreet, "inspection_address_street")                                              \
    X(inspectionAddressPostalCode, "inspection_address_postal_code")                                     \
    X(inspectionAddressCity, "inspection_address_city")                                                  \
    X(inspectionAddressContact, "inspection_address_contact")                                            \
    X(inspectionAddressPhone, "inspection_address_phone")                                                \
    X(inspectionAddressEmail, "inspection_address_email")                                                \
    X(inspectorCompany, "inspector_company")                                                             \
    X(inspectorAddress, "inspector_address")                                                             \
    X(inspectorPostalCode, "inspector_postal_code")                                                      \
    X(inspectorCity, "inspector_city")                                                                   \
    X(inspectorPhone, "inspector_phone")                                                                 \
    X(inspectorEmail, "inspector_email")                                                                 \
    X(inspectorContact, "inspector_contact")                                                             \
    X(inspectorFinalResponsible, "inspector_final_responsible")                                          \
    X(inspectorAuthor, "inspector_author")                                                               \
    X(inspectors, "inspectors")                                                                          \
    X(measurementInstruments, "measurement_instruments")

// Replacements for GeneralData::copyWith; an omitted member keeps the current value.
struct GeneralDataChanges
{
#define ROVELIN_X(name, column) std::optional<QString> name;
    ROVELIN_GENERAL_DATA_TEXTS(ROVELIN_X)
#undef ROVELIN_X
};

// The general data of one inspection (table general_data): client, installation
// responsible, inspection address, inspecting company, chosen inspectors and instruments.
// Each address keeps postcode and city apart; rows that only hold the older joined
// postal-city column are split on reading.
class GeneralData
{
public:
    // A record with every text empty; fill it with copyWith.
    explicit GeneralData(qint64 inspectionId, std::optional<qint64> id = std::nullopt);

    static GeneralData fromMap(const RowMap &row);
    RowMap toMap() const;
    // id and inspectionId always stay.
    GeneralData copyWith(const GeneralDataChanges &c) const;

    std::optional<qint64> id() const { return m_id; }
    qint64 inspectionId() const { return m_inspectionId; }
#define ROVELIN_X(name, column)                                                                           \
    const QString &name() const { return m_##name; }
    ROVELIN_GENERAL_DATA_TEXTS(ROVELIN_X)
#undef ROVELIN_X

    QString clientPostalCity() const;
    QString inspectionAddressPostalCity() const;
    QString inspectorPostalCity() const;

private:
    // Whether the address of the column prefix has its own postcode or city (untrimmed).
    static bool _heeftGesplitst(const RowMap &row, const QString &prefix);
    static QString _postcode(const RowMap &row, const QString &prefix);
    static QString _plaats(const RowMap &row, const QString &prefix);

    std::optional<qint64> m_id;
    qint64 m_inspectionId = 0;
#define ROVELIN_X(name, column) QString m_##name;
    ROVELIN_GENERAL_DATA_TEXTS(ROVELIN_X)
#undef ROVELIN_X
};
