/*
 * GoogleTest finds these PrintTo overloads by argument type, so a failed comparison shows readable
 * values; include this wherever such values are compared.
 */
#pragma once

// Readable GoogleTest output for Qt strings and row maps.
#include "utils/row_map.h"

#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Elements are not quoted: a and b print as [a, b].
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

inline void PrintTo(const RowMap &row, std::ostream *os)
{
    *os << row.toDebugString().toStdString();
}

inline void PrintTo(const SqlValue &v, std::ostream *os)
{
    *os << v.toDebugString().toStdString();
}
