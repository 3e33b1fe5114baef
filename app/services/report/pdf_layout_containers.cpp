/*
 * Builds blocks out of child blocks: stacked, side by side, inset, framed, layered or scaled. A
 * width goes down to the children, less insets or divided by a scale, and heights come back up.
 * Columns, rows, FitBox and Clip measure again when they paint, so painting does not lean on an
 * earlier call at another width. A split also runs down the tree, and on the way back the two
 * halves are wrapped in new blocks of the same kind, which leaves the originals as they were. Two
 * null halves mean that no cut was made.
 */
#include "services/report/pdf_layout_containers.h"

#include "services/report/pdf_layout_internal.h"

#include <QPainter>

#include <algorithm>
#include <numeric>

namespace pdf {

namespace {

// A head that ends in headings (each perhaps followed by spacers) hands them to the tail, so a
// heading starts the next page together with its content. A forced head that would be left
// empty keeps them: a split is better than a block shrunk to fit.
void keepHeadingsWithNext(std::vector<BlockPtr> &head, std::vector<BlockPtr> &tail, bool force)
{
    // cut marks where the remaining head ends; each round skips spacers and then takes in one
    // heading. For text, heading, spacer, heading it goes 4, 3, 1, so the last three blocks move
    // together. Trailing spacers without a heading above them stay in the head.
    size_t cut = head.size();
    for (;;) {
        size_t i = cut;
        while (i > 0 && isSpacer(head[i - 1]))
            --i;
        if (i == 0 || !head[i - 1]->keepWithNext())
            break;
        cut = i - 1;
    }
    // Without force, a head of nothing but headings is emptied here, which Column::split then
    // reports as no split.
    if (cut == head.size() || (cut == 0 && force))
        return;
    tail.insert(tail.begin(), head.begin() + long(cut), head.end());
    head.erase(head.begin() + long(cut), head.end());
}

// Pictures of a block kept together shrink to this share of their size at most before the
// block is split instead.
constexpr double kKeptPictureShare = 0.5;

} // namespace

// ---------------------------------------------------------------------------------------
// Column

Column::Column(std::vector<BlockPtr> children, bool keepTogether)
    : m_children(std::move(children)), m_keepTogether(keepTogether)
{
}

// Stacked children all get the full width, so the most demanding child decides.
double Column::minWidth()
{
    double w = 0;
    for (const BlockPtr &child : m_children)
        w = std::max(w, child->minWidth());
    return w;
}

// m_heights runs parallel to m_children and holds the heights for the last measured width only;
// paint and split therefore call this before they index it.
double Column::measure(double width)
{
    m_heights.clear();
    double total = 0;
    for (const BlockPtr &child : m_children) {
        const double h = child->measure(width);
        m_heights.push_back(h);
        total += h;
    }
    return total;
}

double Column::flex() const
{
    double f = 0;
    for (const BlockPtr &child : m_children)
        f += child->flex();
    return f;
}

// Height beyond the natural height is divided by flex: 30 spare points over children with flex 1
// and 2 give 10 and 20. A rectangle lower than the natural height adds nothing and shrinks no
// child.
void Column::paint(QPainter &painter, const QRectF &rect)
{
    const double natural = measure(rect.width());
    const double extra = std::max(0.0, rect.height() - natural);
    const double flexTotal = flex();
    double y = rect.top();
    for (size_t i = 0; i < m_children.size(); ++i) {
        double h = m_heights[i];
        if (flexTotal > 0)
            h += extra * m_children[i]->flex() / flexTotal;
        m_children[i]->paint(painter, QRectF(rect.left(), y, rect.width(), h));
        y += h;
    }
}

// Walks down the children to the first that does not fit, cuts there and builds a column from each
// side. The halves are ordinary columns, not kept together, so a tail that is still too tall can
// be cut again on the next page.
Split Column::split(double width, double available, bool force)
{
    measure(width);
    if (m_keepTogether) {
        // Kept together unless even a fresh page would have to shrink it too far, or, holding
        // pictures, shrink them by more than half.
        const double total = std::accumulate(m_heights.begin(), m_heights.end(), 0.0);
        // With 850 available for a total of 1000 the ratio is 0.85, so the block stays whole; with
        // 700 it is 0.7, below kMinScale, and the cut goes ahead unless smaller pictures solve it.
        // The test on total comes first to keep a zero out of the division.
        if (!force || total <= 0 || available / total >= kMinScale ||
            picturesShrunkToFit(*this, width, available, kKeptPictureShare))
            return {nullptr, nullptr};
        measure(width);
    }
    double used = 0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        const double h = m_heights[i];
        // kEpsilon absorbs rounding in the summed heights, so a child ending exactly at the page
        // end still counts as fitting.
        if (used + h <= available + kEpsilon) {
            used += h;
            continue;
        }
        // Child i does not fit: split it, or end the head before it.
        const bool mustHoldSomething = force && i == 0;
        // Only the first child passes the force on: any later one has children above it that
        // already fill the head.
        Split inner = m_children[i]->split(width, available - used, mustHoldSomething);
        std::vector<BlockPtr> head(m_children.begin(), m_children.begin() + long(i));
        std::vector<BlockPtr> tail;
        if (inner.head && inner.tail) {
            head.push_back(inner.head);
            tail.push_back(inner.tail);
        } else if (mustHoldSomething) {
            // A first child that cannot be cut goes into the head whole, although it is taller
            // than the room; otherwise a forced split would make no progress.
            head.push_back(m_children[i]);
        } else {
            tail.push_back(m_children[i]);
        }
        tail.insert(tail.end(), m_children.begin() + long(i) + 1, m_children.end());
        keepHeadingsWithNext(head, tail, force);
        // The head is empty when its headings moved on or the first child found no room; the tail
        // is empty when a lone forced child went into the head whole. Neither is a cut.
        if (head.empty())
            return {nullptr, nullptr};
        if (tail.empty())
            return {nullptr, nullptr};
        return {std::make_shared<Column>(std::move(head)), std::make_shared<Column>(std::move(tail))};
    }
    return {nullptr, nullptr};
}

