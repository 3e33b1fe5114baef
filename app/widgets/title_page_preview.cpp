/*
 * Draws a small A4 title page whose blocks can be dragged and resized, under a header that
 * collapses it and holds the lock button. Positions and sizes live in m_geometry as fractions of
 * the page, so they survive a change of canvas size; pixels are worked out when a block is placed.
 * A gesture changes m_geometry step by step and its end reports a changed TitlePage through
 * m_onChanged. The owner answers with setTitlePage and setLocked, which bring the stored page and
 * lock state up to date. Resizing runs from PageHolder to Canvas to _layoutBlocks.
 */
#include "widgets/title_page_preview.h"

#include "utils/block_geometry.h"
#include "widgets/app_theme.h"
#include "widgets/draggable_resizable_item.h"
#include "widgets/screen_icons.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using Block = TitlePagePreview::Block;

namespace {

// Width : height of an A4 page.
constexpr double kPageRatio = 1.4142;
// Room around the page for its shadow.
constexpr int kShadow = 4;

const QColor kBlue = AppTheme::color(u"blue600");
const QColor kGreen = AppTheme::color(u"green600");
const QColor kOrange = AppTheme::color(u"orange600");
const QColor kPurple = AppTheme::color(u"purple600");
const QColor kGrey = AppTheme::color(u"textSecondary");
const QColor kTeal = AppTheme::color(u"teal600");

// Scales a size with the height of the box but keeps it readable. With factor 0.28 and limits 7 to
// 18, a box 40 high gives 11.2 and one 100 high gives 18 instead of 28. lo must not exceed hi, as
// std::clamp requires.
double clampedSize(double factor, double hp, double lo, double hi)
{
    return std::clamp(factor * hp, lo, hi);
}

// One box on the page: the background, the title, the subtitle, a field, the photo or the logo.
class BlockBox : public QWidget
{
public:
    // The kind selects the branch in paintEvent: Background, Photo and Zadur paint an image or a
    // placeholder, Title and Subtitle wrapped text, Field a single line.
    enum class Kind { Background, Title, Subtitle, Field, Photo, Zadur };

