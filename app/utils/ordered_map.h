#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// A map from text keys to values that keeps the order in which keys were first inserted.
// Replacing the value of a key keeps its place. Copies share their storage until changed.
template <typename V>
class OrderedMap
{
public:
    using Entry = std::pair<QString, V>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries)
    {
        for (const auto &e : entries)
            insert(e.first, e.second);
    }

    // Sets a value; a new key goes to the end, an existing key keeps its place.
    void insert(const QString &key, V value)
    {
        const qsizetype i = indexOf(key);
        if (i >= 0)
            m_entries[i].second = std::move(value);
        else
            m_entries.append(Entry(key, std::move(value)));
    }

    // Removes a key and its value; an absent key is no error.
    void remove(const QString &key)
    {
        const qsizetype i = indexOf(key);
        if (i >= 0)
            m_entries.removeAt(i);
    }

    bool contains(const QString &key) const { return indexOf(key) >= 0; }

    // The value of a key, or nullptr when the key is absent.
    const V *find(const QString &key) const
    {
        const qsizetype i = indexOf(key);
        return i >= 0 ? &m_entries.at(i).second : nullptr;
    }

    V value(const QString &key, const V &defaultValue = V()) const
    {
        const V *v = find(key);
        return v ? *v : defaultValue;
    }

    QStringList keys() const
    {
        QStringList out;
        out.reserve(m_entries.size());
        for (const auto &e : m_entries)
            out << e.first;
        return out;
    }

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    typename QList<Entry>::const_iterator begin() const { return m_entries.cbegin(); }
    typename QList<Entry>::const_iterator end() const { return m_entries.cend(); }

    bool operator==(const OrderedMap &other) const { return m_entries == other.m_entries; }

private:
    qsizetype indexOf(const QString &key) const
    {
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            if (m_entries.at(i).first == key)
                return i;
        return -1;
    }

    QList<Entry> m_entries;
};
