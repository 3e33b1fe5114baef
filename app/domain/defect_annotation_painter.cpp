/*
 * Turns annotations, held as fractions of a photo, into strokes on a QPainter. paint() walks the
 * list once and sends each entry to the arrow or the rectangle routine; both draw the body first,
 * then the label, then any handles, so the later parts lie on top. Label text, wrap width and box
 * position come from static helpers that need no painter. The drawing preview shares the arrow
 * head helper but takes its points as they are and draws neither label nor handles.
 */
#include "domain/defect_annotation_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {
constexpr double kHeadLength = 16;
constexpr double kHeadAngle = 0.5;
// Drawn size only: _hitTestHandle() accepts a pointer up to kHandleReach (22) away, well outside
// this circle.
constexpr double kHandleRadius = 6;
const QColor kPreviewBlue(0x21, 0x96, 0xF3);

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(alpha);
    return c;
}

QFont labelFont(const QPainter &painter)
{
    QFont font = painter.font();
    // A pixel size, unlike a point size, does not grow with the resolution of the device, so the
    // label keeps its proportion to the fixed paddings and line widths.
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}
} // namespace

// A null list becomes an empty one here, which is what lets paint() dereference m_annotations
// without a check.
DefectAnnotationPainter::DefectAnnotationPainter(List annotations, std::optional<int> selectedIndex,
                                                 bool showHandles)
    : m_annotations(annotations ? std::move(annotations)
                                : std::make_shared<const std::vector<DefectAnnotation>>()),
      m_selectedIndex(selectedIndex), m_showHandles(showHandles)
{
}

// Each call wraps the vector in a new list object, so shouldRepaint() reports a difference between
// two painters built this way even when their annotations are equal.
DefectAnnotationPainter::DefectAnnotationPainter(std::vector<DefectAnnotation> annotations,
                                                 std::optional<int> selectedIndex, bool showHandles)
    : DefectAnnotationPainter(std::make_shared<const std::vector<DefectAnnotation>>(std::move(annotations)),
                              selectedIndex, showHandles)
{
}

bool DefectAnnotationPainter::shouldRepaint(const DefectAnnotationPainter &old) const
{
    // The list comparison is one of shared pointers and never looks at the contents; a changed
    // annotation is noticed only when it arrives in a new list.
    return old.m_annotations != m_annotations || old.m_selectedIndex != m_selectedIndex ||
           old.m_showHandles != m_showHandles;
}

QColor DefectAnnotationPainter::colorOf(const QString &classification)
{
    return QColor::fromRgba(DefectAnnotation::getColorForClassification(classification));
}

void DefectAnnotationPainter::paint(QPainter &painter, const QSizeF &size) const
{
    // The helpers leave pen, brush and font changed, so the caller's state is saved here and each
    // helper sets what it needs itself.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const auto &list = *m_annotations;
    for (int i = 0; i < int(list.size()); ++i) {
        const DefectAnnotation &a = list[size_t(i)];
        const QColor color = colorOf(a.color());
        // A selected index outside the list simply matches nothing, so it needs no range check.
        const bool selected = m_selectedIndex && *m_selectedIndex == i;
        if (PhotoAnnotatorGeometry::_isArrowShape(a.shape()))
            _paintArrow(painter, a, size, color, selected);
        else
            _paintRect(painter, a, size, color, selected);
    }
    painter.restore();
}

