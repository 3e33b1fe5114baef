#include "models/rapport_constatering.h"

RapportConstatering RapportConstatering::fromMap(const RowMap &row)
{
    Fields f;
    f.id = row.optInt(QStringLiteral("id"));
    f.groep = row.text(QStringLiteral("groep"));
    f.beschrijving = row.text(QStringLiteral("beschrijving"));
    f.tekst = row.text(QStringLiteral("tekst"));
    f.kwalificatie = row.text(QStringLiteral("kwalificatie"), QStringLiteral("Ge"));
    f.norm = row.text(QStringLiteral("norm"));
    f.toelichting = row.text(QStringLiteral("toelichting"));
    return RapportConstatering(std::move(f));
}

RowMap RapportConstatering::toMap() const
{
    RowMap map;
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    map.insert(QStringLiteral("groep"), m_f.groep);
    map.insert(QStringLiteral("beschrijving"), m_f.beschrijving);
    map.insert(QStringLiteral("tekst"), m_f.tekst);
    map.insert(QStringLiteral("kwalificatie"), m_f.kwalificatie);
    map.insert(QStringLiteral("norm"), m_f.norm);
    map.insert(QStringLiteral("toelichting"), m_f.toelichting);
    return map;
}

RapportConstatering RapportConstatering::copyWith(std::optional<qint64> id) const
{
    Fields f = m_f;
    if (id)
        f.id = id;
    return RapportConstatering(std::move(f));
}
