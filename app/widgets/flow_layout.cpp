/*
 * Measures and places with the same pass, _place: heightForWidth runs it without touching the
 * items, setGeometry runs it and applies the result, so the height asked for and the rows laid out
 * follow the same rules. The layout owns its items; their widgets are deleted only by clear().
 */
#include "widgets/flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int spacing, int runSpacing)
    : QLayout(parent), m_spacing(spacing), m_runSpacing(runSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

// The caller owns the item returned. Null for an index out of range is what ends the loops that
// empty the layout.
QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return _place(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // A long item may be narrowed, so the layout never asks for more than a modest width.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size =
            size.expandedTo(QSize(std::min(item->minimumSize().width(), 120), item->minimumSize().height()));
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// Asks for the width that holds all items in one row. The spacing is counted after the last item
// too: widths 50 and 70 with spacing 8 give 136.
QSize FlowLayout::sizeHint() const
{
    int width = 0;
    for (const QLayoutItem *item : m_items)
        width += item->sizeHint().width() + m_spacing;
    return QSize(width, heightForWidth(std::max(width, 1)));
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    _place(rect, true);
}

void FlowLayout::clear()
{
    while (QLayoutItem *item = takeAt(0)) {
        // The item is already out of the list, so the layout cannot delete it a second time when
        // it notices the widget going.
        if (QWidget *widget = item->widget())
            delete widget;
        delete item;
    }
    invalidate();
}

int FlowLayout::_place(const QRect &rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem *item : m_items) {
        // Hidden widgets make empty items; skipping them leaves no gap in the row.
        if (item->isEmpty())
            continue;
        // An item wider than the row is narrowed to it.
        const int width = std::min(item->sizeHint().width(), std::max(area.width(), 1));
        const int height =
            item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
        // The first item of a row never wraps, which would only leave an empty row. In a width of
        // 200 with spacing 8, a 92 wide item after a 100 wide one ends exactly at 200 and stays;
        // 93 wraps.
        if (x > area.x() && x + width > area.right() + 1) {
            x = area.x();
            y += rowHeight + m_runSpacing;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(x, y, width, height));
        x += width + m_spacing;
        rowHeight = std::max(rowHeight, height);
    }
    // The top margin is already in y, so only the bottom one is added.
    return y + rowHeight - rect.y() + m.bottom();
}
