#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

// A small map that keeps its keys in the order in which they were first added; replacing the
// value of a key keeps its place. Lookups are linear: meant for the handful of entries of a
// settings or form document.
//
// Two spellings are in use: OrderedMap<K, V>, and OrderedMap<V> for text keys.
template <typename K, typename V>
class BasicOrderedMap
{
public:
    using Entry = std::pair<K, V>;

    BasicOrderedMap() = default;
    BasicOrderedMap(std::initializer_list<Entry> entries)
    {
        for (const Entry &e : entries)
            insert(e.first, e.second);
    }

    // Sets a value; a new key goes to the end, an existing key keeps its place.
    void insert(const K &key, V value)
    {
        if (V *existing = find(key))
            *existing = std::move(value);
        else
            m_entries.emplace_back(key, std::move(value));
    }
    void remove(const K &key)
    {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [&](const Entry &e) { return e.first == key; }),
                        m_entries.end());
    }
    // The value of a key, or nullptr when the key is absent.
    V *find(const K &key)
    {
        for (Entry &e : m_entries)
            if (e.first == key)
                return &e.second;
        return nullptr;
    }
    const V *find(const K &key) const { return const_cast<BasicOrderedMap *>(this)->find(key); }
    bool contains(const K &key) const { return find(key) != nullptr; }
    // The value of a key, or the default when it is missing.
    V value(const K &key, const V &defaultValue = V()) const
    {
        const V *v = find(key);
        return v ? *v : defaultValue;
    }
    QList<K> keys() const
    {
        QList<K> out;
        out.reserve(qsizetype(m_entries.size()));
        for (const Entry &e : m_entries)
            out << e.first;
        return out;
    }

    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    typename std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

    bool operator==(const BasicOrderedMap &other) const = default;

private:
    std::vector<Entry> m_entries;
};

template <typename K, typename V = void>
class OrderedMap : public BasicOrderedMap<K, V>
{
public:
    using BasicOrderedMap<K, V>::BasicOrderedMap;
};

// OrderedMap<V>: text keys.
template <typename V>
class OrderedMap<V, void> : public BasicOrderedMap<QString, V>
{
public:
    using BasicOrderedMap<QString, V>::BasicOrderedMap;
};
