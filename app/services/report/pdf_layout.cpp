/*
 * Turns trees of blocks into A4 pages and paints these into a PDF held in memory. A document first
 * lays its sections out, measuring blocks and splitting those that do not fit, then paints all
 * pages dry to learn which photos are needed and how large, and then paints them for real while
 * the next photos are decoded. Blocks keep line breaks and heights from their last measuring, so
 * painting and splitting measure again at the width they are given. Thread-local variables tell
 * the blocks whether a paint is dry and which page it belongs to.
 */
#include "services/report/pdf_layout.h"

#include "services/report/pdf_fonts.h"
#include "utils/library_errors.h"
#include "utils/save_file.h"
#include "utils/worker_hand_over.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>
#include <QtConcurrent/QtConcurrentMap>

#include <qrencode.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <map>
#include <numeric>
#include <thread>

Q_LOGGING_CATEGORY(lcPdfLayout, "rovelin.report.layout")

namespace pdf {

namespace {
// Heights are sums of fractional line heights, so a block that exactly fills the room can come out
// a hair too tall. This tolerance, in points, keeps it on the page.
constexpr double kEpsilon = 0.01;

// While a document collects the sizes its photos are printed at, painting only records them.
struct PhotoCollector
{
    // The images are borrowed from the blocks that the pages hold. The size is that of the
    // rectangle painted in, before any scaling set on the painter.
    std::vector<std::pair<Image *, QSizeF>> photos;
};
// Not null only during a dry paint. It is per thread, so a document collecting its photos does not
// silence another one being painted elsewhere.
thread_local PhotoCollector *t_collector = nullptr;

// What a PaintLog collects, and the page being painted on this thread.
struct PaintRecords
{
    // Guards both lists, as documents may be painted on several threads while a log is read.
    QMutex mutex;
    std::vector<PaintLog::DrawnText> texts;
    std::vector<PaintLog::TablePart> tables;
};
PaintRecords &paintRecords()
{
    static PaintRecords records;
    return records;
}
// Relaxed access is enough for this flag: it only switches logging on or off, and the records
// themselves are protected by their mutex.
std::atomic<bool> g_paintLogging{false};
thread_local int t_paintedPage = 0;
// A depth instead of a flag, so that the end of an inner scope does not end the outer one.
thread_local int t_pictureLabels = 0;

bool logsPaint()
{
    // The dry pass paints the tables too; without the test for the collector each of them would be
    // recorded twice.
    return !t_collector && g_paintLogging.load(std::memory_order_relaxed);
}

// How much the painter draws smaller (below 1) or larger than the sizes it is given.
double drawnScale(const QPainter &painter)
{
    // The lengths of the two transformed unit vectors, so a rotation does not count as scaling.
    // Nested scales multiply: 0.8 inside 0.5 gives 0.4. Where the axes differ the smaller one
    // counts.
    const QTransform t = painter.worldTransform();
    return std::min(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
}

bool isSpacer(const BlockPtr &block)
{
    return dynamic_cast<const Spacer *>(block.get()) != nullptr;
}

// A head that ends in headings (each perhaps followed by spacers) hands them to the tail, so a
// heading starts the next page together with its content. A forced head that would be left
// empty keeps them: a split is better than a block shrunk to fit.
void keepHeadingsWithNext(std::vector<BlockPtr> &head, std::vector<BlockPtr> &tail, bool force)
{
    // Everything from cut on moves to the tail. For a head of text, heading, spacer the walk skips
    // the spacer, finds the heading and sets cut to 1; the next round meets the text and stops.
    // Spacers without a heading before them stay in the head.
    size_t cut = head.size();
    for (;;) {
        size_t i = cut;
        while (i > 0 && isSpacer(head[i - 1]))
            --i;
        if (i == 0 || !head[i - 1]->keepWithNext())
            break;
        cut = i - 1;
    }
    // With cut at 0 and no force the head does become empty, which the caller reads as a split
    // that is not possible here.
    if (cut == head.size() || (cut == 0 && force))
        return;
    tail.insert(tail.begin(), head.begin() + long(cut), head.end());
    head.erase(head.begin() + long(cut), head.end());
}

} // namespace

// Finds by halving the largest picture factor at which the block still fits. Null means that the
// block holds no pictures or is too tall even with the smallest ones. The block itself is left
// unchanged; the answer is a copy.
BlockPtr picturesShrunkToFit(Block &block, double width, double room, double smallest)
{
    BlockPtr best = block.withPicturesScaled(smallest);
    if (!best || best->measure(width) > room + kEpsilon)
        return nullptr;
    // The lower bound is known to fit from the test above, and best always belongs to it, so the
    // loop can stop at any moment with a valid answer. Twenty halvings narrow the range to about a
    // millionth.
    double low = smallest, high = 1;
    for (int i = 0; i < 20; ++i) {
        const double mid = (low + high) / 2;
        // Not tested for null: in the blocks of this file a copy comes back whenever there is a
        // picture, whatever the factor, and the first call proved there is one.
        BlockPtr candidate = block.withPicturesScaled(mid);
        if (candidate->measure(width) <= room + kEpsilon) {
            low = mid;
            best = candidate;
        } else {
            high = mid;
        }
    }
    return best;
}

namespace {
// Pictures of a block kept together shrink to this share of their size at most before the
// block is split instead.
constexpr double kKeptPictureShare = 0.5;
} // namespace

// A one-pixel image that text is measured against. Its resolution makes a pixel one point, the
// same unit as the PDF writer's 72 dpi, so that lines break in the same places when measured and
// when painted. Each thread has its own, which lives as long as the thread.
QPaintDevice *measureDevice()
{
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(2835); // 72 dpi
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

// The style's own extra families are tried first, then the base family, then the fallbacks for
// glyphs these lack.
QFont Style::font() const
{
    QFont font;
    QStringList families = extraFamilies;
    families << PdfFonts::basisFamilie();
    if (bold)
        families << PdfFonts::vetReserve();
    // Bold text may already have the fallbacks in its list, so only the absent ones are added.
    for (const QString &f : PdfFonts::reserve())
        if (!families.contains(f))
            families << f;
    font.setFamilies(families);
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setItalic(italic);
    // Hinting fits glyphs to the pixel grid, which at 72 dpi would visibly shift their widths;
    // without it the measured widths match the outlines in the PDF.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// Blocks that do not override this cannot be split. Two null halves are the answer for that
// throughout; callers then move the block to another page or scale it.
Split Block::split(double, double, bool force)
{
    return {};
}

// ---------------------------------------------------------------------------------------
// Text

struct Text::Layout
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    QFont font;
    Qt::Alignment alignment;
    // The two halves of a split text share one layout and ensure may replace it, so measuring,
    // painting and splitting hold this lock for as long as they read lines.
    QMutex mutex;
    // Matches no real width, so the first call of ensure always builds the layout.
    double width = -1;
    std::unique_ptr<QTextLayout> layout;

    // Breaks the text into lines for this width, unless the last call already did. The caller
    // holds the mutex. The first and last line of a split text are counted in the layout of the
    // width it was split at, so its halves have to be measured and painted at that same width.
    void ensure(double w)
    {
        if (layout && std::abs(width - w) < 1e-6)
            return;
        width = w;
        layout = std::make_unique<QTextLayout>(text, font, measureDevice());
        layout->setFormats(formats);
        QTextOption option(alignment);
        // Breaks between words where it can, but inside a word that is wider than the line, so
        // that a long code does not run out of its cell.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        double y = 0;
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            // The width decides which characters the line takes and so its height; it has to be
            // set before the height is read for the next line's position.
            line.setLineWidth(w);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
    }
    double top(int line) const { return layout->lineAt(line).y(); }
    double bottom(int line) const { return layout->lineAt(line).y() + layout->lineAt(line).height(); }
};

// Uses a layout of its own, so the shared one keeps its width and its lines. The lock is not
// taken, as the text, font and formats read here are set in the constructor only.
double Text::minWidth()
{
    // Laid out without room, every word takes a line of its own, unbroken.
    QTextLayout layout(m_layout->text, m_layout->font, measureDevice());
    layout.setFormats(m_layout->formats);
    QTextOption option(m_layout->alignment);
    option.setWrapMode(QTextOption::WordWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    double w = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(0);
        w = std::max(w, line.naturalTextWidth());
    }
    layout.endLayout();
    // One point of slack, so that rounding does not make a column of exactly this width break the
    // word after all. Text without any width asks for no room.
    return w > 0 ? w + 1 : 0;
}

// Joins the spans into one string and gives each its range of formats, so that a line can break
// anywhere across them. The text is cleaned before its length is taken, otherwise later ranges
// would be shifted.
Text::Text(std::vector<Span> spans, Qt::Alignment alignment) : m_layout(std::make_shared<Layout>())
{
    QString all;
    for (const Span &span : spans) {
        QTextLayout::FormatRange range;
        range.start = int(all.size());
        QString part = span.text;
        // QTextLayout does not start a new line at a newline character, but it does at a line
        // separator. "Ab\r\n" followed by "c" becomes ranges of 3 and 1 characters, the second
        // starting at 3.
        part.replace(QLatin1Char('\n'), QChar::LineSeparator);
        part.remove(QLatin1Char('\r'));
        range.length = int(part.size());
        range.format.setFont(span.style.font());
        range.format.setForeground(span.style.color);
        all += part;
        if (range.length > 0)
            m_layout->formats.append(range);
    }
    m_layout->text = all;
    // The base font is that of the first span; text without spans still needs one to be laid out.
    m_layout->font = spans.empty() ? Style().font() : spans.front().style.font();
    m_layout->alignment = alignment;
}

Text::Text(std::shared_ptr<Layout> layout, int first, int last)
    : m_layout(std::move(layout)), m_first(first), m_last(last)
{
}

double Text::measure(double width)
{
    QMutexLocker lock(&m_layout->mutex);
    m_layout->ensure(width);
    // A negative last line means up to the end of the text; only a split sets a real bound. The
    // bound is exclusive.
    const int last = m_last < 0 ? m_layout->layout->lineCount() : m_last;
    if (last <= m_first)
        return 0;
    return m_layout->bottom(last - 1) - m_layout->top(m_first);
}

int Text::lineCount(double width)
{
    QMutexLocker lock(&m_layout->mutex);
    m_layout->ensure(width);
    const int last = m_last < 0 ? m_layout->layout->lineCount() : m_last;
    return last - m_first;
}

void Text::paint(QPainter &painter, const QRectF &rect)
{
    // Text holds no photos, so the dry pass skips it and saves the work of drawing.
    if (t_collector)
        return;
    QMutexLocker lock(&m_layout->mutex);
    m_layout->ensure(rect.width());
    const int last = m_last < 0 ? m_layout->layout->lineCount() : m_last;
    if (last <= m_first)
        return;
    // Lines keep their position in the whole text, so the tail of a split has to be moved up. If
    // its first line lies at 120 and the rectangle starts at 50, the offset is -70.
    const QPointF offset(rect.left(), rect.top() - m_layout->top(m_first));
    for (int i = m_first; i < last; ++i)
        m_layout->layout->lineAt(i).draw(&painter, offset);
    if (!logsPaint())
        return;
    PaintLog::DrawnText drawn;
    drawn.page = t_paintedPage;
    // Mapped through the painter's transform, so the record holds the place on the page even when
    // the text sits inside a scaled block.
    drawn.rect = painter.worldTransform().mapRect(
        QRectF(rect.left(), rect.top(), rect.width(), m_layout->bottom(last - 1) - m_layout->top(m_first)));
    const QTextLine firstLine = m_layout->layout->lineAt(m_first);
    const QTextLine lastLine = m_layout->layout->lineAt(last - 1);
    const int start = firstLine.textStart();
    const int end = lastLine.textStart() + lastLine.textLength();
    // The text from the first painted line to the end of the last one, so a split text is recorded
    // in parts without overlap.
    drawn.text = m_layout->text.mid(start, end - start);
    drawn.smallestSize = m_layout->font.pointSizeF();
    // Only spans that touch the painted lines count. The search starts from the base font's size,
    // so the result is at most that size.
    for (const QTextLayout::FormatRange &range : std::as_const(m_layout->formats))
        if (range.start < end && range.start + range.length > start)
            drawn.smallestSize = std::min(drawn.smallestSize, range.format.font().pointSizeF());
    drawn.scale = drawnScale(painter);
    drawn.picture = t_pictureLabels > 0;
    PaintRecords &records = paintRecords();
    // Taken while the layout's lock is held. No code in this file takes the two in the opposite
    // order, which could make two threads wait for each other.
    QMutexLocker recordsLock(&records.mutex);
    records.texts.push_back(drawn);
}

Split Text::split(double width, double available, bool force)
{
    QMutexLocker lock(&m_layout->mutex);
    m_layout->ensure(width);
    const int last = m_last < 0 ? m_layout->layout->lineCount() : m_last;
    const double top = m_layout->top(m_first);
    // Takes whole lines while their bottom stays within the room. With lines of 14 and 40
    // available the bottoms are 14, 28 and 42, so two lines fit.
    int fit = m_first;
    while (fit < last && m_layout->bottom(fit) - top <= available + kEpsilon)
        ++fit;
    // When forced, one line is taken even if it is too tall, so that each page makes progress.
    if (fit == m_first && force)
        fit = m_first + 1;
    if (fit == m_first)
        return {nullptr, nullptr};
    // Nothing is left for the tail, so there is no split to make.
    if (fit >= last)
        return {nullptr, nullptr};
    // Both halves point to the same layout and differ in their line range only, so the text is not
    // laid out again.
    return {BlockPtr(new Text(m_layout, m_first, fit)), BlockPtr(new Text(m_layout, fit, last))};
}

// ---------------------------------------------------------------------------------------
// Column

Column::Column(std::vector<BlockPtr> children, bool keepTogether)
    : m_children(std::move(children)), m_keepTogether(keepTogether)
{
}

double Column::minWidth()
{
    double w = 0;
    for (const BlockPtr &child : m_children)
        w = std::max(w, child->minWidth());
    return w;
}

double Column::measure(double width)
{
    // The heights are those of the latest width. Painting and splitting therefore call this first
    // and then read the list by child index.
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

void Column::paint(QPainter &painter, const QRectF &rect)
{
    const double natural = measure(rect.width());
    const double extra = std::max(0.0, rect.height() - natural);
    const double flexTotal = flex();
    double y = rect.top();
    for (size_t i = 0; i < m_children.size(); ++i) {
        double h = m_heights[i];
        // Room left over is divided by flex: with 60 to spare, children of flex 1 and 2 grow by 20
        // and 40. Without any flex the spare room stays empty below the last child.
        if (flexTotal > 0)
            h += extra * m_children[i]->flex() / flexTotal;
        m_children[i]->paint(painter, QRectF(rect.left(), y, rect.width(), h));
        y += h;
    }
}

Split Column::split(double width, double available, bool force)
{
    measure(width);
    if (m_keepTogether) {
        // Kept together unless even a fresh page would have to shrink it too far, or, holding
        // pictures, shrink them by more than half.
        const double total = std::accumulate(m_heights.begin(), m_heights.end(), 0.0);
        // Refusing makes the caller move the group to a fresh page or shrink it. The test on the
        // total also keeps the division away from zero.
        if (!force || total <= 0 || available / total >= kMinScale ||
            picturesShrunkToFit(*this, width, available, kKeptPictureShare))
            return {nullptr, nullptr};
        measure(width);
    }
    double used = 0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        const double h = m_heights[i];
        if (used + h <= available + kEpsilon) {
            used += h;
            continue;
        }
        // Child i does not fit: split it, or end the head before it.
        const bool mustHoldSomething = force && i == 0;
        Split inner = m_children[i]->split(width, available - used, mustHoldSomething);
        std::vector<BlockPtr> head(m_children.begin(), m_children.begin() + long(i));
        std::vector<BlockPtr> tail;
        if (inner.head && inner.tail) {
            head.push_back(inner.head);
            tail.push_back(inner.tail);
        } else if (mustHoldSomething) {
            // The first child cannot be split either. It goes whole into the head, for the caller
            // to scale, so that the children after it still get to the next page.
            head.push_back(m_children[i]);
        } else {
            tail.push_back(m_children[i]);
        }
        tail.insert(tail.end(), m_children.begin() + long(i) + 1, m_children.end());
        keepHeadingsWithNext(head, tail, force);
        // Nothing fits before the break, or only headings did and they moved to the tail: the
        // caller has to move the whole column.
        if (head.empty())
            return {nullptr, nullptr};
        if (tail.empty())
            return {nullptr, nullptr};
        // The halves are made without the request to stay together, so a tail longer than a page
        // can be split again.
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

// Null tells the caller that there are no pictures in here. Children without pictures are shared
// with the original; only changed ones are replaced by copies.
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

// Cells without a share take their own width first and the others divide the rest. In 500 points,
// a fixed cell of 100 beside shares of 1 and 3 leaves 100 and 300. Fixed cells wider than the row
// leave the others no width.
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
        // Measured again here so that the child's stored heights belong to this width. Each cell
        // is painted at its own height from the top of the row, not stretched to the tallest.
        const double h = m_cells[i].block->measure(w[i]);
        m_cells[i].block->paint(painter, QRectF(x, rect.top(), w[i], std::max(h, 0.0)));
        x += w[i];
    }
}

// Splits a row only if every cell that is too tall can be split; a single refusal keeps the row
// whole, since the cells have to break on the same page.
Split Row::split(double width, double available, bool force)
{
    const std::vector<double> w = widths(width);
    std::vector<Cell> head = m_cells, tail = m_cells;
    bool split = false;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        // A cell that fits stays entirely in the head. The tail gets an empty block in its place,
        // so the other cells keep their column.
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
    // All cells fit, so there is nothing to carry over.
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
    // Insets wider than the width leave the child zero width instead of a negative one.
    return m_insets.top() + m_child->measure(std::max(0.0, width - m_insets.left() - m_insets.right())) +
           m_insets.bottom();
}

void Padding::paint(QPainter &painter, const QRectF &rect)
{
    m_child->paint(painter, rect.marginsRemoved(m_insets));
}

Split Padding::split(double width, double available, bool force)
{
    const double inner = std::max(0.0, width - m_insets.left() - m_insets.right());
    // Only the top inset is taken off the room, because the head loses its bottom inset.
    Split s = m_child->split(inner, available - m_insets.top(), force);
    if (!s.head || !s.tail)
        return {nullptr, nullptr};
    // The padding is shared out over the halves: the top goes with the head and the bottom with
    // the tail, so no gap appears at the page break.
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
    // A box of fixed height ignores what its child needs; painting clips whatever is taller.
    if (m_look.height)
        return *m_look.height;
    const QMarginsF p = m_look.padding;
    return p.top() + m_child->measure(std::max(0.0, width - p.left() - p.right())) + p.bottom();
}

void Box::paint(QPainter &painter, const QRectF &rect)
{
    painter.save();
    // Multiplied with the opacity already set, so a half transparent box inside another one is
    // drawn at a quarter.
    painter.setOpacity(painter.opacity() * m_look.opacity);
    if (m_look.background.alpha() > 0 || (m_look.borderWidth > 0 && m_look.border.alpha() > 0)) {
        painter.setBrush(m_look.background.alpha() > 0 ? QBrush(m_look.background) : Qt::NoBrush);
        if (m_look.borderWidth > 0 && m_look.border.alpha() > 0)
            painter.setPen(QPen(m_look.border, m_look.borderWidth));
        else
            painter.setPen(Qt::NoPen);
        // A pen draws half its width on either side of the outline. Moving the outline in by half,
        // 1 point for a border of 2, keeps the border inside the box.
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

Split Box::split(double width, double available, bool force)
{
    // A box prefers to stay whole: it is split only when forced and when scaling it to the room
    // would go below the smallest scale. One with a fixed height is not split at all.
    if (!force || m_look.height)
        return {nullptr, nullptr};
    const double total = measure(width);
    if (total <= 0 || available / total >= kMinScale)
        return {nullptr, nullptr};
    const QMarginsF p = m_look.padding;
    // Both halves are complete boxes with padding all round, so top and bottom are both taken off
    // the room, unlike in Padding.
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

BlockPtr Box::withPicturesScaled(double factor)
{
    BlockPtr scaled = m_child->withPicturesScaled(factor);
    return scaled ? std::make_shared<Box>(scaled, m_look) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Table

namespace {
// Gives each new table its own number. It is atomic because documents can be built on several
// threads.
std::atomic<quint64> g_lastTable{0};
}

Table::Table(std::vector<double> columnWeights, std::vector<BlockPtr> header,
             std::vector<std::vector<BlockPtr>> rows, Look look)
    : Table(++g_lastTable, std::move(columnWeights), std::move(header), std::move(rows), look)
{
}

// Used for the parts of a split and for copies with smaller pictures. They keep the number, so a
// paint log can tell that parts on different pages are one table.
Table::Table(quint64 id, std::vector<double> columnWeights, std::vector<BlockPtr> header,
             std::vector<std::vector<BlockPtr>> rows, Look look)
    : m_id(id), m_weights(std::move(columnWeights)), m_header(std::move(header)), m_rows(std::move(rows)),
      m_look(look)
{
}

// Divides the width by weight and then widens columns that are too narrow for their header. With
// 300 points, equal weights and needs of 120, 50 and 50, the columns start at 100; the first takes
// 120 and the other two give 10 each, ending at 90.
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
        // Finding the longest word means laying out each header cell, so it is done once and kept.
        // The needs do not depend on the table's width.
        m_minWidths.assign(m_weights.size(), 0);
        for (size_t i = 0; i < m_header.size() && i < m_weights.size(); ++i)
            if (m_header[i])
                m_minWidths[i] = m_header[i]->minWidth();
    }
    double nodig = 0;
    for (double m : m_minWidths)
        nodig += m;
    // The headers together need more than the table has, so no division can satisfy them all and
    // the plain weights stand.
    if (nodig > width + 0.01)
        return out;
    std::vector<bool> vast(out.size(), false);
    // Giving up width can make another column too narrow, hence the rounds. Each round with a
    // shortage fixes at least one more column, so one round per column is enough.
    for (int ronde = 0; ronde < int(out.size()); ++ronde) {
        double tekort = 0, vrijGewicht = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            if (!vast[i] && out[i] < m_minWidths[i] - 0.01) {
                // The column gets exactly what it needs and is then fixed, so later rounds do not
                // take from it.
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

double Table::rowHeight(const std::vector<BlockPtr> &row, double width)
{
    const std::vector<double> w = widths(width);
    double h = 0;
    // Empty places in a row are allowed and add no height; cells beyond the number of columns are
    // left out.
    for (size_t i = 0; i < row.size() && i < w.size(); ++i)
        if (row[i])
            h = std::max(h, row[i]->measure(w[i]));
    return h;
}

double Table::measure(double width)
{
    // The header height and row heights stored here are read by paint and split, which both
    // measure first for that reason.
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
    // Goes by columns, not by cells, so a missing or null cell still gets its background and
    // border and the grid stays closed.
    for (size_t i = 0; i < widths.size(); ++i) {
        const QRectF cell(x, rect.top(), widths[i], rect.height());
        if (header && m_look.headerBackground.alpha() > 0)
            painter.fillRect(cell, m_look.headerBackground);
        if (i < row.size() && row[i]) {
            const double h = row[i]->measure(cell.width());
            // The cell's content is painted at its own height. Centring a 20 point text in a row
            // of 50 puts it 15 below the top.
            const double top = m_look.centreVertically ? (cell.height() - h) / 2 : 0;
            row[i]->paint(painter, QRectF(cell.topLeft() + QPointF(0, top), QSizeF(cell.width(), h)));
        }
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
        PaintRecords &records = paintRecords();
        // The lock ends with this block, before the cells are painted: their texts take the same
        // mutex, which does not allow a second lock by its holder.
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

// Splits the row's tall cells over two pages. Returns false when one of them cannot be split or
// when all cells fit; the contents of head and tail are then of no use to the caller.
bool Table::splitRow(const std::vector<BlockPtr> &row, double width, double available,
                     std::vector<BlockPtr> &head, std::vector<BlockPtr> &tail)
{
    const std::vector<double> w = widths(width);
    head = row;
    // Cells that end up entirely in the head stay null in the tail, which paints them as empty
    // cells.
    tail.assign(row.size(), nullptr);
    bool split = false;
    for (size_t i = 0; i < row.size() && i < w.size(); ++i) {
        if (!row[i] || row[i]->measure(w[i]) <= available + kEpsilon)
            continue;
        // Forced, so that each tall cell puts at least something on this page.
        Split cell = row[i]->split(w[i], available, true);
        if (!cell.head || !cell.tail)
            return false;
        head[i] = cell.head;
        tail[i] = cell.tail;
        split = true;
    }
    return split;
}

Split Table::split(double width, double available, bool force)
{
    measure(width);
    double used = m_headerHeight;
    size_t fit = 0;
    // The header counts towards the room. With a header of 20, rows of 30 and 100 available, two
    // rows bring the total to 80 and a third would make 110, so two stay.
    while (fit < m_rows.size() && used + m_rowHeights[fit] <= available + kEpsilon)
        used += m_rowHeights[fit++];
    if (fit == 0 && force && !m_rows.empty()) {
        // A first row taller than a fresh page runs on over the next one, under the header.
        std::vector<BlockPtr> head, tail;
        if (splitRow(m_rows.front(), width, available - m_headerHeight, head, tail)) {
            std::vector<std::vector<BlockPtr>> rest{std::move(tail)};
            rest.insert(rest.end(), m_rows.begin() + 1, m_rows.end());
            // Both parts get the same header blocks, which repeats the header above the rest of
            // the row on the next page.
            return {BlockPtr(new Table(m_id, m_weights, m_header, std::vector<std::vector<BlockPtr>>{head},
                                       m_look)),
                    BlockPtr(new Table(m_id, m_weights, m_header, std::move(rest), m_look))};
        }
        fit = 1; // the header with the first row, scaled by the flow
    }
    // No row fits, or none would be left for the tail; a table of one row that cannot be split
    // ends here as well.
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

// The lambda takes each row as a copy, so the original keeps its cells, and it notes in the shared
// flag whether any picture was found in the header or the rows.
BlockPtr Table::withPicturesScaled(double factor)
{
    bool changed = false;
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

// ---------------------------------------------------------------------------------------
// Images

namespace {
QString imageError(const QString &path)
{
    // Only the file's name goes into the message, not the folders before it.
    const QString name = path.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(QFileInfo(path).fileName());
    return QStringLiteral("Afbeelding kan niet worden gelezen%1.").arg(name);
}

bool swapsAxes(QImageIOHandler::Transformations t)
{
    // Qt's 270 degree turn includes the bit for 90 degrees, so this one test covers both and their
    // mirrored forms.
    return t.testFlag(QImageIOHandler::TransformationRotate90);
}
} // namespace

// Decodes a photo upright and no larger than asked, keeping its aspect. It only ever makes
// pictures smaller, and gives a null image when the file cannot be read.
QImage loadPhoto(const QString &path, const QSize &maxPixels)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid())
        return QImage();
    const bool swap = swapsAxes(reader.transformation());
    const QSize upright = swap ? stored.transposed() : stored;
    double scale = 1;
    if (maxPixels.isValid() && maxPixels.width() > 0 && maxPixels.height() > 0)
        scale = std::min({1.0, double(maxPixels.width()) / upright.width(),
                          double(maxPixels.height()) / upright.height()});
    if (scale < 1) {
        // The reader scales before it turns the picture, so the size is given in stored
        // orientation. A photo stored as 4000 by 3000 with a quarter turn is 3000 by 4000 upright;
        // a limit of 600 by 800 gives a scale of 0.2, so 800 by 600 is asked for here.
        const QSize scaled(std::max(1, int(std::lround(stored.width() * scale))),
                           std::max(1, int(std::lround(stored.height() * scale))));
        reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull())
        qCWarning(lcPdfLayout) << "decoding" << path << "failed:" << reader.errorString();
    return image;
}

std::shared_ptr<Image> Image::fromFile(const QString &path, Fit fit, Size size)
{
    auto image = std::shared_ptr<Image>(new Image);
    image->m_path = path;
    image->m_fit = fit;
    image->m_size = size;
    // Reads just the size and orientation, so an unreadable file is reported while the report is
    // being built, and the pixels are not loaded until the page is painted.
    QImageReader reader(path);
    const QSize stored = reader.size();
    if (!stored.isValid() || !reader.canRead())
        throw ReportException(imageError(path));
    image->m_sourceSize = swapsAxes(reader.transformation()) ? stored.transposed() : stored;
    return image;
}

std::shared_ptr<Image> Image::fromImage(const QImage &source, Fit fit, Size size)
{
    if (source.isNull())
        throw ReportException(imageError(QString()));
    // Without a path the picture is drawn as it was given: the dry pass does not collect it and
    // painting does not drop it afterwards.
    auto image = std::shared_ptr<Image>(new Image);
    image->m_image = source;
    image->m_sourceSize = source.size();
    image->m_fit = fit;
    image->m_size = size;
    return image;
}

namespace {
// The last few pictures decoded from bytes. The same bytes given again (a logo in every page
// header, a mark on every notice) give the same QImage, which the PDF writer stores once and
// draws wherever it is needed.
QImage decodeOnce(const QByteArray &bytes, const char *format)
{
    static QMutex mutex;
    static std::deque<std::pair<QByteArray, QImage>> recent;
    constexpr size_t kRemembered = 8;
    {
        // The lock is let go while decoding, so a large picture does not hold up other threads.
        QMutexLocker lock(&mutex);
        for (const auto &[known, image] : recent)
            if (known == bytes)
                return image;
    }
    QImage decoded;
    decoded.loadFromData(bytes, format);
    if (decoded.isNull())
        return decoded;
    QMutexLocker lock(&mutex);
    // Another thread may have decoded the same bytes in the meantime. Its image is used then, so
    // that all places still share one.
    for (const auto &[known, image] : recent)
        if (known == bytes)
            return image;
    recent.emplace_front(bytes, decoded);
    // The oldest entry goes out. Being used again does not move an entry forward.
    if (recent.size() > kRemembered)
        recent.pop_back();
    return decoded;
}

// PNG or JPEG bytes decoded; a null image for anything else.
QImage decodeLogoBytes(const QByteArray &bytes)
{
    QImage decoded;
    // The first bytes decide the format, not a file name, and other formats are refused even if Qt
    // could read them.
    const bool png = bytes.startsWith("\x89PNG");
    const bool jpeg = bytes.startsWith("\xFF\xD8");
    if (png || jpeg)
        decoded = decodeOnce(bytes, png ? "PNG" : "JPEG");
    return decoded;
}
} // namespace

std::shared_ptr<Image> Image::fromBytes(const QByteArray &bytes, Fit fit, Size size)
{
    const QImage decoded = decodeLogoBytes(bytes);
    if (decoded.isNull())
        throw ReportException(imageError(QString()));
    return fromImage(decoded, fit, size);
}

QByteArray readLogo(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportException(
            QStringLiteral("Bestand kan niet worden gelezen: %1").arg(QFileInfo(path).fileName()));
    const QByteArray bytes = file.readAll();
    // The decoding is only a check, so that a damaged logo is refused when it is read and not when
    // a report is made. The caller gets the file's bytes unchanged.
    if (decodeLogoBytes(bytes).isNull())
        throw ReportException(imageError(path));
    return bytes;
}

double Image::measure(double width)
{
    // A fixed height goes before all else, then flex, which asks for no height and takes what a
    // column has to spare. Otherwise the height follows from the aspect: 1600 by 1200 pixels at a
    // width of 200 gives 150, or 100 with that as its maximum.
    if (m_size.height)
        return *m_size.height * m_factor;
    if (m_size.flex > 0)
        return 0;
    double h = m_sourceSize.width() > 0 ? width * m_sourceSize.height() / m_sourceSize.width() : 0;
    if (m_size.maxHeight)
        h = std::min(h, *m_size.maxHeight);
    return h * m_factor;
}

BlockPtr Image::withPicturesScaled(double factor)
{
    auto scaled = std::shared_ptr<Image>(new Image(*this));
    // Multiplied, so shrinking a copy that was already shrunk adds up: a half of a half is a
    // quarter.
    scaled->m_factor = m_factor * factor;
    return scaled;
}

// Gives the rectangle of the whole picture, which for cover sticks out of the given one. A picture
// of 400 by 300 in a square of 200 becomes 200 by 150 with contain and about 267 by 200 with
// cover.
QRectF Image::pictureRect(const QRectF &rect) const
{
    if (m_fit == Fit::fill || m_sourceSize.isEmpty())
        return rect;
    const double sx = rect.width() / m_sourceSize.width();
    const double sy = rect.height() / m_sourceSize.height();
    const double s = m_fit == Fit::contain ? std::min(sx, sy) : std::max(sx, sy);
    const QSizeF size(m_sourceSize.width() * s, m_sourceSize.height() * s);
    QRectF picture(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(),
                   size.height());
    // Alignment only moves a contained picture sideways; vertically it stays centred, and a
    // covering picture is centred both ways.
    if (m_fit == Fit::contain) {
        if (m_size.alignment & Qt::AlignLeft)
            picture.moveLeft(rect.left());
        else if (m_size.alignment & Qt::AlignRight)
            picture.moveRight(rect.right());
    }
    return picture;
}

QSize Image::decodePixels(const QSizeF &printed) const
{
    // Two pixels per printed point, which is 144 dpi. For cover the size includes the part that is
    // clipped away, since that is decoded too.
    const QSizeF drawn = pictureRect(QRectF(QPointF(0, 0), printed)).size();
    const QSize maxPixels(std::max(1, int(std::ceil(drawn.width() * 2))),
                          std::max(1, int(std::ceil(drawn.height() * 2))));
    // Stretched pictures keep their own aspect while decoding; the painter stretches them.
    return m_fit == Fit::fill ? maxPixels.expandedTo(maxPixels.transposed()) : maxPixels;
}

QString Image::decodeError() const
{
    return m_foutmelding.isEmpty() ? imageError(m_path) : m_foutmelding;
}

// The picture belongs to the document, which gives the same one to every place that shows the
// file. The mark keeps painting from dropping it and lets releasePicture take it back.
void Image::usePicture(const QImage &decoded)
{
    m_image = decoded;
    m_shared = true;
}

void Image::releasePicture()
{
    // Pictures given at construction are not shared in this sense and have to stay.
    if (!m_shared)
        return;
    m_image = QImage();
    m_shared = false;
}

// Decodes a photo that the document did not hand out, such as one in a footer. A picture decoded
// for nearly the same size, within half a point, is used again.
void Image::prepare(const QSizeF &printed)
{
    if (m_path.isEmpty() || (m_shared && !m_image.isNull()))
        return;
    if (!m_image.isNull() && std::abs(m_preparedFor.width() - printed.width()) < 0.5 &&
        std::abs(m_preparedFor.height() - printed.height()) < 0.5)
        return;
    QImage decoded = loadPhoto(m_path, decodePixels(printed));
    if (decoded.isNull())
        throw ReportException(decodeError());
    m_image = decoded;
    m_preparedFor = printed;
}

void Image::paint(QPainter &painter, const QRectF &given)
{
    QRectF rect = given;
    // At a factor of 0.5 and a width of 200 the picture gets 100, placed 50 from the left unless
    // it is aligned to a side. A flexible picture keeps the rectangle it was given.
    if (m_factor < 1 && m_size.flex <= 0) {
        // Shrunk: the height is measured smaller already, the width follows.
        rect.setWidth(given.width() * m_factor);
        if (m_size.alignment & Qt::AlignRight)
            rect.moveRight(given.right());
        else if (!(m_size.alignment & Qt::AlignLeft))
            rect.moveLeft(given.left() + (given.width() - rect.width()) / 2);
    }
    if (rect.isEmpty())
        return;
    // Records the size that remains after shrinking, so that no more pixels are decoded than the
    // print needs. Pictures without a file have nothing to decode.
    if (t_collector) {
        if (!m_path.isEmpty())
            t_collector->photos.emplace_back(this, rect.size());
        return;
    }
    prepare(rect.size());
    if (m_image.isNull())
        return;
    painter.save();
    // A covering picture is larger than its rectangle, so the excess has to be cut off.
    if (m_fit == Fit::cover)
        painter.setClipRect(rect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(rect), m_image);
    painter.restore();
    if (!m_path.isEmpty() && !m_shared)
        m_image = QImage(); // decoded photos are drawn once; keep the memory low
}

// ---------------------------------------------------------------------------------------
// QR

Qr::Qr(const QString &text, double size, QrLevel level) : m_size(size)
{
    // Indexed by the level's number, so this order has to match that of QrLevel.
    const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library choose the smallest code that holds the text. It returns null
    // when the text does not fit in any.
    QRcode *code = QRcode_encodeString8bit(utf8.constData(), 0, levels[int(level)]);
    if (!code)
        throw ReportException(QStringLiteral("QR-code kan niet worden gemaakt."));
    m_modules = code->width;
    m_dark.resize(size_t(m_modules) * size_t(m_modules));
    // The library stores several properties of a module in one byte; the lowest bit says whether
    // it is dark.
    for (int i = 0; i < m_modules * m_modules; ++i)
        m_dark[size_t(i)] = code->data[i] & 1;
    QRcode_free(code);
}

double Qr::measure(double width)
{
    return std::min(m_size, width);
}

void Qr::paint(QPainter &painter, const QRectF &rect)
{
    if (t_collector)
        return;
    // The code stays square and shrinks with the narrowest side of its rectangle; it does not grow
    // beyond the size asked for.
    const double side = std::min({m_size, rect.width(), rect.height()});
    const double module = side / m_modules;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < m_modules; ++y) {
        for (int x = 0; x < m_modules; ++x) {
            if (!m_dark[size_t(y) * size_t(m_modules) + size_t(x)])
                continue;
            // Runs of dark modules on a line become one rectangle.
            int end = x;
            // Dark modules 2, 3 and 4 become one rectangle three modules wide, and the search goes
            // on at 5. Besides a shorter path this avoids hairlines between neighbours in a
            // viewer.
            while (end + 1 < m_modules && m_dark[size_t(y) * size_t(m_modules) + size_t(end + 1)])
                ++end;
            path.addRect(
                QRectF(rect.left() + x * module, rect.top() + y * module, (end - x + 1) * module, module));
            x = end;
        }
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(path);
    painter.restore();
}

// ---------------------------------------------------------------------------------------
// Canvas, Stack, FitBox, Clip

void Canvas::paint(QPainter &painter, const QRectF &rect)
{
    // The drawing function is not called in the dry pass, so photos it might paint itself are
    // decoded only at the moment of painting.
    if (t_collector)
        return;
    painter.save();
    // The function may change pen, brush or transform freely; the saved state is put back after
    // it.
    m_draw(painter, rect);
    painter.restore();
}

void Stack::paint(QPainter &painter, const QRectF &rect)
{
    for (const Layer &layer : m_layers) {
        // Layers are placed relative to the stack's corner and painted in order, later ones on
        // top. Each is clipped to its own rectangle and to that of the stack.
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

// The child is always laid out at its own width and then scaled. A child of 400 by 200 in a room
// of 200 by 50 gets 0.25, the smaller of 0.5 and 0.25. A height of zero or less means that only
// the width limits it.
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
    // Without a fixed height the box follows the width alone, so zero is passed for the height.
    return m_child->measure(m_childWidth) * scale(width, 0);
}

void FitBox::paint(QPainter &painter, const QRectF &rect)
{
    const double childHeight = m_child->measure(m_childWidth);
    const double s = scale(rect.width(), rect.height());
    const QSizeF size(m_childWidth * s, childHeight * s);
    double x = rect.left(), y = rect.top();
    // Places the scaled child in the rectangle; without a centre, right or bottom flag it stays at
    // the top left.
    if (m_alignment & Qt::AlignHCenter)
        x += (rect.width() - size.width()) / 2;
    else if (m_alignment & Qt::AlignRight)
        x += rect.width() - size.width();
    if (m_alignment & Qt::AlignVCenter)
        y += (rect.height() - size.height()) / 2;
    else if (m_alignment & Qt::AlignBottom)
        y += rect.height() - size.height();
    painter.save();
    painter.translate(x, y);
    painter.scale(s, s);
    m_child->paint(painter, QRectF(0, 0, m_childWidth, childHeight));
    painter.restore();
}

double Scaled::measure(double width)
{
    // The child is laid out in a wider space and then drawn smaller. At a scale of 0.5 and a width
    // of 500 its lines break at 1000, and a height of 300 counts as 150.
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

Split Scaled::split(double width, double available, bool force)
{
    // Width and room are converted to the child's own units, and each half is wrapped again so it
    // keeps the scale.
    const Split inner = m_child->split(width / m_scale, available / m_scale, force);
    return {inner.head ? std::make_shared<Scaled>(inner.head, m_scale) : nullptr,
            inner.tail ? std::make_shared<Scaled>(inner.tail, m_scale) : nullptr};
}

double Clip::measure(double width)
{
    m_child->measure(width);
    return m_height;
}

void Clip::paint(QPainter &painter, const QRectF &rect)
{
    // The child is painted at its full height and the clip cuts it at the fixed one, so its layout
    // is not squeezed.
    const double h = m_child->measure(rect.width());
    painter.save();
    painter.setClipRect(QRectF(rect.topLeft(), QSizeF(rect.width(), m_height)), Qt::IntersectClip);
    m_child->paint(painter, QRectF(rect.topLeft(), QSizeF(rect.width(), h)));
    painter.restore();
}

// ---------------------------------------------------------------------------------------
// Makers

BlockPtr text(const QString &t, const Style &style, Qt::Alignment alignment)
{
    return std::make_shared<Text>(std::vector<Span>{{t, style}}, alignment);
}
BlockPtr rich(std::vector<Span> spans, Qt::Alignment alignment)
{
    return std::make_shared<Text>(std::move(spans), alignment);
}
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
    return std::make_shared<Column>(std::move(children), true);
}
BlockPtr heading(BlockPtr child)
{
    return std::make_shared<Heading>(std::move(child));
}
BlockPtr padding(BlockPtr child, double left, double top, double right, double bottom)
{
    return std::make_shared<Padding>(std::move(child), QMarginsF(left, top, right, bottom));
}
BlockPtr pageBreak()
{
    return std::make_shared<PageBreak>();
}
BlockPtr pageBreakIfLess(double height)
{
    // With a height of 120 a new page starts only when less than 120 points are left; a negative
    // height stands for a break that always applies.
    return std::make_shared<PageBreak>(height);
}

// ---------------------------------------------------------------------------------------
// Document

namespace {
struct Placed
{
    BlockPtr block;
    QRectF rect;                // where it is painted, in page coordinates
    double scale = 1;           // below 1 for a block scaled to fit a page
    std::optional<QRectF> clip; // for text too tall for its page even at kMinScale
};

struct Page
{
    PageSetup setup;
    QSizeF size;
    // The pages share ownership of their blocks, which keeps the image pointers collected from
    // them valid until the pages are laid out again.
    std::vector<Placed> content;
};

struct Section
{
    PageSetup setup;
    std::vector<BlockPtr> blocks;
    // A fixed section holds exactly one block and makes exactly one page, while a flow can run
    // over many.
    bool fixed = false;
};

QSizeF pageSize(QPageLayout::Orientation orientation)
{
    return orientation == QPageLayout::Landscape ? QSizeF(kA4Height, kA4Width) : QSizeF(kA4Width, kA4Height);
}

// The height of the footer of any page; one line of text does not change with the numbers.
double footerHeight(const PageSetup &setup, double width)
{
    if (!setup.footer)
        return 0;
    BlockPtr footer = setup.footer(999, 999);
    return footer ? footer->measure(width) : 0;
}
} // namespace

struct Document::Impl
{
    std::vector<Section> sections;
    std::vector<Page> pages;
    QString title;
    // Cleared when a section is added, so the next request for pages lays out all sections afresh.
    bool laidOut = false;

    void layout()
    {
        if (laidOut)
            return;
        pages.clear();
        for (const Section &section : sections) {
            if (section.fixed)
                layoutFixed(section);
            else
                layoutFlow(section);
        }
        laidOut = true;
    }

    void layoutFixed(const Section &section)
    {
        Page page{section.setup, pageSize(section.setup.orientation), {}};
        const QMarginsF m = section.setup.margins;
        const double width = page.size.width() - m.left() - m.right();
        double top = m.top();
        if (section.setup.header)
            top += section.setup.header->measure(width);
        const double bottom = page.size.height() - m.bottom() - footerHeight(section.setup, width);
        // The content gets all the height between header and footer, whatever it measures, so that
        // flexible blocks inside can fill the page. It is not split or scaled here.
        page.content.push_back(
            {section.blocks.front(), QRectF(m.left(), top, width, std::max(0.0, bottom - top))});
        pages.push_back(std::move(page));
    }

    void layoutFlow(const Section &section)
    {
        const QSizeF size = pageSize(section.setup.orientation);
        const QMarginsF m = section.setup.margins;
        const double width = size.width() - m.left() - m.right();
        const double headerH = section.setup.header ? section.setup.header->measure(width) : 0;
        const double top = m.top() + headerH;
        const double bottom = size.height() - m.bottom() - footerHeight(section.setup, width);
        // At least 1, so that a header and footer that use up the page do not lead to a zero or
        // negative scale.
        const double fullHeight = std::max(1.0, bottom - top);

        std::deque<BlockPtr> queue(section.blocks.begin(), section.blocks.end());
        const size_t firstPage = pages.size();
        Page *page = nullptr;
        double y = top;
        // The pointer is renewed each time, because adding a page may move the earlier ones in
        // memory.
        auto newPage = [&] {
            pages.push_back(Page{section.setup, size, {}});
            page = &pages.back();
            y = top;
        };
        newPage();
        // Guards against a block that neither fits nor makes progress.
        int stalled = 0;
        while (!queue.empty()) {
            BlockPtr block = queue.front();
            queue.pop_front();
            const bool empty = page->content.empty();
            const double remaining = bottom - y;
            if (auto br = std::dynamic_pointer_cast<PageBreak>(block)) {
                const bool always = br->whenLessThan() < 0;
                // A break on a page that is still empty does nothing, so two breaks in a row do
                // not leave a blank page.
                if (!empty && (always || remaining < br->whenLessThan()))
                    newPage();
                continue;
            }
            const double h = block->measure(width);
            // A page that holds no more than headings is as good as fresh: what follows them
            // is split there rather than leave them alone.
            const bool fresh = std::all_of(page->content.begin(), page->content.end(), [](const Placed &p) {
                return p.block->keepWithNext() || isSpacer(p.block);
            });
            // Skipped on a page that counts as fresh: another page would offer no more room, and
            // the heading would be moved on forever.
            if (!fresh && block->keepWithNext() && !fitsWithNext(block, queue, width, remaining)) {
                queue.push_front(block);
                newPage();
                continue;
            }
            if (h <= remaining + kEpsilon) {
                page->content.push_back({block, QRectF(m.left(), y, width, h)});
                y += h;
                stalled = 0;
                continue;
            }
            // Forced on a fresh page and after a move that did not help, since waiting for more
            // room has no use then.
            Split s = block->split(width, remaining, fresh || stalled > 0);
            if (s.head && s.tail) {
                const double hh = s.head->measure(width);
                // The head of a forced split may still be taller than the room, as with a single
                // line or a first child that would not divide, so it may have to be shrunk.
                placeFitted(*page, s.head, m.left(), y, width, hh, bottom - y);
                // The tail goes to the front of the queue, so it comes first on the next page,
                // before the blocks that followed the original.
                queue.push_front(s.tail);
                newPage();
                stalled = 0;
                continue;
            }
            if (!empty && fresh && h * kMinScale <= remaining + kEpsilon) {
                // Shrunk a little under its heading rather than leave the heading alone.
                place(*page, block, m.left(), y, width, h, remaining);
                stalled = 0;
                newPage();
                continue;
            }
            if (!empty) {
                queue.push_front(block);
                newPage();
                // Tells the next round that this block was already moved once, so that its split
                // is forced there.
                ++stalled;
                continue;
            }
            // Alone on a fresh page and still too tall, and it cannot be split.
            placeFitted(*page, block, m.left(), y, width, h, fullHeight);
            stalled = 0;
            // What comes next starts on a new page, as the fitted block has taken all the height.
            if (!queue.empty())
                newPage();
        }
        // A break at the end, or a flow without content, leaves no empty page behind.
        while (!pages.empty() && pages.size() > firstPage && pages.back().content.empty())
            pages.pop_back();
    }

    // Whether a heading, the headings and spacers right after it and the start of what
    // follows them (all of it, or the head of a split) fit in the height left on the page.
    static bool fitsWithNext(const BlockPtr &heading, const std::deque<BlockPtr> &queue, double width,
                             double remaining)
    {
        // Adds up the heading and any headings and spacers directly after it. With 60 left, a
        // heading of 20 and a spacer of 5 leave 35 for the start of the content.
        double run = heading->measure(width);
        size_t next = 0;
        while (next < queue.size() && (queue[next]->keepWithNext() || isSpacer(queue[next])))
            run += queue[next++]->measure(width);
        if (run > remaining + kEpsilon)
            return false;
        // Nothing follows that could be separated from the heading, so the run itself fitting is
        // enough.
        if (next == queue.size() || std::dynamic_pointer_cast<PageBreak>(queue[next]))
            return true;
        const BlockPtr &content = queue[next];
        const double left = remaining - run;
        // The split is only a trial and its halves are dropped. It is not forced, so a head counts
        // only when it really fits.
        return content->measure(width) <= left + kEpsilon || content->split(width, left, false).head;
    }

    // A photo file of the document: decoded once, at the largest size any of its places
    // needs, and that one picture drawn wherever the file appears, so that the PDF stores it
    // once. Kept decoded until the last page that shows it is painted.
    struct PhotoFile
    {
        Image *first = nullptr; // the first place it is drawn, whose message a failure gives
        QSize pixels;
        int lastPage = 0;
        QImage decoded;
    };
    // Entries of a map stay at the same address, so decoding can work with pointers to them.
    // Entries are added only while collecting, before any decoding thread starts.
    std::map<QString, PhotoFile> photoFiles;
    std::vector<std::vector<Image *>> pagePhotos; // by page

    // A dry paint of every page finds each photo, the size it is printed at and its pages.
    void collectPhotos()
    {
        photoFiles.clear();
        pagePhotos.assign(pages.size(), {});
        // A painter needs a device even if nothing is drawn that matters; one pixel will do.
        QImage scratch(1, 1, QImage::Format_ARGB32);
        QPainter dry(&scratch);
        for (size_t i = 0; i < pages.size(); ++i) {
            PhotoCollector collector;
            t_collector = &collector;
            try {
                // Footers are left out because their blocks are made anew for each call and are
                // gone when it returns; pointers to their images would not outlive the dry paint.
                paintPage(dry, pages[i], int(i) + 1, int(pages.size()), /*withFooter=*/false);
            } catch (...) {
                // The collector is about to disappear with this round. Left set, the pointer would
                // also keep later paints on this thread from drawing.
                t_collector = nullptr;
                throw;
            }
            t_collector = nullptr;
            for (const auto &[image, printed] : collector.photos) {
                PhotoFile &file = photoFiles[image->path()];
                if (!file.first)
                    file.first = image;
                // Takes the larger of each side: places that need 400 by 300 and 200 by 500 lead
                // to a limit of 400 by 500.
                file.pixels = file.pixels.expandedTo(image->decodePixels(printed));
                // Pages are visited in order, so the last value written is the last page that
                // shows the file.
                file.lastPage = int(i);
                pagePhotos[i].push_back(image);
            }
        }
        dry.end();
    }

    // The photos of these pages not decoded yet are decoded (scaled while decoding) on all
    // cores, a few pages at a time so that memory stays bounded, and handed to their places.
    void decodePhotos(int first, int last)
    {
        std::vector<PhotoFile *> jobs;
        for (int i = first; i < last; ++i)
            for (Image *image : pagePhotos[size_t(i)]) {
                PhotoFile &file = photoFiles.find(image->path())->second;
                // A file shown several times in the batch gets one job, and one still decoded from
                // an earlier batch gets none.
                if (file.decoded.isNull() && std::find(jobs.begin(), jobs.end(), &file) == jobs.end())
                    jobs.push_back(&file);
            }
        QMutex mutex;
        std::exception_ptr error;
        // Each call writes only the entry of its own file. Exceptions are caught inside and the
        // first is kept, so one bad photo does not stop the others and the caller still gets a
        // single error.
        blockingMapHandedOver(jobs, [&](PhotoFile *file) {
            try {
                file->decoded = loadPhoto(file->first->path(), file->pixels);
                if (file->decoded.isNull())
                    throw ReportException(file->first->decodeError());
            } catch (...) {
                QMutexLocker lock(&mutex);
                if (!error)
                    error = std::current_exception();
            }
        });
        if (error)
            std::rethrow_exception(error);
    }

    void handOutPhotos(int first, int last)
    {
        for (int i = first; i < last; ++i)
            for (Image *image : pagePhotos[size_t(i)])
                image->usePicture(photoFiles.find(image->path())->second.decoded);
    }

    // After the pages up to `last` are painted: their places let go of their photos, and the
    // photos no later page shows are freed.
    void releasePhotos(int first, int last)
    {
        for (int i = first; i < last; ++i)
            for (Image *image : pagePhotos[size_t(i)])
                image->releasePicture();
        // After pages 0 to 7, last is 8: a photo shown last on page 7 is freed, while one that
        // returns on page 12 keeps its pixels.
        for (auto &[path, file] : photoFiles)
            if (file.lastPage < last)
                file.decoded = QImage();
    }

    static void paintPage(QPainter &painter, const Page &page, int number, int total, bool withFooter)
    {
        // Counted from 1. Texts and tables read it when they are logged, as they do not know their
        // page themselves.
        t_paintedPage = number;
        const QMarginsF m = page.setup.margins;
        const double width = page.size.width() - m.left() - m.right();
        if (page.setup.header) {
            const double h = page.setup.header->measure(width);
            painter.save();
            page.setup.header->paint(painter, QRectF(m.left(), m.top(), width, h));
            painter.restore();
        }
        for (const Placed &placed : page.content) {
            painter.save();
            // The clip is in page coordinates, so it has to be set before the painter is moved and
            // scaled.
            if (placed.clip)
                painter.setClipRect(*placed.clip, Qt::IntersectClip);
            if (placed.scale < 1) {
                // The block is painted at its full size from the origin, and the transform puts it
                // in place, so its line breaks stay those it was measured with.
                painter.translate(placed.rect.topLeft());
                painter.scale(placed.scale, placed.scale);
                placed.block->paint(painter, QRectF(QPointF(0, 0), placed.rect.size()));
            } else {
                placed.block->paint(painter, placed.rect);
            }
            painter.restore();
        }
        if (withFooter && page.setup.footer) {
            // Built here because only now are the page number and the total known. It is measured
            // upwards from the bottom margin.
            BlockPtr footer = page.setup.footer(number, total);
            if (footer) {
                const double h = footer->measure(width);
                footer->paint(painter, QRectF(m.left(), page.size.height() - m.bottom() - h, width, h));
            }
        }
    }

    static void place(Page &page, const BlockPtr &block, double x, double y, double width, double height,
                      double available)
    {
        if (height <= available + kEpsilon) {
            page.content.push_back({block, QRectF(x, y, width, height)});
            return;
        }
        // Scaled down and centred on the line.
        const double s = available / height;
        page.content.push_back({block, QRectF(x + width * (1 - s) / 2, y, width, height), s});
    }

    // A block that is taller than the height left and cannot be split there. Scaled whole
    // when that takes no more than kMinScale or it holds no text (a picture may come out as
    // small as it must); otherwise its pictures shrink until it fits with its text at full
    // size. Text too tall for the page even without its pictures is drawn at kMinScale, and
    // what does not fit then is cut off at the foot of the page.
    static void placeFitted(Page &page, const BlockPtr &block, double x, double y, double width,
                            double height, double available)
    {
        // The plain cases first: it fits, it needs only a little scaling, or there is no text
        // whose size matters.
        if (height <= available + kEpsilon || available / height >= kMinScale || !block->holdsText()) {
            place(page, block, x, y, width, height, available);
            return;
        }
        constexpr double kSmallestPictures = 0.02;
        const auto shrink = [&](double room) {
            return picturesShrunkToFit(*block, width, room, kSmallestPictures);
        };
        // Shrinking the pictures alone is enough, so the text keeps its full size.
        if (BlockPtr fitted = shrink(available)) {
            page.content.push_back({fitted, QRectF(x, y, width, fitted->measure(width))});
            return;
        }
        // Drawn at kMinScale, a block may measure that much more than the room, so the pictures
        // are fitted to the larger height.
        BlockPtr fitted = shrink(available / kMinScale);
        const bool cut = !fitted;
        if (cut) {
            // Even the smallest pictures leave too much text. A block without pictures gives null
            // here and is then used as it is.
            fitted = block->withPicturesScaled(kSmallestPictures);
            if (!fitted)
                fitted = block;
            qCWarning(lcPdfLayout) << "text of" << fitted->measure(width)
                                   << "pt that cannot be split is cut off at the foot of a page of"
                                   << available << "pt";
        }
        const double h = fitted->measure(width);
        Placed placed{fitted, QRectF(x + width * (1 - kMinScale) / 2, y, width, h), kMinScale};
        // Covers the full width and only the height that is available, so cut text cannot run over
        // the footer.
        if (cut)
            placed.clip = QRectF(x, y, width, available);
        page.content.push_back(placed);
    }
};

Document::Document() : d(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type; the unique pointer in the header could not delete
// it otherwise.
Document::~Document() = default;

QString Document::nietsOmTeRapporteren()
{
    return QStringLiteral("Er is niets om te rapporteren.");
}

void Document::setTitle(const QString &title)
{
    d->title = title;
}

void Document::addFlow(const PageSetup &setup, std::vector<BlockPtr> blocks)
{
    d->sections.push_back({setup, std::move(blocks), false});
    d->laidOut = false;
}

void Document::addPage(const PageSetup &setup, BlockPtr content)
{
    // An empty block in place of none, so that the page is still made, with its header and footer.
    if (!content)
        content = spacer(0);
    d->sections.push_back({setup, {std::move(content)}, true});
    d->laidOut = false;
}

int Document::pageCount()
{
    // Only lays out: no photo is decoded and nothing is painted to find the number.
    d->layout();
    return int(d->pages.size());
}

QByteArray Document::render()
{
    d->layout();
    // Stops before anything is produced; write calls this first, so the file at the path is not
    // touched.
    if (d->pages.empty())
        throw ReportException(nietsOmTeRapporteren());
    const int total = int(d->pages.size());

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Makes one painter unit a point, the unit all blocks are measured in. The page margins are
    // zero because the layout already counts its own from the edge of the paper.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // The painter opens the first page as soon as it begins, so that page's orientation has to be
    // known before.
    writer.setPageOrientation(d->pages.front().setup.orientation);
    writer.setCreator(QStringLiteral("Rovelin"));
    if (!d->title.isEmpty())
        writer.setTitle(d->title);

    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportException(QStringLiteral("Het PDF-bestand kan niet worden gemaakt."));

    // Limits how many pages' photos are decoded ahead, at the cost of a pause when painting
    // outruns decoding.
    constexpr int kBatchPages = 8;
    d->collectPhotos();
    // The first batch has no painting to run alongside, so its photos are decoded before the loop
    // starts.
    d->decodePhotos(0, std::min(total, kBatchPages));
    for (int first = 0; first < total; first += kBatchPages) {
        const int last = std::min(total, first + kBatchPages);
        d->handOutPhotos(first, last);
        // The photos of the next pages are decoded while these are painted (the painter writes
        // the pictures into the file on this thread).
        std::exception_ptr nextError;
        std::thread next;
        // For 20 pages the batches are 0 to 7, 8 to 15 and 16 to 19. While the first is painted
        // this thread decodes the second; the last round starts no thread.
        if (last < total)
            next = std::thread([this, &nextError, last, total] {
                try {
                    d->decodePhotos(last, std::min(total, last + kBatchPages));
                } catch (...) {
                    // An exception that leaves a thread's function ends the program, so it is
                    // stored and thrown again on this thread after the join.
                    nextError = std::current_exception();
                }
            });
        try {
            for (int i = first; i < last; ++i) {
                const Page &page = d->pages[size_t(i)];
                if (i > 0) {
                    // The orientation applies to pages begun after it is set, so it comes before
                    // the new page. The first page is already open.
                    writer.setPageOrientation(page.setup.orientation);
                    writer.newPage();
                }
                Impl::paintPage(painter, page, i + 1, total, /*withFooter=*/true);
            }
        } catch (...) {
            // Destroying a thread that was not joined ends the program, and this one still uses
            // the variables of this round.
            if (next.joinable())
                next.join();
            throw;
        }
        if (next.joinable())
            next.join();
        // Only after the join, because this goes through all photo entries, including those the
        // other thread was filling.
        d->releasePhotos(first, last);
        if (nextError)
            std::rethrow_exception(nextError);
    }
    // Ending the painter completes the PDF, so the buffer must not be read before this.
    painter.end();
    buffer.close();
    return buffer.data();
}

PictureLabels::PictureLabels()
{
    // Texts painted on this thread while such an object lives are logged as part of a picture.
    ++t_pictureLabels;
}

PictureLabels::~PictureLabels()
{
    --t_pictureLabels;
}

PaintLog::PaintLog()
{
    // The records are shared by the whole process. Starting a log empties them, so a second log
    // alive at the same time would wipe those of the first.
    clear();
    g_paintLogging = true;
}

PaintLog::~PaintLog()
{
    g_paintLogging = false;
    clear();
}

std::vector<PaintLog::DrawnText> PaintLog::texts() const
{
    PaintRecords &records = paintRecords();
    QMutexLocker lock(&records.mutex);
    // A copy made under the lock, so the caller can go through it while painting goes on.
    return records.texts;
}

std::vector<PaintLog::TablePart> PaintLog::tableParts() const
{
    PaintRecords &records = paintRecords();
    QMutexLocker lock(&records.mutex);
    return records.tables;
}

void PaintLog::clear()
{
    PaintRecords &records = paintRecords();
    QMutexLocker lock(&records.mutex);
    records.texts.clear();
    records.tables.clear();
}

void Document::write(const QString &path)
{
    // The whole PDF exists in memory before the file is opened for writing, so an error while
    // rendering leaves an earlier file at that path as it was.
    const QByteArray bytes = render();
    if (const std::optional<QString> failure = saveWholeFile(path, bytes))
        throw ReportException(QStringLiteral("Het PDF-bestand kan niet worden geschreven: %1").arg(*failure));
}

} // namespace pdf
