#include "widgets/card_delegate.h"

#include "widgets/app_theme.h"
#include "widgets/card_list_roles.h"
#include "widgets/list_page_support.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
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

} // namespace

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

QFont CardDelegate::_headerFont(const QFont &base) const
{
    QFont font = cardHeaderFont(base);
    if (m_look.headerPixelSize > 0)
        font.setPixelSize(m_look.headerPixelSize);
    return font;
}

const CardDelegate::Fonts &CardDelegate::_fonts(const QFont &base) const
{
    if (!m_fonts || m_fonts->base != base) {
        Fonts fonts;
        fonts.base = base;
        fonts.title = cardTitleFont(base);
        fonts.subtitle = cardSubtitleFont(base);
        fonts.header = _headerFont(base);
        fonts.titleHeight = QFontMetrics(fonts.title).height();
        fonts.subtitleLine = QFontMetrics(fonts.subtitle).lineSpacing();
        fonts.headerHeight = QFontMetrics(fonts.header).height();
        m_fonts = fonts;
        m_advances.clear();
    }
    return *m_fonts;
}

int CardDelegate::_subtitleAdvance(const QString &subtitle, const Fonts &fonts) const
{
    auto it = m_advances.constFind(subtitle);
    if (it != m_advances.constEnd())
        return *it;
    if (m_advances.size() > 100000)
        m_advances.clear();
    const int advance = QFontMetrics(fonts.subtitle).horizontalAdvance(subtitle);
    m_advances.insert(subtitle, advance);
    return advance;
}

const QList<CardDelegate::Action> &CardDelegate::_actionsOf(const QModelIndex &index) const
{
    return index.data(CardRole::Header).toBool() ? m_headerActions : m_cardActions;
}

QRect CardDelegate::_rowRect(const QRect &itemRect, const QModelIndex &index) const
{
    const bool last = index.model() && index.row() == index.model()->rowCount(index.parent()) - 1;
    return last ? itemRect.adjusted(0, 0, 0, -m_look.trailingSpace) : itemRect;
}

QRect CardDelegate::_actionRectAt(const QRect &rowRect, const QModelIndex &index, int position) const
{
    const bool header = index.data(CardRole::Header).toBool();
    const QMargins margins = header ? m_look.headerMargins : m_look.cardMargins;
    const int size = header ? m_look.headerIconSize + 8 : m_look.actionSize;
    const int count = int(_actionsOf(index).size());
    const int right = rowRect.right() - margins.right() - (count - 1 - position) * size;
    return QRect(right - size + 1, rowRect.center().y() - size / 2, size, size);
}

QRect CardDelegate::actionRect(const QRect &itemRect, const QModelIndex &index, const QString &name) const
{
    const QList<Action> &actions = _actionsOf(index);
    for (int i = 0; i < actions.size(); ++i)
        if (actions[i].name == name)
            return _actionRectAt(_rowRect(itemRect, index), index, i);
    return {};
}

int CardDelegate::_actionAt(const QRect &itemRect, const QModelIndex &index, const QPoint &pos) const
{
    const QRect row = _rowRect(itemRect, index);
    for (int i = 0; i < _actionsOf(index).size(); ++i)
        if (_actionRectAt(row, index, i).contains(pos))
            return i;
    return -1;
}

QRect CardDelegate::badgeRect(const QRect &itemRect, const QModelIndex &index) const
{
    if (index.data(CardRole::Header).toBool() || !index.data(CardRole::BadgeColor).value<QColor>().isValid())
        return {};
    const QRect row = _rowRect(itemRect, index);
    const int d = m_look.badgeDiameter;
    const int left = row.left() + m_look.cardMargins.left();
    if (m_look.badgeCentred)
        return QRect(left, row.center().y() - d / 2, d, d);
    const QFontMetrics title(cardTitleFont(QFont()));
    return QRect(left, row.top() + m_look.cardMargins.top() + qMax(0, (title.height() - d) / 2), d, d);
}

