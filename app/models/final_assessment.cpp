/*
 * Maps final assessments and sampling lines between database rows and value objects. The column
 * lists of the header drive both directions: each method defines ROVELIN_X for its own purpose,
 * expands a list and undefines it again, so a column added to a list is read and written without a
 * change here. The id and inspection_id are outside the lists and are handled by hand.
 */
#include "models/final_assessment.h"

FinalAssessment::FinalAssessment(qint64 inspectionId, std::optional<qint64> id)
    : m_id(id), m_inspectionId(inspectionId)
{
}

FinalAssessment FinalAssessment::fromMap(const RowMap &row)
{
    FinalAssessment r(row.requireInt(QStringLiteral("inspection_id")), row.optInt(QStringLiteral("id")));
#define ROVELIN_X(name, column, definition, when) r.m_##name = row.text(QStringLiteral(column));
    // Each entry becomes one assignment, for example r.m_naam1 = row.text("naam1").
    ROVELIN_FINAL_ASSESSMENT_STATEMENT(ROVELIN_X)
    ROVELIN_FINAL_ASSESSMENT_SIGNATORIES(ROVELIN_X)
#undef ROVELIN_X
    return r;
}

RowMap FinalAssessment::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
#define ROVELIN_X(name, column, definition, when) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_FINAL_ASSESSMENT_STATEMENT(ROVELIN_X)
    ROVELIN_FINAL_ASSESSMENT_SIGNATORIES(ROVELIN_X)
#undef ROVELIN_X
    return map;
}

FinalAssessment FinalAssessment::copyWith(const std::optional<QString> &eindbeoordeling,
                                          const std::optional<QString> &volgendInspectie,
                                          const FinalAssessmentChanges &c) const
{
    FinalAssessment r = *this;
    // A given empty text replaces the current one; only a null keeps it.
    r.m_eindbeoordeling = eindbeoordeling.value_or(m_eindbeoordeling);
    r.m_volgendInspectie = volgendInspectie.value_or(m_volgendInspectie);
// The parameter "name" is replaced in c.name as well, giving c.naam1.value_or(m_naam1). Members of
// FinalAssessmentChanges therefore have to carry the field names, which holds because both come
// from the same list.
#define ROVELIN_X(name, column, definition, when) r.m_##name = c.name.value_or(m_##name);
    ROVELIN_FINAL_ASSESSMENT_SIGNATORIES(ROVELIN_X)
#undef ROVELIN_X
    return r;
}

SteekproefItem::SteekproefItem(std::optional<qint64> id, qint64 inspectionId, QString beschrijving,
                               qint64 omvangPartij, qint64 steekproef, qint64 g, qint64 f)
    : m_id(id), m_inspectionId(inspectionId), m_beschrijving(std::move(beschrijving)),
      m_omvangPartij(omvangPartij), m_steekproef(steekproef), m_g(g), m_f(f)
{
}

SteekproefItem SteekproefItem::fromMap(const RowMap &row)
{
// Each expansion begins with a comma and so continues the argument list after inspection_id. The
// order of the column list must match the constructor's parameters: the last four are all qint64,
// so a swap would compile and mix up the numbers. The entry's last part picks the reader, text or
// requireInt.
#define ROVELIN_X(name, column, definition, when, read) , row.read(QStringLiteral(column))
    return SteekproefItem(row.optInt(QStringLiteral("id")), row.requireInt(QStringLiteral("inspection_id"))
                                                                ROVELIN_STEEKPROEF_ITEM_COLUMNS(ROVELIN_X));
#undef ROVELIN_X
}

RowMap SteekproefItem::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
#define ROVELIN_X(name, column, definition, when, read) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_STEEKPROEF_ITEM_COLUMNS(ROVELIN_X)
#undef ROVELIN_X
    return map;
}

SteekproefItem SteekproefItem::copyWith(qint64 id) const
{
    SteekproefItem r = *this;
    r.m_id = id;
    return r;
}
