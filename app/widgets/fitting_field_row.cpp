/*
 * Spreads the fields over one or more horizontal layouts stacked in a column. Both adding a field
 * and a resize lead to _arrange, which asks _breaks where lines must start at that width and
 * rebuilds the lines only when the answer changed. The fields stay children of this widget
 * throughout; only the layouts around them are thrown away.
 */
#include "widgets/fitting_field_row.h"

#include "widgets/outlined_frame.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

FittingFieldRow::FittingFieldRow(QWidget *parent, int spacing) : QWidget(parent), m_spacing(spacing)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

FittingFieldRow *FittingFieldRow::takeOver(QHBoxLayout *row, QWidget *parent)
{
    auto *fitting = new FittingFieldRow(parent, row->spacing() >= 0 ? row->spacing() : 8);
    for (int i = 0; i < row->count(); ++i)
        if (QWidget *widget = row->itemAt(i)->widget())
            fitting->addField(widget, std::max(1, row->stretch(i)));
    // Deleting a layout leaves its widgets alive; the fields are children of the new row by now.
    delete row;
    return fitting;
}

void FittingFieldRow::addField(QWidget *field, int stretch)
{
    field->setParent(this);
    // A stretch of at least 1 keeps the sum that _breaks divides by above zero.
    m_fields.append({field, std::max(1, stretch)});
    // The field joins the end of the first line, so the old breaks no longer hold. Empty breaks
    // match only a one-line result, which needs no rebuild.
    m_breaks.clear();
    auto *line = m_column->count() ? static_cast<QHBoxLayout *>(m_column->itemAt(0)->layout()) : nullptr;
    if (!line) {
        line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(m_spacing);
        m_column->addLayout(line);
    }
    // Until the row knows its width, every field stands on the first line.
    line->addWidget(field, stretch);
    if (width() > 0)
        _arrange(width());
}

int FittingFieldRow::neededWidth(const QWidget *field)
{
    int needed = field->minimumSizeHint().width();
    for (const OutlinedFrame *frame : field->findChildren<OutlinedFrame *>())
        needed = std::max(needed, frame->labelWidth());
    // findChildren does not include the field itself, so a field that is a frame is tested
    // separately.
    if (const auto *frame = qobject_cast<const OutlinedFrame *>(field))
        needed = std::max(needed, frame->labelWidth());
    return needed;
}

// Fills lines greedily: a field joins the current line only if every field there still gets its
// needed width. With spacing 8 and three equal fields needing 150 each, a width of 400 gives two
// fields 196 each, but three only 128, so the result is [2]. A field is never tested alone, so one
// that is too wide still gets a line.
QList<int> FittingFieldRow::_breaks(int width) const
{
    QList<int> breaks;
    int first = 0;
    const auto fits = [&](int from, int to) {
        int stretch = 0;
        for (int i = from; i <= to; ++i)
            stretch += m_fields[i].stretch;
        const int room = width - m_spacing * (to - from);
        for (int i = from; i <= to; ++i)
            if (room * m_fields[i].stretch / stretch < neededWidth(m_fields[i].widget))
                return false;
        return true;
    };
    for (int i = 1; i < m_fields.size(); ++i)
        if (!fits(first, i)) {
            breaks << i;
            first = i;
        }
    return breaks;
}

void FittingFieldRow::_arrange(int width)
{
    const QList<int> breaks = _breaks(width);
    if (breaks == m_breaks && m_column->count() == breaks.size() + 1)
        return;
    m_breaks = breaks;
    while (QLayoutItem *item = m_column->takeAt(0)) {
        // The items are deleted but not their widgets, which the new lines take up again below.
        if (QLayout *line = item->layout())
            while (QLayoutItem *inner = line->takeAt(0))
                delete inner;
        delete item;
    }
    int next = 0;
    for (int line = 0; line <= breaks.size(); ++line) {
        // Breaks of [2] with three fields give the ranges 0 to 2 and 2 to 3, the end excluded.
        const int end = line < breaks.size() ? breaks[line] : int(m_fields.size());
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(m_spacing);
        for (; next < end; ++next)
            row->addWidget(m_fields[next].widget, m_fields[next].stretch);
        m_column->addLayout(row);
    }
}

void FittingFieldRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _arrange(event->size().width());
}

QList<QList<QWidget *>> FittingFieldRow::lines() const
{
    QList<QList<QWidget *>> out;
    for (int i = 0; i < m_column->count(); ++i) {
        QList<QWidget *> line;
        if (QLayout *row = m_column->itemAt(i)->layout())
            for (int j = 0; j < row->count(); ++j)
                if (QWidget *w = row->itemAt(j)->widget())
                    line << w;
        out << line;
    }
    return out;
}
