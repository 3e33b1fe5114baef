#pragma once

#include "models/column_list.h"
#include "utils/json.h"
#include "utils/row_map.h"

#include <QList>
#include <QStringList>
#include <QStringView>
#include <optional>

// The columns of a measurement group after its inspection id, in field and table order:
// field, column, definition, when, kind, default, use (models/column_list.h). copyWith names
// the three texts it replaces.
#define ROVELIN_MEASUREMENT_GROUP_COLUMNS(X)                                                                 \
    X(switchboardId, "switchboard_id", "INTEGER", kUpkeep, OptInt, {}, Keep)                                 \
    X(bronBestand, "bron_bestand", "TEXT DEFAULT ''", kCreated, Text, {}, Keep)                              \
    X(label, "label", "TEXT DEFAULT ''", kCreated, Text, {}, Keep)                                           \
    X(groepNummer, "groep_nummer", "TEXT DEFAULT ''", kCreated, Text, {}, Keep)                              \
    X(puntNummer, "punt_nummer", "TEXT DEFAULT ''", kCreated, Text, {}, Keep)                                \
    X(omschrijving, "omschrijving", "TEXT DEFAULT ''", kCreated, Text, {}, Keep)                             \
    X(volgorde, "volgorde", "INTEGER NOT NULL DEFAULT 0", kCreated, Int, 0, Keep)

// One circuit or measuring point of an inspection or of one switchboard; a row of measurement_groups.
class MeasurementGroup
{
public:
    struct Fields
    {
        std::optional<qint64> id;
        ROVELIN_MEASUREMENT_GROUP_COLUMNS(ROVELIN_RECORD_FIELD)
    };

    MeasurementGroup(qint64 inspectionId, Fields f) : m_inspectionId(inspectionId), m_f(std::move(f)) {}
    explicit MeasurementGroup(qint64 inspectionId) : m_inspectionId(inspectionId) {}

    static MeasurementGroup fromMap(const RowMap &row);
    RowMap toMap() const;
    MeasurementGroup copyWith(const QString &groepNummer, const QString &puntNummer,
                              const QString &omschrijving) const;

    std::optional<qint64> id() const { return m_f.id; }
    qint64 inspectionId() const { return m_inspectionId; }
    ROVELIN_MEASUREMENT_GROUP_COLUMNS(ROVELIN_RECORD_GETTER)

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

namespace column_kind {

// The values of a reading stored as a JSON array of their objects; an empty or missing
// column reads as no values.
struct MeasurementValueListJson
{
    using Value = QList<MeasurementValue>;
    using Get = const QList<MeasurementValue> &;
    using Change = std::optional<QList<MeasurementValue>>;
    static Value read(const RowMap &row, const QString &column, const Value & = {});
    static QString write(const Value &value);
};

} // namespace column_kind

// The columns of a reading after its group id, in field and table order: field, column,
// definition, when, kind, default, use (models/column_list.h). copyWith names what it
// replaces.
#define ROVELIN_MEASUREMENT_READING_COLUMNS(X)                                                               \
    X(puntNummer, "punt_nummer", "TEXT DEFAULT ''", kCreated, Text, {}, Keep)                                \
    X(metingType, "meting_type", "TEXT DEFAULT ''", kCreated, Text, {}, Keep)                                \
    X(waarden, "waarden_json", "TEXT DEFAULT ''", kCreated, MeasurementValueListJson, {}, Keep)              \
    X(volgorde, "volgorde", "INTEGER NOT NULL DEFAULT 0", kCreated, Int, 0, Keep)

// One test on a measurement group; a row of measurement_readings.
class MeasurementReading
{
public:
    struct Fields
    {
        std::optional<qint64> id;
        ROVELIN_MEASUREMENT_READING_COLUMNS(ROVELIN_RECORD_FIELD)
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
    ROVELIN_MEASUREMENT_READING_COLUMNS(ROVELIN_RECORD_GETTER)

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
