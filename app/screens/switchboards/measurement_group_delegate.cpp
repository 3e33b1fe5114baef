/*
 * Draws the rows of a tree view so that a group, its readings and its add button look like one
 * rounded card, and turns clicks and tooltips into parts of that card. One geometry function
 * computes the rectangles of a row, and painting, hit testing, tooltips and the height of reading
 * and add rows rely on it, so what is drawn and what reacts agree. It also fills the font cache
 * that the text helpers read without a check, so it has to run before them. Hover is set from
 * outside and read back while painting; open or closed comes from the view.
 */
#include "screens/switchboards/measurement_group_delegate.h"

#include "screens/switchboards/measurement_group_model.h"
#include "widgets/app_theme.h"
#include "widgets/card_delegate.h"
#include "widgets/card_list_roles.h"
#include "widgets/menu_icons.h"
#include "widgets/screen_icons.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QTreeView>

namespace {

using Kind = MeasurementGroupModel::RowKind;

// The measures of the card, in pixels: the header's margins and the room of its icon, menu and
// arrow; a reading row's margins and buttons; the text button "Meting toevoegen".
constexpr int kHeaderPadding = 8;
constexpr int kInset = 16;
// The smaller margin at the right edge, after the arrow of a group or the delete button of a
// reading.
constexpr int kTrailing = 8;
constexpr int kHeaderSpacing = 16;
constexpr int kGroupIcon = 24;
constexpr QSize kMenuButton{24, 23};
constexpr int kMenuIcon = 16;
constexpr int kReadingPadding = 4;
constexpr int kReadingSpacing = 12;
constexpr QSize kCopyButton{26, 25};
constexpr int kCopyIcon = 18;
constexpr QSize kDeleteButton{28, 27};
constexpr int kDeleteIcon = 20;
constexpr int kAddHeight = 38;
constexpr int kAddPadding = 12;
constexpr int kAddIcon = 16;
constexpr int kAddIconGap = 4;
constexpr int kBodyBottom = 8;
constexpr int kRadius = 12;
// How far a card's frame is drawn on beyond a row it goes on after (only the row's share shows).
constexpr int kFrameRunOn = 4 * kRadius;

const QString kOpenArrow = QStringLiteral("▴");
const QString kClosedArrow = QStringLiteral("▾");

// Centred in its button as a tool button centres it.
void paintIcon(QPainter *painter, const QIcon &icon, const QRect &button, int size)
{
    // Integer division: a 16 pixel icon in the 24 by 23 menu button sits 4 from the left and 3
    // from the top.
    icon.paint(painter, QRect(button.left() + (button.width() - size) / 2,
                              button.top() + (button.height() - size) / 2, size, size));
}

} // namespace

// Icons and these colours are looked up once and kept for the delegate's life, whereas paint reads
// onSurface, primary and surfaceContainer from the theme at each call. The view is the parent and
// is asked later for its font, focus, current row and expansion.
MeasurementGroupDelegate::MeasurementGroupDelegate(const Look &look, QTreeView *view)
    : QStyledItemDelegate(view), m_look(look), m_view(view)
{
    const QColor accent = AppTheme::color(u"accent");
    m_groupIcon = menuIcon(QStringLiteral("electrical_services"), accent);
    m_menuIcon = screenIcon(QStringLiteral("more_vert"));
    m_copyIcon = screenIcon(QStringLiteral("copy"));
    m_deleteIcon = screenIcon(QStringLiteral("delete"));
    m_addIcon = screenIcon(QStringLiteral("add"), accent);
    m_accent = accent;
    m_secondary = AppTheme::color(u"textSecondary");
    m_grey = AppTheme::color(u"grey700");
    m_divider = AppTheme::color(u"divider");
}

namespace {

// Keeps family and weight of the base font and fixes the size in pixels, independent of its point
// size.
QFont sized(const QFont &base, int pixels)
{
    QFont font(base);
    font.setPixelSize(pixels);
    return font;
}

} // namespace