void DefectAnnotationPainter::_paintRect(QPainter &painter, const DefectAnnotation &a, const QSizeF &size,
                                         const QColor &color, bool selected) const
{
    // Negative sides are flipped, so that the label is measured and placed from the visual
    // top-left corner.
    const QRectF r = a.getDisplayRect(size).normalized();
    painter.fillRect(r, withAlpha(color, 0.15));
    painter.setPen(QPen(color, selected ? 3 : 2));
    // An arrow painted earlier can leave its solid colour as the brush; drawRect() would then
    // cover the photo inside the rectangle.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    _drawLabel(painter, a, r, color);
    if (selected && m_showHandles) {
        for (const QPointF &corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
            _drawHandle(painter, corner, color);
    }
}

void DefectAnnotationPainter::_paintArrow(QPainter &painter, const DefectAnnotation &a, const QSizeF &size,
                                          const QColor &color, bool selected) const
{
    const QPointF tail = a.getStartOffset(size);
    const QPointF tip = a.getEndOffset(size);
    painter.setPen(QPen(color, selected ? 4 : 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(tail, tip);
    // Without a pen the head keeps its exact size; the shaft's stroke of 3 or 4 would thicken it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(_arrowHeadPath(tail, tip));
    if (a.shape() == QLatin1String("double_arrow"))
        painter.drawPath(_arrowHeadPath(tip, tail));
    // An arrow may point left or up. From (80, 60) to (20, 10) the box becomes (20, 10) to (80,
    // 60), and the label goes above the highest end.
    _drawLabel(painter, a, QRectF(tail, tip).normalized(), color);
    if (selected && m_showHandles) {
        _drawHandle(painter, tail, color);
        _drawHandle(painter, tip, color);
    }
}

QPainterPath DefectAnnotationPainter::_arrowHeadPath(const QPointF &a, const QPointF &b)
{
    // The angle of the shaft, also valid for a vertical one. From (0, 0) to (100, 0) it is 0, and
    // the two back corners land at about (86, 7.7) and (86, -7.7). When both points coincide the
    // angle is 0 as well, so the head points right.
    const double theta = std::atan2(b.y() - a.y(), b.x() - a.x());
    QPainterPath path(b);
    path.lineTo(b - kHeadLength * QPointF(std::cos(theta - kHeadAngle), std::sin(theta - kHeadAngle)));
    path.lineTo(b - kHeadLength * QPointF(std::cos(theta + kHeadAngle), std::sin(theta + kHeadAngle)));
    path.closeSubpath();
    return path;
}

QString DefectAnnotationPainter::_labelText(const DefectAnnotation &annotation)
{
    const QString number = QString::number(annotation.orderNumber());
    return annotation.label().isEmpty() ? number : number + QStringLiteral(". ") + annotation.label();
}

double DefectAnnotationPainter::_labelMaxWidth(const QRectF &r)
{
    // A rectangle 120 wide gives the text 116. At 20 or less, such as the zero width of a vertical
    // arrow, a fixed 100 keeps the text from wrapping at nearly every word.
    return r.width() > 20 ? r.width() - 4 : 100;
}

QRectF DefectAnnotationPainter::_labelBox(const QRectF &r, const QSizeF &text)
{
    // The box adds 8 to the text's width and 4 to its height as padding. For r with top 10 and
    // height 50 and a text 14 high, it starts at 10 - 14 - 4 = -8, so it is moved down by 8 + 50 +
    // 4 = 62 and ends up at 54.
    QRectF box(r.left(), r.top() - text.height() - 4, text.width() + 8, text.height() + 4);
    if (box.top() < 0)
        box.translate(0, -box.top() + r.height() + 4);
    return box;
}

void DefectAnnotationPainter::_drawLabel(QPainter &painter, const DefectAnnotation &a, const QRectF &r,
                                         const QColor &color)
{
    const QString text = _labelText(a);
    const QFont font = labelFont(painter);
    // Measured for the device being painted, because an image or a PDF page can have other font
    // metrics than the screen.
    const QFontMetricsF metrics(font, painter.device());
    const double maxWidth = _labelMaxWidth(r);
    // The height of 1e6 is in effect unlimited: only the width restricts the text, and the result
    // tells how high the wrapped text becomes.
    const QRectF textRect = metrics.boundingRect(QRectF(0, 0, maxWidth, 1e6),
                                                 Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    const QRectF box = _labelBox(r, textRect.size());
    QPainterPath rounded;
    rounded.addRoundedRect(box, 2, 2);
    painter.fillPath(rounded, withAlpha(color, 0.85));
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The offsets 4 and 2 are half of the padding from _labelBox(). The flags must match those of
    // the measurement, and the extra 1 in width keeps rounding from wrapping a line that fitted
    // when measured.
    painter.drawText(QRectF(box.left() + 4, box.top() + 2, textRect.width() + 1, textRect.height()),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
}

void DefectAnnotationPainter::_drawHandle(QPainter &painter, const QPointF &p, const QColor &color)
{
    // A white disc below a coloured ring stands out on light and dark photos alike. The ring's 2
    // wide stroke is centred on the radius, so the handle reaches 7 from p.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(p, kHandleRadius, kHandleRadius);
    painter.setPen(QPen(color, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(p, kHandleRadius, kHandleRadius);
}

void DefectAnnotationPainter::paintDrawingPreview(QPainter &painter, const QPointF &start,
                                                  const QPointF &current, AnnotationShape shape)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (shape == AnnotationShape::rectangle) {
        // A drag can run in any direction, so the corners are put in order first.
        const QRectF r = QRectF(start, current).normalized();
        painter.fillRect(r, withAlpha(kPreviewBlue, 0.15));
        painter.setPen(QPen(kPreviewBlue, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
    } else {
        painter.setPen(QPen(kPreviewBlue, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(start, current);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kPreviewBlue);
        painter.drawPath(_arrowHeadPath(start, current));
        if (shape == AnnotationShape::doubleArrow)
            painter.drawPath(_arrowHeadPath(current, start));
    }
    painter.restore();
}
