/*
 * Turns mouse and keyboard input on a list of cards into signals for opening, deleting, long
 * presses and reordering, and leaves the model itself unchanged. A press either starts a drag on
 * the delegate's drag action, marked by m_dragRow being 0 or more, or starts the long-press timer
 * on a card; move and release branch on that same field. Keyboard moves set m_followCurrent, which
 * makes later relayouts keep the current row in view until the user presses or scrolls.
 */
#include "widgets/card_list_view.h"

#include "widgets/card_delegate.h"
#include "widgets/card_list_roles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "widgets/app_theme.h"

CardListView::CardListView(CardDelegate *delegate, QWidget *parent) : QListView(parent), m_delegate(delegate)
{
    // setItemDelegate does not take ownership, so this parent ties the delegate's lifetime to the
    // view.
    delegate->setParent(this);
    setItemDelegate(delegate);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    // A long list is laid out a batch at a time, so the first rows show at once.
    setLayoutMode(QListView::Batched);
    setBatchSize(200);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("CardListView { background: transparent; border: none; }"));
    // Scrolling by hand leaves the current row where it is.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_followCurrent = false; });
    m_pressTimer = new QTimer(this);
    m_pressTimer->setSingleShot(true);
    m_pressTimer->setInterval(500);
    connect(m_pressTimer, &QTimer::timeout, this, [this] {
        // The index is persistent, so it turns invalid if the row is removed while the button is
        // held.
        if (!m_pressed.isValid())
            return;
        // Set before the signal so that the release that follows is swallowed.
        m_longPressed = true;
        emit longPressed(m_pressed);
    });
}

QRect CardListView::actionRect(const QModelIndex &index, const QString &name)
{
    if (!index.isValid())
        return {};
    // Scrolls first because visualRect depends on the scroll position; the answer is in viewport
    // coordinates and holds until the next scroll.
    scrollTo(index);
    return m_delegate->actionRect(visualRect(index), index, name);
}

void CardListView::setReorderable(bool reorderable)
{
    m_reorderable = reorderable;
    // Drops a drag in progress, so its release is handled as an ordinary one.
    if (!reorderable) {
        m_dragRow = m_dropRow = -1;
        m_dragging = false;
        viewport()->update();
    }
}

// Answers an insertion position from 0 to the row count, not a row: with card middles at 40, 120
// and 200, a y of 100 gives 1 and a y of 250 gives 3.
int CardListView::_dropRowAt(int y) const
{
    const int count = model() ? model()->rowCount() : 0;
    for (int row = 0; row < count; ++row) {
        const QModelIndex index = model()->index(row, 0);
        // The card's own middle: the last row's room for the floating button does not count.
        const QRect rect = m_delegate->cardRect(visualRect(index), index);
        if (rect.isValid() && y < rect.center().y())
            return row;
    }
    return count;
}

void CardListView::mousePressEvent(QMouseEvent *event)
{
    m_followCurrent = false;
    if (m_reorderable && event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        const QModelIndex index = indexAt(pos);
        if (index.isValid() &&
            m_delegate->actionRect(visualRect(index), index, dragActionName()).contains(pos)) {
            m_dragRow = index.row();
            m_dropRow = -1;
            m_dragging = false;
            m_pressPos = pos;
            // The base class does not see this press, so the row is made current by hand.
            setCurrentIndex(index);
            return;
        }
    }
    // Clears what an earlier press may have left before a new one is timed; headers start no
    // timer.
    m_longPressed = false;
    m_pressed = QPersistentModelIndex();
    m_pressTimer->stop();
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && !index.data(CardRole::Header).toBool()) {
            m_pressed = index;
            m_pressPos = event->position().toPoint();
            m_pressTimer->start();
        }
    }
    QListView::mousePressEvent(event);
}

