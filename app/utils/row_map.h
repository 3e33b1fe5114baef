#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// One value of a database row: null, integer, real, text or blob.
class SqlValue
{
public:
    using Variant = std::variant<std::monostate, qint64, double, QString, QByteArray>;

    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(int v) : m_v(qint64(v)) {}
    SqlValue(long v) : m_v(qint64(v)) {}
    SqlValue(long long v) : m_v(qint64(v)) {}
    SqlValue(bool v) : m_v(qint64(v ? 1 : 0)) {}
    SqlValue(double v) : m_v(v) {}
    SqlValue(const QString &v) : m_v(v) {}
    SqlValue(QString &&v) : m_v(std::move(v)) {}
    SqlValue(const char *v) : m_v(QString::fromUtf8(v)) {}
    SqlValue(const QByteArray &v) : m_v(v) {}
    template <typename T>
    SqlValue(const std::optional<T> &v)
    {
        if (v)
            *this = SqlValue(*v);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(m_v); }
    bool isInt() const { return std::holds_alternative<qint64>(m_v); }
    bool isReal() const { return std::holds_alternative<double>(m_v); }
    bool isNumber() const { return isInt() || isReal(); }
    bool isText() const { return std::holds_alternative<QString>(m_v); }
    bool isBlob() const { return std::holds_alternative<QByteArray>(m_v); }

    // Unchecked accessors: call only after the matching is...() test.
    qint64 asInt() const { return std::get<qint64>(m_v); }
    double asReal() const { return isInt() ? double(std::get<qint64>(m_v)) : std::get<double>(m_v); }
    const QString &asText() const { return std::get<QString>(m_v); }
    const QByteArray &asBlob() const { return std::get<QByteArray>(m_v); }

    const Variant &variant() const { return m_v; }
    // Short description of the kind, for error messages.
    QString kindName() const;
    // Readable form for logs and tests.
    QString toDebugString() const;

    bool operator==(const SqlValue &other) const { return m_v == other.m_v; }

private:
    Variant m_v;
};

using SqlArgs = std::vector<SqlValue>;

// A database row: column name to value, in the order the columns were added.
// Typed readers throw TypeError when a present, non-null value has the wrong kind.
class RowMap
{
public:
    using Entry = std::pair<QString, SqlValue>;

    RowMap() = default;
    RowMap(std::initializer_list<Entry> entries);

    // Sets a value; an existing key keeps its position.
    void insert(const QString &key, SqlValue value);
    // Adds a key that the row does not hold yet (the caller knows it), without looking.
    void appendNew(const QString &key, SqlValue value) { m_entries.emplace_back(key, std::move(value)); }
    void reserve(int size) { m_entries.reserve(std::size_t(size)); }
    // Replaces the value at a position (0 <= index < size()), keeping its key: for filling one
    // map anew for every row of a result.
    void setValueAt(int index, SqlValue value) { m_entries[std::size_t(index)].second = std::move(value); }
    void remove(const QString &key);
    bool contains(const QString &key) const;
    // The value of a key; a missing key reads as null.
    const SqlValue &value(const QString &key) const;
    const SqlValue &operator[](const QString &key) const { return value(key); }

    QStringList keys() const;
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

    // Text: null or missing gives the default; anything but text is a TypeError.
    QString text(const QString &key, const QString &defaultValue = QString()) const;
    // Text that must be present: null, missing or not a text is a TypeError.
    QString requireText(const QString &key) const;
    // Text or null.
    std::optional<QString> optText(const QString &key) const;
    // Integer: null or missing gives the default; anything but an integer is a TypeError.
    qint64 integer(const QString &key, qint64 defaultValue = 0) const;
    std::optional<qint64> optInt(const QString &key) const;
    qint64 requireInt(const QString &key) const;
    // Real: an integer is accepted and widened.
    double real(const QString &key, double defaultValue = 0.0) const;
    std::optional<double> optReal(const QString &key) const;
    // Boolean stored as an integer: non-zero is true.
    bool boolean(const QString &key, bool defaultValue = false) const;

    bool operator==(const RowMap &other) const { return m_entries == other.m_entries; }
    QString toDebugString() const;

private:
    [[noreturn]] void typeError(const QString &key, const QString &expected) const;
    std::vector<Entry> m_entries;
};
