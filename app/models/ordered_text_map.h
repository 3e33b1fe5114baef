#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// A map from text to text that keeps the order in which keys were first set,
// as the checklist documents inside a row are written.
class OrderedTextMap
{
public:
    using Entry = std::pair<QString, QString>;

    OrderedTextMap() = default;
    OrderedTextMap(std::initializer_list<Entry> entries)
    {
        for (const auto &e : entries)
            insert(e.first, e.second);
    }

    // Sets a value; an existing key keeps its position.
    void insert(const QString &key, const QString &value)
    {
        for (auto &e : m_entries) {
            if (e.first == key) {
                e.second = value;
                return;
            }
        }
        m_entries.emplace_back(key, value);
    }
    bool contains(const QString &key) const
    {
        for (const auto &e : m_entries)
            if (e.first == key)
                return true;
        return false;
    }
    QString value(const QString &key, const QString &defaultValue = QString()) const
    {
        for (const auto &e : m_entries)
            if (e.first == key)
                return e.second;
        return defaultValue;
    }
    QStringList keys() const
    {
        QStringList out;
        for (const auto &e : m_entries)
            out << e.first;
        return out;
    }
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

    bool operator==(const OrderedTextMap &other) const = default;

private:
    std::vector<Entry> m_entries;
};
