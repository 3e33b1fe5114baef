#pragma once

#include "models/column_list.h"
#include "utils/row_map.h"

#include <optional>

// The texts of a ready-made finding: field, column, definition, when (models/column_list.h),
// the record's default.
#define ROVELIN_RAPPORT_CONSTATERING_TEXTS(X)                                                                  \
    X(groep, "groep", "TEXT DEFAULT ''", kCreated, "")                                                         \
    X(beschrijving, "beschrijving", "TEXT DEFAULT ''", kCreated, "")                                           \
    X(tekst, "tekst", "TEXT DEFAULT ''", kCreated, "")                                                         \
    X(kwalificatie, "kwalificatie", "TEXT DEFAULT 'Ge'", kCreated, "Ge")                                       \
    X(norm, "norm", "TEXT DEFAULT ''", kCreated, "")                                                           \
    X(toelichting, "toelichting", "TEXT DEFAULT ''", kCreated, "")

struct RapportConstateringFields
{
    std::optional<qint64> id;
#define ROVELIN_X(name, column, definition, when, def) QString name = QStringLiteral(def);
    ROVELIN_RAPPORT_CONSTATERING_TEXTS(ROVELIN_X)
#undef ROVELIN_X
};

// One ready-made finding of the company-wide findings library; a row of rapport_constateringen.
class RapportConstatering
{
public:
    using Fields = RapportConstateringFields;

    explicit RapportConstatering(Fields f = {}) : m_f(std::move(f)) {}

    static RapportConstatering fromMap(const RowMap &row);
    RowMap toMap() const;
    // A copy with another id; no other field changes.
    RapportConstatering copyWith(std::optional<qint64> id) const;

    std::optional<qint64> id() const { return m_f.id; }
#define ROVELIN_X(name, column, definition, when, def) const QString &name() const { return m_f.name; }
    ROVELIN_RAPPORT_CONSTATERING_TEXTS(ROVELIN_X)
#undef ROVELIN_X

private:
    Fields m_f;
};
