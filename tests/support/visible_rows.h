#pragma once

// Counts the rows of a table that a user sees whole.
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QRect>
#include <QWidget>

#include <vector>

namespace uitest {

// Lets the layouts settle as the event loop does between two user actions: a layout that changes
// size asks its parent's layout again, one level per round.
inline void settleLayouts()
{
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

// How many of the row widgets are shown whole: visible, not squashed below the height they
// need, inside the visible part of the scroll area that holds them, and not covered by `cover`
// (a control laid out under the rows) when one is given.
inline int rowsSeenWhole(const std::vector<QWidget *> &rows, const QWidget *cover = nullptr)
{
    int seen = 0;
    for (QWidget *row : rows) {
        if (!row || !row->isVisible() || row->height() < row->minimumSizeHint().height())
            continue;
        const QRect global(row->mapToGlobal(QPoint(0, 0)), row->size());
        bool inside = true;
        for (QWidget *up = row->parentWidget(); up; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QAbstractScrollArea *>(up)) {
                const QWidget *viewport = area->viewport();
                const QRect shown(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
                inside = global.top() >= shown.top() && global.bottom() <= shown.bottom();
                break;
            }
        }
        if (inside && cover && cover->isVisible() &&
            QRect(cover->mapToGlobal(QPoint(0, 0)), cover->size()).intersects(global))
            inside = false;
        if (inside)
            ++seen;
    }
    return seen;
}

} // namespace uitest
