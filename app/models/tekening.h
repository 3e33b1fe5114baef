#pragma once

#include "utils/row_map.h"

#include <QRgb>
#include <optional>

// One drawing of an inspection: a PDF (its first page) or an image; a row of tekeningen.
class Tekening
{
public:
    Tekening(qint64 inspectionId, QString naam = QString(), QString bestandPad = QString(),
             QString bestandType = QString(), std::optional<qint64> id = std::nullopt)
        : m_id(id), m_inspectionId(inspectionId), m_naam(std::move(naam)),
          m_bestandPad(std::move(bestandPad)), m_bestandType(std::move(bestandType))
    {
    }

    static Tekening fromMap(const RowMap &row);
    RowMap toMap() const;
    // The rename of the drawings list: a new name, every other field (id included) kept.
    Tekening copyWith(const QString &naam) const;

    std::optional<qint64> id() const { return m_id; }
    qint64 inspectionId() const { return m_inspectionId; }
    const QString &naam() const { return m_naam; }
    const QString &bestandPad() const { return m_bestandPad; }
    // "pdf" or "jpeg".
    const QString &bestandType() const { return m_bestandType; }

private:
    std::optional<qint64> m_id;
    qint64 m_inspectionId;
    QString m_naam;
    QString m_bestandPad;
    QString m_bestandType;
};

struct TekeningPinFields
{
    std::optional<qint64> id;
    QString kleur = QStringLiteral("Gr");
    QString type = QStringLiteral("notitie");
    std::optional<qint64> defectId;
    QString metingType;
    QString metingWaarde;
    QString metingEenheid = QStringLiteral("Ω");
    QString label;
    qint64 volgnummer = 1;
};

// One numbered marker on a drawing: a note, a link to a defect or a measured value.
class TekeningPin
{
public:
    using Fields = TekeningPinFields;

    TekeningPin(qint64 tekeningId, double x, double y, Fields f = {})
        : m_tekeningId(tekeningId), m_x(x), m_y(y), m_f(std::move(f))
    {
    }

    static TekeningPin fromMap(const RowMap &row);
    RowMap toMap() const;

    // The measured value with its type and unit ("Zs: 0,42 Ω") for a measurement pin, else the label.
    QString waardeTekst() const;
    // Pin colour of a classification code: Rd to Pa as on photos, grey for every other code.
    static QRgb getColor(const QString &code);

    std::optional<qint64> id() const { return m_f.id; }
    qint64 tekeningId() const { return m_tekeningId; }
    double x() const { return m_x; }
    double y() const { return m_y; }
    const QString &kleur() const { return m_f.kleur; }
    const QString &type() const { return m_f.type; }
    std::optional<qint64> defectId() const { return m_f.defectId; }
    const QString &metingType() const { return m_f.metingType; }
    const QString &metingWaarde() const { return m_f.metingWaarde; }
    const QString &metingEenheid() const { return m_f.metingEenheid; }
    const QString &label() const { return m_f.label; }
    qint64 volgnummer() const { return m_f.volgnummer; }

private:
    qint64 m_tekeningId;
    double m_x;
    double m_y;
    Fields m_f;
};

// One PDF document attached to the inspection report; a row of bijlagen.
class Bijlage
{
public:
    Bijlage(qint64 inspectionId, QString naam = QString(), QString bestandPad = QString(),
            std::optional<qint64> id = std::nullopt)
        : m_id(id), m_inspectionId(inspectionId), m_naam(std::move(naam)), m_bestandPad(std::move(bestandPad))
    {
    }

    static Bijlage fromMap(const RowMap &row);
    RowMap toMap() const;
    Bijlage copyWith(const QString &naam) const;

    std::optional<qint64> id() const { return m_id; }
    qint64 inspectionId() const { return m_inspectionId; }
    const QString &naam() const { return m_naam; }
    const QString &bestandPad() const { return m_bestandPad; }

private:
    std::optional<qint64> m_id;
    qint64 m_inspectionId;
    QString m_naam;
    QString m_bestandPad;
};
