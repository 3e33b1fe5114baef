#include "models/checklist.h"

#include "models/record_json.h"

// ---- ChecklistItemEntry ----

ChecklistItemEntry ChecklistItemEntry::fromMap(const Json &map)
{
    RecordJson::requireObject(map, QStringLiteral("checklistpunt"));
    return ChecklistItemEntry(RecordJson::integer(map, "id"), RecordJson::text(map, "label"),
                              RecordJson::text(map, "value", QStringLiteral("N.v.t.")));
}

Json ChecklistItemEntry::toMap() const
{
    Json map = Json::object();
    map["id"] = m_id;
    map["label"] = m_label.toStdString();
    map["value"] = m_value.toStdString();
    return map;
}

ChecklistItemEntry ChecklistItemEntry::copyWith(const QString &value) const
{
    return ChecklistItemEntry(m_id, m_label, value);
}

QList<ChecklistItemEntry> ChecklistItemEntry::listFromJson(const std::optional<QString> &text)
{
    QList<ChecklistItemEntry> items;
    if (!text || text->isEmpty())
        return items;
    const Json doc = jsonDecode(*text);
    RecordJson::requireArray(doc, QStringLiteral("items_json"));
    for (const Json &element : doc)
        items << fromMap(element);
    return items;
}

QString ChecklistItemEntry::listToJson(const QList<ChecklistItemEntry> &items)
{
    Json doc = Json::array();
    for (const auto &item : items)
        doc.push_back(item.toMap());
    return jsonEncode(doc);
}

// ---- Checklist ----

Checklist Checklist::fromMap(const RowMap &row)
{
    return Checklist(row.requireInt(QStringLiteral("inspection_id")), row.text(QStringLiteral("name")),
                     row.integer(QStringLiteral("sort_order")), row.optInt(QStringLiteral("id")),
                     ChecklistItemEntry::listFromJson(row.optText(QStringLiteral("items_json"))));
}

RowMap Checklist::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    map.insert(QStringLiteral("name"), m_name);
    map.insert(QStringLiteral("items_json"), ChecklistItemEntry::listToJson(m_items));
    map.insert(QStringLiteral("sort_order"), m_sortOrder);
    return map;
}

Checklist Checklist::copyWith(const ChecklistChanges &c) const
{
    return Checklist(m_inspectionId, c.name.value_or(m_name), m_sortOrder, m_id, c.items.value_or(m_items));
}

// ---- ChecklistTemplate ----

ChecklistTemplate ChecklistTemplate::fromMap(const RowMap &row)
{
    QStringList items;
    const QString text = row.text(QStringLiteral("items_json"));
    if (!text.isEmpty()) {
        const Json doc = jsonDecode(text);
        RecordJson::requireArray(doc, QStringLiteral("items_json"));
        for (const Json &element : doc)
            items << RecordJson::scalarText(element);
    }
    return ChecklistTemplate(row.text(QStringLiteral("name")), row.integer(QStringLiteral("sort_order")),
                             row.optInt(QStringLiteral("id")), items);
}

RowMap ChecklistTemplate::toMap() const
{
    Json labels = Json::array();
    for (const QString &label : m_items)
        labels.push_back(label.toStdString());

    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("name"), m_name);
    map.insert(QStringLiteral("items_json"), jsonEncode(labels));
    map.insert(QStringLiteral("sort_order"), m_sortOrder);
    return map;
}

ChecklistTemplate ChecklistTemplate::copyWith(const ChecklistTemplateChanges &c) const
{
    return ChecklistTemplate(c.name.value_or(m_name), c.sortOrder.value_or(m_sortOrder), c.id ? c.id : m_id,
                             c.items.value_or(m_items));
}
