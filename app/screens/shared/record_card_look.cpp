/*
 * Builds looks and actions as plain values and keeps no state between calls. The two looks with
 * parameters start from the one without and overwrite a few fields of their copy, so a change to
 * that base reaches them too. Fields an action does not name keep the defaults of its struct.
 */
#include "screens/shared/record_card_look.h"

#include "widgets/app_theme.h"
#include "widgets/card_list_view.h"
#include "widgets/list_page_support.h"

CardDelegate::Look RecordCardLook::framedCardLook()
{
    CardDelegate::Look look;
    look.framed = true;
    look.titlePixelSize = 15;
    look.subtitlePixelSize = 13;
    look.subtitleColor = AppTheme::color(u"grey700");
    look.subtitleLines = 1;
    look.actionSize = 32;
    look.actionIconSize = 16;
    look.trailingSpace = 80;
    look.selectionTints = false;
    return look;
}

CardDelegate::Action RecordCardLook::deleteAction(const QString &toolTip)
{
    // RecordListPage::rowAction compares with this exact name, and its delete key sends the same
    // one, so the strings must change together.
    return {.name = QStringLiteral("deleteButton"),
            .icon = cachedScreenIcon(QStringLiteral("delete"), AppTheme::color(u"red500")),
            .toolTip = toolTip.isEmpty() ? QStringLiteral("Verwijderen") : toolTip};
}

CardDelegate::Action RecordCardLook::chevronAction()
{
    return {.name = QStringLiteral("chevron"),
            .icon = cachedScreenIcon(QStringLiteral("chevron_right"), AppTheme::color(u"textSecondary")),
            .width = 28,
            .passive = true};
}

CardDelegate::Action RecordCardLook::dragAction()
{
    return gripAction(AppTheme::color(u"textSecondary"));
}

CardDelegate::Action RecordCardLook::gripAction(const QColor &color)
{
    // The name comes from the view, so the grip and the view that handles the drag cannot disagree
    // on it.
    return {.name = CardListView::dragActionName(),
            .icon = cachedScreenIcon(QStringLiteral("drag_handle"), color),
            .toolTip = QStringLiteral("Verslepen om te verplaatsen"),
            .iconSize = 24};
}

CardDelegate::Look RecordCardLook::framedCardLook(const QMargins &cardMargins, int badgeDiameter, int spacing)
{
    CardDelegate::Look look = framedCardLook();
    look.cardMargins = cardMargins;
    look.badgeDiameter = badgeDiameter;
    look.spacing = spacing;
    return look;
}

CardDelegate::Look RecordCardLook::framedIconLook(const QMargins &margins, int iconSize, int spacing)
{
    // The size serves as badge diameter and as icon size: with 24, both are 24 and the icon spans
    // the whole badge.
    CardDelegate::Look look = framedCardLook(margins, iconSize, spacing);
    look.badgeIconSize = iconSize;
    look.spacing = spacing;
    return look;
}
