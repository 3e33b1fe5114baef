/*
 * Turns wheel, key, context menu and focus events of the home list into signals that carry a model
 * index, and leaves the rest to Qt's list view. The menu key and a context menu event both end in
 * _requestMenu, which scrolls the card into view and works out the point under its menu button.
 * The scroll range is widened here to keep the space below the last card, and m_pull carries
 * upward wheel movement from one event to the next until a refresh is due.
 */
#include "screens/home/inspection_list_view.h"

#include "screens/home/inspection_tile_delegate.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

InspectionListView::InspectionListView(QWidget *parent) : QListView(parent)
{
    setObjectName(QStringLiteral("inspectionList"));
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown: a bar that comes and goes would change the viewport, whose new size would
    // move the range again (the free space below the last card keeps it from settling).
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // Hover events on the viewport let the view mark the card under the pointer; the delegate
    // reads that mark as State_MouseOver.
    viewport()->setAttribute(Qt::WA_Hover);
    setSpacing(0);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
}

void InspectionListView::updateGeometries()
{
    // The base class computes its own range, so it must run before the range is replaced below.
    QListView::updateGeometries();
    if (!model() || model()->rowCount(rootIndex()) == 0)
        return;
    QScrollBar *bar = verticalScrollBar();
    // Ten rows of 108 in a viewport of 600 give 1080 + 150 - 600 = 630. A list of 400 would give
    // -50, which becomes 0, so it does not scroll.
    const int wanted = std::max(0, contentsSize().height() + bottomSpace - viewport()->height());
    bar->setRange(0, wanted);
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(24);
}

void InspectionListView::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // Three notches of 120 at the top add up to 360, ask for one refresh and start again from 0. A
    // wheel event that does not turn up at the top clears the sum, so separate small pulls do not
    // add up.
    if (delta > 0 && verticalScrollBar()->value() == verticalScrollBar()->minimum()) {
        m_pull += delta;
        if (m_pull >= refreshPull) {
            m_pull = 0;
            emit refreshRequested();
        }
        event->accept();
        return;
    }
    m_pull = 0;
    QListView::wheelEvent(event);
}

void InspectionListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex index = currentIndex();
    // Enter on the numeric keypad arrives with KeypadModifier set; without this mask it would fail
    // the test for no modifier.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool enter =
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
    const bool menu = (event->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
                      (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
    if ((enter || menu) && index.isValid()) {
        event->accept();
        if (enter)
            emit openRequested(index);
        else
            _requestMenu(index);
        return;
    }
    QListView::keyPressEvent(event);
}

void InspectionListView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index =
        event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!index.isValid()) {
        QListView::contextMenuEvent(event);
        return;
    }
    event->accept();
    _requestMenu(index);
}

void InspectionListView::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    // The focus ring needs a card to stand on.
    if (!currentIndex().isValid() && model() && model()->rowCount(rootIndex()) > 0)
        setCurrentIndex(model()->index(0, 0, rootIndex()));
}

void InspectionListView::_requestMenu(const QModelIndex &index)
{
    // Scrolling comes first because visualRect depends on the scroll position.
    scrollTo(index);
    const QRect button = InspectionTileDelegate::menuButtonRect(visualRect(index));
    emit menuRequested(index, viewport()->mapToGlobal(button.bottomLeft()));
}
