/*
 * Measures and paints wrapped text through one shared routine, so the height given to the layout
 * matches the lines drawn. Size queries run it without a painter, painting runs it with the
 * current width, and no result is kept between calls. A new text or font announces a new geometry,
 * so that the height is asked for again.
 */
#include "widgets/wrapping_label.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>

namespace {

// Lays the text out in lines of the given width; answers the height they take. With a painter,
// draws them too.
int layOut(const QString &text, const QFont &font, int width, QPainter *painter = nullptr)
{
    int y = 0;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // y runs on across the paragraphs; an empty one still yields a line, so blank lines keep their
    // height.
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides what text the line holds, so it is set before the height is read.
            line.setLineWidth(qMax(1, width));
            line.setPosition(QPointF(0, y));
            y += qCeil(line.height());
        }
        layout.endLayout();
        if (painter)
            layout.draw(painter, QPointF(0, 0));
    }
    return y;
}

} // namespace

WrappingLabel::WrappingLabel(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappingLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

int WrappingLabel::heightForWidth(int width) const
{
    return layOut(m_text, font(), width);
}

// A first line of 120 px gives a width of 121; one of 900 px gives 400 and wraps.
QSize WrappingLabel::sizeHint() const
{
    // As wide as a line of the text up to a column's width; as high as that takes.
    const int width = qMin(fontMetrics().horizontalAdvance(m_text.section(QLatin1Char('\n'), 0, 0)) + 1, 400);
    return QSize(width, heightForWidth(width));
}

QSize WrappingLabel::minimumSizeHint() const
{
    return QSize(fontMetrics().averageCharWidth() * 4, fontMetrics().height());
}

void WrappingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layOut(m_text, font(), width(), &painter);
}

void WrappingLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
