#pragma once

#include "models/column_list.h"
#include "utils/row_map.h"

#include <optional>

// The columns of a pick-list value after its id, in field and table order: field, column,
// definition, when, kind, default, use (models/column_list.h).
#define ROVELIN_STANDARD_COLUMNS(X)                                                                          \
    X(category, "category", "TEXT NOT NULL", kCreated, ReqText, {}, Keep)                                    \
    X(value, "value", "TEXT NOT NULL", kCreated, ReqText, {}, Keep)                                          \
    X(displayName, "display_name", "TEXT NOT NULL", kCreated, ReqText, {}, Keep)

struct StandardFields
{
    std::optional<qint64> id;
    ROVELIN_STANDARD_COLUMNS(ROVELIN_RECORD_FIELD)
};

// One value of a company-wide pick list (table standards).
class Standard
{
public:
    Standard(std::optional<qint64> id, QString category, QString value, QString displayName)
        : m_f{id, std::move(category), std::move(value), std::move(displayName)}
    {
    }

    static Standard fromMap(const RowMap &row);
    RowMap toMap() const;

    std::optional<qint64> id() const { return m_f.id; }
    ROVELIN_STANDARD_COLUMNS(ROVELIN_RECORD_GETTER)

private:
    explicit Standard(StandardFields f) : m_f(std::move(f)) {}

    StandardFields m_f;
};
