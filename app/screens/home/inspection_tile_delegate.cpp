/*
 * Draws one card of fixed height per row and turns a left-button release into either a tap on the
 * card or a request for its menu. cardRect and menuButtonRect derive their areas from the row
 * rectangle alone, and both painting and hit testing use them, so the drawn card and the area that
 * reacts stay equal. The list view uses menuButtonRect too, to place a menu that was not opened
 * through the button. paint measures the text block first and then moves a y position down through
 * its lines.
 */
#include "screens/home/inspection_tile_delegate.h"

#include "screens/home/inspection_list_model.h"
#include "widgets/app_theme.h"
#include "widgets/screen_icons.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
QFont pixelFont(const QFont &base, int pixelSize, QFont::Weight weight = QFont::Normal)
{
    QFont font(base);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

const QIcon &menuIcon()
{
    // Built at the first call and then kept, so that painting a card does not create the icon
    // again.
    static const QIcon icon = screenIcon(QStringLiteral("more_vert"), AppTheme::color(u"grey800"));
    return icon;
}

const QColor kGrey = AppTheme::color(u"textSecondary");
const QColor kDateColor = AppTheme::color(u"grey800");
} // namespace

QRect InspectionTileDelegate::cardRect(const QRect &rowRect)
{
    // A row of 400 by 108 at the origin gives a card at (12, 4) of 376 by 100. Two neighbouring
    // cards are thus 8 pixels apart.
    return rowRect.adjusted(12, 4, -12, -4);
}

QRect InspectionTileDelegate::menuButtonRect(const QRect &rowRect)
{
    const QRect card = cardRect(rowRect);
    // QRect's right() is left + width - 1, so the card above ends at 387 and its centre is y 53.
    // The button then starts at (339, 33) and is 40 by 40.
    return QRect(card.right() - 8 - 40, card.center().y() - 20, 40, 40);
}

QSize InspectionTileDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The height is the same for each row, as the view's uniform item sizes require. The width of
    // 400 stands in while the option has no width yet.
    return QSize(option.rect.width() > 0 ? option.rect.width() : 400, rowHeight);
}

void InspectionTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const ColorScheme &colors = AppTheme::colors();
    const QRect card = cardRect(option.rect);
    const QRect menu = menuButtonRect(option.rect);
    const bool hovered = option.state & QStyle::State_MouseOver;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The card: a rounded surface with a hairline edge and a soft shadow below.
    QPainterPath shape;
    // The half-pixel inset puts the one-pixel outline on pixel centres, so antialiasing does not
    // smear it over two pixels.
    shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    // The shadow goes first: the card then covers it except for the strip of 1.5 pixels that
    // sticks out below.
    painter->fillPath(shape.translated(0, 1.5), QColor(0, 0, 0, 18));
    painter->fillPath(shape, hovered ? colors.surfaceContainer : QColor(Qt::white));
    painter->setPen(QPen(QColor(0, 0, 0, 28), 1));
    painter->drawPath(shape);
    // The keyboard focus: a ring in the accent colour around the current card.
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The flag picks the card and hasFocus checks that the view itself has the keyboard. No brush
    // is set yet, so the path is drawn as an outline and leaves the card's fill alone.
    if ((option.state & QStyle::State_HasFocus) && view && view->hasFocus()) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), 11, 11);
        painter->setPen(QPen(colors.primary, 2));
        painter->drawPath(ring);
    }

    const QString projectNumber = index.data(InspectionListModel::ProjectNumberRole).toString();
    const QString address = index.data(InspectionListModel::AddressRole).toString();
    const QString title = index.data(InspectionListModel::TitleRole).toString();
    const QString date = index.data(InspectionListModel::DateRole).toString();
    const QString status = index.data(InspectionListModel::StatusTextRole).toString();
    const QColor statusColor = index.data(InspectionListModel::StatusColorRole).value<QColor>();

    const QFont base = option.font;
    const QFont smallFont = pixelFont(base, 12);
    const QFont titleFont = pixelFont(base, 16, QFont::Medium);
    const QFontMetrics smallMetrics(smallFont);
    const QFontMetrics titleMetrics(titleFont);

    const int left = card.left() + 16;
    // The text stops 8 pixels before the menu button: for a row 400 wide that is 339 - 8 - 28 =
    // 303.
    const int width = menu.left() - 8 - left;
    const int badgeHeight = smallMetrics.height() + 4;
    // The height of the block must follow the drawing below, including the gap of 6 and the lines
    // left out when empty, or the block is no longer centred. With line heights of 15 and 20 the
    // title and badge take 20 + 6 + 19 = 45, and both grey lines make it 75; around a centre of 53
    // the block starts at 53 - 37 = 16.
    int blockHeight = titleMetrics.height() + 6 + badgeHeight;
    if (!projectNumber.isEmpty())
        blockHeight += smallMetrics.height();
    if (!address.isEmpty())
        blockHeight += smallMetrics.height();
    int y = card.center().y() - blockHeight / 2;

    painter->setPen(kGrey);
    painter->setFont(smallFont);
    for (const QString &line : {projectNumber, address}) {
        if (line.isEmpty())
            continue;
        painter->drawText(QRect(left, y, width, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(line, Qt::ElideRight, width));
        y += smallMetrics.height();
    }

    painter->setPen(colors.onSurface);
    painter->setFont(titleFont);
    painter->drawText(QRect(left, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(title, Qt::ElideRight, width));
    y += titleMetrics.height() + 6;

    int x = left;
    painter->setFont(smallFont);
    if (!date.isEmpty()) {
        // The date gets at most half the width, which leaves room for the badge beside it.
        const QString shown = smallMetrics.elidedText(date, Qt::ElideRight, width / 2);
        painter->setPen(kDateColor);
        painter->drawText(QRect(x, y, width, badgeHeight), Qt::AlignLeft | Qt::AlignVCenter, shown);
        x += smallMetrics.horizontalAdvance(shown) + 8;
    }
    // The badge follows the date, or starts at the left edge when there is none. The extra 16
    // leaves 8 pixels on either side of the status text.
    const QRect badge(x, y, smallMetrics.horizontalAdvance(status) + 16, badgeHeight);
    QColor badgeFill = statusColor;
    // The fill is the status colour at 15 %, so the text in the full colour stays readable on it.
    badgeFill.setAlphaF(0.15f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(badgeFill);
    painter->drawRoundedRect(badge, 8, 8);
    painter->setPen(statusColor);
    painter->drawText(badge, Qt::AlignCenter, status);

    // The menu button.
    menuIcon().paint(painter, menu.adjusted(8, 8, -8, -8));
    painter->restore();
}

bool InspectionTileDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                         const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // The choice is made on release; other events keep the default handling.
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint pos = mouse->position().toPoint();
    // The position and option.rect are both in viewport coordinates. A release in the margin
    // between two cards is not handled.
    if (!cardRect(option.rect).contains(pos))
        return false;
    // The button lies inside the card, so it must be tested before the release counts as a tap on
    // the card.
    if (menuButtonRect(option.rect).contains(pos)) {
        // The pointer position is the fallback; with a view at hand the menu opens under the
        // button, wherever in the button the click fell.
        QPoint global = mouse->globalPosition().toPoint();
        if (auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
            global = view->viewport()->mapToGlobal(menuButtonRect(option.rect).bottomLeft());
        emit menuRequested(index, global);
    } else {
        emit tileTapped(index);
    }
    return true;
}
