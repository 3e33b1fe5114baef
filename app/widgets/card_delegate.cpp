/*
 * Draws list rows as cards or group headers and turns mouse releases and tooltips on them into
 * signals and texts. Everything is read from the index's roles and the look; no widgets are
 * created per row. Painting, hit testing and tooltips start from the item rectangle and narrow it
 * through the same helpers: the row without trailing space, the card inside its frame, then the
 * action and badge rectangles. sizeHint() reserves the height that painting later fills, so a
 * change of spacing in one has to be made in the other. Fonts and subtitle measurements are cached
 * for one base font at a time.
 */
#include "widgets/card_delegate.h"

#include "widgets/app_theme.h"
#include "widgets/card_list_roles.h"
#include "widgets/list_page_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QToolTip>

namespace {

const QColor kSubtitleColor = AppTheme::color(u"textSecondary");
const QColor kCountColor = AppTheme::color(u"grey700");

// The text in at most two lines of the given width, the second ending in an ellipsis when the
// text goes on.
QStringList twoLines(const QString &text, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    if (width <= 0)
        return {};
    if (metrics.horizontalAdvance(text) <= width)
        return {text};
    // Only the first line is laid out, to learn where word wrapping breaks the text; the remainder
    // is then elided as one string. With room for "alpha beta", the text "alpha beta gamma" gives
    // "alpha beta" and "gamma", the space at the break being trimmed.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    layout.endLayout();
    const int cut = first.textLength();
    const QString rest = text.mid(cut).trimmed();
    QStringList out{text.left(cut).trimmed()};
    if (!rest.isEmpty())
        out.append(metrics.elidedText(rest, Qt::ElideRight, width));
    return out;
}

// The text in at most two lines of the given width, broken only where one of the separators
// stands: the first line takes the parts that fit whole (at least the first), the second the rest;
// each is cut with an ellipsis.
QStringList separatedLines(const QString &text, const QStringList &separators, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    // joints[i] is the separator that stood between parts[i] and parts[i + 1], so there is one
    // joint fewer than parts. "a - b, c" split at " - " and ", " gives the parts a, b, c and those
    // two joints.
    QStringList parts, joints;
    qsizetype from = 0;
    for (;;) {
        qsizetype at = -1;
        QString joint;
        for (const QString &separator : separators) {
            const qsizetype found = text.indexOf(separator, from);
            // The nearest separator wins; if two start at the same place, the one listed earlier
            // is kept, because the comparison is strict.
            if (found >= 0 && (at < 0 || found < at)) {
                at = found;
                joint = separator;
            }
        }
        if (at < 0)
            break;
        parts << text.mid(from, at - from);
        joints << joint;
        from = at + joint.size();
    }
    parts << text.mid(from);
    QString first = parts.front();
    qsizetype next = 1;
    while (next < parts.size() &&
           metrics.horizontalAdvance(first + joints[next - 1] + parts[next]) <= width) {
        first += joints[next - 1] + parts[next];
        ++next;
    }
    QString second;
    // The joint at the line break is left out of both lines. With parts a, b, c, d and next at 2,
    // the first line is a and b with joint 0 between them, the second is c and d with joint 2, and
    // joint 1 is dropped.
    for (qsizetype k = next; k < parts.size(); ++k)
        second += (k > next ? joints[k - 1] : QString()) + parts[k];
    QStringList out{metrics.elidedText(first, Qt::ElideRight, width)};
    if (!second.isEmpty())
        out.append(metrics.elidedText(second, Qt::ElideRight, width));
    return out;
}

} // namespace

// The box of selection mode, as large as the style draws a check box's.
static int checkBoxSize()
{
    return QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
}

QFont cardTitleFont(const QFont &base)
{
    QFont font(base);
    font.setWeight(QFont::Medium);
    return font;
}

QFont cardSubtitleFont(const QFont &base)
{
    QFont font(base);
    font.setPixelSize(12);
    return font;
}

QFont cardHeaderFont(const QFont &base)
{
    QFont font(base);
    font.setBold(true);
    return font;
}

CardDelegate::CardDelegate(QObject *parent) : CardDelegate(Look{}, parent) {}

CardDelegate::CardDelegate(const Look &look, QObject *parent) : QStyledItemDelegate(parent), m_look(look) {}

// A size of 0 in the look keeps the base font's own size; the title font follows the same rule.
QFont CardDelegate::_headerFont(const QFont &base) const
{
    QFont font = cardHeaderFont(base);
    if (m_look.headerPixelSize > 0)
        font.setPixelSize(m_look.headerPixelSize);
    return font;
}

