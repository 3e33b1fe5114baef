#include "models/herstel.h"

QString herstelBronTable(HerstelBron bron)
{
    return bron == HerstelBron::gebrek ? QStringLiteral("herstel")
                                       : QStringLiteral("noodverlichting_herstel");
}

QString herstelBronOwnerColumn(HerstelBron bron)
{
    return bron == HerstelBron::gebrek ? QStringLiteral("defect_id")
                                       : QStringLiteral("noodverlichting_installation_id");
}

QString herstelBronText(HerstelBron bron)
{
    return bron == HerstelBron::gebrek ? QStringLiteral("HerstelBron.gebrek")
                                       : QStringLiteral("HerstelBron.noodverlichting");
}

Herstel Herstel::fromMap(const RowMap &row, HerstelBron bron)
{
    const qint64 bronId = row.requireInt(herstelBronOwnerColumn(bron));
    Fields f;
    f.id = row.optInt(QStringLiteral("id"));
    f.isHersteld = row.optInt(QStringLiteral("is_hersteld")) == 1;
    f.datum = row.text(QStringLiteral("datum"));
    f.naam = row.text(QStringLiteral("naam"));
    f.photo1Path = row.optText(QStringLiteral("photo1_path"));
    f.photo2Path = row.optText(QStringLiteral("photo2_path"));
    f.toelichting = row.text(QStringLiteral("toelichting"));
    f.token = row.optText(QStringLiteral("herstel_token"));
    return Herstel(bronId, std::move(f));
}

RowMap Herstel::toMap(HerstelBron bron) const
{
    RowMap map;
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    map.insert(herstelBronOwnerColumn(bron), m_bronId);
    map.insert(QStringLiteral("is_hersteld"), m_f.isHersteld);
    map.insert(QStringLiteral("datum"), m_f.datum);
    map.insert(QStringLiteral("naam"), m_f.naam);
    map.insert(QStringLiteral("photo1_path"), m_f.photo1Path);
    map.insert(QStringLiteral("photo2_path"), m_f.photo2Path);
    map.insert(QStringLiteral("toelichting"), m_f.toelichting);
    map.insert(QStringLiteral("herstel_token"), m_f.token);
    return map;
}

Herstel Herstel::copyWith(const HerstelChanges &c) const
{
    Fields f = m_f;
    if (c.id)
        f.id = c.id;
    f.isHersteld = c.isHersteld.value_or(f.isHersteld);
    f.datum = c.datum.value_or(f.datum);
    f.naam = c.naam.value_or(f.naam);
    if (c.photo1Path)
        f.photo1Path = c.photo1Path;
    if (c.photo2Path)
        f.photo2Path = c.photo2Path;
    f.toelichting = c.toelichting.value_or(f.toelichting);
    if (c.token)
        f.token = c.token;
    return Herstel(m_bronId, std::move(f));
}