// Measures once what each row needs from the fonts. Members are initialised in the order of their
// declaration, so each font must be declared before its metrics, and type before add, which copies
// it.
MeasurementGroupDelegate::Fonts::Fonts(const QFont &font)
    : base(font), title(cardTitleFont(font)), small(cardSubtitleFont(font)), type(sized(font, 13)),
      arrow(sized(font, 14)), add(type), titleMetrics(title), smallMetrics(small), typeMetrics(type)
{
    titleHeight = titleMetrics.height();
    smallHeight = smallMetrics.height();
    typeHeight = typeMetrics.height();
    const QFontMetrics arrows(arrow);
    // As wide as a label of the arrow is: the width of its text as laid out, not its advance.
    for (const QString &shown : {kOpenArrow, kClosedArrow})
        arrowWidth = qMax(arrowWidth, arrows.boundingRect(QRect(), Qt::AlignLeft, shown).width());
    // The taller of the two text lines and the icon decides: with lines of 20 and 16 pixels the
    // content is 20 + 2 + 16 = 38, more than the icon's 24, and the header is 38 + 16 = 54 high.
    headerHeight = kHeaderPadding + qMax(titleHeight + 2 + smallHeight, kGroupIcon) + kHeaderPadding;
    // The button is sized for this fixed caption while paint draws the row's DisplayRole text, so
    // the two have to stay the same.
    addWidth = kAddPadding + kAddIcon + kAddIconGap +
               QFontMetrics(add).horizontalAdvance(QStringLiteral("Meting toevoegen")) + kAddPadding;
}

// Rebuilds the cache when the font differs from the one it was made for. That destroys the old
// object, so a reference from an earlier call holds only as long as the font stays the same.
const MeasurementGroupDelegate::Fonts &MeasurementGroupDelegate::_fonts(const QFont &base) const
{
    if (!m_fonts || m_fonts->base != base)
        m_fonts.emplace(base);
    return *m_fonts;
}

int MeasurementGroupDelegate::_kind(const QModelIndex &index) const
{
    return index.data(MeasurementRole::Kind).toInt();
}

// An expanded group without children counts as closed; otherwise its frame would run on with no
// row below to finish it.
bool MeasurementGroupDelegate::_isOpen(const QModelIndex &index) const
{
    return _kind(index) == int(Kind::Group) && m_view->isExpanded(index) &&
           index.model()->rowCount(index) > 0;
}

// Tells which row carries the list's bottom margin: the last group when closed, or else the add
// row of the last group, which is taken as the end of an open card. With three groups that is
// group 2 itself or the add row under it.
bool MeasurementGroupDelegate::_isLastShown(const QModelIndex &index) const
{
    const QAbstractItemModel *model = index.model();
    const int groups = model->rowCount();
    if (_kind(index) == int(Kind::Group))
        return index.row() == groups - 1 && !_isOpen(index);
    return _kind(index) == int(Kind::AddReading) && index.parent().row() == groups - 1;
}

// Height of the readings text when wrapped to the width, at least one line. Reads the font cache
// directly, so _fonts() must have run; _geometry() does so before calling this. Empty text or no
// room gives one line.
int MeasurementGroupDelegate::_valuesHeight(const QString &values, int width) const
{
    const Fonts &f = *m_fonts;
    if (values.isEmpty() || width <= 0)
        return f.smallHeight;
    const QFontMetrics &metrics = f.smallMetrics;
    // Text that fits on one line skips the costlier wrapped layout.
    if (metrics.horizontalAdvance(values) <= width)
        return f.smallHeight;
    // The huge height leaves the wrapping bounded by the width alone.
    return qMax(f.smallHeight,
                metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, values).height());
}

