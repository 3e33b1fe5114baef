#pragma once

#include "models/column_list.h"
#include "utils/json.h"
#include "utils/row_map.h"

#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <optional>

// An annotation's photo slot and geometry after its defect id, which the constructor takes, in
// table order: field, column, definition, when (models/column_list.h), type. The row must hold
// each as a number.
#define ROVELIN_DEFECT_ANNOTATION_PLACE(X)                                                                   \
    X(photoNumber, "photo_number", "INTEGER NOT NULL DEFAULT 1", kCreated, qint64)                           \
    X(x, "x", "REAL NOT NULL DEFAULT 0.0", kCreated, double)                                                 \
    X(y, "y", "REAL NOT NULL DEFAULT 0.0", kCreated, double)                                                 \
    X(width, "width", "REAL NOT NULL DEFAULT 0.1", kCreated, double)                                         \
    X(height, "height", "REAL NOT NULL DEFAULT 0.1", kCreated, double)

// The columns of an annotation after its defect id, its photo slot and its geometry, in field
// and table order: field, column, definition, when, kind, default, use (models/column_list.h).
#define ROVELIN_DEFECT_ANNOTATION_COLUMNS(X)                                                                 \
    X(label, "label", "TEXT DEFAULT ''", kCreated, Text, {}, Edit)                                           \
    X(color, "color", "TEXT DEFAULT 'Ge'", kCreated, Text, QStringLiteral("Ge"), Edit)                       \
    X(orderNumber, "order_number", "INTEGER NOT NULL DEFAULT 1", kCreated, Int, 1, Edit)                     \
    X(shape, "shape", "TEXT NOT NULL DEFAULT 'rect'", kUpkeep | kGuard, Text, QStringLiteral("rect"), Keep)

// The fields of an annotation besides its owner, slot and geometry, with the record's defaults.
struct DefectAnnotationFields
{
    std::optional<qint64> id;
    ROVELIN_DEFECT_ANNOTATION_COLUMNS(ROVELIN_RECORD_FIELD)
};

struct DefectAnnotationChanges
{
    std::optional<qint64> id;
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> width;
    std::optional<double> height;
    ROVELIN_DEFECT_ANNOTATION_COLUMNS(ROVELIN_RECORD_CHANGE)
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
    ROVELIN_DEFECT_ANNOTATION_COLUMNS(ROVELIN_RECORD_GETTER)

private:
    qint64 m_defectId;
    qint64 m_photoNumber;
    double m_x;
    double m_y;
    double m_width;
    double m_height;
    Fields m_f;
};
