#pragma once

#include "models/column_list.h"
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

namespace column_kind {

// The items of a checklist stored as a JSON array of their objects; null or the empty text
// reads as no items.
struct ChecklistItemListJson
{
    using Value = QList<ChecklistItemEntry>;
    using Get = const QList<ChecklistItemEntry> &;
    using Change = std::optional<QList<ChecklistItemEntry>>;
    static Value read(const RowMap &row, const QString &column, const Value & = {});
    static QString write(const Value &value);
};

// The item labels of a checklist template stored as a JSON array of texts.
struct LabelListJson
{
    using Value = QStringList;
    using Get = const QStringList &;
    using Change = std::optional<QStringList>;
    static Value read(const RowMap &row, const QString &column, const Value & = {});
    static QString write(const Value &value);
};

} // namespace column_kind

// The columns of a checklist after its inspection id, in field and table order: field,
// column, definition, when, kind, default, use (models/column_list.h).
#define ROVELIN_CHECKLIST_COLUMNS(X)                                                                         \
    X(name, "name", "TEXT DEFAULT ''", kCreated, Text, {}, Edit)                                             \
    X(items, "items_json", "TEXT DEFAULT ''", kCreated, ChecklistItemListJson, {}, Edit)                     \
    X(sortOrder, "sort_order", "INTEGER NOT NULL DEFAULT 0", kCreated, Int, 0, Keep)

struct ChecklistFields
{
    std::optional<qint64> id;
    ROVELIN_CHECKLIST_COLUMNS(ROVELIN_RECORD_FIELD)
};

struct ChecklistChanges
{
    ROVELIN_CHECKLIST_COLUMNS(ROVELIN_RECORD_CHANGE)
};

// One checklist of an inspection; a row of table checklists.
class Checklist
{
public:
    Checklist(qint64 inspectionId, QString name, qint64 sortOrder, std::optional<qint64> id = std::nullopt,
              QList<ChecklistItemEntry> items = {})
        : m_inspectionId(inspectionId), m_f{id, std::move(name), std::move(items), sortOrder}
    {
    }

    static Checklist fromMap(const RowMap &row);
    RowMap toMap() const;
    Checklist copyWith(const ChecklistChanges &c) const;

    std::optional<qint64> id() const { return m_f.id; }
    qint64 inspectionId() const { return m_inspectionId; }
    ROVELIN_CHECKLIST_COLUMNS(ROVELIN_RECORD_GETTER)

private:
    qint64 m_inspectionId;
    ChecklistFields m_f;
};

// The columns of a checklist template after its id, in field and table order: field, column,
// definition, when, kind, default, use (models/column_list.h).
#define ROVELIN_CHECKLIST_TEMPLATE_COLUMNS(X)                                                                \
    X(name, "name", "TEXT DEFAULT ''", kCreated, Text, {}, Edit)                                             \
    X(items, "items_json", "TEXT DEFAULT ''", kCreated, LabelListJson, {}, Edit)                             \
    X(sortOrder, "sort_order", "INTEGER NOT NULL DEFAULT 0", kCreated, Int, 0, Edit)

struct ChecklistTemplateFields
{
    std::optional<qint64> id;
    ROVELIN_CHECKLIST_TEMPLATE_COLUMNS(ROVELIN_RECORD_FIELD)
};

struct ChecklistTemplateChanges
{
    std::optional<qint64> id;
    ROVELIN_CHECKLIST_TEMPLATE_COLUMNS(ROVELIN_RECORD_CHANGE)
};

// One company-wide standard checklist: a name and the labels of its items.
class ChecklistTemplate
{
public:
    ChecklistTemplate(QString name, qint64 sortOrder, std::optional<qint64> id = std::nullopt,
                      QStringList items = {})
        : m_f{id, std::move(name), std::move(items), sortOrder}
    {
    }

    static ChecklistTemplate fromMap(const RowMap &row);
    RowMap toMap() const;
    ChecklistTemplate copyWith(const ChecklistTemplateChanges &c) const;

    std::optional<qint64> id() const { return m_f.id; }
    ROVELIN_CHECKLIST_TEMPLATE_COLUMNS(ROVELIN_RECORD_GETTER)

private:
    ChecklistTemplateFields m_f;
};
