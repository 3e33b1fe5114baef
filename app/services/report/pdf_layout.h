#pragma once

// The report engine: blocks that are measured at a width and painted into a rectangle,
// flows that spread blocks over pages with a header and a footer on every page, and fixed
// pages. Every unit is a PDF point (1/72 inch); a document is laid out completely before
// anything is painted, so a footer knows the page count.
//
//     pdf::Document doc;
//     pdf::PageSetup frame;
//     frame.margins = QMarginsF(40, 40, 40, 40);
//     frame.header = logoBlock;
//     frame.footer = [](int page, int total) { return pdf::text(...); };
//     doc.addFlow(frame, {pdf::text("Titel", titleStyle), table, ...});
//     doc.addPage(fixedFrame, titlePageStack);
//     doc.write(path); // or doc.render() for the bytes
//
// Blocks are shared, immutable once handed to a document, and may be painted on several
// pages (a header is). Nothing here uses QtWidgets; a document may be built and written on
// any thread once the fonts are registered (PdfFonts::laad).

#include "utils/errors.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace pdf {

// A failure of the report engine; the message is the Dutch text the user sees.
class ReportException : public AppException
{
public:
    using AppException::AppException;
};

// The smallest scale at which a block is still drawn shrunk to fit a page; a block that would
// need less is split over pages instead.
constexpr double kMinScale = 0.8;

// A4 in points.
constexpr double kA4Width = 595.28;
constexpr double kA4Height = 841.89;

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

class Block;
using BlockPtr = std::shared_ptr<Block>;

class Image;

// The result of splitting a block at a page end: head fits, tail goes to the next page.
// A null head means nothing fits; a null tail means the whole block fits.
struct Split
{
    BlockPtr head;
    BlockPtr tail;
};

class Block
{
public:
    virtual ~Block() = default;
    // The height of the block laid out at this width.
    virtual double measure(double width) = 0;
    // Paints the block into rect (rect.width() is the measured width; a fixed page may give
    // more height than measured, which flexible children share).
    virtual void paint(QPainter &painter, const QRectF &rect) = 0;
    // Splits the block so that its head is at most `available` high at this width. With
    // `force` the head must hold something (the first line, row or child) even when it is
    // taller. Blocks that cannot split return {nullptr, this} or, forced, {this, nullptr}.
    virtual Split split(double width, double available, bool force);
    // Share of the extra height a fixed page or a taller column gives (0: none).
    virtual double flex() const { return 0; }
    // A heading: never the last thing on a page, it goes along with the start of what follows.
    virtual bool keepWithNext() const { return false; }
    // The images inside this block, so a document can decode them in parallel.
    virtual void collectImages(std::vector<Image *> &images) {}
    // Whether the block draws text: such a block is never scaled below kMinScale to fit a
    // page; its pictures shrink instead.
    virtual bool holdsText() const { return false; }
    // The block with its pictures drawn at `factor` (0 to 1) of their size, text and spacing
    // as they are; null when it holds no picture.
    virtual BlockPtr withPicturesScaled(double factor) { return nullptr; }
    // The narrowest width at which no word of its text is broken (0: no such limit).
    virtual double minWidth() { return 0; }
};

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

// How an image fills its rectangle.
enum class Fit {
    contain, // whole image, aspect kept, centred
    cover,   // fills the rectangle, aspect kept, centred, excess cut off
    fill,    // stretched to the rectangle
};

// The height of an image block: fixed, or the aspect height at the width (at most
// maxHeight), or, with a flex share, what a fixed page leaves over.
struct ImageSize
{
    std::optional<double> height;
    std::optional<double> maxHeight;
    double flex = 0;
    // Where a contained picture sits in its rectangle.
    Qt::Alignment alignment = Qt::AlignCenter;
};

