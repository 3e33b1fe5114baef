#pragma once

#include "models/column_list.h"
#include "utils/row_map.h"

#include <QStringList>
#include <optional>
#include <vector>

// The columns of an inspection after its id, in field and table order: field, column,
// definition, when, kind, default, use (models/column_list.h). status is "draft",
// "completed" or "exported"; hiddenModules the keys of the hidden modules joined by ",";
// type "" for an installation inspection, "brandmeld" for a fire-alarm inspection.
// sync_status has no field, but the column must be text or null.
#define ROVELIN_INSPECTION_COLUMNS(X)                                                                        \
    X(createdAt, "created_at", "TEXT NOT NULL", kCreated, ReqText, {}, Keep)                                 \
    X(updatedAt, "updated_at", "TEXT NOT NULL", kCreated, ReqText, {}, Keep)                                 \
    X(status, "status", "TEXT NOT NULL DEFAULT 'draft'", kCreated, Text, QStringLiteral("draft"), Keep)      \
    X(hiddenModules, "hidden_modules", "TEXT NOT NULL DEFAULT ''", kCreated, Text, {}, Keep)                 \
    X(type, "type", "TEXT NOT NULL DEFAULT ''", kCreated, Text, {}, Keep)                                    \
    X(syncStatus, "sync_status", "TEXT NOT NULL DEFAULT 'pending'", kCreated, OptText, {}, Check)

struct InspectionFields
{
    std::optional<qint64> id;
    ROVELIN_INSPECTION_COLUMNS(ROVELIN_RECORD_FIELD)
};

// One row of the table inspections. Read-only: the inspection operations write single columns.
class Inspection
{
public:
    // Throws TypeError when created_at or updated_at is not a text, id is not an integer or
    // null, or sync_status is neither text nor null.
    static Inspection fromMap(const RowMap &row);

    std::optional<qint64> id() const { return m_f.id; }
    ROVELIN_INSPECTION_COLUMNS(ROVELIN_RECORD_GETTER)

    bool isBrandmeld() const { return m_f.type == QLatin1String("brandmeld"); }
    QStringList hiddenModuleSet() const;

private:
    Inspection() = default;

    InspectionFields m_f;
};

// One module of an inspection: the name stored in hidden-module texts, the Dutch label,
// and the report section its content fills (none when it has no section of its own).
struct InspectionModule
{
    QString key;
    QString label;
    std::optional<QString> pdfOnderdeel;
};

// The fixed list of the 17 modules, in menu order.
const std::vector<InspectionModule> &inspectionModules();

// The set of a hidden-module text: the pieces between "," (not trimmed, empty pieces kept),
// each once, in order of first appearance. The empty text gives the empty set.
QStringList parseHiddenModules(const QString &text);

// The report sections of the given hidden modules, in module-list order.
QStringList hiddenPdfOnderdelen(const QStringList &moduleKeys);