// Places the parts of a row from the item's left, top and width; the item's height is not used,
// which lets sizeHint() pass a rectangle of height 0. Parts that a kind of row lacks stay null
// rectangles, which contain no point and so cannot be hit.
MeasurementGroupDelegate::Geometry MeasurementGroupDelegate::_geometry(const QRect &itemRect,
                                                                       const QModelIndex &index) const
{
    const Fonts &f = _fonts(m_view->font());
    const QMargins &lm = m_look.listMargins;
    const int left = itemRect.left() + lm.left();
    const int width = itemRect.width() - lm.left() - lm.right();
    const int right = left + width; // one past the card's last column
    Geometry g;
    const int kind = _kind(index);
    if (kind == int(Kind::Group)) {
        // The gap above a card belongs to its group row, so a click there falls outside g.row. The
        // first card takes the list's top margin instead of the card gap.
        const int top = itemRect.top() + (index.row() == 0 ? lm.top() : m_look.cardGap);
        const int texts = f.titleHeight + 2 + f.smallHeight;
        const int content = f.headerHeight - 2 * kHeaderPadding;
        g.row = QRect(left, top, width, f.headerHeight);
        // An open header's frame runs past the row so that its bottom corners fall outside the
        // clip and only the top ones show.
        g.frame = _isOpen(index) ? g.row.adjusted(0, 0, 0, kFrameRunOn) : g.row;
        const int y = top + kHeaderPadding;
        g.icon = QRect(left + kInset, y + (content - kGroupIcon) / 2, kGroupIcon, kGroupIcon);
        // Placed from the right edge inwards, with the texts taking what remains. For a card from
        // 0 to 400 and an arrow 10 wide, the arrow starts at 382 and the menu at 342; the texts
        // start at 16 + 24 + 16 = 56 and get 342 - 16 - 56 = 270.
        g.arrow = QRect(right - kTrailing - f.arrowWidth, y, f.arrowWidth, content);
        g.menu = QRect(g.arrow.left() - kHeaderSpacing - kMenuButton.width(),
                       y + (content - kMenuButton.height()) / 2, kMenuButton.width(), kMenuButton.height());
        // QRect::right() is the last column inside the rectangle, hence the + 1.
        const int textLeft = g.icon.right() + 1 + kHeaderSpacing;
        const int textWidth = g.menu.left() - kHeaderSpacing - textLeft;
        const int textTop = y + (content - texts) / 2;
        g.title = QRect(textLeft, textTop, textWidth, f.titleHeight);
        g.subtitle = QRect(textLeft, textTop + f.titleHeight + 2, textWidth, f.smallHeight);
        return g;
    }
    const int top = itemRect.top();
    if (kind == int(Kind::AddReading)) {
        // The row includes the space under the button, so the card's bottom border lies 8 pixels
        // below it. The frame reaches upwards only, which keeps its bottom corners round.
        g.row = QRect(left, top, width, kAddHeight + kBodyBottom);
        g.frame = g.row.adjusted(0, -kFrameRunOn, 0, 0);
        g.add = QRect(left, top, f.addWidth, kAddHeight);
        return g;
    }
    const QString point = index.data(MeasurementRole::Point).toString();
    const int pointWidth = f.smallMetrics.horizontalAdvance(point);
    // The buttons get their columns first with top 0: the text width depends on them, the wrapped
    // height depends on the text width, and their final top depends on that height.
    g.remove =
        QRect(right - kTrailing - kDeleteButton.width(), 0, kDeleteButton.width(), kDeleteButton.height());
    g.duplicate = QRect(g.remove.left() - kReadingSpacing - kCopyButton.width(), 0, kCopyButton.width(),
                        kCopyButton.height());
    const int textLeft = left + kInset + pointWidth + kReadingSpacing;
    const int textWidth = g.duplicate.left() - kReadingSpacing - textLeft;
    const int values = _valuesHeight(index.data(CardRole::Subtitle).toString(), textWidth);
    // A row is at least as high as its delete button. A type line of 16 and values of 30 give 46,
    // so the row is 46 + 8 = 54 high.
    const int content = qMax(f.typeHeight + values, kDeleteButton.height());
    const int y = top + kReadingPadding;
    g.row = QRect(left, top, width, kReadingPadding + content + kReadingPadding);
    // Running on both ways leaves just the straight sides visible in a row from the middle of the
    // card.
    g.frame = g.row.adjusted(0, -kFrameRunOn, 0, kFrameRunOn);
    g.point = QRect(left + kInset, y, pointWidth, content);
    g.title = QRect(textLeft, y, textWidth, f.typeHeight);
    g.subtitle = QRect(textLeft, y + f.typeHeight, textWidth, values);
    g.duplicate.moveTop(y + (content - kCopyButton.height()) / 2);
    g.remove.moveTop(y + (content - kDeleteButton.height()) / 2);
    return g;
}

// Heights come from the view's font and viewport width rather than the option. Values wrap as
// measured here only if the row is later painted at that same width.
QSize MeasurementGroupDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    int height = 0;
    if (_kind(index) == int(Kind::Group)) {
        // Every group row is as high; asked for each of them at every layout, it is quick.
        const Fonts &f = _fonts(m_view->font());
        // Has to equal the bottom of g.row that _geometry() gives for a group, as it is a shortcut
        // for it.
        height = (index.row() == 0 ? m_look.listMargins.top() : m_look.cardGap) + f.headerHeight;
    } else {
        // With the top at 0, bottom() + 1 is the height used.
        height = _geometry(QRect(0, 0, m_view->viewport()->width(), 0), index).row.bottom() + 1;
    }
    // Lies below the card, since _geometry() leaves the item's height out of account.
    if (_isLastShown(index))
        height += m_look.listMargins.bottom();
    return QSize(100, height);
}

