/*
 * Listens to the grips through an event filter and turns a drag or an arrow key into
 * reorderRequested. A press stores the row index and start point, moves beyond the drag distance
 * begin the drag and place the drop line, and the release clears that state before it emits. Arrow
 * keys emit through the same check and leave an index in m_focusAfter, which addRow uses to give
 * the moved row's grip the focus when the owner builds the rows again.
 */
#include "widgets/reorderable_column.h"

#include "widgets/app_theme.h"
#include "widgets/screen_icons.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

DragHandle::DragHandle(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("dragHandle"));
    // Drawn once: long lists make hundreds of grips.
    static const QPixmap grip =
        screenIcon(QStringLiteral("drag_handle"), AppTheme::color(u"textSecondary")).pixmap(24, 24);
    setPixmap(grip);
    setFixedSize(32, 32);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::OpenHandCursor);
    // A label takes no focus by default, and without it the arrow keys would never reach the grip.
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(QStringLiteral("Verslepen om te verplaatsen"));
    setAccessibleName(QStringLiteral("Verplaatsen"));
    setStyleSheet(QStringLiteral("QLabel#dragHandle:focus { border: 2px solid %1; border-radius: 6px; }")
                      .arg(AppTheme::colors().primary.name()));
}

ReorderableColumn::ReorderableColumn(QWidget *parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    // A child outside the layout: _showIndicator places it by hand, over the rows, without pushing
    // them apart.
    m_indicator = new QFrame(this);
    m_indicator->setObjectName(QStringLiteral("dropIndicator"));
    m_indicator->setAttribute(Qt::WA_StyledBackground);
    m_indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_indicator->setStyleSheet(QStringLiteral("background: %1;").arg(AppTheme::colors().primary.name()));
    m_indicator->hide();
}

void ReorderableColumn::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

void ReorderableColumn::addRow(QWidget *row, DragHandle *handle)
{
    row->setParent(this);
    m_layout->addWidget(row);
    m_rows.push_back({row, handle});
    if (!handle)
        return; // a row without grip stays where it is
    handle->installEventFilter(this);
    // After Up on row 3 the wanted index is 2, so the third row added gets the focus. The call
    // waits for the event loop, and with the grip as context it is dropped if the grip is deleted
    // first.
    if (m_focusAfter == count() - 1) {
        m_focusAfter = -1;
        QTimer::singleShot(0, handle, [handle] { handle->setFocus(Qt::OtherFocusReason); });
    }
}

void ReorderableColumn::clear()
{
    // Must come while m_rows still holds the dragged row, whose fade and cursor it restores.
    _endDrag();
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Deletion is deferred because an owner may clear the column from within
            // reorderRequested, while a grip's event is still being handled; hiding removes the
            // old row from view at once.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_rows.clear();
}

QList<QWidget *> ReorderableColumn::rows() const
{
    QList<QWidget *> out;
    for (const Row &r : m_rows)
        if (r.row)
            out.append(r.row);
    return out;
}

int ReorderableColumn::indexOfHandle(const QWidget *handle) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].handle == handle)
            return int(i);
    return -1;
}

// A row's centre divides "before" from "after". With rows 40 high and spacing 8 the centres lie at
// 19, 67 and 115: y = 60 gives position 1, y = 130 gives 3, the end.
int ReorderableColumn::_dropPosition(int y) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].row && y < m_rows[i].row->geometry().center().y())
            return int(i);
    return count();
}

void ReorderableColumn::_showIndicator(int position)
{
    if (m_rows.empty())
        return;
    const int gap = m_layout->spacing();
    int y = 0;
    // Centres the 3 pixel line in the gap: with spacing 8 and a row top at 48 it starts at 43, in
    // a gap from 40 to 47. Above the first row this is negative and is clamped to 0.
    if (position < count())
        y = m_rows[size_t(position)].row->geometry().top() - gap / 2 - 1;
    else
        y = m_rows.back().row->geometry().bottom() + gap / 2;
    m_indicator->setGeometry(0, std::max(0, y), width(), 3);
    m_indicator->show();
    m_indicator->raise();
}

