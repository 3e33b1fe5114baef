#pragma once

#include "models/column_list.h"
#include "utils/row_map.h"

#include <optional>

// The statement and the next-inspection term: field, column, definition, when
// (models/column_list.h).
#define ROVELIN_FINAL_ASSESSMENT_STATEMENT(X)                                                                  \
    X(eindbeoordeling, "eindbeoordeling", "TEXT DEFAULT ''", kCreated)                                         \
    X(volgendInspectie, "volgend_inspectie", "TEXT DEFAULT ''", kCreated)

// The two signatories: name, function, date and signature of each.
#define ROVELIN_FINAL_ASSESSMENT_SIGNATORIES(X)                                                                \
    X(naam1, "naam1", "TEXT DEFAULT ''", kCreated)                                                             \
    X(functie1, "functie1", "TEXT DEFAULT ''", kCreated)                                                       \
    X(datum1, "datum1", "TEXT DEFAULT ''", kCreated)                                                           \
    X(handtekening1, "handtekening1", "TEXT DEFAULT ''", kCreated)                                             \
    X(naam2, "naam2", "TEXT DEFAULT ''", kCreated)                                                             \
    X(functie2, "functie2", "TEXT DEFAULT ''", kCreated)                                                       \
    X(datum2, "datum2", "TEXT DEFAULT ''", kCreated)                                                           \
    X(handtekening2, "handtekening2", "TEXT DEFAULT ''", kCreated)

// Named replacements of FinalAssessment::copyWith; an omitted member keeps the current value.
struct FinalAssessmentChanges
{
#define ROVELIN_X(name, column, definition, when) std::optional<QString> name;
    ROVELIN_FINAL_ASSESSMENT_SIGNATORIES(ROVELIN_X)
#undef ROVELIN_X
};

// The final assessment of one inspection (table final_assessment): the concluding
// statement, the next-inspection term and two signatories. Signatures are PNG images in
// Base64 text, empty for none.
class FinalAssessment
{
public:
    // A record with every text empty.
    explicit FinalAssessment(qint64 inspectionId, std::optional<qint64> id = std::nullopt);

    static FinalAssessment fromMap(const RowMap &row);
    RowMap toMap() const;
    // A null statement or next-inspection text keeps the current one, as does every
    // omitted named replacement; id and inspectionId always stay.
    FinalAssessment copyWith(const std::optional<QString> &eindbeoordeling,
                             const std::optional<QString> &volgendInspectie,
                             const FinalAssessmentChanges &c = {}) const;

    std::optional<qint64> id() const { return m_id; }
    qint64 inspectionId() const { return m_inspectionId; }
#define ROVELIN_X(name, column, definition, when)                                                              \
    const QString &name() const { return m_##name; }
    ROVELIN_FINAL_ASSESSMENT_STATEMENT(ROVELIN_X)
    ROVELIN_FINAL_ASSESSMENT_SIGNATORIES(ROVELIN_X)
#undef ROVELIN_X

private:
    std::optional<qint64> m_id;
    qint64 m_inspectionId = 0;
#define ROVELIN_X(name, column, definition, when) QString m_##name;
    ROVELIN_FINAL_ASSESSMENT_STATEMENT(ROVELIN_X)
    ROVELIN_FINAL_ASSESSMENT_SIGNATORIES(ROVELIN_X)
#undef ROVELIN_X
};

// The columns of a sampling line after its inspection id, in field and table order: field,
// column, definition, when (models/column_list.h), the RowMap reader of the column.
#define ROVELIN_STEEKPROEF_ITEM_COLUMNS(X)                                                                   \
    X(beschrijving, "beschrijving", "TEXT DEFAULT ''", kCreated, text)                                       \
    X(omvangPartij, "omvang_partij", "INTEGER NOT NULL", kCreated, requireInt)                               \
    X(steekproef, "steekproef", "INTEGER NOT NULL", kCreated, requireInt)                                    \
    X(g, "g", "INTEGER NOT NULL", kCreated, requireInt)                                                      \
    X(f, "f", "INTEGER NOT NULL", kCreated, requireInt)

// One line of an inspection's sampling table (table steekproef_items): a batch, its size,
// and the sample size with the G and F numbers for that size.
class SteekproefItem
{
public:
    SteekproefItem(std::optional<qint64> id, qint64 inspectionId, QString beschrijving, qint64 omvangPartij,
                   qint64 steekproef, qint64 g, qint64 f);

    static SteekproefItem fromMap(const RowMap &row);
    RowMap toMap() const;
    // The same item with the given id (the one the insert returned).
    SteekproefItem copyWith(qint64 id) const;

    std::optional<qint64> id() const { return m_id; }
    qint64 inspectionId() const { return m_inspectionId; }
    const QString &beschrijving() const { return m_beschrijving; }
    qint64 omvangPartij() const { return m_omvangPartij; }
    qint64 steekproef() const { return m_steekproef; }
    qint64 g() const { return m_g; }
    qint64 f() const { return m_f; }

private:
    std::optional<qint64> m_id;
    qint64 m_inspectionId;
    QString m_beschrijving;
    qint64 m_omvangPartij;
    qint64 m_steekproef;
    qint64 m_g;
    qint64 m_f;
};
