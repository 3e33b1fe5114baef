#pragma once

#include "models/column_list.h"
#include "utils/row_map.h"

#include <optional>

// The 27 texts of the general data in field order, which is the table's order: field,
// column, definition, when (see models/column_list.h). JOINED are the older joined
// postal-city columns that the table keeps beside each address's postcode and city.
#define ROVELIN_GENERAL_DATA_COLUMNS(X, JOINED)                                                                \
    X(clientCompany, "client_company", "TEXT DEFAULT ''", kCreated)                                            \
    X(clientAddress, "client_address", "TEXT DEFAULT ''", kCreated)                                            \
    JOINED(clientPostalCity, "client_postal_city", "TEXT DEFAULT ''", kCreated)                                \
    X(clientPostalCode, "client_postal_code", "TEXT DEFAULT ''", kGuard)                                       \
    X(clientCity, "client_city", "TEXT DEFAULT ''", kGuard)                                                    \
    X(clientContact, "client_contact", "TEXT DEFAULT ''", kCreated)                                            \
    X(clientPhone, "client_phone", "TEXT DEFAULT ''", kCreated)                                                \
    X(clientEmail, "client_email", "TEXT DEFAULT ''", kCreated)                                                \
    X(installationResponsibleName, "installation_responsible_name", "TEXT DEFAULT ''", kCreated)               \
    X(installationResponsiblePhone, "installation_responsible_phone", "TEXT DEFAULT ''", kCreated)             \
    X(inspectionAddressName, "inspection_address_name", "TEXT DEFAULT ''", kCreated)                           \
    X(inspectionAddressStreet, "inspection_address_street", "TEXT DEFAULT ''", kCreated)                       \
    JOINED(inspectionAddressPostalCity, "inspection_address_postal_city", "TEXT DEFAULT ''", kCreated)         \
    X(inspectionAddressPostalCode, "inspection_address_postal_code", "TEXT DEFAULT ''", kGuard)                \
    X(inspectionAddressCity, "inspection_address_city", "TEXT DEFAULT ''", kGuard)                             \
    X(inspectionAddressContact, "inspection_address_contact", "TEXT DEFAULT ''", kCreated)                     \
    X(inspectionAddressPhone, "inspection_address_phone", "TEXT DEFAULT ''", kCreated)                         \
    X(inspectionAddressEmail, "inspection_address_email", "TEXT DEFAULT ''", kCreated)                         \
    X(inspectorCompany, "inspector_company", "TEXT DEFAULT ''", kCreated)                                      \
    X(inspectorAddress, "inspector_address", "TEXT DEFAULT ''", kCreated)                                      \
    JOINED(inspectorPostalCity, "inspector_postal_city", "TEXT DEFAULT ''", kCreated)                          \
    X(inspectorPostalCode, "inspector_postal_code", "TEXT DEFAULT ''", kGuard)                                 \
    X(inspectorCity, "inspector_city", "TEXT DEFAULT ''", kGuard)                                              \
    X(inspectorPhone, "inspector_phone", "TEXT DEFAULT ''", kCreated)                                          \
    X(inspectorEmail, "inspector_email", "TEXT DEFAULT ''", kCreated)                                          \
    X(inspectorContact, "inspector_contact", "TEXT DEFAULT ''", kCreated)                                      \
    X(inspectorFinalResponsible, "inspector_final_responsible", "TEXT DEFAULT ''", kCreated)                   \
    X(inspectorAuthor, "inspector_author", "TEXT DEFAULT ''", kCreated)                                        \
    X(inspectors, "inspectors", "TEXT DEFAULT ''", kCreated)                                                   \
    X(measurementInstruments, "measurement_instruments", "TEXT DEFAULT ''", kOtherGuard)

// The 27 texts alone.
#define ROVELIN_GENERAL_DATA_TEXTS(X) ROVELIN_GENERAL_DATA_COLUMNS(X, ROVELIN_NO_COLUMN)

// Replacements for GeneralData::copyWith; an omitted member keeps the current value.
struct GeneralDataChanges
{
#define ROVELIN_X(name, column, definition, when) std::optional<QString> name;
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
#define ROVELIN_X(name, column, definition, when)                                                              \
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
#define ROVELIN_X(name, column, definition, when) QString m_##name;
    ROVELIN_GENERAL_DATA_TEXTS(ROVELIN_X)
#undef ROVELIN_X
};