// An image drawn into a rectangle. A photo file is decoded only at paint time, upright as
// its EXIF orientation says and at most twice its printed size (decoded scaled, so very
// large scans still print); an image given as a QImage (a rasterised PDF page, a logo) is
// drawn as it is. The height is fixed, or follows the aspect at the measured width
// (limited by maxHeight), or, with a flex share, the height a fixed page leaves over.
class Image : public Block
{
public:
    using Size = ImageSize;
    // A photo file; a file that is no readable image throws ReportException when measured.
    static std::shared_ptr<Image> fromFile(const QString &path, Fit fit, Size size = {});
    // An image drawn as it is.
    static std::shared_ptr<Image> fromImage(const QImage &image, Fit fit, Size size = {});
    // PNG or JPEG bytes; anything else throws ReportException. The same bytes given again
    // give the same picture, stored once in the PDF however often it is drawn.
    static std::shared_ptr<Image> fromBytes(const QByteArray &bytes, Fit fit, Size size = {});

    double measure(double width) override;
    void paint(QPainter &painter, const QRectF &rect) override;
    double flex() const override { return m_size.flex; }
    void collectImages(std::vector<Image *> &images) override { images.push_back(this); }
    // The same picture drawn at `factor` of its size in the rectangle it is given, placed as
    // its alignment says.
    BlockPtr withPicturesScaled(double factor) override;

    // The upright size of the source in pixels.
    QSize sourceSize() const { return m_sourceSize; }
    // Decodes the photo for the rectangle it will be painted in (thread-safe per image).
    void prepare(const QSizeF &printed);
    // The rectangle the picture takes inside rect for this fit.
    QRectF pictureRect(const QRectF &rect) const;
    // The message thrown when the photo cannot be decoded (empty: one naming the file).
    void setFoutmelding(const QString &melding) { m_foutmelding = melding; }

    // The photo file, empty for a picture given as it is.
    const QString &path() const { return m_path; }
    // The most pixels worth decoding for the rectangle it will be painted in.
    QSize decodePixels(const QSizeF &printed) const;
    // The message a photo that cannot be decoded ends the report with.
    QString decodeError() const;
    // Paints `decoded` (the photo of the same file, decoded once for every place it is drawn)
    // until released, whatever the size it is painted at; the PDF stores it once.
    void usePicture(const QImage &decoded);
    void releasePicture();

private:
    Image() = default;
    QString m_path;
    QString m_foutmelding;
    QImage m_image; // given, or decoded by prepare()
    QSizeF m_preparedFor;
    bool m_shared = false; // m_image is handed in by usePicture()
    QSize m_sourceSize;
    Fit m_fit = Fit::contain;
    Size m_size;
    double m_factor = 1;
};

// Decodes a photo upright (EXIF) at no more than `maxPixels` (in upright orientation),
// scaled while decoding. A null image when the file is no readable image.
QImage loadPhoto(const QString &path, const QSize &maxPixels);

// The bytes of a logo file, checked to be a picture that Image::fromBytes takes. A file that
// cannot be opened, or holds no PNG or JPEG picture, throws ReportException naming the file.
QByteArray readLogo(const QString &path);

// QR error-correction levels.
enum class QrLevel { low, medium, quartile, high };

// A QR code of the text, drawn as vector modules, square, `size` points wide (at most the
// measured width). Throws ReportException when the text cannot be encoded.
class Qr : public Block
{
public:
    Qr(const QString &text, double size, QrLevel level = QrLevel::medium);
    double measure(double width) override;
    void paint(QPainter &painter, const QRectF &rect) override;
    int modules() const { return m_modules; }

private:
    double m_size;
    int m_modules = 0;
    std::vector<bool> m_dark;
};

