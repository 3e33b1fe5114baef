#pragma once

#include "utils/json.h"
#include "utils/row_map.h"

#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <QStringList>
#include <optional>
#include <vector>

// Every field of a defect but the required inspection id, with the record's defaults.
struct DefectFields
{
    std::optional<qint64> id;
    QString location;
    QString locationA;
    QString locationB;
    QString installationComponent;
    QString naamCode;
    QString classification = QStringLiteral("Ge");
    QString description;
    std::optional<QString> photo1Path;
    std::optional<QString> photo2Path;
    bool hasAnnotations = false;
    bool scope8 = false;
    bool scope10 = false;
    bool scope12 = false;
    bool scopeEos = false;
    QString toelichting;
    QString interneOpmerking;
    QString meldingNaamKlant;
    QString meldingHandtekeningKlant;
    qint64 sortOrder = 0;
    std::optional<qint64> defectNumber;
    bool isGemarkeerd = false;
};

struct DefectChanges
{
    std::optional<QString> location;
    std::optional<QString> locationA;
    std::optional<QString> locationB;
    std::optional<QString> installationComponent;
    std::optional<QString> naamCode;
    std::optional<QString> classification;
    std::optional<QString> description;
    std::optional<QString> photo1Path;
    std::optional<QString> photo2Path;
    std::optional<bool> scope8;
    std::optional<bool> scope10;
    std::optional<bool> scope12;
    std::optional<bool> scopeEos;
    std::optional<QString> toelichting;
    std::optional<QString> interneOpmerking;
    std::optional<QString> meldingNaamKlant;
    std::optional<QString> meldingHandtekeningKlant;
    bool clearPhoto1Path = false;
    bool clearPhoto2Path = false;
};

// One finding (gebrek) of an inspection; a row of table defects.
class Defect
{
public:
    using Fields = DefectFields;

    // The classification codes in their order; "Ge" is the default, "I" marks an internal defect.
    static const QStringList &classifications();

    explicit Defect(qint64 inspectionId, Fields f = {}) : m_inspectionId(inspectionId), m_f(std::move(f)) {}

    static Defect fromMap(const RowMap &row);
    // has_annotations is kept by the storage and never written here.
    RowMap toMap() const;
    Defect copyWith(const DefectChanges &c) const;

    bool isIntern() const { return m_f.classification == QLatin1String("I"); }
    QString locationFull() const;

    // The number shown for the defect at `index` of an inspection's defects in stored order
    // (sort order, then id): its frozen number once set, else its 1-based position among the
    // defects of its kind, internal ones counted apart from all others. The order in which a
    // list is shown never changes it.
    static qint64 displayedNumber(const std::vector<Defect> &stored, std::size_t index);

    std::optional<qint64> id() const { return m_f.id; }
    qint64 inspectionId() const { return m_inspectionId; }
    const QString &location() const { return m_f.location; }
    const QString &locationA() const { return m_f.locationA; }
    const QString &locationB() const { return m_f.locationB; }
    const QString &installationComponent() const { return m_f.installationComponent; }
    const QString &naamCode() const { return m_f.naamCode; }
    const QString &classification() const { return m_f.classification; }
    const QString &description() const { return m_f.description; }
    const std::optional<QString> &photo1Path() const { return m_f.photo1Path; }
    const std::optional<QString> &photo2Path() const { return m_f.photo2Path; }
    bool hasAnnotations() const { return m_f.hasAnnotations; }
    bool scope8() const { return m_f.scope8; }
    bool scope10() const { return m_f.scope10; }
    bool scope12() const { return m_f.scope12; }
    bool scopeEos() const { return m_f.scopeEos; }
    const QString &toelichting() const { return m_f.toelichting; }
    const QString &interneOpmerking() const { return m_f.interneOpmerking; }
    const QString &meldingNaamKlant() const { return m_f.meldingNaamKlant; }
    const QString &meldingHandtekeningKlant() const { return m_f.meldingHandtekeningKlant; }
    qint64 sortOrder() const { return m_f.sortOrder; }
    std::optional<qint64> defectNumber() const { return m_f.defectNumber; }
    bool isGemarkeerd() const { return m_f.isGemarkeerd; }

private:
    qint64 m_inspectionId;
    Fields m_f;
};

// The fields of an annotation besides its owner, slot and geometry, with the record's defaults.
struct DefectAnnotationFields
{
    std::optional<qint64> id;
    QString label;
    QString color = QStringLiteral("Ge");
    qint64 orderNumber = 1;
    QString shape = QStringLiteral("rect");
};

struct DefectAnnotationChanges
{
    std::optional<qint64> id;
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<QString> label;
    std::optional<QString> color;
    std::optional<qint64> orderNumber;
};

// One marking on one photo of a defect (or on a thermogram's photo): a rectangle, an arrow or
// a double arrow, placed in fractions of the photo as shown.
class DefectAnnotation
{
public:
    using Fields = DefectAnnotationFields;

    DefectAnnotation(qint64 defectId, qint64 photoNumber, double x, double y, double width, double height,
                     Fields f = {})
        : m_defectId(defectId), m_photoNumber(photoNumber), m_x(x), m_y(y), m_width(width), m_height(height),
          m_f(std::move(f))
    {
    }

    static DefectAnnotation fromMap(const RowMap &row);
    RowMap toMap() const;
    // The same conversion for the maps inside a thermogram's annotation list.
    static DefectAnnotation fromJson(const Json &map);
    Json toJson() const;
    DefectAnnotation copyWith(const DefectAnnotationChanges &c) const;

    // Positions for a photo shown at the given size.
    QRectF getDisplayRect(const QSizeF &size) const;
    QPointF getStartOffset(const QSizeF &size) const;
    QPointF getEndOffset(const QSizeF &size) const;

    // Colour of a classification code on annotated photos; unknown codes, "Gr" included, take the
    // colour of "Ge".
    static QRgb getColorForClassification(const QString &code);

    std::optional<qint64> id() const { return m_f.id; }
    qint64 defectId() const { return m_defectId; }
    qint64 photoNumber() const { return m_photoNumber; }
    double x() const { return m_x; }
    double y() const { return m_y; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    const QString &label() const { return m_f.label; }
    const QString &color() const { return m_f.color; }
    qint64 orderNumber() const { return m_f.orderNumber; }
    const QString &shape() const { return m_f.shape; }

private:
    qint64 m_defectId;
    qint64 m_photoNumber;
    double m_x;
    double m_y;
    double m_width;
    double m_height;
    Fields m_f;
};
