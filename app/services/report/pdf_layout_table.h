#pragma once

// The table block of the report engine: proportional columns, lines around every cell, a header
// row repeated atop every page the table runs over.

#include "services/report/pdf_layout_block.h"

#include <QColor>
#include <QtGlobal>

#include <vector>

class QPainter;

namespace pdf {

// The lines and header background of a table.
struct TableLook
{
    QColor lineColor = QColor(0xBD, 0xBD, 0xBD);
    double lineWidth = 1;
    QColor headerBackground = Qt::transparent;
    // Cells sit in the middle of their row's height instead of at its top.
    bool centreVertically = false;
};

// A table: proportional column widths, lines around every cell, an optional header row
// with a background. A column is never narrower than the longest word of its header (while the
// table's width allows): what it needs more is taken from the other columns, in proportion. Splits between
// rows, and inside a row only when that row alone is taller than a fresh page; every part on a following page
// starts with the header row again.
class Table : public Block
{
public:
    using Look = TableLook;
    Table(std::vector<double> columnWeights, std::vector<BlockPtr> header,
          std::vector<std::vector<BlockPtr>> rows, Look look = {});
    double measure(double width) override;
    void paint(QPainter &painter, const QRectF &rect) override;
    Split split(double width, double available, bool force) override;
    void collectImages(std::vector<Image *> &images) override;
    bool holdsText() const override;
    BlockPtr withPicturesScaled(double factor) override;

private:
    // A part of the table `id` (its head or tail after a split).
    Table(quint64 id, std::vector<double> columnWeights, std::vector<BlockPtr> header,
          std::vector<std::vector<BlockPtr>> rows, Look look);
    std::vector<double> widths(double width) const;
    double rowHeight(const std::vector<BlockPtr> &row, double width);
    // Splits one row's cells at the same height; false when a cell cannot be split.
    bool splitRow(const std::vector<BlockPtr> &row, double width, double available,
                  std::vector<BlockPtr> &head, std::vector<BlockPtr> &tail);
    void paintRow(QPainter &painter, const std::vector<BlockPtr> &row, const QRectF &rect,
                  const std::vector<double> &widths, bool header);
    quint64 m_id;
    std::vector<double> m_weights;
    std::vector<BlockPtr> m_header;
    std::vector<std::vector<BlockPtr>> m_rows;
    Look m_look;
    double m_headerHeight = 0;
    std::vector<double> m_rowHeights;
    mutable std::vector<double> m_minWidths; // the header's, per column
};

} // namespace pdf
