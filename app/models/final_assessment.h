#pragma once

#include "utils/row_map.h"

#include <optional>

// Named replacements of FinalAssessment::copyWith; an omitted member keeps the current value.
struct FinalAssessmentChanges
{
    std::optional<QString> naam1;
    std::optional<QString> functie1;
    std::optional<QString> datum1;
    std::optional<QString> handtekening1;
    std::optional<QString> naam2;
    std::optional<QString> functie2;
    std::optional<QString> datum2;
    std::optional<QString> handtekening2;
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
    const QString &eindbeoordeling() const { return m_eindbeoordeling; }
    const QString &volgendInspectie() const { return m_volgendInspectie; }
    const QString &naam1() const { return m_naam1; }
    const QString &functie1() const { return m_functie1; }
    const QString &datum1() const { return m_datum1; }
    const QString &handtekening1() const { return m_handtekening1; }
    const QString &naam2() const { return m_naam2; }
    const QString &functie2() const { return m_functie2; }
    const QString &datum2() const { return m_datum2; }
    const QString &handtekening2() const { return m_handtekening2; }

private:
    std::optional<qint64> m_id;
    qint64 m_inspectionId = 0;
    QString m_eindbeoordeling;
    QString m_volgendInspectie;
    QString m_naam1;
    QString m_functie1;
    QString m_datum1;
    QString m_handtekening1;
    QString m_naam2;
    QString m_functie2;
    QString m_datum2;
    QString m_handtekening2;
};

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
