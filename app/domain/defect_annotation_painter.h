#pragma once

#include "models/defect_annotation.h"
#include "domain/photo_annotator_geometry.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

// Draws annotations over a photo on any painter (a widget, an image, a PDF page) of a given size:
// the body of each (a tinted rectangle or an arrow with one or two heads) in the colour of its
// classification code, the label box with the order number, and for the selected one a heavier
// line and, when asked, its drag handles. Positions are fractions of the size given to paint().
class DefectAnnotationPainter
{
public:
    using List = std::shared_ptr<const std::vector<DefectAnnotation>>;

    DefectAnnotationPainter(List annotations, std::optional<int> selectedIndex = std::nullopt,
                            bool showHandles = false);
    DefectAnnotationPainter(std::vector<DefectAnnotation> annotations,
                            std::optional<int> selectedIndex = std::nullopt, bool showHandles = false);

    // Paints every annotation in list order onto a surface of `size`, from the painter's origin.
    void paint(QPainter &painter, const QSizeF &size) const;
    // False only when the other painter has the very same list object, selection and handle flag.
    bool shouldRepaint(const DefectAnnotationPainter &old) const;

    const List &annotations() const { return m_annotations; }

    static QColor colorOf(const QString &classification);
    // The closed head of an arrow from a to b, its point at b: sides 16 long, 0.5 rad off the shaft.
    static QPainterPath _arrowHeadPath(const QPointF &a, const QPointF &b);
    // The label box over rectangle r, for a text of the given size: on r's top edge, or, when it
    // would begin above the surface, moved down by r's height + 4 beyond that.
    static QRectF _labelBox(const QRectF &r, const QSizeF &text);
    // The text of the label box: "3. Label", or "3" without a label.
    static QString _labelText(const DefectAnnotation &annotation);
    // The width the label text may take over rectangle r.
    static double _labelMaxWidth(const QRectF &r);

    // The shape being drawn, from start to current, in blue (#2196F3).
    static void paintDrawingPreview(QPainter &painter, const QPointF &start, const QPointF &current,
                                    AnnotationShape shape);

private:
    void _paintRect(QPainter &painter, const DefectAnnotation &a, const QSizeF &size, const QColor &color,
                    bool selected) const;
    void _paintArrow(QPainter &painter, const DefectAnnotation &a, const QSizeF &size, const QColor &color,
                     bool selected) const;
    static void _drawLabel(QPainter &painter, const DefectAnnotation &a, const QRectF &r,
                           const QColor &color);
    static void _drawHandle(QPainter &painter, const QPointF &p, const QColor &color);

    List m_annotations;
    std::optional<int> m_selectedIndex;
    bool m_showHandles;
};
