#pragma once

#include "utils/row_map.h"

#include <optional>

// One value of a company-wide pick list (table standards).
class Standard
{
public:
    Standard(std::optional<qint64> id, QString category, QString value, QString displayName)
        : m_id(id), m_category(std::move(category)), m_value(std::move(value)), m_displayName(std::move(displayName))
    {
    }

    static Standard fromMap(const RowMap &row);
    RowMap toMap() const;

    std::optional<qint64> id() const { return m_id; }
    const QString &category() const { return m_category; }
    const QString &value() const { return m_value; }
    const QString &displayName() const { return m_displayName; }

private:
    std::optional<qint64> m_id;
    QString m_category;
    QString m_value;
    QString m_displayName;
};