QFont CardDelegate::_titleFont(const QFont &base) const
{
    QFont font = cardTitleFont(base);
    if (m_look.titlePixelSize > 0)
        font.setPixelSize(m_look.titlePixelSize);
    return font;
}

// Unlike the title and header fonts, the subtitle has no fallback to the base size: the look's
// pixel size is always applied.
QFont CardDelegate::_subtitleFont(const QFont &base) const
{
    QFont font(base);
    font.setPixelSize(m_look.subtitlePixelSize);
    return font;
}

// Holds the derived fonts and their heights for the last base font, since building font metrics
// for each row is costly. The returned reference points into the cache, so a later call with a
// different base font changes what it refers to.
const CardDelegate::Fonts &CardDelegate::_fonts(const QFont &base) const
{
    if (!m_fonts || m_fonts->base != base) {
        Fonts fonts;
        fonts.base = base;
        fonts.title = _titleFont(base);
        fonts.subtitle = _subtitleFont(base);
        fonts.header = _headerFont(base);
        fonts.titleHeight = QFontMetrics(fonts.title).height();
        fonts.subtitleLine = QFontMetrics(fonts.subtitle).lineSpacing();
        fonts.headerHeight = QFontMetrics(fonts.header).height();
        m_fonts = fonts;
        // These measurements were made with the previous subtitle font and would give wrong widths
        // and row heights if kept.
        m_advances.clear();
        m_lineCounts.clear();
    }
    return *m_fonts;
}

// The cache is keyed by the text alone, so the fonts passed in must be the ones _fonts() currently
// holds.
int CardDelegate::_subtitleAdvance(const QString &subtitle, const Fonts &fonts) const
{
    auto it = m_advances.constFind(subtitle);
    if (it != m_advances.constEnd())
        return *it;
    // The cache is emptied as a whole once it has grown past the limit, which bounds memory
    // without tracking which entries are old.
    if (m_advances.size() > 100000)
        m_advances.clear();
    const int advance = QFontMetrics(fonts.subtitle).horizontalAdvance(subtitle);
    m_advances.insert(subtitle, advance);
    return advance;
}

// Chooses how a subtitle is broken: one elided line, a break at separators, or a break at words.
// An empty subtitle gives no lines, which the painting code takes as no subtitle block.
QStringList CardDelegate::_subtitleLines(const QString &subtitle, const Fonts &fonts, int width) const
{
    if (subtitle.isEmpty())
        return {};
    if (m_look.subtitleLines <= 1)
        return {QFontMetrics(fonts.subtitle).elidedText(subtitle, Qt::ElideRight, width)};
    // Separators matter only for a subtitle that is too wide; one that fits falls through to
    // twoLines(), which returns it unchanged as a single line.
    if (!m_look.subtitleSeparators.isEmpty() && width > 0 && _subtitleAdvance(subtitle, fonts) > width)
        return separatedLines(subtitle, m_look.subtitleSeparators, fonts.subtitle, width);
    return twoLines(subtitle, fonts.subtitle, width);
}

// Gives sizeHint() the number of lines to reserve, avoiding text layout where the advance alone
// decides. At a width of 300 an advance of 250 counts as one line, and an advance of 350 as two
// when no separators are set.
int CardDelegate::_subtitleLineCount(const QString &subtitle, const Fonts &fonts, int width) const
{
    if (m_look.subtitleLines <= 1 || _subtitleAdvance(subtitle, fonts) <= width)
        return 1;
    if (m_look.subtitleSeparators.isEmpty())
        return 2;
    // With separators the split has to be carried out, because an over-wide text that contains
    // none of them stays on one elided line. The result is kept for one width per subtitle; after
    // a resize the entry misses and is overwritten.
    auto it = m_lineCounts.constFind(subtitle);
    if (it != m_lineCounts.constEnd() && it->first == width)
        return it->second;
    if (m_lineCounts.size() > 100000)
        m_lineCounts.clear();
    // With no width left the list of lines can be empty; the count still stays at one.
    const int lines = qMax(1, int(_subtitleLines(subtitle, fonts, width).size()));
    m_lineCounts.insert(subtitle, {width, lines});
    return lines;
}

const QList<CardDelegate::Action> &CardDelegate::_actionsOf(const QModelIndex &index) const
{
    return index.data(CardRole::Header).toBool() ? m_headerActions : m_cardActions;
}

// Returns positions in the full action list, not in the shown subset, so callers can index
// _actionsOf() with them. For edit, share and delete with share hidden, the result is 0 and 2.
QList<int> CardDelegate::_shownActions(const QModelIndex &index) const
{
    const QList<Action> &actions = _actionsOf(index);
    const QStringList hidden = index.data(CardRole::HiddenActions).toStringList();
    QList<int> shown;
    for (int i = 0; i < actions.size(); ++i)
        if (!hidden.contains(actions[i].name))
            shown.append(i);
    return shown;
}

