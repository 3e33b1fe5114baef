#pragma once

// Reading and driving a list of cards (CardListView) as a user does: the rows through the
// view's model, clicks on a card or on one of its actions at the place the card shows it.

#include "widgets/card_delegate.h"
#include "widgets/card_list_roles.h"
#include "widgets/card_list_view.h"

#include "support/mouse_drag.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QIcon>
#include <QTest>

namespace cardlist {

// The shown row of the record with that id, or an invalid index.
inline QModelIndex indexOf(const CardListView *view, qint64 id)
{
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(CardRole::RecordId).toLongLong() == id)
            return index;
    }
    return {};
}

inline QVariant value(const CardListView *view, qint64 id, int role)
{
    return indexOf(view, id).data(role);
}

inline QString title(const CardListView *view, qint64 id)
{
    return value(view, id, Qt::DisplayRole).toString();
}

inline QString subtitle(const CardListView *view, qint64 id)
{
    return value(view, id, CardRole::Subtitle).toString();
}

inline bool hasTitleMark(const CardListView *view, qint64 id)
{
    return !value(view, id, CardRole::TitleIcon).value<QIcon>().isNull();
}

inline bool isTinted(const CardListView *view, qint64 id)
{
    return value(view, id, CardRole::Tinted).toBool();
}

// The names of the actions the card shows, left to right.
inline QStringList actions(const CardListView *view, qint64 id)
{
    return view->cardDelegate()->visibleActions(indexOf(view, id));
}

inline QString actionToolTip(const CardListView *view, const QString &name)
{
    for (const CardDelegate::Action &action : view->cardDelegate()->cardActions())
        if (action.name == name)
            return action.toolTip;
    return {};
}

// A point of the card clear of its badge and actions, in the viewport, scrolled into view.
inline QPoint cardPoint(CardListView *view, qint64 id)
{
    const QModelIndex index = indexOf(view, id);
    view->scrollTo(index);
    const QRect rect = view->cardDelegate()->cardRect(view->visualRect(index), index);
    return QPoint(rect.left() + 80, rect.center().y());
}

inline void clickCard(CardListView *view, qint64 id)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cardPoint(view, id));
    QCoreApplication::processEvents();
}

// Answers false when the card shows no such action.
inline bool clickAction(CardListView *view, qint64 id, const QString &name)
{
    const QRect rect = view->actionRect(indexOf(view, id), name);
    if (rect.isEmpty())
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QCoreApplication::processEvents();
    return true;
}

// The ids of the records as the view shows them, top to bottom.
inline std::vector<qint64> shownIds(const CardListView *view)
{
    std::vector<qint64> ids;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        ids.push_back(view->model()->index(row, 0).data(CardRole::RecordId).toLongLong());
    return ids;
}

// The cards as "<title> | <subtitle>", top to bottom.
inline QStringList cardTexts(const CardListView *view)
{
    QStringList out;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        out << index.data(Qt::DisplayRole).toString() + QStringLiteral(" | ") +
                   index.data(CardRole::Subtitle).toString();
    }
    return out;
}

// Drags the card at row `from` by its grip and drops it between the cards, before the card at
// dropIndex (after the last one for the row count). Answers false when the card shows no grip.
inline bool dragCard(CardListView *view, int from, int dropIndex)
{
    const QAbstractItemModel *model = view->model();
    const QRect grip = view->actionRect(model->index(from, 0), CardListView::dragActionName());
    if (grip.isEmpty())
        return false;
    const QModelIndex last = model->index(model->rowCount() - 1, 0);
    const int y = dropIndex < model->rowCount()
                      ? view->visualRect(model->index(dropIndex, 0)).top() + 2
                      : view->cardDelegate()->cardRect(view->visualRect(last), last).bottom() + 4;
    mousedrag::drag(view->viewport(), grip.center(), QPoint(0, y - grip.center().y()), 8);
    QCoreApplication::processEvents();
    return true;
}

} // namespace cardlist
