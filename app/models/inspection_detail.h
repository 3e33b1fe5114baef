/*
 * Declares a record of report texts whose members all grow from one column list. The list is
 * expanded for the change set, the getters and the stored fields here, and for reading, writing
 * and copying in the methods' bodies. A new line in the list therefore reaches all of these at
 * once. The record has no setters: it is built from a row or by its constructor, and changed by
 * taking a copy with replacements.
 */
#pragma once

#include "models/column_list.h"
#include "utils/row_map.h"

#include <optional>

// The 22 texts of the inspection details in field order, which is the table's order: field,
// column, definition, when (see models/column_list.h).
#define ROVELIN_INSPECTION_DETAIL_TEXTS(X)                                                                     \
    X(scopeDescription, "scope_description", "TEXT DEFAULT ''", kCreated)                                      \
    X(notInspectedParts, "not_inspected_parts", "TEXT DEFAULT ''", kCreated)                                   \
    X(notInspectedReason, "not_inspected_reason", "TEXT DEFAULT ''", kCreated)                                 \
    X(inspectionReason, "inspection_reason", "TEXT DEFAULT ''", kCreated)                                      \
    X(performedAccordingTo, "performed_according_to", "TEXT DEFAULT ''", kGuard)                               \
    X(testedAgainst, "tested_against", "TEXT DEFAULT ''", kGuard)                                              \
    X(typeRapport, "type_rapport", "TEXT DEFAULT ''", kUpkeep | kGuard)                                        \
    X(inleiding, "inleiding", "TEXT DEFAULT ''", kUpkeep | kGuard)                                             \
    X(methodeVisueleInspectie, "methode_visuele_inspectie", "TEXT DEFAULT ''", kUpkeep | kGuard)               \
    X(methodeMetingen, "methode_metingen", "TEXT DEFAULT ''", kUpkeep | kGuard)                                \
    X(methodeAanvullendOnderzoek, "methode_aanvullend_onderzoek", "TEXT DEFAULT ''", kUpkeep | kGuard)         \
    X(methodeCriteria, "methode_criteria", "TEXT DEFAULT ''", kUpkeep | kGuard)                                \
    X(inleidingToelichting, "inleiding_toelichting", "TEXT DEFAULT ''", kUpkeep | kGuard)                      \
    X(herstelVerklaring, "herstel_verklaring", "TEXT DEFAULT ''", kLater | kUpkeep | kGuard)                   \
    X(aardingsstelsel, "aardingsstelsel", "TEXT DEFAULT ''", kLater | kUpkeep | kGuard)                        \
    X(netaansluiting, "netaansluiting", "TEXT DEFAULT ''", kLater | kUpkeep | kGuard)                          \
    X(hoofdaansluiting, "hoofdaansluiting", "TEXT DEFAULT ''", kLater | kUpkeep | kGuard)                      \
    X(gebouwfunctie, "gebouwfunctie", "TEXT DEFAULT ''", kLater | kUpkeep | kGuard)                            \
    X(bijzondereInstallatie, "bijzondere_installatie", "TEXT DEFAULT ''", kLater | kUpkeep | kGuard)           \
    X(bouwjaar, "bouwjaar", "TEXT DEFAULT ''", kLater | kUpkeep | kGuard)                                      \
    X(oppervlakte, "oppervlakte", "TEXT DEFAULT ''", kLater | kUpkeep | kGuard)                                \
    X(gebouwhoogte, "gebouwhoogte", "TEXT DEFAULT ''", kLater | kUpkeep | kGuard)

// Replacements for InspectionDetail::copyWith; an omitted member keeps the current value,
// "" clears a text.
struct InspectionDetailChanges
{
// The optional keeps "not given" apart from "given but empty", which a plain QString would blur.
// The macro must take all four list entries even though just the name is used.
#define ROVELIN_X(name, column, definition, when) std::optional<QString> name;
    ROVELIN_INSPECTION_DETAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
};

// The descriptive texts of one inspection's report (table inspection_details): scope,
// reason, method texts, repair statement, building and connection data. All free text.
class InspectionDetail
{
public:
    // A record with every text empty; fill it with copyWith.
    explicit InspectionDetail(qint64 inspectionId, std::optional<qint64> id = std::nullopt);

    // Looks up each text by its column name, so the order of columns in the row does not matter.
    static InspectionDetail fromMap(const RowMap &row);
    // Writes every text, empty ones included, so the row always covers the whole list; the id key
    // is there only when the record has an id.
    RowMap toMap() const;
    // id and inspectionId always stay.
    InspectionDetail copyWith(const InspectionDetailChanges &c) const;

    // Empty for a record that was built without an id.
    std::optional<qint64> id() const { return m_id; }
    qint64 inspectionId() const { return m_inspectionId; }
// Each getter bears the field's name from the list and returns a reference into the record. Copy
// the text if the record is a temporary, such as the direct result of copyWith.
#define ROVELIN_X(name, column, definition, when)                                                              \
    const QString &name() const { return m_##name; }
    ROVELIN_INSPECTION_DETAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X

private:
    std::optional<qint64> m_id;
    // The constructor always sets this, so the 0 never stays unless it was passed in.
    qint64 m_inspectionId = 0;
// The prefix keeps the field apart from its getter: the list entry bouwjaar gives the field
// m_bouwjaar and the getter bouwjaar().
#define ROVELIN_X(name, column, definition, when) QString m_##name;
    ROVELIN_INSPECTION_DETAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
};
