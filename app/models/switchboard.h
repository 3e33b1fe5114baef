#pragma once

#include "models/column_list.h"
#include "models/ordered_text_map.h"
#include "utils/json.h"
#include "utils/row_map.h"

#include <QList>
#include <optional>

struct HoofdschakelaarEntryChanges
{
    std::optional<QString> leidingType;
    std::optional<QString> leidingDoorsnede;
    std::optional<QString> leidingAders;
    std::optional<QString> leidingLengte;
    std::optional<QString> hoofdschakelaar;
    std::optional<QString> aantalPolen;
    std::optional<QString> karakteristiek;
    std::optional<QString> voorbeveiliging;
};

// One main switch of a switchboard with its supply cable; an element of hoofdschakelaars_json.
class HoofdschakelaarEntry
{
public:
    struct Fields
    {
        qint64 id = 0;
        QString leidingType;
        QString leidingDoorsnede;
        QString leidingAders;
        QString leidingLengte;
        QString hoofdschakelaar;
        QString aantalPolen;
        QString karakteristiek;
        QString voorbeveiliging;
        QString kortsluitstroom;
    };

    HoofdschakelaarEntry() = default;
    explicit HoofdschakelaarEntry(Fields f) : m_f(std::move(f)) {}

    static HoofdschakelaarEntry fromMap(const Json &map);
    Json toMap() const;
    HoofdschakelaarEntry copyWith(const HoofdschakelaarEntryChanges &c) const;

    // An absent or empty text gives an empty list; anything but an array of objects fails.
    static QList<HoofdschakelaarEntry> listFromJson(const std::optional<QString> &text);
    static QString listToJson(const QList<HoofdschakelaarEntry> &entries);

    qint64 id() const { return m_f.id; }
    const QString &leidingType() const { return m_f.leidingType; }
    const QString &leidingDoorsnede() const { return m_f.leidingDoorsnede; }
    const QString &leidingAders() const { return m_f.leidingAders; }
    const QString &leidingLengte() const { return m_f.leidingLengte; }
    const QString &hoofdschakelaar() const { return m_f.hoofdschakelaar; }
    const QString &aantalPolen() const { return m_f.aantalPolen; }
    const QString &karakteristiek() const { return m_f.karakteristiek; }
    const QString &voorbeveiliging() const { return m_f.voorbeveiliging; }
    const QString &kortsluitstroom() const { return m_f.kortsluitstroom; }

private:
    Fields m_f;
};

// The fixed checklist maps of a new switchboard, each item "N.v.t.".
OrderedTextMap switchboardDefaultVisualInspection();
OrderedTextMap switchboardDefaultMeasurements();

namespace column_kind {

// A checklist map stored as a JSON object (keys in document order, values as text); an
// empty or missing column reads as the default.
struct TextMapJson
{
    using Value = OrderedTextMap;
    using Get = const OrderedTextMap &;
    using Change = std::optional<OrderedTextMap>;
    static Value read(const RowMap &row, const QString &column, const Value &def);
    static QString write(const Value &value);
};

// The main switches stored as a JSON array (HoofdschakelaarEntry::listToJson).
struct HoofdschakelaarListJson
{
    using Value = QList<HoofdschakelaarEntry>;
    using Get = const QList<HoofdschakelaarEntry> &;
    using Change = std::optional<QList<HoofdschakelaarEntry>>;
    static Value read(const RowMap &row, const QString &column, const Value & = {});
    static QString write(const Value &value);
};

} // namespace column_kind

