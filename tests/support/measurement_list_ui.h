#pragma once

// Reading and driving the measurement group list as a user does: the view found by its object
// name, its rows through the view's model, clicks at the place where the delegate paints a part.

#include "screens/switchboards/measurement_group_model.h"
#include "screens/switchboards/measurement_group_view.h"
#include "support/ui_wait.h"
#include "widgets/card_list_roles.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>

namespace grouplist {

using Part = MeasurementGroupDelegate::Part;
using Kind = MeasurementGroupModel::RowKind;

inline MeasurementGroupView *viewIn(QWidget *root)
{
    return root->findChild<MeasurementGroupView *>(QStringLiteral("measurementGroups"));
}

inline Kind kindOf(const QModelIndex &index)
{
    return Kind(index.data(MeasurementRole::Kind).toInt());
}

// The group's row, or an invalid index.
inline QModelIndex groupRow(const MeasurementGroupView *view, qint64 groupId)
{
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(CardRole::RecordId).toLongLong() == groupId)
            return index;
    }
    return {};
}

// The group ids in the order of the rows.
inline QList<qint64> groupIds(const MeasurementGroupView *view)
{
    QList<qint64> ids;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        ids << view->model()->index(row, 0).data(CardRole::RecordId).toLongLong();
    return ids;
}

inline bool isOpen(const MeasurementGroupView *view, qint64 groupId)
{
    return view->isExpanded(groupRow(view, groupId));
}

// The reading rows the group shows: none while it is closed.
inline QList<QModelIndex> shownReadings(const MeasurementGroupView *view, qint64 groupId)
{
    const QModelIndex group = groupRow(view, groupId);
    QList<QModelIndex> rows;
    if (!view->isExpanded(group))
        return rows;
    for (int row = 0; row < view->model()->rowCount(group); ++row) {
        const QModelIndex index = view->model()->index(row, 0, group);
        if (kindOf(index) == Kind::Reading)
            rows << index;
    }
    return rows;
}

// The shown row of the reading, or an invalid index.
inline QModelIndex readingRow(const MeasurementGroupView *view, qint64 readingId)
{
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const qint64 groupId = view->model()->index(row, 0).data(CardRole::RecordId).toLongLong();
        for (const QModelIndex &index : shownReadings(view, groupId))
            if (index.data(CardRole::RecordId).toLongLong() == readingId)
                return index;
    }
    return {};
}

// The group's row "Meting toevoegen" while it is open.
inline QModelIndex addRow(const MeasurementGroupView *view, qint64 groupId)
{
    const QModelIndex group = groupRow(view, groupId);
    if (!view->isExpanded(group))
        return {};
    const int count = view->model()->rowCount(group);
    return count ? view->model()->index(count - 1, 0, group) : QModelIndex();
}

// The text of the row's part as painted.
inline QString shown(MeasurementGroupView *view, const QModelIndex &index, Part part)
{
    view->partRect(index, part); // lays out and scrolls to the row
    return view->groupDelegate()->shownText(view->visualRect(index), index, part);
}

// "#1 Riso 500 V": a reading row's point and type as painted.
inline QString pointAndType(MeasurementGroupView *view, const QModelIndex &reading)
{
    return shown(view, reading, Part::Point) + QStringLiteral(" ") + shown(view, reading, Part::Title);
}

// Clicks the middle of the row's part, scrolled into view; answers false when the row shows no
// such part.
inline bool click(MeasurementGroupView *view, const QModelIndex &index, Part part)
{
    if (!index.isValid() || view->partRect(index, part).isEmpty())
        return false;
    // A view as tall as its rows grows with the next layout of its form.
    QRect rect;
    uitest::waitUntil(
        [&] {
            rect = view->partRect(index, part);
            return view->viewport()->rect().contains(rect.center());
        },
        2000);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QCoreApplication::processEvents();
    return true;
}

// Opens or closes the group with a click on its header.
inline bool clickHeader(MeasurementGroupView *view, qint64 groupId)
{
    return click(view, groupRow(view, groupId), Part::Title);
}

// Picks the entry of the group's menu as a user does with the keyboard: the group's row made
// current, the menu key, the entry chosen and confirmed.
inline void pickFromMenu(MeasurementGroupView *view, qint64 groupId, const QString &entry)
{
    uitest::whenShown<QMenu>([entry](QMenu *menu) {
        for (QAction *action : menu->actions())
            if (action->text() == entry)
                menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    view->setFocus();
    view->setCurrentIndex(groupRow(view, groupId));
    QTest::keyClick(view, Qt::Key_Menu);
}

} // namespace grouplist
