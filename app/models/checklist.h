#pragma once

#include "utils/json.h"
#include "utils/row_map.h"

#include <QList>
#include <QStringList>
#include <optional>

// One item of a checklist: a label with the answer "Ja", "Nee" or "N.v.t.".
class ChecklistItemEntry
{
public:
    ChecklistItemEntry(qint64 id, QString label, QString value = QStringLiteral("N.v.t."))
        : m_id(id), m_label(std::move(label)), m_value(std::move(value))
    {
    }

    static ChecklistItemEntry fromMap(const Json &map);
    Json toMap() const;
    ChecklistItemEntry copyWith(const QString &value) const;

    // Null or the empty text gives an empty list; anything but an array of objects fails.
    static QList<ChecklistItemEntry> listFromJson(const std::optional<QString> &text);
    static QString listToJson(const QList<ChecklistItemEntry> &items);

    qint64 id() const { return m_id; }
    const QString &label() const { return m_label; }
    const QString &value() const { return m_value; }

private:
    qint64 m_id;
    QString m_label;
    QString m_value;
};

struct ChecklistChanges
{
    std::optional<QString> name;
    std::optional<QList<ChecklistItemEntry>> items;
};

// One checklist of an inspection; a row of table checklists.
class Checklist
{
public:
    Checklist(qint64 inspectionId, QString name, qint64 sortOrder, std::optional<qint64> id = std::nullopt,
              QList<ChecklistItemEntry> items = {})
        : m_id(id), m_inspectionId(inspectionId), m_name(std::move(name)), m_items(std::move(items)),
          m_sortOrder(sortOrder)
    {
    }

    static Checklist fromMap(const RowMap &row);
    RowMap toMap() const;
    Checklist copyWith(const ChecklistChanges &c) const;

    std::optional<qint64> id() const { return m_id; }
    qint64 inspectionId() const { return m_inspectionId; }
    const QString &name() const { return m_name; }
    const QList<ChecklistItemEntry> &items() const { return m_items; }
    qint64 sortOrder() const { return m_sortOrder; }

private:
    std::optional<qint64> m_id;
    qint64 m_inspectionId;
    QString m_name;
    QList<ChecklistItemEntry> m_items;
    qint64 m_sortOrder;
};

struct ChecklistTemplateChanges
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QStringList> items;
    std::optional<qint64> sortOrder;
};

// One company-wide standard checklist: a name and the labels of its items.
class ChecklistTemplate
{
public:
    ChecklistTemplate(QString name, qint64 sortOrder, std::optional<qint64> id = std::nullopt,
                      QStringList items = {})
        : m_id(id), m_name(std::move(name)), m_items(std::move(items)), m_sortOrder(sortOrder)
    {
    }

    static ChecklistTemplate fromMap(const RowMap &row);
    RowMap toMap() const;
    ChecklistTemplate copyWith(const ChecklistTemplateChanges &c) const;

    std::optional<qint64> id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QStringList &items() const { return m_items; }
    qint64 sortOrder() const { return m_sortOrder; }

private:
    std::optional<qint64> m_id;
    QString m_name;
    QStringList m_items;
    qint64 m_sortOrder;
};
