/*
 * Lists the model's rows as cards over the full viewport width, leaving the painting and the parts
 * of a row to the delegate. Clicks come back from the delegate as partClicked and keys through
 * keyPressEvent; opening and closing is done here, while the other actions leave as
 * actionRequested for the owner to carry out. In the mode switched on by setFitsContent the size
 * hint is the summed height of the rows on show, so a change of rows, data, width or open state
 * has to reach _contentChanged for the form around it to make room.
 */
#include "screens/switchboards/measurement_group_view.h"

#include "screens/switchboards/measurement_group_model.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

using Part = MeasurementGroupDelegate::Part;
using Kind = MeasurementGroupModel::RowKind;

namespace {

// A missing value reads as 0, which is Kind::Group, so the callers test the index for validity
// first.
Kind kindOf(const QModelIndex &index)
{
    return Kind(index.data(MeasurementRole::Kind).toInt());
}

} // namespace

MeasurementGroupView::MeasurementGroupView(const MeasurementGroupDelegate::Look &look, QWidget *parent)
    : QTreeView(parent), m_delegate(new MeasurementGroupDelegate(look, this))
{
    setItemDelegate(m_delegate);
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(false);
    setAnimated(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, moves come in only while a button is held and the hover would not follow
    // the mouse.
    setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Window);
    setStyleSheet(QStringLiteral("MeasurementGroupView { border: none; }"));
    connect(m_delegate, &MeasurementGroupDelegate::partClicked, this, &MeasurementGroupView::_onPart);
    connect(this, &QTreeView::expanded, this, &MeasurementGroupView::_openedOrClosed);
    connect(this, &QTreeView::collapsed, this, &MeasurementGroupView::_openedOrClosed);
}

void MeasurementGroupView::setModel(QAbstractItemModel *model)
{
    if (QAbstractItemModel *old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QTreeView::setModel(model);
    if (!model)
        return;
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &MeasurementGroupView::_contentChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &MeasurementGroupView::_contentChanged);
    connect(model, &QAbstractItemModel::dataChanged, this, &MeasurementGroupView::_contentChanged);
}

void MeasurementGroupView::setFitsContent(bool fits)
{
    m_fits = fits;
    // A scrolling list covers the page under it, as a scroll area does; a section of a form lets
    // the form show through.
    viewport()->setAutoFillBackground(!fits);
    setStyleSheet(fits ? QStringLiteral("MeasurementGroupView { background: transparent; border: none; }")
                       : QStringLiteral("MeasurementGroupView { border: none; }"));
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // Fixed makes the height from sizeHint the height the layout gives, no more and no less.
    setSizePolicy(QSizePolicy::Preferred, fits ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    updateGeometry();
}

// visualRect covers the cell, but a card takes the full width of the viewport, and painting, hit
// tests and repaints must agree on that.
QRect MeasurementGroupView::_itemRect(const QModelIndex &index) const
{
    QRect rect = visualRect(index);
    rect.setLeft(0);
    rect.setWidth(viewport()->width());
    return rect;
}

QRect MeasurementGroupView::partRect(const QModelIndex &index, Part part)
{
    if (!index.isValid())
        return {};
    // Positions count only once the waiting layout has run, and the rectangle only once the
    // scrolling is done, hence this order. QTreeView's scrollTo can also open the closed group
    // above a reading.
    executeDelayedItemsLayout();
    scrollTo(index);
    return m_delegate->partRect(_itemRect(index), index, part);
}

QRect MeasurementGroupView::contentRect(const QModelIndex &index)
{
    if (!index.isValid())
        return {};
    executeDelayedItemsLayout();
    // Undoes the scrolling: a row at -30 in the viewport of a list scrolled down by 200 is at 170
    // in the content.
    return _itemRect(index).translated(0, verticalOffset());
}

void MeasurementGroupView::toggle(const QModelIndex &group)
{
    if (group.isValid() && model()->hasChildren(group))
        setExpanded(group, !isExpanded(group));
}

// dataChanged is here the view's own slot, called directly to have the row measured and painted
// again; the model's data did not change.
void MeasurementGroupView::_openedOrClosed(const QModelIndex &group)
{
    // The last card's room below it moves between its header and its last row.
    if (group.row() == model()->rowCount() - 1)
        dataChanged(group, group);
    _contentChanged();
}

void MeasurementGroupView::_contentChanged()
{
    if (m_fits)
        updateGeometry();
}

// Counts the rows below a group only while it is open. Two groups of 60, the first open with three
// rows of 40, make 60 + 120 + 60 = 240.
int MeasurementGroupView::_contentHeight() const
{
    const QAbstractItemModel *m = model();
    if (!m)
        return 0;
    int height = 0;
    for (int row = 0; row < m->rowCount(); ++row) {
        const QModelIndex group = m->index(row, 0);
        height += indexRowSizeHint(group);
        if (isExpanded(group))
            for (int child = 0; child < m->rowCount(group); ++child)
                height += indexRowSizeHint(m->index(child, 0, group));
    }
    return height;
}

QSize MeasurementGroupView::sizeHint() const
{
    if (!m_fits)
        return QTreeView::sizeHint();
    return QSize(QTreeView::sizeHint().width(), _contentHeight() + 2 * frameWidth());
}

QSize MeasurementGroupView::minimumSizeHint() const
{
    if (!m_fits)
        return QTreeView::minimumSizeHint();
    // The minimum is the full height too, or a tight layout could squeeze the view and hide rows
    // it cannot scroll to.
    return QSize(QTreeView::minimumSizeHint().width(), sizeHint().height());
}

void MeasurementGroupView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // The delegate paints the whole row: no branches, no selection panel.
    QStyleOptionViewItem opt = option;
    opt.rect.setLeft(0);
    opt.rect.setWidth(viewport()->width());
    m_delegate->paint(painter, opt, index);
}

