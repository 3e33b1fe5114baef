/*
 * Lays out rows of blocks in proportional columns, paints them with their cell lines and divides
 * the rows over pages. Measuring resolves the column widths and takes the tallest cell as the
 * height of a row. Painting and splitting first measure again at their own width, then read the
 * heights left in the members. Split parts and copies with scaled pictures are new tables that
 * keep the id and share the cell blocks that did not change.
 */
#include "services/report/pdf_layout_table.h"

#include "services/report/pdf_layout_internal.h"
#include "services/report/pdf_layout_paint_log.h"

#include <QMutex>
#include <QPainter>

#include <algorithm>
#include <atomic>

namespace pdf {

// ---------------------------------------------------------------------------------------
// Table

namespace {
// Atomic because tables may be made on several threads at once; the first table gets id 1.
std::atomic<quint64> g_lastTable{0};
}

Table::Table(std::vector<double> columnWeights, std::vector<BlockPtr> header,
             std::vector<std::vector<BlockPtr>> rows, Look look)
    : Table(++g_lastTable, std::move(columnWeights), std::move(header), std::move(rows), look)
{
}

Table::Table(quint64 id, std::vector<double> columnWeights, std::vector<BlockPtr> header,
             std::vector<std::vector<BlockPtr>> rows, Look look)
    : m_id(id), m_weights(std::move(columnWeights)), m_header(std::move(header)), m_rows(std::move(rows)),
      m_look(look)
{
}

// Weights 1, 1, 2 at width 400 start as 100, 100, 200. If the headers need 130, 90 and 50, the
// first column lacks 30 and the others give 10 and 20, which makes 130, 90, 180. The sum stays
// equal to the given width.
std::vector<double> Table::widths(double width) const
{
    double total = 0;
    for (double w : m_weights)
        total += w;
    std::vector<double> out;
    for (double w : m_weights)
        out.push_back(total > 0 ? width * w / total : 0);
    if (m_header.empty() || total <= 0)
        return out;
    // A header word is never broken: a column narrower than its header's longest word takes the
    // width it lacks from the others, each giving in proportion to its weight and none going
    // below its own header's need.
    if (m_minWidths.size() != m_weights.size()) {
        // Filled on first use and kept, as a header word's width does not depend on the table's
        // width.
        m_minWidths.assign(m_weights.size(), 0);
        for (size_t i = 0; i < m_header.size() && i < m_weights.size(); ++i)
            if (m_header[i])
                m_minWidths[i] = m_header[i]->minWidth();
    }
    double nodig = 0;
    for (double m : m_minWidths)
        nodig += m;
    // When the headers together need more than there is, no division can satisfy them all, so the
    // plain proportions stand.
    if (nodig > width + 0.01)
        return out;
    std::vector<bool> vast(out.size(), false);
    // Giving width away can push another column below its own need, so the check repeats. Had the
    // second column above needed 95, the next round would raise it from 90 and take the 5 from the
    // third. A round that goes on fixes at least one column, so as many rounds as columns suffice.
    for (int ronde = 0; ronde < int(out.size()); ++ronde) {
        double tekort = 0, vrijGewicht = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            if (!vast[i] && out[i] < m_minWidths[i] - 0.01) {
                tekort += m_minWidths[i] - out[i];
                out[i] = m_minWidths[i];
                vast[i] = true;
            }
        }
        if (tekort <= 0)
            break;
        for (size_t i = 0; i < out.size(); ++i)
            if (!vast[i])
                vrijGewicht += m_weights[i];
        if (vrijGewicht <= 0)
            break;
        for (size_t i = 0; i < out.size(); ++i)
            if (!vast[i])
                out[i] -= tekort * m_weights[i] / vrijGewicht;
    }
    return out;
}

// An empty cell adds no height, and cells beyond the last column are ignored.
double Table::rowHeight(const std::vector<BlockPtr> &row, double width)
{
    const std::vector<double> w = widths(width);
    double h = 0;
    for (size_t i = 0; i < row.size() && i < w.size(); ++i)
        if (row[i])
            h = std::max(h, row[i]->measure(w[i]));
    return h;
}

// Refills m_headerHeight and m_rowHeights, which hold for this width only; paint() and split()
// rely on them and therefore call this first.
double Table::measure(double width)
{
    m_headerHeight = m_header.empty() ? 0 : rowHeight(m_header, width);
    m_rowHeights.clear();
    double total = m_headerHeight;
    for (const auto &row : m_rows) {
        m_rowHeights.push_back(rowHeight(row, width));
        total += m_rowHeights.back();
    }
    return total;
}