QStringList CardDelegate::visibleActions(const QModelIndex &index) const
{
    QStringList names;
    for (int i : _shownActions(index))
        names.append(_actionsOf(index)[i].name);
    return names;
}

// An explicit width comes first, then the width of a text chip, then the size of a plain icon
// button. A chip whose text is 40 wide with an icon of size 16 takes 40 + 20 + 16 + 2 + 4 = 82.
int CardDelegate::_actionWidth(const Action &action, bool header) const
{
    if (action.width > 0)
        return action.width;
    if (!action.text.isEmpty()) {
        QFont font;
        font.setPixelSize(11);
        const int icon = action.icon.isNull() ? 0 : (action.iconSize > 0 ? action.iconSize : 14) + 4;
        return QFontMetrics(font).horizontalAdvance(action.text) + icon + 2 * 8 + 2 + 4;
    }
    return header ? m_look.headerIconSize + 8 : m_look.actionSize;
}

int CardDelegate::_actionsWidth(const QModelIndex &index) const
{
    const bool header = index.data(CardRole::Header).toBool();
    int width = 0;
    for (int i : _shownActions(index))
        width += _actionWidth(_actionsOf(index)[i], header);
    return width;
}

// The last row under its parent is made taller by the trailing space in sizeHint(). Cutting it off
// here keeps that space free of painting and clicks: with a trailing space of 80, an item 150 high
// has a row of 70.
QRect CardDelegate::_rowRect(const QRect &itemRect, const QModelIndex &index) const
{
    const bool last = index.model() && index.row() == index.model()->rowCount(index.parent()) - 1;
    return last ? itemRect.adjusted(0, 0, 0, -m_look.trailingSpace) : itemRect;
}

// Headers and unframed cards fill the row. A framed card is inset at both sides and leaves its gap
// at the top, unless it joins the card above. With an inset of 8 and a gap of 6, a row of 400 by
// 70 holds a card of 384 by 64. sizeHint() adds the same gap.
QRect CardDelegate::_cardRect(const QRect &itemRect, const QModelIndex &index) const
{
    const QRect row = _rowRect(itemRect, index);
    if (!m_look.framed || index.data(CardRole::Header).toBool())
        return row;
    const bool joinsAbove = index.data(CardRole::Joins).toInt() & CardJoin::Above;
    return row.adjusted(m_look.frameInset, joinsAbove ? 0 : m_look.cardGap, -m_look.frameInset, 0);
}

// Walks from the right margin leftwards over the shown actions, which touch without gaps, until it
// reaches the wanted one. The position counts in the full action list; a hidden action yields a
// null rectangle.
QRect CardDelegate::_actionRectAt(const QRect &rowRect, const QModelIndex &index, int position) const
{
    const bool header = index.data(CardRole::Header).toBool();
    const QMargins margins = header ? m_look.headerMargins : m_look.cardMargins;
    const QList<Action> &actions = _actionsOf(index);
    const QList<int> shown = _shownActions(index);
    int right = rowRect.right() - margins.right();
    for (int k = int(shown.size()) - 1; k >= 0; --k) {
        const int size = _actionWidth(actions[shown[k]], header);
        if (shown[k] == position) {
            // A header button is square. A card button is as tall as the look's action size but no
            // taller than the card, with the icon size plus 8 as the lower limit: action size 48,
            // card height 40 and icon 24 give 40.
            const int tall =
                header ? size : qMax(m_look.actionIconSize + 8, qMin(m_look.actionSize, rowRect.height()));
            // QRect::right() is the last pixel inside, hence the + 1: a button 40 wide ending at
            // 391 starts at 352, and the next one to its left ends at 351.
            return QRect(right - size + 1, rowRect.center().y() - tall / 2, size, tall);
        }
        right -= size;
    }
    return {};
}

// Takes the item's full rectangle as the view reports it. The result is null for an unknown name
// as well as for an action hidden in this row.
QRect CardDelegate::actionRect(const QRect &itemRect, const QModelIndex &index, const QString &name) const
{
    const QList<Action> &actions = _actionsOf(index);
    for (int i : _shownActions(index))
        if (actions[i].name == name)
            return _actionRectAt(_cardRect(itemRect, index), index, i);
    return {};
}

// Returns the position in the full action list, or -1 when the point is on no shown action. Hidden
// actions take no space and cannot be hit.
int CardDelegate::_actionAt(const QRect &itemRect, const QModelIndex &index, const QPoint &pos) const
{
    const QRect row = _cardRect(itemRect, index);
    for (int i : _shownActions(index))
        if (_actionRectAt(row, index, i).contains(pos))
            return i;
    return -1;
}