// Decides by the kind of row first, since Part::Card opens or closes a group but edits a reading.
// Combinations not listed here do nothing.
void MeasurementGroupView::_onPart(const QModelIndex &index, Part part)
{
    if (!index.isValid())
        return;
    switch (kindOf(index)) {
    case Kind::Group:
        if (part == Part::Menu)
            emit actionRequested(index, Action::Menu);
        else if (part == Part::Card)
            toggle(index);
        break;
    case Kind::Reading:
        if (part == Part::Duplicate)
            emit actionRequested(index, Action::Duplicate);
        else if (part == Part::Delete)
            emit actionRequested(index, Action::Delete);
        else if (part == Part::Card)
            emit actionRequested(index, Action::Edit);
        break;
    case Kind::AddReading:
        if (part == Part::Add)
            emit actionRequested(index, Action::Add);
        break;
    }
}

void MeasurementGroupView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // Enter on the number pad carries the keypad modifier; with it masked out, the tests for no
    // modifier hold there too.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (current.isValid()) {
        const Kind kind = kindOf(current);
        const int key = event->key();
        std::optional<Action> action;
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
            mods == Qt::NoModifier) {
            if (kind == Kind::Group) {
                toggle(current);
                return;
            }
            action = kind == Kind::Reading ? Action::Edit : Action::Add;
        } else if (key == Qt::Key_F2 && mods == Qt::NoModifier && kind != Kind::AddReading) {
            action = Action::Edit;
        } else if (key == Qt::Key_Delete && mods == Qt::NoModifier && kind != Kind::AddReading) {
            action = Action::Delete;
        } else if (kind == Kind::Reading && key == Qt::Key_D && mods == Qt::ControlModifier) {
            action = Action::Duplicate;
        } else if (kind == Kind::Group && ((key == Qt::Key_Menu && mods == Qt::NoModifier) ||
                                           (key == Qt::Key_F10 && mods == Qt::ShiftModifier))) {
            action = Action::Menu;
        }
        // An action ends the key here; keys without one, the arrows among them, go on to QTreeView
        // below.
        if (action) {
            emit actionRequested(QPersistentModelIndex(current), *action);
            return;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape first leaves the chosen row; with none chosen it goes on to the page.
        if (current.isValid()) {
            clearSelection();
            setCurrentIndex({});
            return;
        }
        event->ignore();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void MeasurementGroupView::_setHover(const QModelIndex &index, Part part)
{
    const bool clickable = part != Part::None && part != Part::Icon;
    if (clickable)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
    // Moves within the same part end here, so that only a change of row or part repaints.
    if (index == m_hoverIndex && part == m_hoverPart)
        return;
    // Kept aside because the row left behind must be painted once more without hover. As a
    // persistent index it follows its row when others are inserted and turns invalid when the row
    // is removed.
    const QPersistentModelIndex before = m_hoverIndex;
    m_hoverIndex = index;
    m_hoverPart = part;
    m_delegate->setHovered(index, part);
    if (before.isValid())
        viewport()->update(_itemRect(before));
    if (index.isValid())
        viewport()->update(_itemRect(index));
}

void MeasurementGroupView::mouseMoveEvent(QMouseEvent *event)
{
    QTreeView::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    _setHover(index, index.isValid() ? m_delegate->partAt(_itemRect(index), index, pos) : Part::None);
}

// The leave event goes to the viewport, not to the view, so it is caught here; without it the last
// row would stay hovered.
bool MeasurementGroupView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        _setHover({}, Part::None);
    return QTreeView::viewportEvent(event);
}

void MeasurementGroupView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // The values of a reading wrap to the width: the rows are measured again.
    if (event->size().width() != event->oldSize().width()) {
        scheduleDelayedItemsLayout();
        _contentChanged();
    }
}

void MeasurementGroupView::wheelEvent(QWheelEvent *event)
{
    // A view that fits its rows leaves the wheel to the form it is part of.
    if (m_fits) {
        // Ignored, the event goes on to the parent widgets and so can reach the form's scroll
        // area.
        event->ignore();
        return;
    }
    QTreeView::wheelEvent(event);
}

void MeasurementGroupView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    if (!m_fits || !current.isValid())
        return;
    // The form's scroll area brings the current row into view, as this view cannot.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        auto *scroll = qobject_cast<QScrollArea *>(w);
        // Skips a scroll area that does not hold this view in its content; mapTo below needs the
        // content to be an ancestor.
        if (!scroll || !scroll->widget() || !scroll->widget()->isAncestorOf(this))
            continue;
        const QRect row = _itemRect(current);
        const QPoint centre = viewport()->mapTo(scroll->widget(), row.center());
        // The margin is half the row and 8 more: a row of 60 asks for 38 above and below its
        // centre, so that the whole row shows with a small rim where there is room.
        scroll->ensureVisible(centre.x(), centre.y(), 0, row.height() / 2 + 8);
        break;
    }
}

void MeasurementGroupView::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    // Repaints the current row so that it can show whether the view has the focus.
    if (currentIndex().isValid())
        viewport()->update(_itemRect(currentIndex()));
}

void MeasurementGroupView::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    if (currentIndex().isValid())
        viewport()->update(_itemRect(currentIndex()));
}