void CardListView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragRow < 0) {
        // A pointer that has moved this far is no longer holding still, so the long press is
        // called off.
        if (m_pressTimer->isActive() &&
            (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
            m_pressTimer->stop();
        QListView::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    // Once begun, a drag stays on even if the pointer returns to where it was pressed.
    if (!m_dragging && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        m_dragging = true;
    if (m_dragging) {
        m_dropRow = _dropRowAt(pos.y());
        viewport()->update();
    }
}

void CardListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragRow < 0) {
        m_pressTimer->stop();
        m_pressed = QPersistentModelIndex();
        // The release after a long press is not passed on, so the same press does not also count
        // as a click.
        if (m_longPressed) {
            m_longPressed = false;
            return;
        }
        QListView::mouseReleaseEvent(event);
        return;
    }
    // The state is copied and reset before the signal, so a handler that changes the model meets
    // no drag in progress.
    const int row = m_dragRow;
    const int drop = m_dragging ? _dropRowAt(event->position().toPoint().y()) : -1;
    m_dragRow = m_dropRow = -1;
    m_dragging = false;
    viewport()->update();
    // Positions count the dragged row as still in place, so both row and row + 1 mean where it
    // already is: for row 2, dropping at 2 or 3 changes nothing.
    if (drop >= 0 && drop != row && drop != row + 1)
        emit reorderRequested(row, drop);
}

void CardListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (!m_dragging || m_dropRow < 0 || !model())
        return;
    // A line where the dragged card would go.
    const int count = model()->rowCount();
    int y = 0;
    if (m_dropRow < count) {
        y = visualRect(model()->index(m_dropRow, 0)).top() + 4;
    } else if (count > 0) {
        const QModelIndex last = model()->index(count - 1, 0);
        // The last row's rectangle includes the trailing space, so that is taken off to put the
        // line right under the card: a bottom of 499 with a trailing space of 80 gives 420.
        y = visualRect(last).bottom() + 1 - m_delegate->look().trailingSpace;
    }
    QPainter painter(viewport());
    painter.fillRect(QRect(8, y - 1, viewport()->width() - 16, 3), AppTheme::colors().primary);
}

void CardListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const bool onCard = current.isValid() && !current.data(CardRole::Header).toBool();
    if (m_reorderable && onCard && event->modifiers() == Qt::ControlModifier &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        // Uses the same insertion positions as a drop: row 3 moves up with 2 and down with 5,
        // since 4 would be its own place. At either end the key is consumed without a signal.
        const int row = current.row();
        if (event->key() == Qt::Key_Up && row > 0)
            emit reorderRequested(row, row - 1);
        else if (event->key() == Qt::Key_Down && row < model()->rowCount() - 1)
            emit reorderRequested(row, row + 2);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
        // A break in this switch hands the key to the base class below, while a return consumes
        // it.
        if (!m_spaceOpens || event->modifiers() != Qt::NoModifier)
            break;
        [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (onCard) {
            emit openRequested(current);
            return;
        }
        // Valid but not a card means the current row is a header.
        if (current.isValid()) {
            emit headerOpenRequested(current);
            return;
        }
        break;
    case Qt::Key_Menu:
        if (onCard) {
            // Gives the keyboard the same signal as holding the mouse on the card.
            emit longPressed(current);
            return;
        }
        break;
    case Qt::Key_Delete:
        if (onCard) {
            emit deleteRequested(current);
            return;
        }
        break;
    case Qt::Key_Escape:
        // Escape first leaves the chosen row; with none chosen it goes on to the page.
        if (selectionModel() && selectionModel()->hasSelection()) {
            clearSelection();
            // Clearing the selection alone would leave the row current, and Return would still
            // open it.
            setCurrentIndex({});
            return;
        }
        event->ignore();
        return;
    default:
        break;
    }
    // Persistent, so it keeps to its row if rows shift while the base class handles the key. A key
    // that leaves the current row unchanged, such as Up on the first row, emits nothing.
    const QPersistentModelIndex before = current;
    QListView::keyPressEvent(event);
    const QModelIndex after = currentIndex();
    if (after.isValid() && after != before) {
        m_followCurrent = true;
        emit currentMovedByKey(after);
    }
}

void CardListView::wheelEvent(QWheelEvent *event)
{
    m_followCurrent = false;
    QListView::wheelEvent(event);
}

void CardListView::updateGeometries()
{
    // The base class goes first because it brings the scroll bar ranges up to date, which scrollTo
    // depends on. Scrolling from code does not emit the bar's actionTriggered, so following stays
    // on; a slider held by the user is left alone.
    QListView::updateGeometries();
    // A relayout (the editor beside the list narrowed it, a batch came in) may have left the row
    // the keys stand on out of view, or clamped the scroll before the last rows were laid out.
    if (m_followCurrent && !verticalScrollBar()->isSliderDown() && currentIndex().isValid())
        scrollTo(currentIndex(), EnsureVisible);
}