// A note is a card without a title that joins the one above, so just its subtitle is shown.
// sizeHint() and _paintCard() both give it a title height of -2, which cancels the 2 pixels
// otherwise put between title and subtitle.
bool CardDelegate::_isNote(const QModelIndex &index) const
{
    return (index.data(CardRole::Joins).toInt() & CardJoin::Above) && index.data(Qt::DisplayRole).toString().isEmpty();
}

int CardDelegate::_leftMargin(const QModelIndex &index) const
{
    return m_look.cardMargins.left() + index.data(CardRole::Indent).toInt();
}

// Room taken before the text. The check box replaces the badge, and the thumbnail's room is added
// to either: a badge of 40, a spacing of 12 and a thumbnail 56 wide give 40 + 12 + 56 + 12 = 120.
// The painting code advances its left edge by the same amounts.
int CardDelegate::_leadingWidth(const QModelIndex &index) const
{
    if (index.data(CardRole::Header).toBool())
        return 0;
    const int thumbnail = m_look.thumbnailSize.isEmpty() ? 0 : m_look.thumbnailSize.width() + m_look.spacing;
    if (m_checkable)
        return checkBoxSize() + m_look.spacing + thumbnail;
    if (index.data(CardRole::BadgeColor).value<QColor>().isValid())
        return m_look.badgeDiameter + m_look.spacing + thumbnail;
    return thumbnail;
}

QRect CardDelegate::badgeRect(const QRect &itemRect, const QModelIndex &index) const
{
    // In selection mode the check box stands in the badge's place, so there is no badge to draw or
    // to show a tooltip for.
    if (index.data(CardRole::Header).toBool() || m_checkable ||
        !index.data(CardRole::BadgeColor).value<QColor>().isValid())
        return {};
    const QRect row = _cardRect(itemRect, index);
    const int d = m_look.badgeDiameter;
    const int left = row.left() + _leftMargin(index);
    if (m_look.badgeCentred)
        return QRect(left, row.center().y() - d / 2, d, d);
    const QFontMetrics title(_titleFont(QFont()));
    // A badge that is not centred is aligned to the title's line height: a badge of 12 beside a
    // title 20 high moves down by 4, while one taller than the title stays at the top margin.
    return QRect(left, row.top() + m_look.cardMargins.top() + qMax(0, (title.height() - d) / 2), d, d);
}

// The width left for title and subtitle. A card 384 wide with margins of 12, a leading width of
// 52, a spacing of 12 and actions 40 wide leaves 384 - 12 - 12 - 52 - 52 = 256. On a very narrow
// card the result can be negative.
int CardDelegate::_textWidthIn(int cardWidth, const QModelIndex &index) const
{
    int width = cardWidth - _leftMargin(index) - m_look.cardMargins.right() - _leadingWidth(index);
    const int actions = _actionsWidth(index);
    if (actions > 0)
        width -= m_look.spacing + actions;
    return width;
}

QRect CardDelegate::textRect(const QRect &itemRect, const QModelIndex &index) const
{
    const QRect card = _cardRect(itemRect, index);
    return QRect(card.left() + m_look.cardMargins.left() + _leadingWidth(index), card.top(),
                 qMax(0, _textWidthIn(card.width(), index)), card.height());
}

int CardDelegate::_textWidth(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    int width = option.rect.width();
    // The height is asked for before the row has its final rectangle, so the viewport's width is
    // used when the view is known. Taking off the frame insets gives the same card width as
    // _cardRect(), so that the subtitle wraps here as it does when painted.
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        width = view->viewport()->width();
    if (m_look.framed)
        width -= 2 * m_look.frameInset;
    return _textWidthIn(width, index);
}

