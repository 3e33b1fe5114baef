#pragma once

#include "widgets/card_delegate.h"
#include "widgets/record_list_model.h"

#include <QString>

#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QWidget;
class ReorderableColumn;

// What the editors of a checklist and of a standard checklist share.

// Fills the editor's stack with its first two pages: a spinner while it loads, then the text
// for a checklist that is not there. Answers that text's label.
QLabel *addLoadingAndNotFound(QStackedWidget *stack);

// The items of an editor: a grey text while there are none, else a scrolling column of rows
// that are moved by their grips.
struct ChecklistItemsArea
{
    QStackedWidget *stack = nullptr;
    QLabel *noItems = nullptr;
    QScrollArea *scroll = nullptr;
    ReorderableColumn *list = nullptr;
};
ChecklistItemsArea checklistItemsArea(QWidget *parent, int spacing, int bottomMargin);

// Asks for the text of a new item ("Item toevoegen"); none when cancelled or empty, or when the
// editor went away meanwhile.
std::optional<QString> askNewItemText(QWidget *editor);

// The position a row dragged from oldIndex into the gap before newIndex takes among count rows,
// or none when either index is out of range.
std::optional<int> reorderedIndex(int oldIndex, int newIndex, int count);

// What the lists of checklists and of standard checklists share: the framed card with the
// list's icon before a 16 px title, and its row: the icon, the title and the grey subtitle.
CardDelegate::Look checklistCardLook();
RecordListModel::Row checklistCardRow(std::optional<qint64> id, const QString &title, const QString &subtitle,
                                      const QString &iconName);
