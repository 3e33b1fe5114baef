#pragma once

#include "screens/switchboards/measurement_group_delegate.h"

#include <QTreeView>

// The view of the measurement group list: the rows of MeasurementGroupModel painted as group
// cards by MeasurementGroupDelegate, scrolled by pixel, without header, branches or frame. A click
// on a group's header opens or closes it; the other parts of the rows are reported.
//
// The keyboard: the arrows move through the rows (Right opens a group, Left closes it or goes
// up to its group); Enter or Space opens or closes a group, edits a reading and adds one on
// "Meting toevoegen"; F2 edits the group or the reading; Delete deletes either; Ctrl+D
// duplicates a reading; the menu key or Shift+F10 opens a group's menu; Escape leaves the
// chosen row and then goes on to the page.
class MeasurementGroupView : public QTreeView
{
    Q_OBJECT

public:
    enum class Action { Menu, Edit, Duplicate, Delete, Add };

    MeasurementGroupView(const MeasurementGroupDelegate::Look &look, QWidget *parent = nullptr);

    MeasurementGroupDelegate *groupDelegate() const { return m_delegate; }
    // As tall as its rows and never scrolling itself, for a section of a scrolling form; the
    // form's scroll area follows the current row instead.
    void setFitsContent(bool fits);
    // The viewport rectangle of the row's part, the layout brought up to date and the row
    // scrolled into view first.
    QRect partRect(const QModelIndex &index, MeasurementGroupDelegate::Part part);
    // The row's place in the content (0 at the top of the first row), the layout brought up to date.
    QRect contentRect(const QModelIndex &index);
    // Opens a closed group and closes an open one.
    void toggle(const QModelIndex &group);

    void setModel(QAbstractItemModel *model) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void actionRequested(const QModelIndex &index, MeasurementGroupView::Action action);

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void _onPart(const QModelIndex &index, MeasurementGroupDelegate::Part part);
    void _setHover(const QModelIndex &index, MeasurementGroupDelegate::Part part);
    void _openedOrClosed(const QModelIndex &group);
    void _contentChanged();
    int _contentHeight() const;
    QRect _itemRect(const QModelIndex &index) const;

    MeasurementGroupDelegate *m_delegate;
    bool m_fits = false;
    QPersistentModelIndex m_hoverIndex;
    MeasurementGroupDelegate::Part m_hoverPart = MeasurementGroupDelegate::Part::None;
};
