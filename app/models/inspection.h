#pragma once

#include "utils/row_map.h"

#include <QStringList>
#include <optional>
#include <vector>

// One row of the table inspections. Read-only: the inspection operations write single columns.
class Inspection
{
public:
    // Throws TypeError when created_at or updated_at is not a text, id is not an integer or
    // null, or sync_status is neither text nor null.
    static Inspection fromMap(const RowMap &row);

    std::optional<qint64> id() const { return m_id; }
    const QString &createdAt() const { return m_createdAt; }
    const QString &updatedAt() const { return m_updatedAt; }
    // "draft", "completed" or "exported".
    const QString &status() const { return m_status; }
    // Keys of the hidden modules joined by ",".
    const QString &hiddenModules() const { return m_hiddenModules; }
    // "" for an installation inspection, "brandmeld" for a fire-alarm inspection.
    const QString &type() const { return m_type; }

    bool isBrandmeld() const { return m_type == QLatin1String("brandmeld"); }
    QStringList hiddenModuleSet() const;

private:
    Inspection() = default;

    std::optional<qint64> m_id;
    QString m_createdAt;
    QString m_updatedAt;
    QString m_status;
    QString m_hiddenModules;
    QString m_type;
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
