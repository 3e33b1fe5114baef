#pragma once

#include "models/column_list.h"
#include "utils/row_map.h"

#include <optional>

// The owner kind of a repair record, with its table and the column of the owner's id.
enum class HerstelBron { gebrek, noodverlichting };

QString herstelBronTable(HerstelBron bron);
QString herstelBronOwnerColumn(HerstelBron bron);
// "HerstelBron.gebrek", "HerstelBron.noodverlichting".
QString herstelBronText(HerstelBron bron);

// The columns of a repair record after its owner: field, column, definition, when
// (models/column_list.h), kind.
#define ROVELIN_HERSTEL_COLUMNS(X)                                                                             \
    X(isHersteld, "is_hersteld", "INTEGER NOT NULL DEFAULT 0", kCreated, Flag)                                 \
    X(datum, "datum", "TEXT DEFAULT ''", kCreated, Text)                                                       \
    X(naam, "naam", "TEXT DEFAULT ''", kCreated, Text)                                                         \
    X(photo1Path, "photo1_path", "TEXT", kCreated, OptText)                                                    \
    X(photo2Path, "photo2_path", "TEXT", kCreated, OptText)                                                    \
    X(toelichting, "toelichting", "TEXT DEFAULT ''", kCreated, Text)                                           \
    X(token, "herstel_token", "TEXT", kLater | kUpkeep, OptText)

struct HerstelFields
{
    std::optional<qint64> id;
#define ROVELIN_X(name, column, definition, when, kind) column_kind::kind::Value name{};
    ROVELIN_HERSTEL_COLUMNS(ROVELIN_X)
#undef ROVELIN_X
};

// A null member keeps the old value; no field can be set back to null here.
struct HerstelChanges
{
    std::optional<qint64> id;
#define ROVELIN_X(name, column, definition, when, kind) column_kind::kind::Change name;
    ROVELIN_HERSTEL_COLUMNS(ROVELIN_X)
#undef ROVELIN_X
};

// The repair record of one defect or one emergency-lighting unit.
class Herstel
{
public:
    using Fields = HerstelFields;

    explicit Herstel(qint64 bronId, Fields f = {}) : m_bronId(bronId), m_f(std::move(f)) {}

    // The caller passes the owner kind that the row came from.
    static Herstel fromMap(const RowMap &row, HerstelBron bron = HerstelBron::gebrek);
    RowMap toMap(HerstelBron bron = HerstelBron::gebrek) const;
    Herstel copyWith(const HerstelChanges &c) const;

    std::optional<qint64> id() const { return m_f.id; }
    qint64 bronId() const { return m_bronId; }
#define ROVELIN_X(name, column, definition, when, kind)                                                        \
    column_kind::kind::Get name() const { return m_f.name; }
    ROVELIN_HERSTEL_COLUMNS(ROVELIN_X)
#undef ROVELIN_X

private:
    qint64 m_bronId;
    Fields m_f;
};