// Free vector drawing (rounded rectangles, paths, opacity): a callback given the rectangle.
// The height is fixed, or follows the width by an aspect ratio (height / width).
class Canvas : public Block
{
public:
    using Draw = std::function<void(QPainter &, const QRectF &)>;
    Canvas(double height, Draw draw, double aspect = 0)
        : m_height(height), m_aspect(aspect), m_draw(std::move(draw))
    {
    }
    double measure(double width) override { return m_aspect > 0 ? width * m_aspect : m_height; }
    void paint(QPainter &painter, const QRectF &rect) override;

private:
    double m_height;
    double m_aspect;
    Draw m_draw;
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

// Flow markers: a page break, and a page break only when less than `height` is left.
class PageBreak : public Block
{
public:
    explicit PageBreak(double whenLessThan = -1) : m_whenLessThan(whenLessThan) {}
    double measure(double) override { return 0; }
    void paint(QPainter &, const QRectF &) override {}
    // < 0: always.
    double whenLessThan() const { return m_whenLessThan; }

private:
    double m_whenLessThan;
};

// The block with its pictures shrunk as little as lets it fit `room` at this width, its text
// as it is; null when it holds no picture or is too tall even with its pictures at `smallest`
// of their size.
BlockPtr picturesShrunkToFit(Block &block, double width, double room, double smallest);

// Short makers.
BlockPtr text(const QString &text, const Style &style, Qt::Alignment alignment = Qt::AlignLeft);
BlockPtr rich(std::vector<Span> spans, Qt::Alignment alignment = Qt::AlignLeft);
BlockPtr spacer(double height);
BlockPtr column(std::vector<BlockPtr> children);
BlockPtr keepTogether(std::vector<BlockPtr> children);
BlockPtr heading(BlockPtr child);
BlockPtr padding(BlockPtr child, double left, double top, double right, double bottom);
BlockPtr pageBreak();
BlockPtr pageBreakIfLess(double height);

// ---------------------------------------------------------------------------------------
// Pages and the document

struct PageSetup
{
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{40, 40, 40, 40};
    BlockPtr header;                                     // on every page, may be null
    std::function<BlockPtr(int page, int total)> footer; // on every page, may be empty
};

class Document
{
public:
    Document();
    ~Document();

    // The message of a document without pages; every report refuses to write one.
    static QString nietsOmTeRapporteren();

    // Blocks that run over as many pages as they need. Content starts right below the
    // header. A block that does not fit on the rest of a page moves to the next one (a
    // splittable block first fills the page); a heading moves along with the start of what
    // follows it. One taller than a whole page starts on a fresh page and is split over
    // pages, or, when it would shrink by no more than kMinScale, scaled down to fit the page.
    // One that cannot be split is scaled as far as it takes only when it holds no text;
    // otherwise its pictures shrink and its text keeps its size (text that does not fit even
    // so is drawn at kMinScale and cut off at the foot of the page).
    void addFlow(const PageSetup &setup, std::vector<BlockPtr> blocks);
    // One page whose content gets the area between header and footer (flexible children
    // share what is left); what does not fit is cut off.
    void addPage(const PageSetup &setup, BlockPtr content);

    // The title the PDF file names in its document information.
    void setTitle(const QString &title);

    // Lays the document out (done by render/write too) and answers its number of pages.
    int pageCount();
    // Lays out, decodes the photos in parallel and paints; the PDF bytes. Throws
    // ReportException with nietsOmTeRapporteren() when there is no page.
    QByteArray render();
    // render(), then writes the bytes to path all at once (QSaveFile).
    void write(const QString &path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The 72-dpi device against which every block measures its text.
QPaintDevice *measureDevice();

// While one is alive, the texts its thread paints are labels of a picture (measuring points
// on a thermogram), sized in the picture's pixels and scaled with it.
class PictureLabels
{
public:
    PictureLabels();
    ~PictureLabels();
    PictureLabels(const PictureLabels &) = delete;
    PictureLabels &operator=(const PictureLabels &) = delete;
};

// ---------------------------------------------------------------------------------------
// What documents paint, for checks on written files

// While a PaintLog is alive, every document painted (on any thread) notes each text it draws,
// with the scale it is drawn at against the sizes of its styles, and each part of a table it
// draws (a table split over pages has one part per page, all with the same id). Rectangles
// are in points on the page, top-left origin. Nothing is noted while no log is alive; one log
// at a time.
class PaintLog
{
public:
    struct DrawnText
    {
        int page = 0; // from 1
        QRectF rect;
        QString text;            // the lines drawn, joined
        double smallestSize = 0; // the smallest style size among its spans
        double scale = 1;        // drawn size / style size
        bool picture = false;    // a label of a picture, drawn at the picture's scale
    };
    struct TablePart
    {
        int page = 0;
        QRectF rect;
        quint64 table = 0;
        bool header = false; // whether the table has a header row (drawn atop every part)
    };

    PaintLog();
    ~PaintLog();
    PaintLog(const PaintLog &) = delete;
    PaintLog &operator=(const PaintLog &) = delete;

    std::vector<DrawnText> texts() const;
    std::vector<TablePart> tableParts() const;
    void clear();
};

} // namespace pdf