    BlockBox(Kind kind, const QColor &tint, QWidget *parent = nullptr)
        : QWidget(parent), m_kind(kind), m_tint(tint)
    {
        // Lets presses fall through to the widget that holds the box, so the item around a block
        // receives the drag and not its content.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        update();
    }
    // A field's line: the label, then ": " and the value when there is one.
    void setField(const QString &label, const QString &value)
    {
        // "Projectnummer" with value "12" reads "Projectnummer: 12"; with an empty value it stays
        // "Projectnummer", so an unfilled block can still be recognised.
        setText(value.isEmpty() ? label : label + QStringLiteral(": ") + value);
    }
    void setPath(const std::optional<QString> &path)
    {
        // The same path again asks for no repaint. A file rewritten under that path is noticed at
        // the next paint, where _image() compares the modification time.
        if (path == m_path)
            return;
        m_path = path;
        update();
    }
    const QString &text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Half a pixel inwards on each side, so the one pixel border runs through pixel centres
        // and is not cut at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(r, 3, 3);
        // A light shade of the tint, mostly opaque: the block reads on any background, and
        // what lies beneath still shows faintly. The page's own background box is see-through.
        const double mix = 0.14;
        // Each channel runs from 0.86 (tint channel 0) to 1 (tint channel 1), which keeps the dark
        // page text legible on every tint.
        QColor fill =
            QColor::fromRgbF(1 - mix + mix * m_tint.redF(), 1 - mix + mix * m_tint.greenF(),
                             1 - mix + mix * m_tint.blueF(), m_kind == Kind::Background ? 0.6 : 0.85);
        p.fillPath(shape, fill);
        const double hp = height();
        switch (m_kind) {
        case Kind::Background:
        case Kind::Zadur:
        case Kind::Photo: {
            const QImage image = _image();
            // The clip keeps a covering photo inside the rounded corners. It has to be undone by
            // restore() before the border, or the outer half of that line would be clipped too.
            p.save();
            p.setClipPath(shape);
            if (!image.isNull())
                _drawImage(p, image, m_kind == Kind::Photo);
            else
                _drawPlaceholder(p, hp);
            p.restore();
            break;
        }
        case Kind::Title:
        case Kind::Subtitle: {
            QFont f = font();
            const bool title = m_kind == Kind::Title;
            // A box 50 high gives 14 pixels for the title and 15 for the subtitle; the title's
            // higher upper limit lets it grow larger in tall boxes.
            f.setPixelSize(
                int(std::lround(title ? clampedSize(0.28, hp, 7, 18) : clampedSize(0.30, hp, 7, 14))));
            f.setBold(title);
            _drawCentredLines(p, f, 2);
            break;
        }
        case Kind::Field: {
            QFont f = font();
            f.setPixelSize(int(std::lround(clampedSize(0.38, hp, 7, 14))));
            p.setFont(f);
            p.setPen(AppTheme::color(u"textPrimary"));
            const QRectF inner = QRectF(rect()).adjusted(6, 0, -6, 0);
            // A box narrower than the 12 pixels of side padding would give a negative width, so
            // the elision gets 0 instead.
            const QString line =
                QFontMetricsF(f).elidedText(m_text, Qt::ElideRight, std::max(0.0, inner.width()));
            p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
            break;
        }
        }
        // The border comes last so that neither the fill nor an image covers it.
        QColor border = m_tint;
        border.setAlphaF(0.55);
        p.setPen(QPen(border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }

private:
    // The image of the path, read again when the file changed; null without an existing file.
    QImage _image()
    {
        if (!m_path || m_path->isEmpty())
            return QImage();
        const QFileInfo info(*m_path);
        if (!info.exists() || !info.isFile())
            return QImage();
        // The path and modification time together are the cache key, so a paint during a drag
        // costs a file check but no decoding. A failed read is remembered as well: it leaves a
        // null image, shown as the placeholder, until the path or the time changes.
        const QDateTime modified = info.lastModified();
        if (*m_path != m_loadedPath || modified != m_loadedModified) {
            QImageReader reader(*m_path);
            // Turns a photo according to the orientation stored in its metadata; otherwise a
            // picture taken upright could appear on its side.
            reader.setAutoTransform(true);
            // A preview needs no more than a screen's worth of pixels.
            const QSize size = reader.size();
            // Set before read(), so the decoder delivers the smaller image itself: 4000 x 3000
            // becomes 2048 x 1536. When the format cannot report a size beforehand, the image is
            // read at full size.
            if (size.isValid() && (size.width() > 2048 || size.height() > 2048))
                reader.setScaledSize(size.scaled(2048, 2048, Qt::KeepAspectRatio));
            m_loaded = reader.read();
            m_loadedPath = *m_path;
            m_loadedModified = modified;
        }
        return m_loaded;
    }

    // Contained in the box (aspect kept, centred), or covering it with the excess cut off.
    void _drawImage(QPainter &p, const QImage &image, bool cover)
    {
        // For a 200 x 100 image in a 100 x 100 box, covering draws 200 x 100 from x = -50, and
        // containing draws 100 x 50 from y = 25. The overhang is cut only by the clip that
        // paintEvent has set.
        const QSizeF box = size();
        QSizeF drawn =
            QSizeF(image.size()).scaled(box, cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        const QRectF target((box.width() - drawn.width()) / 2, (box.height() - drawn.height()) / 2,
                            drawn.width(), drawn.height());
        p.drawImage(target, image);
    }

    void _drawPlaceholder(QPainter &p, double hp)
    {
        QString icon;
        QString word;
        double iconSize = 0;
        double textSize = 0;
        if (m_kind == Kind::Photo) {
            icon = QStringLiteral("image");
            word = QStringLiteral("Foto");
            iconSize = clampedSize(0.3, hp, 12, 48);
            textSize = clampedSize(0.12, hp, 7, 14);
        } else {
            icon = m_kind == Kind::Background ? QStringLiteral("business") : QStringLiteral("verified");
            word = m_kind == Kind::Background ? QStringLiteral("Logo") : QStringLiteral("ZADUR");
            iconSize = clampedSize(0.3, hp, 12, 40);
            textSize = clampedSize(0.15, hp, 7, 13);
        }
        QColor ink = m_tint.darker(130);
        QFont f = font();
        f.setPixelSize(int(std::lround(textSize)));
        const QFontMetricsF metrics(f);
        // Icon, a gap of 2 and the word are centred as one stack. Because both sizes have a lower
        // limit, the stack can be taller than a very low box; top is then negative and the clip
        // cuts both ends evenly.
        const double total = iconSize + 2 + metrics.height();
        const double top = (height() - total) / 2;
        const int side = int(std::lround(iconSize));
        // A pixmap needs whole pixels while the layout uses the unrounded iconSize, so the pixmap
        // is scaled slightly into its target rectangle.
        const QPixmap pixmap = screenIcon(icon, ink).pixmap(side, side);
        p.drawPixmap(QRectF((width() - iconSize) / 2, top, iconSize, iconSize), pixmap, pixmap.rect());
        p.setFont(f);
        p.setPen(ink);
        p.drawText(QRectF(0, top + iconSize + 2, width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                   word);
    }

    // Up to maxLines centred lines, the last cut with an ellipsis, the block centred vertically.
    void _drawCentredLines(QPainter &p, const QFont &f, int maxLines)
    {
        // Leaves 2 pixels free on each side. The minimum of 1 keeps the line width positive when
        // the box is narrower than that margin.
        const double width = std::max(1.0, double(this->width()) - 4);
        QTextLayout layout(m_text, f);
        QTextOption option;
        // Breaks between words where possible and inside a word that is too long for a line by
        // itself.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QStringList lines;
        layout.beginLayout();
        for (int n = 0; n < maxLines; ++n) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The line is broken only once it has a width, so this must come before textLength()
            // is read and before the next createLine().
            line.setLineWidth(width);
            const int start = line.textStart();
            if (n == maxLines - 1) {
                // The last permitted line takes all the remaining text, not just what fits.
                // Without that the elision below would see a line that fits and would show no
                // ellipsis for the text left out.
                lines << m_text.mid(start);
            } else {
                lines << m_text.mid(start, line.textLength()).trimmed();
            }
        }
        layout.endLayout();
        const QFontMetricsF metrics(f);
        if (!lines.isEmpty())
            lines.last() = metrics.elidedText(lines.last().trimmed(), Qt::ElideRight, width);
        const double lineHeight = metrics.height();
        // Centres by the number of lines really made, so a one-line title sits in the middle. Text
        // taller than the box starts above it, at a negative y.
        double y = (height() - lineHeight * lines.size()) / 2;
        p.setFont(f);
        p.setPen(AppTheme::color(u"textPrimary"));
        for (const QString &line : lines) {
            p.drawText(QRectF(0, y, this->width(), lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, line);
            y += lineHeight;
        }
    }

    Kind m_kind;
    QColor m_tint;
    QString m_text;
    std::optional<QString> m_path;
    // The path and time that m_loaded was read from; the three change together in _image(), and
    // m_path may already be ahead of them until the next paint.
    QString m_loadedPath;
    QDateTime m_loadedModified;
    QImage m_loaded;
};

// The header: a tap outside the lock button flips the expanded state.
class Header : public QWidget
{
public:
    explicit Header(std::function<void()> onTap, QWidget *parent = nullptr)
        : QWidget(parent), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Accepting the press makes this widget the one that gets the release. An ignored press would
    // go on to the parent and the tap would never be completed here.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release within the header, so a press can be called off by moving away before
        // letting go. Clicks on the lock button are handled by that child and do not end up here.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// Keeps the page at A4 proportions for whatever width it gets, with room for the shadow.
class PageHolder : public QWidget
{
public:
    using QWidget::QWidget;
    bool hasHeightForWidth() const override { return true; }
    // At width 400 the page is 392 wide and 554 high (392 x 1.4142, rounded), and with the shadow
    // room above and below the answer is 562. It must use the same formula as _page(), or the page
    // would not fit the height the layout grants.
    int heightForWidth(int width) const override
    {
        return int(std::lround(std::max(0, width - 2 * kShadow) * kPageRatio)) + 2 * kShadow;
    }
    QSize sizeHint() const override { return QSize(400, heightForWidth(400)); }
    QSize minimumSizeHint() const override { return QSize(100, heightForWidth(100)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF page = _page();
        // A soft shadow: a few widening, fading outlines offset downwards.
        for (int i = kShadow; i >= 1; --i) {
            // The largest rectangle comes first with alpha 10, the smallest last with 28. They
            // overlap, so the shade adds up towards the page. At i = 4 the shape reaches 3 pixels
            // sideways, 2 above and 4 below, which just stays within kShadow.
            QColor shade(0, 0, 0, 10 + (kShadow - i) * 6);
            p.setPen(Qt::NoPen);
            p.setBrush(shade);
            p.drawRoundedRect(page.adjusted(-i + 1, -i + 2, i - 1, i), i, i);
        }
    }
    // Finds the canvas by the object name its constructor sets, so the two strings must stay
    // equal. The canvas is in no layout: this is what sizes it, and its own resize event then
    // places the blocks.
    void resizeEvent(QResizeEvent *) override
    {
        if (QWidget *page =
                findChild<QWidget *>(QStringLiteral("titlePageCanvas"), Qt::FindDirectChildrenOnly))
            page->setGeometry(_page().toRect());
    }

private:
    // Derived from the width alone. If the holder is given a different height than it asked for,
    // the page keeps its proportions and does not stretch.
    QRectF _page() const
    {
        const int w = std::max(0, width() - 2 * kShadow);
        return QRectF(kShadow, kShadow, w, std::lround(w * kPageRatio));
    }
};

QLabel *iconLabel(const QString &icon, int size, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(screenIcon(icon, color).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

BlockBox *boxOf(DraggableResizableItem *item)
{
    // The cast is unchecked and relies on the preview's constructor giving each item a BlockBox as
    // content. An item with other content must not be passed here.
    return item ? static_cast<BlockBox *>(item->content()) : nullptr;
}

} // namespace

// The white page; every layout of it hands its size to the blocks.
class TitlePagePreview::Canvas : public QWidget
{
public:
    // The owner is a plain back pointer, valid because the canvas sits inside the preview's widget
    // tree and is destroyed with it.
    Canvas(TitlePagePreview *owner, QWidget *parent) : QWidget(parent), m_owner(owner)
    {
        setObjectName(QStringLiteral("titlePageCanvas"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(AppTheme::color(u"divider"));
        // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle, so
        // without the -1 they would fall outside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // Needs the items to exist, since _layoutBlocks uses each of them without a null check.
    void resizeEvent(QResizeEvent *) override { m_owner->_layoutBlocks(); }

private:
    TitlePagePreview *m_owner;
};

// ---- Geometry of the blocks in a title page ----

TitlePagePreview::Geometry TitlePagePreview::geometryOf(const TitlePage &page, Block block)
{
    switch (block) {
    case Block::Title:
        return {page.titleX(), page.titleY(), page.titleW(), page.titleH()};
    case Block::Subtitle:
        return {page.subtitleX(), page.subtitleY(), page.subtitleW(), page.subtitleH()};
    case Block::Date:
        return {page.dateX(), page.dateY(), page.dateW(), page.dateH()};
    case Block::Code:
        return {page.codeX(), page.codeY(), page.codeW(), page.codeH()};
    case Block::Project:
        return {page.projectX(), page.projectY(), page.projectW(), page.projectH()};
    case Block::Photo:
        return {page.photoX(), page.photoY(), page.photoW(), page.photoH()};
    case Block::Address:
        return {page.addressNameX(), page.addressNameY(), page.addressNameW(), page.addressNameH()};
    case Block::Logo:
        return {page.logoX(), page.logoY(), page.logoW(), page.logoH()};
    }
    return {};
}

TitlePage TitlePagePreview::withGeometry(const TitlePage &page, Block block, const Geometry &g)
{
    // Only the four fields of this block are filled in before the changes go to copyWith; the page
    // passed in is not modified.
    TitlePageChanges c;
    switch (block) {
    case Block::Title:
        c.titleX = g.x, c.titleY = g.y, c.titleW = g.w, c.titleH = g.h;
        break;
    case Block::Subtitle:
        c.subtitleX = g.x, c.subtitleY = g.y, c.subtitleW = g.w, c.subtitleH = g.h;
        break;
    case Block::Date:
        c.dateX = g.x, c.dateY = g.y, c.dateW = g.w, c.dateH = g.h;
        break;
    case Block::Code:
        c.codeX = g.x, c.codeY = g.y, c.codeW = g.w, c.codeH = g.h;
        break;
    case Block::Project:
        c.projectX = g.x, c.projectY = g.y, c.projectW = g.w, c.projectH = g.h;
        break;
    case Block::Photo:
        c.photoX = g.x, c.photoY = g.y, c.photoW = g.w, c.photoH = g.h;
        break;
    case Block::Address:
        c.addressNameX = g.x, c.addressNameY = g.y, c.addressNameW = g.w, c.addressNameH = g.h;
        break;
    case Block::Logo:
        c.logoX = g.x, c.logoY = g.y, c.logoW = g.w, c.logoH = g.h;
        break;
    }
    return page.copyWith(c);
}

// ---- The preview ----

TitlePagePreview::TitlePagePreview(const TitlePage &titlePage, const QString &titleText,
                                   const QString &subtitleText, const std::optional<QString> &backgroundPath,
                                   const std::optional<QString> &zadurLogoPath, const QString &addressText,
                                   bool locked, std::function<void()> onToggleLock,
                                   std::function<void(const TitlePage &)> onChanged, QWidget *parent)
    : QFrame(parent), m_titlePage(titlePage), m_titleText(titleText), m_subtitleText(subtitleText),
      m_backgroundPath(backgroundPath), m_zadurLogoPath(zadurLogoPath), m_addressText(addressText),
      m_locked(locked), m_onToggleLock(std::move(onToggleLock)), m_onChanged(std::move(onChanged))
{
    // The style sheet below selects on this name. A plain QFrame selector would also match the
    // labels inside, as QLabel is a QFrame, and give them the card's border.
    setObjectName(QStringLiteral("titlePagePreview"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(AppTheme::css(u"QFrame#titlePagePreview { background: @white; border: 1px solid @divider; "
                                "border-radius: 12px; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 12);
    layout->setSpacing(8);

    // Header.
    m_header = new Header([this] { _toggleExpanded(); }, this);
    m_header->setObjectName(QStringLiteral("previewHeader"));
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    headerRow->addWidget(iconLabel(QStringLiteral("drag_handle"), 20, kGrey, m_header));
    m_caption = new QLabel(m_header);
    m_caption->setObjectName(QStringLiteral("previewCaption"));
    m_caption->setStyleSheet(
        AppTheme::css(u"QLabel { font-size: 13px; font-weight: 600; color: @grey800; }"));
    // A narrow card wraps the caption rather than growing.
    m_caption->setWordWrap(true);
    headerRow->addWidget(m_caption, 1);
    m_lockButton = new QToolButton(m_header);
    m_lockButton->setObjectName(QStringLiteral("lockButton"));
    m_lockButton->setAutoRaise(true);
    m_lockButton->setIconSize(QSize(20, 20));
    m_lockButton->setCursor(Qt::PointingHandCursor);
    // Only reports the click. The lock state and the icon change when the owner calls setLocked.
    connect(m_lockButton, &QToolButton::clicked, this, [this] {
        if (m_onToggleLock)
            m_onToggleLock();
    });
    headerRow->addWidget(m_lockButton);
    m_expandIndicator = new QLabel(m_header);
    m_expandIndicator->setObjectName(QStringLiteral("expandIndicator"));
    m_expandIndicator->setFixedSize(20, 20);
    headerRow->addWidget(m_expandIndicator);
    layout->addWidget(m_header);

    // Page.
    m_holder = new PageHolder(this);
    m_holder->setObjectName(QStringLiteral("pageHolder"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_holder->setSizePolicy(policy);
    // Has the holder as parent but no layout, since PageHolder sets its geometry.
    m_canvas = new Canvas(this, m_holder);
    // Made before the items: siblings stack in order of creation, so the background stays beneath
    // the blocks.
    m_background = new BlockBox(BlockBox::Kind::Background, kTeal, m_canvas);
    m_background->setObjectName(QStringLiteral("backgroundBox"));
    layout->addWidget(m_holder);

    // Blocks in drawing order: a later one lies over an earlier one.
    struct Spec
    {
        Block block;
        BlockBox::Kind kind;
        QColor tint;
        const char *name;
    };
    const Spec specs[] = {
        {Block::Title, BlockBox::Kind::Title, kBlue, "titleBlock"},
        {Block::Subtitle, BlockBox::Kind::Subtitle, kBlue, "subtitleBlock"},
        {Block::Date, BlockBox::Kind::Field, kGreen, "dateBlock"},
        {Block::Code, BlockBox::Kind::Field, kOrange, "codeBlock"},
        {Block::Project, BlockBox::Kind::Field, kPurple, "projectBlock"},
        {Block::Photo, BlockBox::Kind::Photo, kGrey, "photoBlock"},
        {Block::Address, BlockBox::Kind::Field, kTeal, "addressBlock"},
        {Block::Logo, BlockBox::Kind::Zadur, kBlue, "zadurBlock"},
    };
    // Must precede the loop, which reads each item's starting geometry from m_geometry.
    _syncFromWidget();
    for (const Spec &spec : specs) {
        const Block block = spec.block;
        auto *box = new BlockBox(spec.kind, spec.tint);
        DraggableResizableItem::Callbacks callbacks;
        // The block is captured by value because the loop variable is gone when a callback runs.
        // Steps during a gesture only update m_geometry and the item; m_onChanged is called from
        // the two end callbacks.
        callbacks.onMove = [this, block](double dx, double dy) { _onMove(block, dx, dy); };
        callbacks.onMoveEnd = [this, block] { _saveBlock(block); };
        callbacks.onResize = [this, block](double dx, double dy) { _onResize(block, dx, dy); };
        callbacks.onResizeEnd = [this, block] { _saveBlock(block); };
        const Geometry &g = m_geometry[size_t(block)];
        // The canvas has not been laid out at this point, so its size here is provisional. The
        // resize event that follows places the item again with the real size.
        auto *item = new DraggableResizableItem(g.x, g.y, g.w, g.h, m_canvas->width(), m_canvas->height(),
                                                callbacks, m_locked, box, m_canvas);
        item->setObjectName(QString::fromLatin1(spec.name));
        // The enum value is the index, here and in m_geometry, so the Block values must run from 0
        // to kBlockCount - 1 without gaps.
        m_items[size_t(block)] = item;
    }

    // Hints.
    m_hints = new QWidget(this);
    m_hints->setObjectName(QStringLiteral("previewHints"));
    auto *hintRow = new QHBoxLayout(m_hints);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(4);
    const QString hintStyle = AppTheme::css(u"QLabel { font-size: 11px; color: @textSecondary; }");
    hintRow->addWidget(iconLabel(QStringLiteral("open_with"), 14, kGrey, m_hints));
    auto *move = new QLabel(QStringLiteral("Verplaatsen"), m_hints);
    move->setStyleSheet(hintStyle);
    hintRow->addWidget(move);
    hintRow->addSpacing(12);
    hintRow->addWidget(iconLabel(QStringLiteral("open_in_full"), 14, kGrey, m_hints));
    auto *resize = new QLabel(QStringLiteral("Hoek = formaat aanpassen"), m_hints);
    resize->setStyleSheet(hintStyle);
    hintRow->addWidget(resize);
    hintRow->addStretch(1);
    layout->addWidget(m_hints);

    // These come after the loop because they dereference the items. _layoutBlocks also hides the
    // logo block when there is no logo path.
    _updateTexts();
    _updateHeader();
    _layoutBlocks();
}

DraggableResizableItem *TitlePagePreview::item(Block block) const
{
    // The logo's item exists even without a path, merely hidden. Callers get null for it, while
    // the methods here that must reach it use m_items directly.
    if (block == Block::Logo && !m_zadurLogoPath)
        return nullptr;
    return m_items[size_t(block)];
}

QString TitlePagePreview::blockText(Block block) const
{
    // Empty for the photo and logo blocks, which are given a path and no text, and for a logo
    // block that is not shown.
    if (BlockBox *box = boxOf(item(block)))
        return box->text();
    return QString();
}

QString TitlePagePreview::caption() const
{
    return m_caption->text();
}

void TitlePagePreview::_syncFromWidget()
{
    for (int i = 0; i < kBlockCount; ++i)
        m_geometry[size_t(i)] = geometryOf(m_titlePage, Block(i));
}

void TitlePagePreview::setTitlePage(const TitlePage &titlePage)
{
    const auto differs = [](const Geometry &a, const Geometry &b) {
        return !(a.x == b.x) || !(a.y == b.y) || !(a.w == b.w) || !(a.h == b.h);
    };
    // Compares the old page with the new one, not with m_geometry. If the owner sends a page with
    // only a new project number while a block is being dragged, that block's stored values are
    // equal in both, so it stays under the pointer and does not jump back.
    for (int i = 0; i < kBlockCount; ++i) {
        const Geometry before = geometryOf(m_titlePage, Block(i));
        const Geometry after = geometryOf(titlePage, Block(i));
        if (differs(before, after)) {
            m_geometry[size_t(i)] = after;
            _placeBlock(Block(i));
        }
    }
    // Replaced only after the loop, which still needs the previous page for its comparison.
    m_titlePage = titlePage;
    _updateTexts();
}

void TitlePagePreview::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    // Includes the hidden logo item, so it has the right lock state when a path makes it appear.
    for (DraggableResizableItem *each : m_items)
        each->setLocked(locked);
    _updateHeader();
}

void TitlePagePreview::setBackgroundPath(const std::optional<QString> &path)
{
    m_backgroundPath = path;
    _updateTexts();
}

void TitlePagePreview::setZadurLogoPath(const std::optional<QString> &path)
{
    m_zadurLogoPath = path;
    // Passes the path to the box; the layout call after it then shows or hides the block.
    _updateTexts();
    _layoutBlocks();
}

// Pushes every text and path to its box whatever has changed. That is cheap because the setters
// return early on an equal value and no repaint follows.
void TitlePagePreview::_updateTexts()
{
    static_cast<BlockBox *>(m_background)->setPath(m_backgroundPath);
    boxOf(m_items[size_t(Block::Title)])->setText(m_titleText);
    boxOf(m_items[size_t(Block::Subtitle)])->setText(m_subtitleText);
    const TitlePage &t = m_titlePage;
    // With both dates filled, A and B, the line reads "Inspectieperiode: A t/m B"; with only the
    // start date it reads "Inspectiedatum: A".
    const bool period = !t.inspectionDate().isEmpty() && !t.inspectionDateEnd().isEmpty();
    QString date = t.inspectionDate();
    if (!t.inspectionDateEnd().isEmpty())
        date += QStringLiteral(" t/m ") + t.inspectionDateEnd();
    boxOf(m_items[size_t(Block::Date)])
        ->setField(period ? QStringLiteral("Inspectieperiode") : QStringLiteral("Inspectiedatum"), date);
    boxOf(m_items[size_t(Block::Code)])
        ->setField(QStringLiteral("Identificatiecode"), t.identificationCode());
    boxOf(m_items[size_t(Block::Project)])->setField(QStringLiteral("Projectnummer"), t.projectNumber());
    boxOf(m_items[size_t(Block::Photo)])->setPath(t.photoPath());
    boxOf(m_items[size_t(Block::Address)])->setField(QStringLiteral("Inspectieadres"), m_addressText);
    boxOf(m_items[size_t(Block::Logo)])->setPath(m_zadurLogoPath);
}

void TitlePagePreview::_updateHeader()
{
    m_caption->setText(m_locked ? QStringLiteral("Voorbeeldweergave — vergrendeld")
                                : QStringLiteral("Voorbeeldweergave — sleep en vergroot/verklein blokken"));
    m_lockButton->setIcon(screenIcon(m_locked ? QStringLiteral("lock") : QStringLiteral("lock_open")));
    m_lockButton->setToolTip(m_locked ? QStringLiteral("Ontgrendel velden")
                                      : QStringLiteral("Vergrendel velden"));
    // The button shows only an icon, so the tooltip also serves as its name for screen readers. It
    // is read back after being set and thus follows the lock state.
    m_lockButton->setAccessibleName(m_lockButton->toolTip());
    m_expandIndicator->setPixmap(
        screenIcon(m_expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), kGrey)
            .pixmap(20, 20));
}

// Hides the page and the hints but not the header, which has to remain for the tap that opens them
// again. Block positions are untouched.
void TitlePagePreview::_toggleExpanded()
{
    m_expanded = !m_expanded;
    m_holder->setVisible(m_expanded);
    m_hints->setVisible(m_expanded);
    _updateHeader();
}

void TitlePagePreview::_layoutBlocks()
{
    m_background->setGeometry(m_canvas->rect());
    // The logo is placed even while hidden, so it is in the right spot as soon as it becomes
    // visible.
    for (int i = 0; i < kBlockCount; ++i)
        _placeBlock(Block(i));
    m_items[size_t(Block::Logo)]->setVisible(m_zadurLogoPath.has_value());
}

// The one route from m_geometry to the screen: whoever changes a block's fractions calls this
// afterwards. The item receives the fractions together with the canvas size in pixels.
void TitlePagePreview::_placeBlock(Block block)
{
    const Geometry &g = m_geometry[size_t(block)];
    m_items[size_t(block)]->setGeometryFractions(g.x, g.y, g.w, g.h, m_canvas->width(), m_canvas->height());
}

// Turns a pixel step into a fraction: 10 pixels on a canvas 400 wide add 0.025 to x. The step is
// added to the value left by the previous call, so dx and dy must be the distance since that call,
// not since the drag began.
void TitlePagePreview::_onMove(Block block, double dx, double dy)
{
    const double W = m_canvas->width();
    const double H = m_canvas->height();
    // A canvas without a size would mean dividing by zero, and the result would stay in
    // m_geometry; the step is dropped instead.
    if (W <= 0 || H <= 0)
        return;
    Geometry &g = m_geometry[size_t(block)];
    g.x = blockgeometry::centreOnPage(g.x + dx / W, g.w);
    g.y = blockgeometry::centreOnPage(g.y + dy / H, g.h);
    _placeBlock(block);
}

void TitlePagePreview::_onResize(Block block, double dx, double dy)
{
    const double W = m_canvas->width();
    const double H = m_canvas->height();
    if (W <= 0 || H <= 0)
        return;
    Geometry &g = m_geometry[size_t(block)];
    // On a canvas 400 wide the width stays between 40 and 392 pixels. The lower limit for the
    // height is smaller, 0.04, so that a block can be as low as a single line of text.
    g.w = blockgeometry::clampSafe(g.w + dx / W, 0.1, 0.98);
    g.h = blockgeometry::clampSafe(g.h + dy / H, 0.04, 0.98);
    // Comes after the new size, because centreOnPage takes the size into account and a block that
    // has grown may need another position.
    g.x = blockgeometry::centreOnPage(g.x, g.w);
    g.y = blockgeometry::centreOnPage(g.y, g.h);
    _placeBlock(block);
}

// Builds on m_titlePage, which this call leaves as it was. The owner has to return the new page
// through setTitlePage, or the next saved block would start from a page without this change.
void TitlePagePreview::_saveBlock(Block block)
{
    if (m_onChanged)
        m_onChanged(withGeometry(m_titlePage, block, m_geometry[size_t(block)]));
}