void Column::collectImages(std::vector<Image *> &images)
{
    for (const BlockPtr &child : m_children)
        child->collectImages(images);
}

bool Column::holdsText() const
{
    return std::any_of(m_children.begin(), m_children.end(),
                       [](const BlockPtr &c) { return c->holdsText(); });
}

// Copies the pointers, not the blocks: children without pictures are shared by both columns, the
// others are replaced. The keep-together flag goes along, so the copy splits by the same rule.
BlockPtr Column::withPicturesScaled(double factor)
{
    std::vector<BlockPtr> children = m_children;
    bool changed = false;
    for (BlockPtr &child : children) {
        if (BlockPtr scaled = child->withPicturesScaled(factor)) {
            child = scaled;
            changed = true;
        }
    }
    return changed ? std::make_shared<Column>(std::move(children), m_keepTogether) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Row

Row::Row(std::vector<Cell> cells) : m_cells(std::move(cells)) {}

std::vector<double> Row::widths(double width) const
{
    return cellWidths(m_cells, width);
}

// Cells without a share take their own width first, and the others divide what is left. At 500
// wide, a cell of 100 beside shares 1 and 3 gives 100, 100 and 300. When the fixed cells alone
// exceed the width, the shares get 0 and the fixed ones are not narrowed. The division is reached
// only for a positive share, so shares cannot be 0 there.
std::vector<double> Row::cellWidths(const std::vector<Cell> &cells, double width)
{
    double fixed = 0, shares = 0;
    for (const Cell &c : cells) {
        if (c.share > 0)
            shares += c.share;
        else
            fixed += c.width;
    }
    const double rest = std::max(0.0, width - fixed);
    std::vector<double> out;
    for (const Cell &c : cells)
        out.push_back(c.share > 0 ? rest * c.share / shares : c.width);
    return out;
}

double Row::measure(double width)
{
    const std::vector<double> w = widths(width);
    double h = 0;
    for (size_t i = 0; i < m_cells.size(); ++i)
        h = std::max(h, m_cells[i].block->measure(w[i]));
    return h;
}

void Row::paint(QPainter &painter, const QRectF &rect)
{
    const std::vector<double> w = widths(rect.width());
    double x = rect.left();
    for (size_t i = 0; i < m_cells.size(); ++i) {
        // Each cell is painted at its own height, not that of the row: cells line up at the top,
        // and flexible children inside them get no extra height.
        const double h = m_cells[i].block->measure(w[i]);
        m_cells[i].block->paint(painter, QRectF(x, rect.top(), w[i], std::max(h, 0.0)));
        x += w[i];
    }
}

// Cuts all cells at the same height. One cell that is too tall and cannot be cut stops the split
// of the whole row.
Split Row::split(double width, double available, bool force)
{
    const std::vector<double> w = widths(width);
    std::vector<Cell> head = m_cells, tail = m_cells;
    bool split = false;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        // A cell that fits stays whole in the head and leaves an empty spacer in the tail, which
        // holds its place so that the columns keep their widths on the next page.
        tail[i].block = spacer(0);
        if (m_cells[i].block->measure(w[i]) <= available + kEpsilon)
            continue;
        Split cell = m_cells[i].block->split(w[i], available, force);
        if (!cell.head || !cell.tail)
            return {nullptr, nullptr};
        head[i].block = cell.head;
        tail[i].block = cell.tail;
        split = true;
    }
    if (!split)
        return {nullptr, nullptr};
    return {std::make_shared<Row>(std::move(head)), std::make_shared<Row>(std::move(tail))};
}

