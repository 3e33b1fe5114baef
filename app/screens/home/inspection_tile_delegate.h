#pragma once

#include <QStyledItemDelegate>

// Paints one card of the home screen's list (`_InspectionTile`): project number and address
// in small grey type when present, the title in medium weight, then the date and the status
// badge; a button at the right end opens the card's action menu. A click on the card opens
// the inspection. The card with the keyboard focus has a ring in the accent colour. Reads its texts from the
// roles of InspectionListModel.
class InspectionTileDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int rowHeight = 108;

    // The card inside a row, and the menu button inside a row, in the row's coordinates.
    static QRect cardRect(const QRect &rowRect);
    static QRect menuButtonRect(const QRect &rowRect);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void tileTapped(const QModelIndex &index);
    // globalPos: where the menu should open (under the button).
    void menuRequested(const QModelIndex &index, const QPoint &globalPos);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
