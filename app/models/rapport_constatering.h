#pragma once

#include "utils/row_map.h"

#include <optional>

struct RapportConstateringFields
{
    std::optional<qint64> id;
    QString groep;
    QString beschrijving;
    QString tekst;
    QString kwalificatie = QStringLiteral("Ge");
    QString norm;
    QString toelichting;
};

// One ready-made finding of the company-wide findings library; a row of rapport_constateringen.
class RapportConstatering
{
public:
    using Fields = RapportConstateringFields;

    explicit RapportConstatering(Fields f = {}) : m_f(std::move(f)) {}

    static RapportConstatering fromMap(const RowMap &row);
    RowMap toMap() const;
    // A copy with another id; no other field changes.
    RapportConstatering copyWith(std::optional<qint64> id) const;

    std::optional<qint64> id() const { return m_f.id; }
    const QString &groep() const { return m_f.groep; }
    const QString &beschrijving() const { return m_f.beschrijving; }
    const QString &tekst() const { return m_f.tekst; }
    const QString &kwalificatie() const { return m_f.kwalificatie; }
    const QString &norm() const { return m_f.norm; }
    const QString &toelichting() const { return m_f.toelichting; }

private:
    Fields m_f;
};