void Table::paintRow(QPainter &painter, const std::vector<BlockPtr> &row, const QRectF &rect,
                     const std::vector<double> &widths, bool header)
{
    double x = rect.left();
    for (size_t i = 0; i < widths.size(); ++i) {
        const QRectF cell(x, rect.top(), widths[i], rect.height());
        if (header && m_look.headerBackground.alpha() > 0)
            painter.fillRect(cell, m_look.headerBackground);
        if (i < row.size() && row[i]) {
            // The cell's own height is needed to place it: a block 20 high in a row of 40 starts
            // 10 down when centred, and at the top otherwise.
            const double h = row[i]->measure(cell.width());
            const double top = m_look.centreVertically ? (cell.height() - h) / 2 : 0;
            row[i]->paint(painter, QRectF(cell.topLeft() + QPointF(0, top), QSizeF(cell.width(), h)));
        }
        // Drawn after background and content so that neither covers the line; save and restore
        // keep the pen and brush from leaking into the next cell.
        if (m_look.lineWidth > 0) {
            painter.save();
            painter.setPen(QPen(m_look.lineColor, m_look.lineWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell);
            painter.restore();
        }
        x += widths[i];
    }
}

void Table::paint(QPainter &painter, const QRectF &rect)
{
    const double total = measure(rect.width());
    if (logsPaint()) {
        // The rectangle is mapped through the painter's transform, so the log holds page
        // coordinates even when the table is drawn scaled or moved. The lock ends with this block,
        // before any cell is painted and takes the same mutex for its text.
        PaintRecords &records = paintRecords();
        QMutexLocker lock(&records.mutex);
        records.tables.push_back(
            {t_paintedPage,
             painter.worldTransform().mapRect(QRectF(rect.topLeft(), QSizeF(rect.width(), total))), m_id,
             !m_header.empty()});
    }
    const std::vector<double> w = widths(rect.width());
    double y = rect.top();
    if (!m_header.empty()) {
        paintRow(painter, m_header, QRectF(rect.left(), y, rect.width(), m_headerHeight), w, true);
        y += m_headerHeight;
    }
    for (size_t r = 0; r < m_rows.size(); ++r) {
        paintRow(painter, m_rows[r], QRectF(rect.left(), y, rect.width(), m_rowHeights[r]), w, false);
        y += m_rowHeights[r];
    }
}

// A cell that fits stays whole in the head and leaves a null cell in the tail; one that is too
// tall is divided between them. The result is also false when no cell was too tall. After false,
// head and tail may be half filled and must not be used.
bool Table::splitRow(const std::vector<BlockPtr> &row, double width, double available,
                     std::vector<BlockPtr> &head, std::vector<BlockPtr> &tail)
{
    const std::vector<double> w = widths(width);
    head = row;
    tail.assign(row.size(), nullptr);
    bool split = false;
    for (size_t i = 0; i < row.size() && i < w.size(); ++i) {
        if (!row[i] || row[i]->measure(w[i]) <= available + kEpsilon)
            continue;
        Split cell = row[i]->split(w[i], available, true);
        if (!cell.head || !cell.tail)
            return false;
        head[i] = cell.head;
        tail[i] = cell.tail;
        split = true;
    }
    return split;
}

// A pair of nulls means no split: either no row fits, or they all do. With a header of 20, rows of
// 30 and 85 available, two rows reach 80 and a third would reach 110, so the head takes two.
Split Table::split(double width, double available, bool force)
{
    measure(width);
    double used = m_headerHeight;
    size_t fit = 0;
    while (fit < m_rows.size() && used + m_rowHeights[fit] <= available + kEpsilon)
        used += m_rowHeights[fit++];
    if (fit == 0 && force && !m_rows.empty()) {
        // A first row taller than a fresh page runs on over the next one, under the header.
        std::vector<BlockPtr> head, tail;
        // Both parts repeat the header, so the row itself gets only what is left below it.
        if (splitRow(m_rows.front(), width, available - m_headerHeight, head, tail)) {
            std::vector<std::vector<BlockPtr>> rest{std::move(tail)};
            // The remainder of the divided row comes first, followed by the untouched rows, so the
            // reading order is kept.
            rest.insert(rest.end(), m_rows.begin() + 1, m_rows.end());
            return {BlockPtr(new Table(m_id, m_weights, m_header, std::vector<std::vector<BlockPtr>>{head},
                                       m_look)),
                    BlockPtr(new Table(m_id, m_weights, m_header, std::move(rest), m_look))};
        }
        fit = 1; // the header with the first row, scaled by the flow
    }
    // After a forced fit of 1, a table of a single row also ends here and stays whole.
    if (fit == 0 || fit >= m_rows.size())
        return {nullptr, nullptr};
    std::vector<std::vector<BlockPtr>> head(m_rows.begin(), m_rows.begin() + long(fit));
    std::vector<std::vector<BlockPtr>> tail(m_rows.begin() + long(fit), m_rows.end());
    return {BlockPtr(new Table(m_id, m_weights, m_header, std::move(head), m_look)),
            BlockPtr(new Table(m_id, m_weights, m_header, std::move(tail), m_look))};
}

void Table::collectImages(std::vector<Image *> &images)
{
    for (const BlockPtr &c : m_header)
        if (c)
            c->collectImages(images);
    for (const auto &row : m_rows)
        for (const BlockPtr &c : row)
            if (c)
                c->collectImages(images);
}

bool Table::holdsText() const
{
    const auto holds = [](const std::vector<BlockPtr> &row) {
        return std::any_of(row.begin(), row.end(), [](const BlockPtr &c) { return c && c->holdsText(); });
    };
    return holds(m_header) || std::any_of(m_rows.begin(), m_rows.end(), holds);
}

// Returns null when no cell has a picture to scale, so the caller can keep using this table.
BlockPtr Table::withPicturesScaled(double factor)
{
    bool changed = false;
    // Takes the row by value: replacing cells in the copy leaves this table as it was.
    const auto scaled = [&](std::vector<BlockPtr> row) {
        for (BlockPtr &c : row) {
            if (BlockPtr s = c ? c->withPicturesScaled(factor) : nullptr) {
                c = s;
                changed = true;
            }
        }
        return row;
    };
    std::vector<BlockPtr> header = scaled(m_header);
    std::vector<std::vector<BlockPtr>> rows;
    for (const auto &row : m_rows)
        rows.push_back(scaled(row));
    return changed ? BlockPtr(new Table(m_id, m_weights, std::move(header), std::move(rows), m_look))
                   : nullptr;
}

} // namespace pdf