void Row::collectImages(std::vector<Image *> &images)
{
    for (const Cell &c : m_cells)
        c.block->collectImages(images);
}

bool Row::holdsText() const
{
    return std::any_of(m_cells.begin(), m_cells.end(), [](const Cell &c) { return c.block->holdsText(); });
}

// Widths and shares of the cells stay the same, so text beside a shrunken picture is still laid
// out at the same width.
BlockPtr Row::withPicturesScaled(double factor)
{
    std::vector<Cell> cells = m_cells;
    bool changed = false;
    for (Cell &cell : cells) {
        if (BlockPtr scaled = cell.block->withPicturesScaled(factor)) {
            cell.block = scaled;
            changed = true;
        }
    }
    return changed ? std::make_shared<Row>(std::move(cells)) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Padding

double Padding::measure(double width)
{
    // The clamp keeps the child's width from going negative when the side insets are wider than
    // the block.
    return m_insets.top() + m_child->measure(std::max(0.0, width - m_insets.left() - m_insets.right())) +
           m_insets.bottom();
}

void Padding::paint(QPainter &painter, const QRectF &rect)
{
    m_child->paint(painter, rect.marginsRemoved(m_insets));
}

// The inset at the cut disappears on both sides: the head loses its bottom and the tail its top.
// That is why only the top inset is taken off the room: 100 available with a top inset of 10
// leaves the child 90.
Split Padding::split(double width, double available, bool force)
{
    const double inner = std::max(0.0, width - m_insets.left() - m_insets.right());
    Split s = m_child->split(inner, available - m_insets.top(), force);
    if (!s.head || !s.tail)
        return {nullptr, nullptr};
    QMarginsF headInsets = m_insets, tailInsets = m_insets;
    headInsets.setBottom(0);
    tailInsets.setTop(0);
    return {std::make_shared<Padding>(s.head, headInsets), std::make_shared<Padding>(s.tail, tailInsets)};
}

BlockPtr Padding::withPicturesScaled(double factor)
{
    BlockPtr scaled = m_child->withPicturesScaled(factor);
    return scaled ? std::make_shared<Padding>(scaled, m_insets) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Box

double Box::measure(double width)
{
    // A fixed height overrides the content, which is not even measured here; paint clips whatever
    // sticks out.
    if (m_look.height)
        return *m_look.height;
    const QMarginsF p = m_look.padding;
    return p.top() + m_child->measure(std::max(0.0, width - p.left() - p.right())) + p.bottom();
}

void Box::paint(QPainter &painter, const QRectF &rect)
{
    painter.save();
    // Multiplied with the current opacity so that nested boxes add up: 0.5 inside 0.5 paints at
    // 0.25.
    painter.setOpacity(painter.opacity() * m_look.opacity);
    if (m_look.background.alpha() > 0 || (m_look.borderWidth > 0 && m_look.border.alpha() > 0)) {
        painter.setBrush(m_look.background.alpha() > 0 ? QBrush(m_look.background) : Qt::NoBrush);
        if (m_look.borderWidth > 0 && m_look.border.alpha() > 0)
            painter.setPen(QPen(m_look.border, m_look.borderWidth));
        else
            painter.setPen(Qt::NoPen);
        // A pen draws centred on its outline, so the outline moves in by half the border width to
        // keep the whole border inside rect.
        const double inset = m_look.borderWidth > 0 ? m_look.borderWidth / 2 : 0;
        const QRectF r = rect.adjusted(inset, inset, -inset, -inset);
        if (m_look.radius > 0)
            painter.drawRoundedRect(r, m_look.radius, m_look.radius);
        else
            painter.drawRect(r);
    }
    const QRectF inner = rect.marginsRemoved(m_look.padding);
    if (m_look.height)
        painter.setClipRect(rect, Qt::IntersectClip);
    m_child->paint(painter, inner);
    painter.restore();
}

// Cuts only when forced, without a fixed height, and when fitting would take a scale below
// kMinScale. Both halves keep the full look and are closed boxes with their own border and
// padding, so top and bottom padding both come off the room.
Split Box::split(double width, double available, bool force)
{
    if (!force || m_look.height)
        return {nullptr, nullptr};
    const double total = measure(width);
    if (total <= 0 || available / total >= kMinScale)
        return {nullptr, nullptr};
    const QMarginsF p = m_look.padding;
    Split s =
        m_child->split(std::max(0.0, width - p.left() - p.right()), available - p.top() - p.bottom(), true);
    if (!s.head || !s.tail)
        return {nullptr, nullptr};
    return {std::make_shared<Box>(s.head, m_look), std::make_shared<Box>(s.tail, m_look)};
}

void Box::collectImages(std::vector<Image *> &images)
{
    m_child->collectImages(images);
}

// A fixed height is part of the look and stays, so such a box gets no lower when its pictures
// shrink.
BlockPtr Box::withPicturesScaled(double factor)
{
    BlockPtr scaled = m_child->withPicturesScaled(factor);
    return scaled ? std::make_shared<Box>(scaled, m_look) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Stack, FitBox, Scaled, Clip

void Stack::paint(QPainter &painter, const QRectF &rect)
{
    // Layer rectangles are relative to the top left of the stack, and later layers cover earlier
    // ones. The clip is the part inside the stack, but the block receives its full rectangle, so
    // its layout does not depend on what is cut off.
    for (const Layer &layer : m_layers) {
        const QRectF r = layer.rect.translated(rect.topLeft());
        painter.save();
        painter.setClipRect(r.intersected(rect), Qt::IntersectClip);
        layer.block->paint(painter, r);
        painter.restore();
    }
}

void Stack::collectImages(std::vector<Image *> &images)
{
    for (const Layer &layer : m_layers)
        layer.block->collectImages(images);
}

bool Stack::holdsText() const
{
    return std::any_of(m_layers.begin(), m_layers.end(), [](const Layer &l) { return l.block->holdsText(); });
}

// Takes the tighter of the two limits: a child of 200 by 100 in 100 by 80 gives 0.5 and 0.8, so
// 0.5. A height of 0 means that only the width counts. scaleDown never enlarges, and a child
// without size gets 1, which avoids dividing by zero.
double FitBox::scale(double width, double height)
{
    const double childHeight = m_child->measure(m_childWidth);
    if (m_childWidth <= 0 || childHeight <= 0)
        return 1;
    double s = width / m_childWidth;
    if (height > 0)
        s = std::min(s, height / childHeight);
    if (m_mode == Mode::scaleDown)
        s = std::min(s, 1.0);
    return s;
}

double FitBox::measure(double width)
{
    if (m_height)
        return *m_height;
    // Passing 0 lets the width alone set the scale: a child of 200 by 100 is 50 high at width 100.
    return m_child->measure(m_childWidth) * scale(width, 0);
}

void FitBox::paint(QPainter &painter, const QRectF &rect)
{
    const double childHeight = m_child->measure(m_childWidth);
    const double s = scale(rect.width(), rect.height());
    const QSizeF size(m_childWidth * s, childHeight * s);
    double x = rect.left(), y = rect.top();
    if (m_alignment & Qt::AlignHCenter)
        x += (rect.width() - size.width()) / 2;
    else if (m_alignment & Qt::AlignRight)
        x += rect.width() - size.width();
    if (m_alignment & Qt::AlignVCenter)
        y += (rect.height() - size.height()) / 2;
    else if (m_alignment & Qt::AlignBottom)
        y += rect.height() - size.height();
    painter.save();
    // The order matters: translating first keeps x and y in units of the page, while after the
    // scaling they would be scaled too.
    painter.translate(x, y);
    painter.scale(s, s);
    m_child->paint(painter, QRectF(0, 0, m_childWidth, childHeight));
    painter.restore();
}

// The child is laid out on a wider sheet and then drawn smaller: at scale 0.8 a width of 400
// becomes 500, and a child height of 100 counts as 80. m_scale divides, so it must not be 0.
double Scaled::measure(double width)
{
    return m_child->measure(width / m_scale) * m_scale;
}

void Scaled::paint(QPainter &painter, const QRectF &rect)
{
    painter.save();
    painter.translate(rect.topLeft());
    painter.scale(m_scale, m_scale);
    m_child->paint(painter, QRectF(0, 0, rect.width() / m_scale, rect.height() / m_scale));
    painter.restore();
}

// The room is converted to the child's units as well: at scale 0.8, 80 points hold 100 of the
// child's. A null half stays null instead of becoming a wrapper around nothing.
Split Scaled::split(double width, double available, bool force)
{
    const Split inner = m_child->split(width / m_scale, available / m_scale, force);
    return {inner.head ? std::make_shared<Scaled>(inner.head, m_scale) : nullptr,
            inner.tail ? std::make_shared<Scaled>(inner.tail, m_scale) : nullptr};
}

double Clip::measure(double width)
{
    m_child->measure(width);
    return m_height;
}

// The child is painted at its full measured height, so its layout is the same as without the clip;
// what lies below m_height is cut off.
void Clip::paint(QPainter &painter, const QRectF &rect)
{
    const double h = m_child->measure(rect.width());
    painter.save();
    painter.setClipRect(QRectF(rect.topLeft(), QSizeF(rect.width(), m_height)), Qt::IntersectClip);
    m_child->paint(painter, QRectF(rect.topLeft(), QSizeF(rect.width(), h)));
    painter.restore();
}

// ---------------------------------------------------------------------------------------
// Makers

BlockPtr spacer(double height)
{
    return std::make_shared<Spacer>(height);
}
BlockPtr column(std::vector<BlockPtr> children)
{
    return std::make_shared<Column>(std::move(children));
}
BlockPtr keepTogether(std::vector<BlockPtr> children)
{
    // The flag makes Column::split refuse a cut unless it is forced and shrinking would go too
    // far.
    return std::make_shared<Column>(std::move(children), true);
}
BlockPtr padding(BlockPtr child, double left, double top, double right, double bottom)
{
    return std::make_shared<Padding>(std::move(child), QMarginsF(left, top, right, bottom));
}

} // namespace pdf
