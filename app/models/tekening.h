#pragma once

#include "models/column_list.h"
#include "utils/row_map.h"

#include <QRgb>
#include <optional>

// The columns of a drawing after its inspection id, in field and table order: field, column,
// definition, when, kind, default, use (models/column_list.h). bestandType is "pdf" or "jpeg".
#define ROVELIN_TEKENING_COLUMNS(X)                                                                          \
    X(naam, "naam", "TEXT DEFAULT ''", kCreated, Text, {}, Edit)                                             \
    X(bestandPad, "bestand_pad", "TEXT DEFAULT ''", kCreated, Text, {}, Keep)                                \
    X(bestandType, "bestand_type", "TEXT DEFAULT ''", kCreated, Text, {}, Keep)

struct TekeningFields
{
    std::optional<qint64> id;
    ROVELIN_TEKENING_COLUMNS(ROVELIN_RECORD_FIELD)
};

// One drawing of an inspection: a PDF (its first page) or an image; a row of tekeningen.
class Tekening
{
public:
    Tekening(qint64 inspectionId, QString naam = QString(), QString bestandPad = QString(),
             QString bestandType = QString(), std::optional<qint64> id = std::nullopt)
        : m_inspectionId(inspectionId), m_f{id, std::move(naam), std::move(bestandPad),
                                            std::move(bestandType)}
    {
    }

    static Tekening fromMap(const RowMap &row);
    RowMap toMap() const;
    // The rename of the drawings list: a new name, every other field (id included) kept.
    Tekening copyWith(const QString &naam) const;

    std::optional<qint64> id() const { return m_f.id; }
    qint64 inspectionId() const { return m_inspectionId; }
    ROVELIN_TEKENING_COLUMNS(ROVELIN_RECORD_GETTER)

private:
    qint64 m_inspectionId;
    TekeningFields m_f;
};

// A pin's place on its drawing after its drawing id, as fractions of the drawing, which the
// constructor takes: field, column, definition, when (models/column_list.h). The row must hold
// each as a number.
#define ROVELIN_TEKENING_PIN_POSITION(X)                                                                     \
    X(x, "x", "REAL NOT NULL DEFAULT 0.5", kCreated)                                                         \
    X(y, "y", "REAL NOT NULL DEFAULT 0.5", kCreated)

// The columns of a pin after its drawing id and its place (x, y, which the constructor
// takes), in field and table order: field, column, definition, when, kind, default, use
// (models/column_list.h).
#define ROVELIN_TEKENING_PIN_COLUMNS(X)                                                                      \
    X(kleur, "kleur", "TEXT DEFAULT 'Gr'", kCreated, Text, QStringLiteral("Gr"), Keep)                       \
    X(type, "type", "TEXT DEFAULT 'notitie'", kCreated, Text, QStringLiteral("notitie"), Keep)               \
    X(defectId, "defect_id", "INTEGER", kCreated, OptInt, {}, Keep)                                          \
    X(metingType, "meting_type", "TEXT DEFAULT ''", kCreated, Text, {}, Keep)                                \
    X(metingWaarde, "meting_waarde", "TEXT DEFAULT ''", kCreated, Text, {}, Keep)                            \
    X(metingEenheid, "meting_eenheid", "TEXT DEFAULT 'Ω'", kCreated, Text, QStringLiteral("Ω"), Keep)        \
    X(label, "label", "TEXT DEFAULT ''", kCreated, Text, {}, Keep)                                           \
    X(volgnummer, "volgnummer", "INTEGER NOT NULL DEFAULT 1", kCreated, Int, 1, Keep)

struct TekeningPinFields
{
    std::optional<qint64> id;
    ROVELIN_TEKENING_PIN_COLUMNS(ROVELIN_RECORD_FIELD)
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
    ROVELIN_TEKENING_PIN_COLUMNS(ROVELIN_RECORD_GETTER)

private:
    qint64 m_tekeningId;
    double m_x;
    double m_y;
    Fields m_f;
};

// The columns of an attachment after its inspection id, in field and table order: field,
// column, definition, when, kind, default, use (models/column_list.h).
#define ROVELIN_BIJLAGE_COLUMNS(X)                                                                           \
    X(naam, "naam", "TEXT DEFAULT ''", kCreated, Text, {}, Edit)                                             \
    X(bestandPad, "bestand_pad", "TEXT DEFAULT ''", kCreated, Text, {}, Keep)

struct BijlageFields
{
    std::optional<qint64> id;
    ROVELIN_BIJLAGE_COLUMNS(ROVELIN_RECORD_FIELD)
};

// One PDF document attached to the inspection report; a row of bijlagen.
class Bijlage
{
public:
    Bijlage(qint64 inspectionId, QString naam = QString(), QString bestandPad = QString(),
            std::optional<qint64> id = std::nullopt)
        : m_inspectionId(inspectionId), m_f{id, std::move(naam), std::move(bestandPad)}
    {
    }

    static Bijlage fromMap(const RowMap &row);
    RowMap toMap() const;
    Bijlage copyWith(const QString &naam) const;

    std::optional<qint64> id() const { return m_f.id; }
    qint64 inspectionId() const { return m_inspectionId; }
    ROVELIN_BIJLAGE_COLUMNS(ROVELIN_RECORD_GETTER)

private:
    qint64 m_inspectionId;
    BijlageFields m_f;
};