// Scrolls the nearest enclosing scroll area by 12 per mouse move within 32 pixels of its top or
// bottom edge; a pointer held still does not scroll.
void ReorderableColumn::_autoScroll(const QPoint &globalPos)
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        auto *scroll = qobject_cast<QScrollArea *>(w);
        if (!scroll)
            continue;
        const QPoint inView = scroll->viewport()->mapFromGlobal(globalPos);
        const int edge = 32;
        QScrollBar *bar = scroll->verticalScrollBar();
        if (inView.y() < edge)
            bar->setValue(bar->value() - 12);
        else if (inView.y() > scroll->viewport()->height() - edge)
            bar->setValue(bar->value() + 12);
        return;
    }
}

void ReorderableColumn::_endDrag()
{
    // Works without a drag too, as the index is then -1. Clearing the effect also deletes it.
    if (m_dragIndex >= 0 && size_t(m_dragIndex) < m_rows.size() && m_rows[size_t(m_dragIndex)].row)
        m_rows[size_t(m_dragIndex)].row->setGraphicsEffect(nullptr);
    if (m_dragIndex >= 0 && size_t(m_dragIndex) < m_rows.size() && m_rows[size_t(m_dragIndex)].handle)
        m_rows[size_t(m_dragIndex)].handle->setCursor(Qt::OpenHandCursor);
    m_dragIndex = -1;
    m_dragging = false;
    m_indicator->hide();
}

// For row 2, positions 2 and 3 both mean its present place, so neither is reported.
void ReorderableColumn::_request(int oldIndex, int newIndex)
{
    // Dropping a row just above or below itself leaves the order as it was.
    if (newIndex == oldIndex || newIndex == oldIndex + 1)
        return;
    emit reorderRequested(oldIndex, newIndex);
}

bool ReorderableColumn::eventFilter(QObject *watched, QEvent *event)
{
    auto *handle = qobject_cast<DragHandle *>(watched);
    const int index = handle ? indexOfHandle(handle) : -1;
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            break;
        m_dragIndex = index;
        m_dragging = false;
        m_pressPos = mapFromGlobal(e->globalPosition().toPoint());
        handle->setCursor(Qt::ClosedHandCursor);
        return true;
    }
    case QEvent::MouseMove: {
        if (m_dragIndex != index)
            break;
        auto *e = static_cast<QMouseEvent *>(event);
        const QPoint pos = mapFromGlobal(e->globalPosition().toPoint());
        // Once begun, the drag continues even if the pointer returns to its start; a shorter
        // movement stays a click and requests nothing.
        if (!m_dragging && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            auto *fade = new QGraphicsOpacityEffect;
            fade->setOpacity(0.5);
            m_rows[size_t(index)].row->setGraphicsEffect(fade);
        }
        if (m_dragging) {
            _autoScroll(e->globalPosition().toPoint());
            // Mapped afresh instead of using pos, since _autoScroll may just have moved the column
            // under the pointer.
            _showIndicator(_dropPosition(mapFromGlobal(e->globalPosition().toPoint()).y()));
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (m_dragIndex != index || e->button() != Qt::LeftButton)
            break;
        // Drag flag and drop position are read before _endDrag resets the state, and the state is
        // reset before the request, because the owner may rebuild the rows inside the signal.
        const bool dragged = m_dragging;
        const int drop = _dropPosition(mapFromGlobal(e->globalPosition().toPoint()).y());
        _endDrag();
        if (dragged)
            _request(index, drop);
        return true;
    }
    case QEvent::KeyPress: {
        auto *e = static_cast<QKeyEvent *>(event);
        if (e->key() == Qt::Key_Up && index > 0) {
            // Set before the request, so that it is ready if the owner rebuilds the rows during
            // the signal.
            m_focusAfter = index - 1;
            _request(index, index - 1);
            return true;
        }
        if (e->key() == Qt::Key_Down && index < count() - 1) {
            m_focusAfter = index + 1;
            // Positions count the list before the move, so one place down is index + 2: row 1 goes
            // to position 3, just after row 2. Index + 1 would mean no move.
            _request(index, index + 2);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