// Only the height is measured; the width is a fixed 100. A framed card with a gap of 6, margins of
// 10, a title of 20 and one subtitle line of 15 has a text height of 37; a badge of 40 raises that
// to 40, and the total is 6 + 10 + 40 + 10 = 66.
QSize CardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool last = index.row() == index.model()->rowCount(index.parent()) - 1;
    const int trailing = last ? m_look.trailingSpace : 0;
    const Fonts &fonts = _fonts(option.font);
    if (index.data(CardRole::Header).toBool()) {
        int inner = fonts.headerHeight;
        if (!m_headerActions.isEmpty())
            inner = qMax(inner, m_look.headerIconSize + 8);
        return QSize(100, m_look.headerMargins.top() + inner + m_look.headerMargins.bottom() + trailing);
    }
    const bool note = _isNote(index);
    int text = note ? -2 : fonts.titleHeight;
    const QString subtitle = index.data(CardRole::Subtitle).toString();
    if (!subtitle.isEmpty())
        text += 2 + _subtitleLineCount(subtitle, fonts, _textWidth(option, index)) * fonts.subtitleLine;
    // The badge size counts even in a card without a badge, so cards with and without one are
    // equally high. A note is exempt and may be as low as its text.
    int inner = note ? text : qMax(text, m_checkable ? checkBoxSize() : m_look.badgeDiameter);
    if (!m_look.thumbnailSize.isEmpty())
        inner = qMax(inner, m_look.thumbnailSize.height());
    // Tests the configured actions rather than the shown ones, so hiding actions in a row does not
    // change its height. The value matches the lower limit in _actionRectAt().
    if (!m_cardActions.isEmpty() && !note)
        inner = qMax(inner, m_look.actionIconSize + 8);
    const bool joinsAbove = index.data(CardRole::Joins).toInt() & CardJoin::Above;
    const int gap = m_look.framed && !joinsAbove ? m_look.cardGap : 0;
    return QSize(100, gap + m_look.cardMargins.top() + inner + m_look.cardMargins.bottom() + trailing);
}

void CardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A header is painted over the whole row, a card only within its own rectangle; in both cases
    // the trailing space below the last row stays untouched.
    const QRect row = _rowRect(option.rect, index);
    if (index.data(CardRole::Header).toBool())
        _paintHeader(painter, option, index, row);
    else
        _paintCard(painter, option, index, _cardRect(option.rect, index));
    painter->restore();
}

void CardDelegate::_paintHeader(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                                const QRect &row) const
{
    painter->fillRect(row, AppTheme::colors().surfaceContainer.darker(104));
    const QRect inner = row.marginsRemoved(m_look.headerMargins);
    const QFont font = _headerFont(option.font);
    const QFontMetrics metrics(font);
    const QString label = index.data(CardRole::Group).toString();
    painter->setFont(font);
    painter->setPen(AppTheme::colors().onSurface);
    painter->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, label);
    if (m_look.headerCount) {
        // The count follows the label after a gap of 6, in the plain item font, so its position
        // depends on the label's measured width.
        const int x = inner.left() + metrics.horizontalAdvance(label) + 6;
        painter->setFont(option.font);
        painter->setPen(kCountColor);
        painter->drawText(QRect(x, inner.top(), inner.right() - x, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          QString::number(index.data(CardRole::Count).toInt()));
    }
    // The header the keyboard stands on (Enter runs its first action): framed while the list has
    // the focus or, where the view's selection tints the cards, while it is the chosen row.
    const bool focused = (option.state & QStyle::State_HasFocus) && option.widget && option.widget->hasFocus();
    if (focused || (m_look.selectionTints && (option.state & QStyle::State_Selected))) {
        painter->setPen(QPen(AppTheme::colors().primary, 2));
        painter->setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on the path, so moving the path in by 1 keeps the whole
        // stroke inside the row.
        painter->drawRect(QRectF(row).adjusted(1, 1, -1, -1));
    }
    for (int i = 0; i < m_headerActions.size(); ++i) {
        const QRect button = _actionRectAt(row, index, i);
        const int size = m_look.headerIconSize;
        m_headerActions[i].icon.paint(painter, QRect(button.center().x() - size / 2 + 1,
                                                     button.center().y() - size / 2 + 1, size, size));
    }
}

namespace {

// The title in two runs, the lead in semi-bold: what does not fit is cut, the rest before the lead.
struct TitleRuns
{
    QString lead, rest;
};

// A lead that does not begin the title is ignored and the title is set in one plain run. Otherwise
// the lead takes its width first: a lead of 60 in a width of 100 leaves 40 for the rest, and a
// lead that fills the width is elided itself and leaves no rest.
TitleRuns fitTitle(const QString &title, const QString &lead, const QFont &font, int width)
{
    const QFontMetrics plain(font);
    if (lead.isEmpty() || !title.startsWith(lead))
        return {QString(), plain.elidedText(title, Qt::ElideRight, width)};
    QFont bold(font);
    bold.setWeight(QFont::DemiBold);
    const QFontMetrics strong(bold);
    const int leadWidth = strong.horizontalAdvance(lead);
    if (leadWidth >= width)
        return {strong.elidedText(lead, Qt::ElideRight, width), QString()};
    return {lead, plain.elidedText(title.mid(lead.size()), Qt::ElideRight, width - leadWidth)};
}

} // namespace

// Goes through the same width and line-breaking helpers as _paintCard(), so it returns the strings
// with their ellipses as they are drawn in an item of this size.
QStringList CardDelegate::shownSubtitle(const QRect &itemRect, const QModelIndex &index,
                                        const QFont &font) const
{
    const QRect card = _cardRect(itemRect, index);
    return _subtitleLines(index.data(CardRole::Subtitle).toString(), _fonts(font),
                          _textWidthIn(card.width(), index));
}

