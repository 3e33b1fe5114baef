/*
 * Builds the widgets and card data for checklist screens and holds two small rules of item
 * editing: when a typed text counts, and where a dragged row lands. The functions keep no state;
 * the widgets they make go to the parent or stack passed in.
 */
#include "screens/checklists/checklist_editor_support.h"

#include "screens/shared/record_card_look.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/card_list_roles.h"
#include "widgets/list_page_support.h"
#include "widgets/reorderable_column.h"
#include "widgets/text_input_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

// Callers may rely on the page order: on an empty stack, loading becomes 0 and the text 1. The
// stack owns both; the returned label serves to select or recognise its page.
QLabel *addLoadingAndNotFound(QStackedWidget *stack)
{
    auto *loading = new QWidget(stack);
    (new QVBoxLayout(loading))->addWidget(new BusySpinner(loading), 0, Qt::AlignCenter);
    stack->addWidget(loading);
    auto *notFound = new QLabel(QStringLiteral("Checklijst niet gevonden."), stack);
    notFound->setObjectName(QStringLiteral("notFoundText"));
    notFound->setAlignment(Qt::AlignCenter);
    stack->addWidget(notFound);
    return notFound;
}

ChecklistItemsArea checklistItemsArea(QWidget *parent, int spacing, int bottomMargin)
{
    ChecklistItemsArea area;
    area.stack = new QStackedWidget(parent);
    area.noItems = new QLabel(QStringLiteral("Nog geen items toegevoegd."), area.stack);
    area.noItems->setObjectName(QStringLiteral("noItemsText"));
    area.noItems->setAlignment(Qt::AlignCenter);
    area.noItems->setStyleSheet(AppTheme::css(u"color: @grey500;"));
    area.stack->addWidget(area.noItems);
    area.scroll = new QScrollArea(area.stack);
    // The page follows the width of the view, which is needed because sideways scrolling is
    // switched off.
    area.scroll->setWidgetResizable(true);
    area.scroll->setFrameShape(QFrame::NoFrame);
    area.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *listPage = new QWidget;
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, bottomMargin);
    area.list = new ReorderableColumn(listPage);
    area.list->setObjectName(QStringLiteral("itemList"));
    area.list->setSpacing(spacing);
    listLayout->addWidget(area.list);
    // Takes up the spare height, so that a short list stays at the top instead of being spread
    // out.
    listLayout->addStretch(1);
    area.scroll->setWidget(listPage);
    area.stack->addWidget(area.scroll);
    return area;
}

std::optional<QString> askNewItemText(QWidget *editor)
{
    // The editor can be destroyed while the dialog is open; the guarded pointer then turns null
    // and the answer is dropped. Cancelling and an empty text also give no value.
    QPointer<QWidget> self(editor);
    const std::optional<QString> text =
        TextInputDialog::ask(editor, QStringLiteral("Item toevoegen"), QStringLiteral("Omschrijving"),
                             QString(), QStringLiteral("Toevoegen"));
    if (!self || !text || text->isEmpty())
        return std::nullopt;
    return text;
}

// A new index equal to count is valid and means after the last row. Moving down loses one place,
// as the row itself leaves the list: with 4 rows, 1 to 4 gives 3, while 3 to 1 stays 1.
std::optional<int> reorderedIndex(int oldIndex, int newIndex, int count)
{
    if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex > count)
        return std::nullopt;
    return oldIndex < newIndex ? newIndex - 1 : newIndex;
}

CardDelegate::Look checklistCardLook()
{
    CardDelegate::Look look = RecordCardLook::framedCardLook();
    look.cardMargins = QMargins(16, 8, 8, 8);
    look.frameInset = 16;
    look.badgeDiameter = 24;
    look.badgeIconSize = 24;
    look.titlePixelSize = 16;
    look.subtitleColor = AppTheme::colors().onSurfaceVariant;
    return look;
}

RecordListModel::Row checklistCardRow(std::optional<qint64> id, const QString &title, const QString &subtitle,
                                      const QString &iconName)
{
    // A card without an id gets 0, so the row itself no longer shows the difference between the
    // two.
    RecordListModel::Row row = RecordListModel::recordRow(id.value_or(0), title, subtitle);
    // The icon stands alone, on no dot of colour.
    row.values.insert(CardRole::BadgeColor, QColor(Qt::transparent));
    row.values.insert(CardRole::BadgeIcon, cachedScreenIcon(iconName, AppTheme::colors().primary));
    return row;
}
