/*
 * Turns rows of checklists and checklist templates into records and back, with each item list held
 * as JSON text in one column. The column macros expand inside fromMap, toMap and copyWith and use
 * the locals row, f, c and map by name, so renaming one breaks the expansion. For the items column
 * they call the column kinds below, which parse or build the JSON.
 */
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

// Only the answer can be replaced; the id and label carry over.
ChecklistItemEntry ChecklistItemEntry::copyWith(const QString &value) const
{
    return ChecklistItemEntry(m_id, m_label, value);
}

QList<ChecklistItemEntry> ChecklistItemEntry::listFromJson(const std::optional<QString> &text)
{
    QList<ChecklistItemEntry> items;
    // The column defaults to the empty text, which is not valid JSON, so this must return before
    // the decode.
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
    // Starting from an explicit array makes an empty list encode as an array, which listFromJson
    // accepts on the way back.
    Json doc = Json::array();
    for (const auto &item : items)
        doc.push_back(item.toMap());
    return jsonEncode(doc);
}

// ---- Column kinds ----

column_kind::ChecklistItemListJson::Value
column_kind::ChecklistItemListJson::read(const RowMap &row, const QString &column, const Value &)
{
    return ChecklistItemEntry::listFromJson(row.optText(column));
}

QString column_kind::ChecklistItemListJson::write(const Value &value)
{
    return ChecklistItemEntry::listToJson(value);
}

column_kind::LabelListJson::Value column_kind::LabelListJson::read(const RowMap &row, const QString &column,
                                                                   const Value &)
{
    QStringList items;
    // Null arrives here as the empty text, so one check covers both.
    const QString text = row.text(column);
    if (!text.isEmpty()) {
        const Json doc = jsonDecode(text);
        RecordJson::requireArray(doc, column);
        for (const Json &element : doc)
            items << RecordJson::scalarText(element);
    }
    return items;
}

QString column_kind::LabelListJson::write(const Value &value)
{
    Json labels = Json::array();
    for (const QString &label : value)
        labels.push_back(label.toStdString());
    return jsonEncode(labels);
}

// ---- Checklist ----

Checklist Checklist::fromMap(const RowMap &row)
{
    // The empty name and the 0 are placeholders that the column reads below overwrite; the
    // inspection id is outside the column list and must be in the row.
    Checklist r(row.requireInt(QStringLiteral("inspection_id")), QString(), 0);
    ChecklistFields &f = r.m_f;
    f.id = row.optInt(QStringLiteral("id"));
    ROVELIN_CHECKLIST_COLUMNS(ROVELIN_RECORD_READ)
    return r;
}

RowMap Checklist::toMap() const
{
    RowMap map;
    // A record without an id yields a row with no id key, not a null one.
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    ROVELIN_CHECKLIST_COLUMNS(ROVELIN_RECORD_WRITE)
    return map;
}

Checklist Checklist::copyWith(const ChecklistChanges &c) const
{
    Checklist r = *this;
    ChecklistFields &f = r.m_f;
    // Replaces name and items when given; sortOrder is marked Keep, so its line expands to
    // nothing.
    ROVELIN_CHECKLIST_COLUMNS(ROVELIN_RECORD_APPLY)
    return r;
}

// ---- ChecklistTemplate ----

ChecklistTemplate ChecklistTemplate::fromMap(const RowMap &row)
{
    ChecklistTemplate r(QString(), 0);
    ChecklistTemplateFields &f = r.m_f;
    f.id = row.optInt(QStringLiteral("id"));
    ROVELIN_CHECKLIST_TEMPLATE_COLUMNS(ROVELIN_RECORD_READ)
    return r;
}

RowMap ChecklistTemplate::toMap() const
{
    RowMap map;
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    ROVELIN_CHECKLIST_TEMPLATE_COLUMNS(ROVELIN_RECORD_WRITE)
    return map;
}

ChecklistTemplate ChecklistTemplate::copyWith(const ChecklistTemplateChanges &c) const
{
    ChecklistTemplate r = *this;
    ChecklistTemplateFields &f = r.m_f;
    // The id is not in the column list, so it is applied by hand; an omitted id keeps the old one,
    // so copyWith cannot clear it.
    if (c.id)
        f.id = c.id;
    // Unlike in Checklist, sortOrder is marked Edit here: a change of 3 on a template at 0 gives
    // 3.
    ROVELIN_CHECKLIST_TEMPLATE_COLUMNS(ROVELIN_RECORD_APPLY)
    return r;
}