QString CardDelegate::shownTitle(const QRect &itemRect, const QModelIndex &index, const QFont &font) const
{
    const QRect card = _cardRect(itemRect, index);
    int width = _textWidthIn(card.width(), index);
    // The title icon and its gap of 8 are taken from the title's width only; the subtitle keeps
    // the full width.
    if (!index.data(CardRole::TitleIcon).value<QIcon>().isNull())
        width -= m_look.titleIconSize + 8;
    const TitleRuns runs = fitTitle(index.data(Qt::DisplayRole).toString(),
                                    index.data(CardRole::TitleLead).toString(), _titleFont(font), width);
    return runs.lead + runs.rest;
}

// Finds the title icon again for the tooltip by measuring the title runs, because painting does
// not store where it put the icon. The placement has to follow _paintCard() when that changes.
QRect CardDelegate::_titleIconRect(const QRect &itemRect, const QModelIndex &index, const QFont &font) const
{
    if (index.data(CardRole::Header).toBool() || index.data(CardRole::TitleIcon).value<QIcon>().isNull())
        return {};
    const QRect card = _cardRect(itemRect, index);
    const int left = card.left() + _leftMargin(index) + _leadingWidth(index);
    const int width = _textWidthIn(card.width(), index);
    const QFont titleFont = _titleFont(font);
    const QFontMetrics title(titleFont);
    const TitleRuns runs =
        fitTitle(index.data(Qt::DisplayRole).toString(), index.data(CardRole::TitleLead).toString(),
                 titleFont, width - m_look.titleIconSize - 8);
    QFont bold(titleFont);
    bold.setWeight(QFont::DemiBold);
    // The icon follows the visible text, not the right edge: with the text starting at 60, a lead
    // of 50 and a rest of 80, it stands at 60 + 50 + 80 + 8 = 198.
    const int x =
        left + QFontMetrics(bold).horizontalAdvance(runs.lead) + title.horizontalAdvance(runs.rest) + 8;
    int textHeight = title.height();
    if (const QString subtitle = index.data(CardRole::Subtitle).toString(); !subtitle.isEmpty()) {
        const Fonts &fonts = _fonts(font);
        textHeight += 2 + _subtitleLineCount(subtitle, fonts, width) * fonts.subtitleLine;
    }
    const int y = card.center().y() - textHeight / 2;
    const int size = m_look.titleIconSize;
    return QRect(x, y + (title.height() - size) / 2, size, size);
}

