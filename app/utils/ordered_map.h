#pragma once

#include <algorithm>
#include <utility>
#include <vector>

// A small map that keeps its keys in the order in which they were first added.
// Lookups are linear: meant for the handful of entries of a settings document.
template <typename K, typename V> class OrderedMap
{
public:
    using Entry = std::pair<K, V>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries)
    {
        for (const Entry &e : entries)
            insert(e.first, e.second);
    }

    // Sets a value; an existing key keeps its place.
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
    V *find(const K &key)
    {
        for (Entry &e : m_entries)
            if (e.first == key)
                return &e.second;
        return nullptr;
    }
    const V *find(const K &key) const { return const_cast<OrderedMap *>(this)->find(key); }
    bool contains(const K &key) const { return find(key) != nullptr; }
    // The value of a key, or a default-constructed one when it is missing.
    V value(const K &key, const V &defaultValue = V()) const
    {
        const V *v = find(key);
        return v ? *v : defaultValue;
    }

    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    typename std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

    bool operator==(const OrderedMap &other) const = default;

private:
    std::vector<Entry> m_entries;
};
