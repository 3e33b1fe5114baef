#include "models/final_assessment.h"

FinalAssessment::FinalAssessment(qint64 inspectionId, std::optional<qint64> id)
    : m_id(id), m_inspectionId(inspectionId)
{
}

FinalAssessment FinalAssessment::fromMap(const RowMap &row)
{
    FinalAssessment r(row.requireInt(QStringLiteral("inspection_id")), row.optInt(QStringLiteral("id")));
    r.m_eindbeoordeling = row.text(QStringLiteral("eindbeoordeling"));
    r.m_volgendInspectie = row.text(QStringLiteral("volgend_inspectie"));
    r.m_naam1 = row.text(QStringLiteral("naam1"));
    r.m_functie1 = row.text(QStringLiteral("functie1"));
    r.m_datum1 = row.text(QStringLiteral("datum1"));
    r.m_handtekening1 = row.text(QStringLiteral("handtekening1"));
    r.m_naam2 = row.text(QStringLiteral("naam2"));
    r.m_functie2 = row.text(QStringLiteral("functie2"));
    r.m_datum2 = row.text(QStringLiteral("datum2"));
    r.m_handtekening2 = row.text(QStringLiteral("handtekening2"));
    return r;
}

RowMap FinalAssessment::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    map.insert(QStringLiteral("eindbeoordeling"), m_eindbeoordeling);
    map.insert(QStringLiteral("volgend_inspectie"), m_volgendInspectie);
    map.insert(QStringLiteral("naam1"), m_naam1);
    map.insert(QStringLiteral("functie1"), m_functie1);
    map.insert(QStringLiteral("datum1"), m_datum1);
    map.insert(QStringLiteral("handtekening1"), m_handtekening1);
    map.insert(QStringLiteral("naam2"), m_naam2);
    map.insert(QStringLiteral("functie2"), m_functie2);
    map.insert(QStringLiteral("datum2"), m_datum2);
    map.insert(QStringLiteral("handtekening2"), m_handtekening2);
    return map;
}

FinalAssessment FinalAssessment::copyWith(const std::optional<QString> &eindbeoordeling,
                                          const std::optional<QString> &volgendInspectie,
                                          const FinalAssessmentChanges &c) const
{
    FinalAssessment r = *this;
    r.m_eindbeoordeling = eindbeoordeling.value_or(m_eindbeoordeling);
    r.m_volgendInspectie = volgendInspectie.value_or(m_volgendInspectie);
    r.m_naam1 = c.naam1.value_or(m_naam1);
    r.m_functie1 = c.functie1.value_or(m_functie1);
    r.m_datum1 = c.datum1.value_or(m_datum1);
    r.m_handtekening1 = c.handtekening1.value_or(m_handtekening1);
    r.m_naam2 = c.naam2.value_or(m_naam2);
    r.m_functie2 = c.functie2.value_or(m_functie2);
    r.m_datum2 = c.datum2.value_or(m_datum2);
    r.m_handtekening2 = c.handtekening2.value_or(m_handtekening2);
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
    return SteekproefItem(row.optInt(QStringLiteral("id")), row.requireInt(QStringLiteral("inspection_id")),
                          row.text(QStringLiteral("beschrijving")), row.requireInt(QStringLiteral("omvang_partij")),
                          row.requireInt(QStringLiteral("steekproef")), row.requireInt(QStringLiteral("g")),
                          row.requireInt(QStringLiteral("f")));
}

RowMap SteekproefItem::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    map.insert(QStringLiteral("beschrijving"), m_beschrijving);
    map.insert(QStringLiteral("omvang_partij"), m_omvangPartij);
    map.insert(QStringLiteral("steekproef"), m_steekproef);
    map.insert(QStringLiteral("g"), m_g);
    map.insert(QStringLiteral("f"), m_f);
    return map;
}

SteekproefItem SteekproefItem::copyWith(qint64 id) const
{
    SteekproefItem r = *this;
    r.m_id = id;
    return r;
}