QRect MeasurementGroupDelegate::partRect(const QRect &itemRect, const QModelIndex &index, Part part) const
{
    if (!index.isValid())
        return {};
    const Geometry g = _geometry(itemRect, index);
    switch (part) {
    case Part::None:
        return {};
    case Part::Card:
        return g.row;
    case Part::Icon:
        return g.icon;
    case Part::Title:
        return g.title;
    case Part::Subtitle:
        return g.subtitle;
    case Part::Point:
        return g.point;
    case Part::Menu:
        return g.menu;
    case Part::Arrow:
        return g.arrow;
    case Part::Duplicate:
        return g.duplicate;
    case Part::Delete:
        return g.remove;
    case Part::Add:
        return g.add;
    }
    return {};
}

// Buttons are tested before the card they lie on. Icon, texts and arrow all answer as Card; the
// gap between cards and the add row beside its button answer None.
MeasurementGroupDelegate::Part
MeasurementGroupDelegate::partAt(const QRect &itemRect, const QModelIndex &index, const QPoint &pos) const
{
    if (!index.isValid())
        return Part::None;
    const Geometry g = _geometry(itemRect, index);
    for (const auto &[part, rect] : {std::pair{Part::Menu, g.menu}, std::pair{Part::Duplicate, g.duplicate},
                                     std::pair{Part::Delete, g.remove}, std::pair{Part::Add, g.add}})
        if (rect.contains(pos))
            return part;
    if (_kind(index) == int(Kind::AddReading) || !g.row.contains(pos))
        return Part::None;
    return Part::Card;
}

// The text as it is painted, cut with an ellipsis where a line is too narrow. The geometry comes
// first because it fills the font cache read on the next line.
QString MeasurementGroupDelegate::shownText(const QRect &itemRect, const QModelIndex &index, Part part) const
{
    const Geometry g = _geometry(itemRect, index);
    const Fonts &f = *m_fonts;
    const int kind = _kind(index);
    switch (part) {
    case Part::Title:
        return (kind == int(Kind::Group) ? f.titleMetrics : f.typeMetrics)
            .elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, g.title.width());
    case Part::Subtitle:
        if (kind == int(Kind::Group))
            return f.smallMetrics.elidedText(index.data(CardRole::Subtitle).toString(), Qt::ElideRight,
                                             g.subtitle.width());
        return index.data(CardRole::Subtitle).toString(); // wrapped, never cut
    case Part::Point:
        return index.data(MeasurementRole::Point).toString();
    case Part::Arrow:
        return _isOpen(index) ? kOpenArrow : kClosedArrow;
    case Part::Add:
        return index.data(Qt::DisplayRole).toString();
    default:
        return {};
    }
}

// Just records the part; repainting the rows concerned is left to the caller.
void MeasurementGroupDelegate::setHovered(const QModelIndex &index, Part part)
{
    m_hoverIndex = index;
    m_hoverPart = part;
}

MeasurementGroupDelegate::Part MeasurementGroupDelegate::hoveredPart(const QModelIndex &index) const
{
    // Without the validity check an invalid index would equal an unset hover index.
    return index.isValid() && index == m_hoverIndex ? m_hoverPart : Part::None;
}

void MeasurementGroupDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const Geometry g = _geometry(option.rect, index);
    const Fonts &f = *m_fonts;
    const QColor onSurface = AppTheme::colors().onSurface;
    const QColor primary = AppTheme::colors().primary;
    const QColor &secondary = m_secondary;
    const QColor &grey = m_grey;
    const int kind = _kind(index);
    const Part hovered = hoveredPart(index);
    const bool focused = m_view->hasFocus() && m_view->currentIndex() == index;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // This row's share of the card's frame.
    painter->save();
    // The clip cuts the frame down to this row. The inner save and restore end it before the
    // contents are drawn.
    painter->setClipRect(g.row);
    painter->setPen(QPen(m_divider, 1));
    painter->setBrush(Qt::white);
    // Half a pixel inwards puts the 1 pixel pen on pixel centres, so the line is sharp and stays
    // inside the clip.
    painter->drawRoundedRect(QRectF(g.frame).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter->restore();

    // Both helpers leave pen and brush changed, so each text below sets its own pen first. The
    // highlight goes under its icon, the focus ring on top of everything.
    const auto lit = [&](Part part, const QRect &button) {
        if (hovered != part)
            return;
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0, 0, 0, 18));
        painter->drawRoundedRect(QRectF(button), 4, 4);
    };
    const auto ring = [&](const QRect &rect, int radius) {
        if (!focused)
            return;
        painter->setPen(QPen(primary, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(rect), radius, radius);
    };

    if (kind == int(Kind::Group)) {
        m_groupIcon.paint(painter, g.icon);
        painter->setPen(onSurface);
        painter->setFont(f.title);
        painter->drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter,
                          shownText(option.rect, index, Part::Title));
        painter->setPen(grey);
        painter->setFont(f.small);
        painter->drawText(g.subtitle, Qt::AlignLeft | Qt::AlignVCenter,
                          shownText(option.rect, index, Part::Subtitle));
        lit(Part::Menu, g.menu);
        paintIcon(painter, m_menuIcon, g.menu, kMenuIcon);
        painter->setPen(secondary);
        painter->setFont(f.arrow);
        painter->drawText(g.arrow, Qt::AlignLeft | Qt::AlignVCenter,
                          shownText(option.rect, index, Part::Arrow));
        // Around the header alone, even when the group is open.
        ring(g.row.adjusted(1, 1, -1, -1), kRadius - 1);
    } else if (kind == int(Kind::AddReading)) {
        if (hovered == Part::Add) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(AppTheme::colors().surfaceContainer);
            painter->drawRoundedRect(QRectF(g.add), kAddHeight / 2.0, kAddHeight / 2.0);
        }
        const int x = g.add.left() + kAddPadding;
        // The + 1 makes up for center() rounding down: in a height of 38 it is 18 below the top,
        // and 18 - 8 + 1 = 11 leaves 11 pixels above and below the icon.
        m_addIcon.paint(painter, QRect(x, g.add.center().y() - kAddIcon / 2 + 1, kAddIcon, kAddIcon));
        painter->setPen(m_accent);
        painter->setFont(f.add);
        painter->drawText(QRect(x + kAddIcon + kAddIconGap, g.add.top(), g.add.right() - x, g.add.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        ring(g.add.adjusted(1, 1, -1, -1), kAddHeight / 2 - 1);
    } else {
        painter->setPen(secondary);
        painter->setFont(f.small);
        painter->drawText(g.point, Qt::AlignLeft | Qt::AlignVCenter,
                          shownText(option.rect, index, Part::Point));
        painter->setPen(onSurface);
        painter->setFont(f.type);
        painter->drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter,
                          shownText(option.rect, index, Part::Title));
        painter->setPen(grey);
        painter->setFont(f.small);
        // Must wrap by words like _valuesHeight(), or the lines would not fit the height reserved
        // for them.
        painter->drawText(g.subtitle, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          index.data(CardRole::Subtitle).toString());
        lit(Part::Duplicate, g.duplicate);
        paintIcon(painter, m_copyIcon, g.duplicate, kCopyIcon);
        lit(Part::Delete, g.remove);
        paintIcon(painter, m_deleteIcon, g.remove, kDeleteIcon);
        ring(g.row.adjusted(4, 1, -4, -1), 6);
    }
    painter->restore();
}

// Acts on the release of the left button inside the row; other events go to the base class. The
// signal carries a persistent index, which follows its row if the model changes before a receiver
// uses it.
bool MeasurementGroupDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                           const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint pos = mouse->position().toPoint();
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(pos))
        return false;
    const Part part = partAt(option.rect, index, pos);
    if (part == Part::None)
        return false;
    emit partClicked(QPersistentModelIndex(index), part);
    return true;
}

// Tooltips exist for the three icon buttons. Elsewhere on a valid row a tip still showing is
// hidden and the event counts as handled, so the base class does not look for a tooltip in the
// model.
bool MeasurementGroupDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                         const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        QString tip;
        switch (partAt(option.rect, index, event->pos())) {
        case Part::Menu:
            tip = QStringLiteral("Meer");
            break;
        case Part::Duplicate:
            tip = QStringLiteral("Meting dupliceren");
            break;
        case Part::Delete:
            tip = QStringLiteral("Meting verwijderen");
            break;
        default:
            break;
        }
        if (!tip.isEmpty()) {
            QToolTip::showText(event->globalPos(), tip, view);
            return true;
        }
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
