#pragma once

#include "utils/row_map.h"

#include <optional>

// The owner kind of a repair record, with its table and the column of the owner's id.
enum class HerstelBron { gebrek, noodverlichting };

QString herstelBronTable(HerstelBron bron);
QString herstelBronOwnerColumn(HerstelBron bron);
// "HerstelBron.gebrek", "HerstelBron.noodverlichting".
QString herstelBronText(HerstelBron bron);

struct HerstelFields
{
    std::optional<qint64> id;
    bool isHersteld = false;
    QString datum;
    QString naam;
    std::optional<QString> photo1Path;
    std::optional<QString> photo2Path;
    QString toelichting;
    std::optional<QString> token;
};

// A null member keeps the old value; no field can be set back to null here.
struct HerstelChanges
{
    std::optional<qint64> id;
    std::optional<bool> isHersteld;
    std::optional<QString> datum;
    std::optional<QString> naam;
    std::optional<QString> photo1Path;
    std::optional<QString> photo2Path;
    std::optional<QString> toelichting;
    std::optional<QString> token;
};

// The repair record of one defect or one emergency-lighting unit.
class Herstel
{
public:
    using Fields = HerstelFields;

    explicit Herstel(qint64 bronId, Fields f = {}) : m_bronId(bronId), m_f(std::move(f)) {}

    // The caller passes the owner kind that the row came from.
    static Herstel fromMap(const RowMap &row, HerstelBron bron = HerstelBron::gebrek);
    RowMap toMap(HerstelBron bron = HerstelBron::gebrek) const;
    Herstel copyWith(const HerstelChanges &c) const;

    std::optional<qint64> id() const { return m_f.id; }
    qint64 bronId() const { return m_bronId; }
    bool isHersteld() const { return m_f.isHersteld; }
    const QString &datum() const { return m_f.datum; }
    const QString &naam() const { return m_f.naam; }
    const std::optional<QString> &photo1Path() const { return m_f.photo1Path; }
    const std::optional<QString> &photo2Path() const { return m_f.photo2Path; }
    const QString &toelichting() const { return m_f.toelichting; }
    const std::optional<QString> &token() const { return m_f.token; }

private:
    qint64 m_bronId;
    Fields m_f;
};
