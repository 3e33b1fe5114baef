#pragma once

#include "utils/json.h"
#include "utils/row_map.h"

#include <QList>
#include <QStringList>
#include <QStringView>
#include <optional>

// One circuit or measuring point of an inspection or of one switchboard; a row of measurement_groups.
class MeasurementGroup
{
public:
    struct Fields
    {
        std::optional<qint64> id;
        std::optional<qint64> switchboardId;
        QString bronBestand;
        QString label;
        QString groepNummer;
        QString puntNummer;
        QString omschrijving;
        qint64 volgorde = 0;
    };

    MeasurementGroup(qint64 inspectionId, Fields f) : m_inspectionId(inspectionId), m_f(std::move(f)) {}
    explicit MeasurementGroup(qint64 inspectionId) : m_inspectionId(inspectionId) {}

    static MeasurementGroup fromMap(const RowMap &row);
    RowMap toMap() const;
    MeasurementGroup copyWith(const QString &groepNummer, const QString &puntNummer,
                              const QString &omschrijving) const;

    std::optional<qint64> id() const { return m_f.id; }
    qint64 inspectionId() const { return m_inspectionId; }
    std::optional<qint64> switchboardId() const { return m_f.switchboardId; }
    const QString &bronBestand() const { return m_f.bronBestand; }
    const QString &label() const { return m_f.label; }
    const QString &groepNummer() const { return m_f.groepNummer; }
    const QString &puntNummer() const { return m_f.puntNummer; }
    const QString &omschrijving() const { return m_f.omschrijving; }
    qint64 volgorde() const { return m_f.volgorde; }

private:
    qint64 m_inspectionId;
    Fields m_f;
};

// One value of a reading: label, value and unit, all free texts.
class MeasurementValue
{
public:
    MeasurementValue() = default;
    MeasurementValue(QString l, QString v, QString u)
        : m_l(std::move(l)), m_v(std::move(v)), m_u(std::move(u))
    {
    }

    static MeasurementValue fromJson(const Json &object);
    Json toJson() const;
    // The values of a reading's waarden_json text (a JSON list of objects); throws as the JSON
    // reader and fromJson do.
    static QList<MeasurementValue> listFromJson(const QString &text);
    // The same list read without the JSON library, for the text exactly as toMap writes it:
    // [{"l":"…","v":"…","u":"…"},…] with plain texts (no backslash). Any other text gives
    // nothing, and listFromJson reads it with the JSON library instead.
    static std::optional<QList<MeasurementValue>> plainListFromJson(QStringView text);
    // "L1-N 0,5MΩ": label, one space, the value with the unit right behind it, trimmed.
    QString toString() const;

    const QString &l() const { return m_l; }
    const QString &v() const { return m_v; }
    const QString &u() const { return m_u; }

private:
    QString m_l;
    QString m_v;
    QString m_u;
};

// One test on a measurement group; a row of measurement_readings.
class MeasurementReading
{
public:
    struct Fields
    {
        std::optional<qint64> id;
        QString puntNummer;
        QString metingType;
        QList<MeasurementValue> waarden;
        qint64 volgorde = 0;
    };

    MeasurementReading(qint64 groupId, Fields f) : m_groupId(groupId), m_f(std::move(f)) {}
    explicit MeasurementReading(qint64 groupId) : m_groupId(groupId) {}

    static MeasurementReading fromMap(const RowMap &row);
    RowMap toMap() const;
    MeasurementReading copyWith(const QString &metingType, const QString &puntNummer,
                                const QList<MeasurementValue> &waarden) const;

    // The values with a non-blank value, each as printed, joined with ", ".
    QString displayText() const;

    std::optional<qint64> id() const { return m_f.id; }
    qint64 groupId() const { return m_groupId; }
    const QString &puntNummer() const { return m_f.puntNummer; }
    const QString &metingType() const { return m_f.metingType; }
    const QList<MeasurementValue> &waarden() const { return m_f.waarden; }
    qint64 volgorde() const { return m_f.volgorde; }

private:
    qint64 m_groupId;
    Fields m_f;
};

// One value of a kind of test, with the units offered for it (the first one first).
struct MeasurementFieldTemplate
{
    QString label;
    QStringList units;
};

// One kind of test of the reading dialog.
struct MeasurementTypeTemplate
{
    QString name;
    QStringList variants;
    QList<MeasurementFieldTemplate> fields;
};

// The template and variant that a stored test name was made from.
struct MeasurementTemplateMatch
{
    MeasurementTypeTemplate type;
    QString variant;
};

class MeasurementTemplates
{
public:
    // Riso, RCD, Zi/Zs 3 fase and Zi/Zs, in this order.
    static const QList<MeasurementTypeTemplate> &templates();
    // The template whose name and one space start the test name, followed by one of its variants exactly.
    static std::optional<MeasurementTemplateMatch> parse(const QString &metingType);
};
