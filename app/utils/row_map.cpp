/*
 * Holds a database row as a list of column and value pairs, with readers that check the kind of a
 * value before handing it out. The readers look their column up through value(), which turns a
 * missing column into null, so both cases follow one path. Defaults and empty optionals come from
 * that null; a value of the wrong kind ends in typeError(), which throws. Lookups walk the list
 * from the front, so the first entry with a name counts.
 */
#include "utils/row_map.h"

#include "utils/errors.h"

#include <cstring>

QString SqlValue::kindName() const
{
    // The index follows the order of the alternatives in SqlValue::Variant; reordering those means
    // changing the cases here and in toDebugString().
    switch (m_v.index()) {
    case 0: return QStringLiteral("null");
    case 1: return QStringLiteral("integer");
    case 2: return QStringLiteral("real");
    case 3: return QStringLiteral("text");
    default: return QStringLiteral("blob");
    }
}

QString SqlValue::toDebugString() const
{
    switch (m_v.index()) {
    case 0: return QStringLiteral("null");
    case 1: return QString::number(asInt());
    // 17 significant digits are enough to tell any two different doubles apart.
    case 2: return QString::number(std::get<double>(m_v), 'g', 17);
    case 3: return QLatin1Char('"') + asText() + QLatin1Char('"');
    default: return QStringLiteral("<blob %1 bytes>").arg(asBlob().size());
    }
}

RowMap::RowMap(std::initializer_list<Entry> entries)
{
    for (const auto &e : entries)
        insert(e.first, e.second);
}

void RowMap::insert(const QString &key, SqlValue value)
{
    for (auto &e : m_entries) {
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    }
    m_entries.emplace_back(key, std::move(value));
}

void RowMap::remove(const QString &key)
{
    // Erases every entry with this name, including a duplicate that appendNew() let in, so that no
    // later one surfaces.
    std::erase_if(m_entries, [&](const Entry &e) { return e.first == key; });
}

bool RowMap::contains(const QString &key) const
{
    for (const auto &e : m_entries)
        if (e.first == key)
            return true;
    return false;
}

// Every typed reader of every record goes through here, once per column and row: the names are
// compared by their length and then their characters, without the general string comparison.
const SqlValue &RowMap::value(const QString &key) const
{
    // Shared by all rows, so a reference to it stays valid after the call; a reference to an entry
    // lasts only until the row changes.
    static const SqlValue null;
    // Equal lengths are checked before memcmp, which keeps it within both texts. The comparison is
    // exact, so "Id" does not find "id".
    const qsizetype length = key.size();
    const QChar *characters = key.constData();
    for (const auto &e : m_entries)
        if (e.first.size() == length &&
            std::memcmp(e.first.constData(), characters, std::size_t(length) * sizeof(QChar)) == 0)
            return e.second;
    return null;
}

QStringList RowMap::keys() const
{
    QStringList out;
    for (const auto &e : m_entries)
        out << e.first;
    return out;
}

void RowMap::typeError(const QString &key, const QString &expected) const
{
    // The kind found comes from a second lookup, so a missing column is reported as null. One
    // arg() call fills all three places, so a "%2" inside a column name stays as it is.
    throw TypeError(QStringLiteral("Kolom '%1': %2 verwacht, %3 gevonden")
                        .arg(key, expected, value(key).kindName()));
}

QString RowMap::text(const QString &key, const QString &defaultValue) const
{
    const SqlValue &v = value(key);
    if (v.isNull())
        return defaultValue;
    if (!v.isText())
        typeError(key, QStringLiteral("text"));
    return v.asText();
}

QString RowMap::requireText(const QString &key) const
{
    const SqlValue &v = value(key);
    // Null fails this test too, which makes a missing column an error here.
    if (!v.isText())
        typeError(key, QStringLiteral("text"));
    return v.asText();
}

std::optional<QString> RowMap::optText(const QString &key) const
{
    const SqlValue &v = value(key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isText())
        typeError(key, QStringLiteral("text"));
    return v.asText();
}

qint64 RowMap::integer(const QString &key, qint64 defaultValue) const
{
    return optInt(key).value_or(defaultValue);
}

std::optional<qint64> RowMap::optInt(const QString &key) const
{
    const SqlValue &v = value(key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isInt())
        typeError(key, QStringLiteral("integer"));
    return v.asInt();
}

qint64 RowMap::requireInt(const QString &key) const
{
    const SqlValue &v = value(key);
    if (!v.isInt())
        typeError(key, QStringLiteral("integer"));
    return v.asInt();
}

double RowMap::real(const QString &key, double defaultValue) const
{
    return optReal(key).value_or(defaultValue);
}

std::optional<double> RowMap::optReal(const QString &key) const
{
    const SqlValue &v = value(key);
    if (v.isNull())
        return std::nullopt;
    // Accepts both number kinds; asReal() widens a stored 3 to 3.0. The reverse does not hold:
    // optInt() refuses a stored 3.0.
    if (!v.isNumber())
        typeError(key, QStringLiteral("number"));
    return v.asReal();
}

bool RowMap::boolean(const QString &key, bool defaultValue) const
{
    // Goes through optInt(), so a real or a text such as "true" throws rather than counting as
    // true.
    const auto v = optInt(key);
    return v ? *v != 0 : defaultValue;
}

QString RowMap::toDebugString() const
{
    QStringList parts;
    for (const auto &e : m_entries)
        parts << e.first + QStringLiteral(": ") + e.second.toDebugString();
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}
