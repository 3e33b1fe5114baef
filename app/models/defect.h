#pragma once

#include "models/column_list.h"
#include "models/defect_annotation.h"
#include "utils/json.h"
#include "utils/row_map.h"

#include <QStringList>
#include <optional>
#include <vector>

// The columns of a defect after its inspection id, in field order, which is the order of
// toMap: field, column, definition, when, kind, default, use (models/column_list.h). Their
// places in the table (at) differ from the field order.
#define ROVELIN_DEFECT_COLUMNS(X)                                                                            \
    X(location, "location", "TEXT DEFAULT ''", at(2), Text, {}, Edit)                                        \
    X(locationA, "location_a", "TEXT NOT NULL DEFAULT ''", kLater | kUpkeep | at(12), Text, {}, Edit)        \
    X(locationB, "location_b", "TEXT NOT NULL DEFAULT ''", kLater | kUpkeep | at(13), Text, {}, Edit)        \
    X(installationComponent, "installation_component", "TEXT NOT NULL DEFAULT ''",                           \
      kLater | kUpkeep | at(16), Text, {}, Edit)                                                             \
    X(naamCode, "naam_code", "TEXT NOT NULL DEFAULT ''", kLater | kUpkeep | at(17), Text, {}, Edit)          \
    X(classification, "classification", "TEXT DEFAULT 'Ge'", at(3), Text, QStringLiteral("Ge"), Edit)        \
    X(description, "description", "TEXT DEFAULT ''", at(4), Text, {}, Edit)                                  \
    X(photo1Path, "photo1_path", "TEXT", at(5), OptText, {}, Edit)                                           \
    X(photo2Path, "photo2_path", "TEXT", at(6), OptText, {}, Edit)                                           \
    X(hasAnnotations, "has_annotations", "INTEGER NOT NULL DEFAULT 0", kUpkeep | kOtherGuard | at(7), Flag,  \
      false, Read)                                                                                           \
    X(scope8, "scope8", "INTEGER NOT NULL DEFAULT 0", kUpkeep | at(8), Flag, false, Edit)                    \
    X(scope10, "scope10", "INTEGER NOT NULL DEFAULT 0", kUpkeep | at(9), Flag, false, Edit)                  \
    X(scope12, "scope12", "INTEGER NOT NULL DEFAULT 0", kUpkeep | at(10), Flag, false, Edit)                 \
    X(scopeEos, "scope_eos", "INTEGER NOT NULL DEFAULT 0", kUpkeep | at(11), Flag, false, Edit)              \
    X(toelichting, "toelichting", "TEXT NOT NULL DEFAULT ''", kLater | kUpkeep | at(14), Text, {}, Edit)     \
    X(interneOpmerking, "interne_opmerking", "TEXT NOT NULL DEFAULT ''", kLater | kUpkeep | at(15), Text,    \
      {}, Edit)                                                                                              \
    X(meldingNaamKlant, "melding_naam_klant", "TEXT NOT NULL DEFAULT ''", kLater | kUpkeep | at(18), Text,   \
      {}, Edit)                                                                                              \
    X(meldingHandtekeningKlant, "melding_handtekening_klant", "TEXT NOT NULL DEFAULT ''",                    \
      kLater | kUpkeep | at(19), Text, {}, Edit)                                                             \
    X(sortOrder, "sort_order", "INTEGER NOT NULL DEFAULT 0", kUpkeep | at(20), Int, 0, Keep)                 \
    X(defectNumber, "defect_number", "INTEGER", kUpkeep | at(21), OptInt, {}, Keep)                          \
    X(isGemarkeerd, "is_gemarkeerd", "INTEGER NOT NULL DEFAULT 0", kLater | kUpkeep | at(22), Flag, false,   \
      Keep)

// Every field of a defect but the required inspection id, with the record's defaults.
struct DefectFields
{
    std::optional<qint64> id;
    ROVELIN_DEFECT_COLUMNS(ROVELIN_RECORD_FIELD)
};

// A given member replaces its field; a clear flag empties its photo and wins over a path
// given with it.
struct DefectChanges
{
    ROVELIN_DEFECT_COLUMNS(ROVELIN_RECORD_CHANGE)
    bool clearPhoto1Path = false;
    bool clearPhoto2Path = false;
};

// One finding (gebrek) of an inspection; a row of table defects.
class Defect
{
public:
    using Fields = DefectFields;

    // The classification codes in their order; "Ge" is the default, "I" marks an internal defect.
    static const QStringList &classifications();

    explicit Defect(qint64 inspectionId, Fields f = {}) : m_inspectionId(inspectionId), m_f(std::move(f)) {}

    static Defect fromMap(const RowMap &row);
    // has_annotations is kept by the storage and never written here.
    RowMap toMap() const;
    Defect copyWith(const DefectChanges &c) const;

    bool isIntern() const { return m_f.classification == QLatin1String("I"); }
    QString locationFull() const;

    // The number shown for the defect at `index` of an inspection's defects in stored order
    // (sort order, then id): its frozen number once set, else its 1-based position among the
    // defects of its kind, internal ones counted apart from all others. The order in which a
    // list is shown never changes it.
    static qint64 displayedNumber(const std::vector<Defect> &stored, std::size_t index);

    std::optional<qint64> id() const { return m_f.id; }
    qint64 inspectionId() const { return m_inspectionId; }
    ROVELIN_DEFECT_COLUMNS(ROVELIN_RECORD_GETTER)

private:
    qint64 m_inspectionId;
    Fields m_f;
};
