#pragma once

#include "models/column_list.h"
#include "utils/json.h"
#include "utils/row_map.h"

#include <QHash>
#include <QList>
#include <optional>

struct SchetsBlokFields
{
    QString type = QStringLiteral("onderdeel");
    std::optional<qint64> switchboardId;
    QString soort;
    QString label;
    QString opmerking;
    double x = 0;
    double y = 0;
};

// A null member keeps the field; switchboardId cannot be cleared.
struct SchetsBlokChanges
{
    std::optional<qint64> switchboardId;
    std::optional<QString> soort;
    std::optional<QString> label;
    std::optional<QString> opmerking;
    std::optional<double> x;
    std::optional<double> y;
};

// One block of the sketch: a switchboard ("verdeler") or another component ("onderdeel").
class SchetsBlok
{
public:
    using Fields = SchetsBlokFields;

    explicit SchetsBlok(QString id, Fields f = {}) : m_id(std::move(id)), m_f(std::move(f)) {}

    static SchetsBlok fromJson(const Json &object);
    Json toJson() const;
    SchetsBlok copyWith(const SchetsBlokChanges &c) const;

    bool isVerdeler() const { return m_f.type == QLatin1String("verdeler"); }

    const QString &id() const { return m_id; }
    const QString &type() const { return m_f.type; }
    std::optional<qint64> switchboardId() const { return m_f.switchboardId; }
    const QString &soort() const { return m_f.soort; }
    const QString &label() const { return m_f.label; }
    const QString &opmerking() const { return m_f.opmerking; }
    double x() const { return m_f.x; }
    double y() const { return m_f.y; }

private:
    QString m_id;
    Fields m_f;
};

// A directed connection between two blocks of the sketch.
class SchetsVerbinding
{
public:
    SchetsVerbinding(QString id, QString van, QString naar, QString label = QString())
        : m_id(std::move(id)), m_van(std::move(van)), m_naar(std::move(naar)), m_label(std::move(label))
    {
    }

    static SchetsVerbinding fromJson(const Json &object);
    Json toJson() const;
    SchetsVerbinding copyWith(const QString &label) const;

    const QString &id() const { return m_id; }
    const QString &van() const { return m_van; }
    const QString &naar() const { return m_naar; }
    const QString &label() const { return m_label; }

private:
    QString m_id;
    QString m_van;
    QString m_naar;
    QString m_label;
};

// The column of a sketch after its inspection id: field, column, definition, when, kind,
// default, use (models/column_list.h). data_json holds the blocks, the connections and the
// report flag as one document.
#define ROVELIN_DIGITALE_SCHETS_COLUMNS(X) X(data, "data_json", "TEXT DEFAULT ''", kCreated, Text, {}, Hand)

// The single-line sketch of an inspection; a row of digitale_schetsen whose data_json holds it whole.
class DigitaleSchets
{
public:
    explicit DigitaleSchets(qint64 inspectionId, std::optional<qint64> id = std::nullopt,
                            QList<SchetsBlok> blokken = {}, QList<SchetsVerbinding> verbindingen = {},
                            bool inPdf = false)
        : m_id(id), m_inspectionId(inspectionId), m_blokken(std::move(blokken)),
          m_verbindingen(std::move(verbindingen)), m_inPdf(inPdf)
    {
    }

    static DigitaleSchets fromMap(const RowMap &row);
    RowMap toMap() const;

    // The compact document {"blokken":[…],"verbindingen":[…],"in_pdf":…}.
    static QString dataToJson(const QList<SchetsBlok> &blokken, const QList<SchetsVerbinding> &verbindingen,
                              bool inPdf);
    // Points switchboard blocks at new switchboard ids; the result is always in normalised form.
    // A mapping to no id keeps the old one; an empty text comes back unchanged.
    static QString remapSwitchboards(const QString &dataJson,
                                     const QHash<qint64, std::optional<qint64>> &ids);

    std::optional<qint64> id() const { return m_id; }
    qint64 inspectionId() const { return m_inspectionId; }
    const QList<SchetsBlok> &blokken() const { return m_blokken; }
    const QList<SchetsVerbinding> &verbindingen() const { return m_verbindingen; }
    bool inPdf() const { return m_inPdf; }

private:
    std::optional<qint64> m_id;
    qint64 m_inspectionId;
    QList<SchetsBlok> m_blokken;
    QList<SchetsVerbinding> m_verbindingen;
    bool m_inPdf;
};
