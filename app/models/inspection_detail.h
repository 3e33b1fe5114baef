#pragma once

#include "utils/row_map.h"

#include <optional>

// The 22 texts of the inspection details in field order: field, column.
#define ROVELIN_INSPECTION_DETAIL_TEXTS(X)                                                                 \
    X(scopeDescription, "scope_description")                                                             \
    X(notInspectedParts, "not_inspected_parts")                                                          \
    X(notInspectedReason, "not_inspected_reason")                                                        \
    X(inspectionReason, "inspection_reason")                                                             \
    X(performedAccordingTo, "performed_according_to")                                                    \
    X(testedAgainst, "tested_against")                                                                   \
    X(typeRapport, "type_rapport")                                                                       \
    X(inleiding, "inleiding")                                                                            \
    X(methodeVisueleInspectie, "methode_visuele_inspectie")                                              \
    X(methodeMetingen, "methode_metingen")                                                               \
    X(methodeAanvullendOnderzoek, "methode_aanvullend_onderzoek")                                        \
    X(methodeCriteria, "methode_criteria")                                                               \
    X(inleidingToelichting, "inleiding_toelichting")                                                     \
    X(herstelVerklaring, "herstel_verklaring")                                                           \
    X(aardingsstelsel, "aardingsstelsel")                                                                \
    X(netaansluiting, "netaansluiting")                                                                  \
    X(hoofdaansluiting, "hoofdaansluiting")                                                              \
    X(gebouwfunctie, "gebouwfunctie")                                                                    \
    X(bijzondereInstallatie, "bijzondere_installatie")                                                   \
    X(bouwjaar, "bouwjaar")                                                                              \
    X(oppervlakte, "oppervlakte")                                                                        \
    X(gebouwhoogte, "gebouwhoogte")

// Replacements for InspectionDetail::copyWith; an omitted member keeps the current value,
// "" clears a text.
struct InspectionDetailChanges
{
#define ROVELIN_X(name, column) std::optional<QString> name;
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

    static InspectionDetail fromMap(const RowMap &row);
    RowMap toMap() const;
    // id and inspectionId always stay.
    InspectionDetail copyWith(const InspectionDetailChanges &c) const;

    std::optional<qint64> id() const { return m_id; }
    qint64 inspectionId() const { return m_inspectionId; }
#define ROVELIN_X(name, column)                                                                           \
    const QString &name() const { return m_##name; }
    ROVELIN_INSPECTION_DETAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X

private:
    std::optional<qint64> m_id;
    qint64 m_inspectionId = 0;
#define ROVELIN_X(name, column) QString m_##name;
    ROVELIN_INSPECTION_DETAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
};
