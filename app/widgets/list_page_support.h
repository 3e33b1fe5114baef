#pragma once

#include "widgets/reorderable_column.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <tuple>
#include <vector>

class FloatingActionButton;
class QIcon;
class QFrame;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// Parts that the list pages of an inspection share: the pages of their list stack, the split
// view that puts the editor of the chosen record beside the list, the floating "new" button,
// and the bookkeeping of cards in a ReorderableColumn.

// The tint of the chosen card: the theme's primary container (or primary) at 40 % opacity.
QColor listSelectionTint();

// The page of a list stack shown while the records load: a spinner in the middle.
QWidget *listLoadingPage();

// The list side of a page body that can show a split view: a row on the body whose first item,
// stretching, is the list column; the column holds the list stack, whose first page is the
// loading page. The page adds its other list pages to the stack and the detail pane to the row.
struct ListColumn
{
    QHBoxLayout *row = nullptr;
    QWidget *column = nullptr;
    QStackedWidget *stack = nullptr;
};
ListColumn addListColumn(QWidget *body);

// A grey centred line in 15 pixels, as the empty text of a list or the hint of its detail pane.
QLabel *listHintLabel(const QString &text, const QString &objectName, QWidget *parent = nullptr);

// The scroll area around the cards: no frame, its content as wide as the view, no horizontal bar.
QScrollArea *listScrollArea(const QString &objectName, QWidget *parent = nullptr);

// Sets `split` to whether the content is at least splitWidth wide and shows the view to match:
// split, the list column keeps listWidth with the divider and the detail pane beside it; else the
// list column takes the whole width and the other two are hidden. Answers whether `split` changed.
bool updateListSplit(bool &split, const QWidget *content, int splitWidth, QWidget *listColumn, int listWidth,
                     QWidget *divider, QWidget *detailPane);

// The divider and the detail pane of a split view, as added to the body's row after the list.
struct ListDetailPane
{
    QFrame *divider = nullptr;
    QWidget *pane = nullptr;
    QVBoxLayout *layout = nullptr;
    QLabel *hint = nullptr; // shown while no record is chosen

    // For std::tie into the page's own members.
    std::tuple<QFrame *, QWidget *, QVBoxLayout *, QLabel *> parts() const
    {
        return {divider, pane, layout, hint};
    }
};
// Adds a divider one pixel wide in the given colour (named dividerName unless that is empty) and
// the pane ("detailPane") with the given margins, which holds the hint that makeHint makes for
// it until an editor takes its place.
ListDetailPane addListDetailPane(QWidget *body, QHBoxLayout *row, const QString &dividerName,
                                 const QString &dividerColor, int margin,
                                 const std::function<QLabel *(QWidget *pane)> &makeHint);

// The same in the light grey look: a divider in the divider colour, margins of 16 and the placeholder of
// listHintLabel ("placeholderText").
ListDetailPane addListEditorPane(QWidget *body, QHBoxLayout *row, const QString &dividerName,
                                 const QString &placeholder);

// The same in the outline look: a divider in the theme's light outline ("paneDivider") and a grey
// hint ("paneHint").
ListDetailPane addListOutlinePane(QWidget *body, QHBoxLayout *row, const QString &hint, int margin);

// An icon of screenIcon, drawn once per name and colour: a list of hundreds of cards asks for
// the same few.
const QIcon &cachedScreenIcon(const QString &name, const QColor &color);

// The floating button that makes a new record: the add icon and the text as label and tip.
FloatingActionButton *newRecordButton(const QString &text, const QString &objectName, QWidget *page);

// The rows of the column that are cards of the given type, top to bottom.
template <typename Card> QList<Card *> cardsIn(const ReorderableColumn *column)
{
    QList<Card *> out;
    for (QWidget *row : column->rows())
        if (auto *card = qobject_cast<Card *>(row))
            out.append(card);
    return out;
}

// The card whose id (as idOf answers it) is the given one, or null.
template <typename Card> Card *cardWithId(const QList<Card *> &cards, qint64 id, qint64 (Card::*idOf)() const)
{
    for (Card *card : cards)
        if ((card->*idOf)() == id)
            return card;
    return nullptr;
}

// A copy of the record with the given id, if the list holds one.
template <typename Record> std::optional<Record> recordWithId(const std::vector<Record> &records, qint64 id)
{
    for (const Record &record : records)
        if (record.id() == id)
            return record;
    return std::nullopt;
}

// Moves the record at oldIndex to the drop position a ReorderableColumn reports (0 … count,
// counted before the move). Answers false, and moves nothing, when either is out of range.
template <typename Record> bool moveRecord(std::vector<Record> &records, int oldIndex, int dropIndex)
{
    const int count = int(records.size());
    if (oldIndex < 0 || oldIndex >= count || dropIndex < 0 || dropIndex > count)
        return false;
    if (oldIndex < dropIndex)
        --dropIndex;
    const Record moved = records[std::size_t(oldIndex)];
    records.erase(records.begin() + oldIndex);
    records.insert(records.begin() + dropIndex, moved);
    return true;
}

// Pushes the page that makePage builds onto the navigator of `from`, and runs onReturn when it
// is popped while `from` still stands. Answers false, and builds no page, without a navigator.
bool pushListDetailPage(QWidget *from, const std::function<QWidget *()> &makePage,
                        std::function<void()> onReturn);
