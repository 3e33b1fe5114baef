#pragma once

// Blocks of the report engine that hold other blocks: below each other, beside each other, with
// space or a box around them, layered, fitted, scaled or cut off; and empty space.

#include "services/report/pdf_layout_block.h"

#include <QColor>
#include <QMarginsF>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

namespace pdf {

// Empty space of a fixed height (flexible when given a flex share).
class Spacer : public Block
{
public:
    explicit Spacer(double height, double flex = 0) : m_height(height), m_flex(flex) {}
    double measure(double) override { return m_height; }
    void paint(QPainter &, const QRectF &) override {}
    double flex() const override { return m_flex; }

private:
    double m_height;
    double m_flex;
};

// Children below each other; splits between (and inside) children unless kept together. A
// heading (with the spacers after it) never ends the head of a split. Kept together, it still
// splits when forced and it would have to shrink below kMinScale to fit.
class Column : public Block
{
public:
    explicit Column(std::vector<BlockPtr> children, bool keepTogether = false);
    double measure(double width) override;
    void paint(QPainter &painter, const QRectF &rect) override;
    Split split(double width, double available, bool force) override;
    double flex() const override;
    void collectImages(std::vector<Image *> &images) override;
    bool holdsText() const override;
    BlockPtr withPicturesScaled(double factor) override;
    double minWidth() override;

private:
    std::vector<BlockPtr> m_children;
    bool m_keepTogether;
    std::vector<double> m_heights;
};

// Children beside each other, top-aligned. A cell has a fixed width, or a share of the width
// that the fixed cells leave. Splits when every cell that is too tall splits at that height
// (a text between its lines; a picture never), so long texts run on over the next page.
class Row : public Block
{
public:
    struct Cell
    {
        BlockPtr block;
        double width = 0; // fixed width in points, used when share is 0
        double share = 0; // share of the remaining width
    };
    explicit Row(std::vector<Cell> cells);
    double measure(double width) override;
    void paint(QPainter &painter, const QRectF &rect) override;
    Split split(double width, double available, bool force) override;
    void collectImages(std::vector<Image *> &images) override;
    bool holdsText() const override;
    BlockPtr withPicturesScaled(double factor) override;
    // The cells' widths in a row of that width.
    static std::vector<double> cellWidths(const std::vector<Cell> &cells, double width);

private:
    std::vector<double> widths(double width) const;
    std::vector<Cell> m_cells;
};

// Space around a block. The top inset goes with the head of a split, the bottom with its tail.
class Padding : public Block
{
public:
    Padding(BlockPtr child, QMarginsF insets) : m_child(std::move(child)), m_insets(insets) {}
    double measure(double width) override;
    void paint(QPainter &painter, const QRectF &rect) override;
    Split split(double width, double available, bool force) override;
    double flex() const override { return m_child->flex(); }
    bool keepWithNext() const override { return m_child->keepWithNext(); }
    void collectImages(std::vector<Image *> &images) override { m_child->collectImages(images); }
    bool holdsText() const override { return m_child->holdsText(); }
    BlockPtr withPicturesScaled(double factor) override;
    double minWidth() override { return m_child->minWidth() + m_insets.left() + m_insets.right(); }

private:
    BlockPtr m_child;
    QMarginsF m_insets;
};

// A decorated box around a block: background, border, rounded corners, opacity, inner
// padding, optional fixed height. Kept whole, unless even a fresh page would have to shrink it
// below kMinScale: then a box without a fixed height splits inside its content, each part
// drawn as a box of its own (the top padding with the head, the bottom with the tail).
class Box : public Block
{
public:
    struct Look
    {
        QColor background = Qt::transparent;
        QColor border = Qt::transparent;
        double borderWidth = 0;
        double radius = 0;
        double opacity = 1;
        QMarginsF padding;
        std::optional<double> height;
    };
    Box(BlockPtr child, Look look) : m_child(std::move(child)), m_look(look) {}
    double measure(double width) override;
    void paint(QPainter &painter, const QRectF &rect) override;
    Split split(double width, double available, bool force) override;
    void collectImages(std::vector<Image *> &images) override;
    bool holdsText() const override { return m_child->holdsText(); }
    BlockPtr withPicturesScaled(double factor) override;

private:
    BlockPtr m_child;
    Look m_look;
};

// Layers at given rectangles (relative to the stack's top-left corner), later ones over
// earlier ones, each clipped to its rectangle. Its height is fixed or the flex remainder.
class Stack : public Block
{
public:
    struct Layer
    {
        QRectF rect;
        BlockPtr block;
    };
    explicit Stack(std::vector<Layer> layers, double height = 0, double flex = 0)
        : m_layers(std::move(layers)), m_height(height), m_flex(flex)
    {
    }
    double measure(double) override { return m_height; }
    void paint(QPainter &painter, const QRectF &rect) override;
    double flex() const override { return m_flex; }
    void collectImages(std::vector<Image *> &images) override;
    bool holdsText() const override;

private:
    std::vector<Layer> m_layers;
    double m_height;
    double m_flex;
};

// Scales a block uniformly to fit a box: the child is laid out at `childWidth`, then
// scaled to the box's width and height (contain) or only down (scaleDown), placed by
// alignment. The box is `height` high, or, without a height, as high as the scaled child.
class FitBox : public Block
{
public:
    enum class Mode { contain, scaleDown };
    FitBox(BlockPtr child, double childWidth, Mode mode, Qt::Alignment alignment = Qt::AlignCenter,
           std::optional<double> height = std::nullopt)
        : m_child(std::move(child)), m_childWidth(childWidth), m_mode(mode), m_alignment(alignment),
          m_height(height)
    {
    }
    double measure(double width) override;
    void paint(QPainter &painter, const QRectF &rect) override;
    void collectImages(std::vector<Image *> &images) override { m_child->collectImages(images); }
    bool holdsText() const override { return m_child->holdsText(); }

private:
    double scale(double width, double height);
    BlockPtr m_child;
    double m_childWidth;
    Mode m_mode;
    Qt::Alignment m_alignment;
    std::optional<double> m_height;
};

// A block drawn at a fixed scale (0 to 1): laid out at the width it is given divided by the
// scale, so that it fills that width drawn smaller. Splits inside its child; head and tail
// keep the scale and the line breaks.
class Scaled : public Block
{
public:
    Scaled(BlockPtr child, double scale) : m_child(std::move(child)), m_scale(scale) {}
    double measure(double width) override;
    void paint(QPainter &painter, const QRectF &rect) override;
    Split split(double width, double available, bool force) override;
    void collectImages(std::vector<Image *> &images) override { m_child->collectImages(images); }
    bool holdsText() const override { return m_child->holdsText(); }

private:
    BlockPtr m_child;
    double m_scale;
};

// A block cut off at a fixed height.
class Clip : public Block
{
public:
    Clip(BlockPtr child, double height) : m_child(std::move(child)), m_height(height) {}
    double measure(double width) override;
    void paint(QPainter &painter, const QRectF &rect) override;
    void collectImages(std::vector<Image *> &images) override { m_child->collectImages(images); }
    bool holdsText() const override { return m_child->holdsText(); }

private:
    BlockPtr m_child;
    double m_height;
};

// Short makers.
BlockPtr spacer(double height);
BlockPtr column(std::vector<BlockPtr> children);
BlockPtr keepTogether(std::vector<BlockPtr> children);
BlockPtr padding(BlockPtr child, double left, double top, double right, double bottom);

} // namespace pdf
