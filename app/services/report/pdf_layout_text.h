#pragma once

// Text blocks of the report engine: styled spans wrapped at a width, and headings that are kept
// with the start of what follows them.

#include "services/report/pdf_layout_block.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPaintDevice;

namespace pdf {

// ---------------------------------------------------------------------------------------
// Text style and spans

struct Style
{
    double size = 12;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    // Families ahead of the report fonts (PdfFonts::families()); empty for the base alone.
    QStringList extraFamilies;

    Style withSize(double s) const
    {
        Style c = *this;
        c.size = s;
        return c;
    }
    Style withBold(bool b = true) const
    {
        Style c = *this;
        c.bold = b;
        return c;
    }
    Style withColor(const QColor &col) const
    {
        Style c = *this;
        c.color = col;
        return c;
    }
    // The font at this style: the report fonts with their fallbacks, unhinted.
    QFont font() const;
};

struct Span
{
    QString text;
    Style style;
};

// ---------------------------------------------------------------------------------------
// Blocks

// A paragraph of rich text spans, wrapped at the width. "\n" breaks the line. Splits
// between lines.
class Text : public Block
{
public:
    explicit Text(std::vector<Span> spans, Qt::Alignment alignment = Qt::AlignLeft);
    double measure(double width) override;
    void paint(QPainter &painter, const QRectF &rect) override;
    Split split(double width, double available, bool force) override;
    bool holdsText() const override { return true; }
    double minWidth() override;
    int lineCount(double width);

private:
    struct Layout;
    Text(std::shared_ptr<Layout> layout, int first, int last);
    std::shared_ptr<Layout> m_layout;
    int m_first = 0;
    int m_last = -1; // exclusive; -1 is "to the end"
};

// A section title or sub-heading: painted as its child, never split, kept with the start of
// what follows it.
class Heading : public Block
{
public:
    explicit Heading(BlockPtr child) : m_child(std::move(child)) {}
    double measure(double width) override { return m_child->measure(width); }
    void paint(QPainter &painter, const QRectF &rect) override { m_child->paint(painter, rect); }
    bool keepWithNext() const override { return true; }
    void collectImages(std::vector<Image *> &images) override { m_child->collectImages(images); }
    bool holdsText() const override { return m_child->holdsText(); }
    double minWidth() override { return m_child->minWidth(); }

private:
    BlockPtr m_child;
};

// Short makers.
BlockPtr text(const QString &text, const Style &style, Qt::Alignment alignment = Qt::AlignLeft);
BlockPtr rich(std::vector<Span> spans, Qt::Alignment alignment = Qt::AlignLeft);
BlockPtr heading(BlockPtr child);

// The 72-dpi device against which every block measures its text.
QPaintDevice *measureDevice();

} // namespace pdf
