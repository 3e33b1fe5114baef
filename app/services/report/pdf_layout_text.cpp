/*
 * Turns styled spans into one text that can be measured, split between lines and painted. The
 * spans are joined into a single string with format ranges, and a Layout breaks that into lines
 * for the asked width, keeping the result until another width is asked. Parts made by split()
 * share the Layout and differ only in their range of lines, so its mutex is held while they
 * measure, paint or split.
 */
#include "services/report/pdf_layout_text.h"

#include "services/report/pdf_fonts.h"
#include "services/report/pdf_layout_internal.h"
#include "services/report/pdf_layout_paint_log.h"

#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace pdf {

namespace {

// How much the painter draws smaller (below 1) or larger than the sizes it is given.
double drawnScale(const QPainter &painter)
{
    // The lengths of the transformed unit vectors, so rotation does not matter: a quarter turn at
    // scale 0.8 has m11 = 0 and m12 = 0.8, which still gives 0.8. With unequal scales the smaller
    // one counts.
    const QTransform t = painter.worldTransform();
    return std::min(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
}

} // namespace

QPaintDevice *measureDevice()
{
    // One image per thread, so threads do not share a paint device. At 72 dpi a pixel is a point,
    // which makes the layout's measures points.
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(2835); // 72 dpi
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

QFont Style::font() const
{
    QFont font;
    // The order is the order of preference: a glyph missing from one family is looked up in the
    // next.
    QStringList families = extraFamilies;
    families << PdfFonts::basisFamilie();
    if (bold)
        families << PdfFonts::vetReserve();
    for (const QString &f : PdfFonts::reserve())
        if (!families.contains(f))
            families << f;
    font.setFamilies(families);
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setItalic(italic);
    // Hinting fits glyphs to the pixel grid of a device; without it, the widths measured here also
    // hold when the text is drawn at another scale.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// ---------------------------------------------------------------------------------------
// Text

struct Text::Layout
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    QFont font;
    Qt::Alignment alignment;
    // Guards width and layout, which ensure() replaces; the fields above are set once, in the
    // constructor of Text.
    QMutex mutex;
    double width = -1;
    std::unique_ptr<QTextLayout> layout;

    // Call with the mutex held. Another width gives other line breaks, so the line numbers of a
    // split part belong to the width it was split at.
    void ensure(double w)
    {
        if (layout && std::abs(width - w) < 1e-6)
            return;
        width = w;
        layout = std::make_unique<QTextLayout>(text, font, measureDevice());
        layout->setFormats(formats);
        QTextOption option(alignment);
        // A word wider than the line is broken inside, so text does not run out of its rectangle.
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
            line.setLineWidth(w);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
    }
    double top(int line) const { return layout->lineAt(line).y(); }
    double bottom(int line) const { return layout->lineAt(line).y() + layout->lineAt(line).height(); }
};

// Uses a layout of its own, leaving the shared one at its width. The added 1 gives slack over the
// widest word: 42.3 becomes 43.3. Text without width gives 0.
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
    return w > 0 ? w + 1 : 0;
}

Text::Text(std::vector<Span> spans, Qt::Alignment alignment) : m_layout(std::make_shared<Layout>())
{
    QString all;
    for (const Span &span : spans) {
        QTextLayout::FormatRange range;
        range.start = int(all.size());
        QString part = span.text;
        // QTextLayout breaks lines at a line separator, not at a line feed. Both changes come
        // before the length is taken, because ranges count characters of the joined text: "Ab\n"
        // and "cd" give ranges 0 to 3 and 3 to 5.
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
    m_layout->font = spans.empty() ? Style().font() : spans.front().style.font();
    m_layout->alignment = alignment;
}

// The part runs from line first up to, but not including, last; a negative last means up to the
// end.
Text::Text(std::shared_ptr<Layout> layout, int first, int last)
    : m_layout(std::move(layout)), m_first(first), m_last(last)
{
}

double Text::measure(double width)
{
    QMutexLocker lock(&m_layout->mutex);
    m_layout->ensure(width);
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
    if (t_collector)
        return;
    // Held while drawing too, as another part of the same text could otherwise rebuild the lines
    // at a different width.
    QMutexLocker lock(&m_layout->mutex);
    m_layout->ensure(rect.width());
    const int last = m_last < 0 ? m_layout->layout->lineCount() : m_last;
    if (last <= m_first)
        return;
    // Lines keep their position in the whole text, so the first line's top is subtracted to start
    // a part at the top of its rectangle.
    const QPointF offset(rect.left(), rect.top() - m_layout->top(m_first));
    for (int i = m_first; i < last; ++i)
        m_layout->layout->lineAt(i).draw(&painter, offset);
    if (!logsPaint())
        return;
    PaintLog::DrawnText drawn;
    drawn.page = t_paintedPage;
    drawn.rect = painter.worldTransform().mapRect(
        QRectF(rect.left(), rect.top(), rect.width(), m_layout->bottom(last - 1) - m_layout->top(m_first)));
    const QTextLine firstLine = m_layout->layout->lineAt(m_first);
    const QTextLine lastLine = m_layout->layout->lineAt(last - 1);
    const int start = firstLine.textStart();
    const int end = lastLine.textStart() + lastLine.textLength();
    drawn.text = m_layout->text.mid(start, end - start);
    drawn.smallestSize = m_layout->font.pointSizeF();
    for (const QTextLayout::FormatRange &range : std::as_const(m_layout->formats))
        if (range.start < end && range.start + range.length > start)
            drawn.smallestSize = std::min(drawn.smallestSize, range.format.font().pointSizeF());
    drawn.scale = drawnScale(painter);
    drawn.picture = t_pictureLabels > 0;
    PaintRecords &records = paintRecords();
    QMutexLocker recordsLock(&records.mutex);
    records.texts.push_back(drawn);
}

// With lines of 14 and 30 available, two lines end at 28 and the third at 42, so the head takes
// two. Force puts at least one line in the head, so a flow moves on even when nothing fits. Nulls
// mean that nothing fits or that everything does.
Split Text::split(double width, double available, bool force)
{
    QMutexLocker lock(&m_layout->mutex);
    m_layout->ensure(width);
    const int last = m_last < 0 ? m_layout->layout->lineCount() : m_last;
    const double top = m_layout->top(m_first);
    int fit = m_first;
    while (fit < last && m_layout->bottom(fit) - top <= available + kEpsilon)
        ++fit;
    if (fit == m_first && force)
        fit = m_first + 1;
    if (fit == m_first)
        return {nullptr, nullptr};
    if (fit >= last)
        return {nullptr, nullptr};
    // Both parts keep the same Layout, so nothing is laid out again while the width stays the
    // same.
    return {BlockPtr(new Text(m_layout, m_first, fit)), BlockPtr(new Text(m_layout, fit, last))};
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
BlockPtr heading(BlockPtr child)
{
    return std::make_shared<Heading>(std::move(child));
}

} // namespace pdf
