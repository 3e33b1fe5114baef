#pragma once

#include "widgets/card_delegate.h"

class QColor;
class QMargins;

// The look of the cards and the card actions the record lists share.
class RecordCardLook
{
public:
    // The framed card the record lists share: 15 px titles over one 13 px grey subtitle line,
    // 32 px actions with 16 px icons, no selection tints, and room under the last card so that
    // the floating button does not cover it. A list sets its own margins, badge and spacing.
    static CardDelegate::Look framedCardLook();
    // The card actions the record lists share: the red delete button (tip "Verwijderen" unless
    // given), the chevron of a card whose editor opens beside the list, and the grip that drags
    // a card where the list keeps an order.
    static CardDelegate::Action deleteAction(const QString &toolTip = {});
    static CardDelegate::Action chevronAction();
    static CardDelegate::Action dragAction();
    // The grip in the given colour.
    static CardDelegate::Action gripAction(const QColor &color);
    // The framed card with the list's own card margins, badge diameter and spacing.
    static CardDelegate::Look framedCardLook(const QMargins &cardMargins, int badgeDiameter, int spacing);
    // The same with an icon of that size alone before the title (no dot of colour), in the given
    // margins and with that spacing after the icon.
    static CardDelegate::Look framedIconLook(const QMargins &margins, int iconSize, int spacing);
};