// Paints from back to front: frame and tint, then check box or badge, thumbnail, title, subtitle
// and actions. The row passed in is already the card's rectangle, while option.rect is still the
// whole item, which badgeRect() expects.
void CardDelegate::_paintCard(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                              const QRect &row) const
{
    const bool tinted = index.data(CardRole::Tinted).toBool() ||
                        (m_look.selectionTints && (option.state & QStyle::State_Selected));
    if (m_look.framed) {
        const bool focused =
            (option.state & QStyle::State_HasFocus) && option.widget && option.widget->hasFocus();
        const int joins = index.data(CardRole::Joins).toInt();
        // Half a pixel inwards puts a 1 pixel outline on pixel centres, which keeps it sharp with
        // antialiasing.
        QRectF frame = QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5);
        QRectF fillArea = frame;
        qreal fillRadius = m_look.frameRadius;
        if (joins != CardJoin::None) {
            // One frame around the group: the edges towards the joined rows lie outside the row.
            painter->save();
            // The clip keeps the lengthened frame from being painted over the neighbouring rows.
            // With a radius of 12 the frame runs 14 beyond a joined edge, so the rounded corners
            // there fall outside the clip and only the straight sides remain visible.
            painter->setClipRect(row);
            const qreal beyond = m_look.frameRadius + 2;
            frame.adjust(0, (joins & CardJoin::Above) ? -beyond : 0, 0, (joins & CardJoin::Below) ? beyond : 0);
            // A row of a group is tinted inside the frame, as a tile of its own.
            fillArea = QRectF(row).adjusted(4, 2, -4, -2);
            fillRadius = 8;
        }
        const bool outlined = !m_look.frameFill.isValid();
        // Focus is shown on the frame itself only for a card that stands alone; in a group the
        // frame is shared, so the focus ring is drawn around the row's own tile below. A look with
        // a fill colour has no outline otherwise.
        painter->setPen(focused && joins == CardJoin::None ? QPen(AppTheme::colors().primary, 2)
                        : outlined                         ? QPen(AppTheme::color(u"divider"), 1)
                                                           : QPen(Qt::NoPen));
        painter->setBrush(outlined ? AppTheme::colors().surface : m_look.frameFill);
        painter->drawRoundedRect(frame, m_look.frameRadius, m_look.frameRadius);
        if (joins != CardJoin::None && focused) {
            painter->setPen(QPen(AppTheme::colors().primary, 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(fillArea, fillRadius, fillRadius);
        }
        if (tinted || (option.state & QStyle::State_MouseOver)) {
            // The tint takes precedence over the hover shade, so a chosen card does not change
            // colour under the mouse.
            QColor fill = listSelectionTint();
            if (!tinted)
                fill = QColor(0, 0, 0, 10);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(fillArea, fillRadius, fillRadius);
        }
        // Pairs with the save() made for joined rows. It removes the clip before the content is
        // painted.
        if (joins != CardJoin::None)
            painter->restore();
    } else if (tinted) {
        painter->fillRect(row, listSelectionTint());
    } else if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(row, QColor(0, 0, 0, 10));
    }

    int left = row.left() + _leftMargin(index);
    if (m_checkable) {
        const int size = checkBoxSize();
        QStyleOptionButton box;
        box.rect = QRect(left, row.center().y() - size / 2, size, size);
        // The box just mirrors the Checked role. A click on it is reported by editorEvent() as a
        // click on the card, and the state changes only when the model's data does.
        box.state = QStyle::State_Enabled |
                    (index.data(CardRole::Checked).toBool() ? QStyle::State_On : QStyle::State_Off);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
        left += size + m_look.spacing;
    } else if (const QRect badge = badgeRect(option.rect, index); !badge.isNull()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(index.data(CardRole::BadgeColor).value<QColor>());
        painter->drawEllipse(QRectF(badge));
        const QIcon icon = index.data(CardRole::BadgeIcon).value<QIcon>();
        if (!icon.isNull()) {
            // The centre of an even-sized rectangle is rounded down, which the + 1 makes up for:
            // in a badge of 40 starting at 0 the centre is 19, so an icon of 24 starts at 8 and
            // leaves 8 on both sides.
            const int size = m_look.badgeIconSize;
            icon.paint(painter, QRect(badge.center().x() - size / 2 + 1, badge.center().y() - size / 2 + 1,
                                      size, size));
        }
        const QString code = index.data(CardRole::BadgeLabel).toString();
        if (!code.isEmpty()) {
            QFont font = option.font;
            font.setPixelSize(m_look.badgeLabelPixelSize);
            font.setBold(true);
            painter->setFont(font);
            painter->setPen(Qt::white);
            painter->drawText(QRectF(badge), Qt::AlignCenter, code);
        }
        // right() is the badge's last pixel, so the + 1 gives the first one after it: a badge of
        // 40 at 20 ends at 59, and with a spacing of 12 the next element starts at 72.
        left = badge.right() + 1 + m_look.spacing;
    }
    if (!m_look.thumbnailSize.isEmpty()) {
        const QSize size = m_look.thumbnailSize;
        const QImage picture = index.data(CardRole::Thumbnail).value<QImage>();
        if (!picture.isNull()) {
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(QRect(QPoint(left, row.center().y() - size.height() / 2), size), picture);
        }
        // The room is skipped even when the row has no picture, which keeps the texts of all rows
        // aligned and agrees with _leadingWidth().
        left += size.width() + m_look.spacing;
    }
    const int width = _textWidthIn(row.width(), index);
    const QFont titleFont = _titleFont(option.font);
    const QFontMetrics title(titleFont);
    const QStringList lines =
        _subtitleLines(index.data(CardRole::Subtitle).toString(), _fonts(option.font), width);
    const QFont subFont = _subtitleFont(option.font);
    const QFontMetrics sub(subFont);
    const bool note = _isNote(index);
    const int titleHeight = note ? -2 : title.height();
    const int textHeight = titleHeight + (lines.isEmpty() ? 0 : 2 + int(lines.size()) * sub.lineSpacing());
    // Title and subtitle are centred as one block. In a card 60 high starting at 0 the centre is
    // 29; a block of 20 + 2 + 15 = 37 then starts at 11, and its subtitle at 33.
    int y = row.center().y() - textHeight / 2;
    const QIcon mark = index.data(CardRole::TitleIcon).value<QIcon>();
    const int markRoom = mark.isNull() ? 0 : m_look.titleIconSize + 8;
    const TitleRuns runs = fitTitle(index.data(Qt::DisplayRole).toString(),
                                    index.data(CardRole::TitleLead).toString(), titleFont, width - markRoom);
    painter->setPen(AppTheme::colors().onSurface);
    int x = left;
    if (!runs.lead.isEmpty()) {
        QFont bold(titleFont);
        bold.setWeight(QFont::DemiBold);
        painter->setFont(bold);
        const int advance = QFontMetrics(bold).horizontalAdvance(runs.lead);
        painter->drawText(QRect(x, y, advance + 1, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          runs.lead);
        x += advance;
    }
    painter->setFont(titleFont);
    const int restAdvance = title.horizontalAdvance(runs.rest);
    // The rest gets what the lead left of the text width; the lower limit of 0 avoids a negative
    // width.
    painter->drawText(QRect(x, y, qMax(0, left + width - x), title.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, runs.rest);
    x += restAdvance;
    if (!mark.isNull()) {
        const int size = m_look.titleIconSize;
        mark.paint(painter, QRect(x + 8, y + (title.height() - size) / 2, size, size));
    }
    // For a note this adds -2 + 2 = 0, so the subtitle starts where the title would have stood.
    y += titleHeight + 2;
    painter->setFont(subFont);
    painter->setPen(m_look.subtitleColor);
    for (const QString &line : lines) {
        painter->drawText(QRect(left, y, width, sub.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += sub.lineSpacing();
    }
    for (int i : _shownActions(index)) {
        // Headers never get here, since paint() sends them to _paintHeader(), so the position can
        // index the card actions directly.
        const Action &action = m_cardActions[i];
        const QRect button = _actionRectAt(row, index, i);
        const int size = action.iconSize > 0 ? action.iconSize : m_look.actionIconSize;
        if (!action.text.isEmpty()) {
            QFont font = option.font;
            font.setPixelSize(11);
            const QFontMetrics metrics(font);
            // The chip is sized by its content, not by the button: a text 13 high beside an icon
            // of 16 gives 16 + 4 + 2 = 22. Horizontally it stays 2.5 inside the button at each
            // side, which leaves 5 between neighbouring chips.
            const int chipHeight = qMax(metrics.height(), size) + 4 + 2;
            const QRectF chip(button.left() + 2.5, button.center().y() - chipHeight / 2.0 + 0.5,
                              button.width() - 5, chipHeight - 1);
            painter->setPen(QPen(action.chipBorder, 1));
            painter->setBrush(action.chipBackground);
            painter->drawRoundedRect(chip, 10, 10);
            int cx = int(chip.left()) + 8;
            if (!action.icon.isNull()) {
                action.icon.paint(painter, QRect(cx, int(chip.center().y()) - size / 2, size, size));
                cx += size + 4;
            }
            painter->setFont(font);
            painter->setPen(action.chipForeground);
            painter->drawText(QRect(cx, int(chip.top()), int(chip.right()) - cx, int(chip.height())),
                              Qt::AlignLeft | Qt::AlignVCenter, action.text);
            // The chip has drawn its own icon, so the plain icon drawing below is skipped.
            continue;
        }
        action.icon.paint(painter, QRect(button.center().x() - size / 2 + 1,
                                         button.center().y() - size / 2 + 1, size, size));
    }
}

// Reports a click when the left button is released; other events go to the base class. The action
// under the pointer is worked out again from the geometry, as nothing is remembered from the
// press.
bool CardDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
        return false;
    const QPoint pos = mouse->position().toPoint();
    // The gap above a card, its side insets and the trailing space belong to the item but not to
    // the card, so a release there does nothing.
    if (!_cardRect(option.rect, index).contains(pos))
        return false;
    // A slot connected to the signals may insert or remove rows; a persistent index keeps
    // following its row through such changes, which a plain one does not.
    const QPersistentModelIndex at(index);
    const int action = _actionAt(option.rect, index, pos);
    // A passive action is not triggered: on a card the click counts as one on the card itself, on
    // a header it emits nothing. The event is reported as handled in each of these cases.
    if (action >= 0 && !_actionsOf(index)[action].passive)
        emit actionTriggered(at, _actionsOf(index)[action].name);
    else if (!index.data(CardRole::Header).toBool())
        emit clicked(at);
    return true;
}

bool CardDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    // Looks for a tooltip on the actions first, then the badge, then the title icon. When the part
    // under the pointer has no text, the base class decides, which shows the model's own tooltip
    // role if there is one.
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        const int action = _actionAt(option.rect, index, event->pos());
        QString tip;
        if (action >= 0)
            tip = _actionsOf(index)[action].toolTip;
        else if (badgeRect(option.rect, index).contains(event->pos()))
            tip = index.data(CardRole::BadgeText).toString();
        else if (_titleIconRect(option.rect, index, option.font).contains(event->pos()))
            tip = index.data(CardRole::TitleIconText).toString();
        if (!tip.isEmpty()) {
            QToolTip::showText(event->globalPos(), tip, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