// The columns of a switchboard after its inspection id, in field order, which is the order of
// toMap: field, column, definition, when, kind, default, use (models/column_list.h). Their
// places in the table (at) differ from the field order.
#define ROVELIN_SWITCHBOARD_COLUMNS(X)                                                                       \
    X(name, "name", "TEXT DEFAULT ''", at(2), Text, {}, Edit)                                                \
    X(location, "location", "TEXT DEFAULT ''", at(3), Text, {}, Edit)                                        \
    X(locationA, "location_a", "TEXT NOT NULL DEFAULT ''", kLater | kUpkeep | at(18), Text, {}, Edit)        \
    X(locationB, "location_b", "TEXT NOT NULL DEFAULT ''", kLater | kUpkeep | at(19), Text, {}, Edit)        \
    X(installationComponent, "installation_component", "TEXT NOT NULL DEFAULT ''",                           \
      kLater | kUpkeep | at(20), Text, {}, Edit)                                                             \
    X(system, "system", "TEXT DEFAULT 'TN-S'", at(4), Text, QStringLiteral("TN-S"), Edit)                    \
    X(shortCircuitCurrent, "short_circuit_current", "INTEGER", at(5), OptInt, {}, Edit)                      \
    X(protection, "protection", "TEXT DEFAULT 'B 40 A'", at(6), Text, QStringLiteral("B 40 A"), Edit)        \
    X(protectionClass, "protection_class", "TEXT DEFAULT 'IP54'", at(7), Text, QStringLiteral("IP54"), Edit) \
    X(beschermingsklasse, "beschermingsklasse", "TEXT NOT NULL DEFAULT ''", kLater | kUpkeep | at(22), Text, \
      {}, Edit)                                                                                              \
    X(cableType, "cable_type", "TEXT", kLater | kUpkeep | at(17), OptText, {}, Edit)                         \
    X(cableCrossSection, "cable_cross_section", "INTEGER", at(8), OptInt, {}, Edit)                          \
    X(cableLength, "cable_length", "INTEGER", at(9), OptInt, {}, Edit)                                       \
    X(mainSwitchCurrent, "main_switch_current", "INTEGER", at(10), OptInt, {}, Edit)                         \
    X(mainSwitchPoles, "main_switch_poles", "INTEGER", at(11), OptInt, {}, Edit)                             \
    X(photo1Path, "photo1_path", "TEXT", at(12), OptText, {}, Edit)                                          \
    X(photo2Path, "photo2_path", "TEXT", at(13), OptText, {}, Edit)                                          \
    X(visualInspection, "visual_inspection_json", "TEXT", at(14), TextMapJson,                               \
      switchboardDefaultVisualInspection(), Edit)                                                            \
    X(measurements, "measurements_json", "TEXT", at(15), TextMapJson, switchboardDefaultMeasurements(),      \
      Edit)                                                                                                  \
    X(electricalMeasurements, "electrical_measurements_json", "TEXT DEFAULT ''", kLater | kUpkeep | at(16),  \
      TextMapJson, {}, Edit)                                                                                 \
    X(hoofdschakelaars, "hoofdschakelaars_json", "TEXT DEFAULT ''", kLater | kUpkeep | at(21),               \
      HoofdschakelaarListJson, {}, Edit)                                                                     \
    X(opmerking, "opmerking", "TEXT DEFAULT ''", kUpkeep | at(23), Text, {}, Edit)                           \
    X(interneOpmerking, "interne_opmerking", "TEXT NOT NULL DEFAULT ''", kUpkeep | at(24), Text, {}, Edit)   \
    X(includeChecklistInPdf, "include_checklist_in_pdf", "INTEGER NOT NULL DEFAULT 1",                       \
      kLater | kUpkeep | at(25), FlagOn, true, Edit)                                                         \
    X(sortOrder, "sort_order", "INTEGER NOT NULL DEFAULT 0", kUpkeep | at(26), Int, 0, Keep)                 \
    X(isGemarkeerd, "is_gemarkeerd", "INTEGER NOT NULL DEFAULT 0", kLater | kUpkeep | at(27), Flag, false,   \
      Keep)

// A given member replaces its field. A clear flag empties its field and wins over a value
// given with it (clearShortCircuitCurrent: an emptied field).
struct SwitchboardChanges
{
    ROVELIN_SWITCHBOARD_COLUMNS(ROVELIN_RECORD_CHANGE)
    bool clearPhoto1Path = false;
    bool clearPhoto2Path = false;
    bool clearShortCircuitCurrent = false;
};

// Every field of a switchboard but the required inspection id, with the record's defaults.
struct SwitchboardFields
{
    std::optional<qint64> id;
    ROVELIN_SWITCHBOARD_COLUMNS(ROVELIN_RECORD_FIELD)
};

// One distribution board (verdeler) of an inspection; a row of table switchboards.
class Switchboard
{
public:
    // The 13 visual-inspection items and the 4 measurement and test items, in order.
    static const QStringList &visualInspectionItems();
    static const QStringList &measurementItems();

    using Fields = SwitchboardFields;

    explicit Switchboard(qint64 inspectionId, Fields f = {}) : m_inspectionId(inspectionId), m_f(std::move(f))
    {
    }

    static Switchboard fromMap(const RowMap &row);
    RowMap toMap() const;
    Switchboard copyWith(const SwitchboardChanges &c) const;

    // location, locationA and locationB without the empty ones, joined by one space.
    QString locationFull() const;

    std::optional<qint64> id() const { return m_f.id; }
    qint64 inspectionId() const { return m_inspectionId; }
    ROVELIN_SWITCHBOARD_COLUMNS(ROVELIN_RECORD_GETTER)

private:
    qint64 m_inspectionId;
    Fields m_f;
};