int CardDelegate::_textWidth(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    int width = option.rect.width();
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        width = view->viewport()->width();
    width -= m_look.cardMargins.left() + m_look.cardMargins.right();
    if (index.data(CardRole::BadgeColor).value<QColor>().isValid())
        width -= m_look.badgeDiameter + m_look.spacing;
    const int actions = int(m_cardActions.size());
    if (actions > 0)
        width -= m_look.spacing + actions * m_look.actionSize;
    return width;
}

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
    int text = fonts.titleHeight;
    const QString subtitle = index.data(CardRole::Subtitle).toString();
    if (!subtitle.isEmpty()) {
        const int lines = _subtitleAdvance(subtitle, fonts) <= _textWidth(option, index) ? 1 : 2;
        text += 2 + lines * fonts.subtitleLine;
    }
    int inner = qMax(text, m_look.badgeDiameter);
    if (!m_cardActions.isEmpty())
        inner = qMax(inner, m_look.actionIconSize + 8);
    return QSize(100, m_look.cardMargins.top() + inner + m_look.cardMargins.bottom() + trailing);
}

void CardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = _rowRect(option.rect, index);
    if (index.data(CardRole::Header).toBool())
        _paintHeader(painter, option, index, row);
    else
        _paintCard(painter, option, index, row);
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
        const int x = inner.left() + metrics.horizontalAdvance(label) + 6;
        painter->setFont(option.font);
        painter->setPen(kCountColor);
        painter->drawText(QRect(x, inner.top(), inner.right() - x, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          QString::number(index.data(CardRole::Count).toInt()));
    }
    for (int i = 0; i < m_headerActions.size(); ++i) {
        const QRect button = _actionRectAt(row, index, i);
        const int size = m_look.headerIconSize;
        m_headerActions[i].icon.paint(painter, QRect(button.center().x() - size / 2 + 1,
                                                     button.center().y() - size / 2 + 1, size, size));
    }
}

void CardDelegate::_paintCard(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                              const QRect &row) const
{
    if (option.state & QStyle::State_Selected)
        painter->fillRect(row, listSelectionTint());
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, QColor(0, 0, 0, 10));

    const QRect badge = badgeRect(option.rect, index);
    int left = row.left() + m_look.cardMargins.left();
    if (!badge.isNull()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(index.data(CardRole::BadgeColor).value<QColor>());
        painter->drawEllipse(QRectF(badge));
        left = badge.right() + 1 + m_look.spacing;
    }
    const int width = _textWidth(option, index);
    const QFont titleFont = cardTitleFont(option.font);
    const QFontMetrics title(titleFont);
    const QString subtitle = index.data(CardRole::Subtitle).toString();
    QStringList lines;
    const QFont subFont = cardSubtitleFont(option.font);
    const QFontMetrics sub(subFont);
    if (!subtitle.isEmpty())
        lines = twoLines(subtitle, subFont, width);
    const int textHeight = title.height() + (lines.isEmpty() ? 0 : 2 + int(lines.size()) * sub.lineSpacing());
    int y = row.center().y() - textHeight / 2;
    painter->setPen(AppTheme::colors().onSurface);
    painter->setFont(titleFont);
    painter->drawText(QRect(left, y, width, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      title.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    y += title.height() + 2;
    painter->setFont(subFont);
    painter->setPen(kSubtitleColor);
    for (const QString &line : lines) {
        painter->drawText(QRect(left, y, width, sub.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += sub.lineSpacing();
    }
    const int size = m_look.actionIconSize;
    for (int i = 0; i < m_cardActions.size(); ++i) {
        const QRect button = _actionRectAt(row, index, i);
        m_cardActions[i].icon.paint(painter,
                                    QRect(button.center().x() - size / 2 + 1, button.center().y() - size / 2 + 1, size, size));
    }
}

bool CardDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
        return false;
    const QPoint pos = mouse->position().toPoint();
    if (!_rowRect(option.rect, index).contains(pos))
        return false;
    const QPersistentModelIndex at(index);
    const int action = _actionAt(option.rect, index, pos);
    if (action >= 0)
        emit actionTriggered(at, _actionsOf(index)[action].name);
    else if (!index.data(CardRole::Header).toBool())
        emit clicked(at);
    return true;
}

bool CardDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        const int action = _actionAt(option.rect, index, event->pos());
        QString tip;
        if (action >= 0)
            tip = _actionsOf(index)[action].toolTip;
        else if (badgeRect(option.rect, index).contains(event->pos()))
            tip = index.data(CardRole::BadgeText).toString();
        if (!tip.isEmpty()) {
            QToolTip::showText(event->globalPos(), tip, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
