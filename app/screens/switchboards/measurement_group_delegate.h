#pragma once

#include <QIcon>
#include <QMargins>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <optional>

class QTreeView;

// Paints the rows of the measurement group list (MeasurementGroupModel) as the group cards they
// make up together: a group's row is the card's header (the electrical-services icon, title,
// subtitle, the menu "Meer" and the open/closed arrow), the rows below it, while the group is
// open, are its readings ("#" and the point number, the type, the values, "Meting dupliceren" and
// "Meting verwijderen") and the last one the text button "Meting toevoegen"; the rounded frame
// runs on over the rows of one card. It edits nothing: a click reports the part of the row it hit.
class MeasurementGroupDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Part {
        None,      // outside the card (the gap between cards, the list's margins)
        Card,      // the card elsewhere: the header of a group, the body of a reading
        Icon,      // the group's icon
        Title,     // the group's title, a reading's type
        Subtitle,  // the group's subtitle, a reading's values
        Point,     // a reading's "#" and point number
        Menu,      // the group's menu "Meer"
        Arrow,     // the group's open/closed arrow
        Duplicate, // "Meting dupliceren"
        Delete,    // "Meting verwijderen"
        Add,       // "Meting toevoegen"
    };

    struct Look
    {
        // Around the cards: the first card's top, the sides, the room below the last one.
        QMargins listMargins;
        int cardGap = 8;
    };

    MeasurementGroupDelegate(const Look &look, QTreeView *view);

    const Look &look() const { return m_look; }
    // Where a row drawn in itemRect shows that part, or an empty rectangle.
    QRect partRect(const QRect &itemRect, const QModelIndex &index, Part part) const;
    // The part under pos; buttons first, then texts and the card, then None.
    Part partAt(const QRect &itemRect, const QModelIndex &index, const QPoint &pos) const;
    // The text of that part as the row shows it: cut with an ellipsis to the room it has.
    QString shownText(const QRect &itemRect, const QModelIndex &index, Part part) const;
    // The button the pointer is over, drawn lit.
    void setHovered(const QModelIndex &index, Part part);
    Part hoveredPart(const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

signals:
    void partClicked(const QModelIndex &index, Part part);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    struct Geometry
    {
        QRect row;   // this row's share of its card
        QRect frame; // the whole card's frame, running on beyond the row where the card goes on
        QRect icon, title, subtitle, menu, arrow;
        QRect point, duplicate, remove;
        QRect add;
    };
    // The fonts of the rows for the view's font, and what is measured of them, made once per font.
    struct Fonts
    {
        explicit Fonts(const QFont &base);
        QFont base, title, small, type, arrow, add;
        QFontMetrics titleMetrics, smallMetrics, typeMetrics;
        int titleHeight = 0, smallHeight = 0, typeHeight = 0;
        int arrowWidth = 0;
        int headerHeight = 0; // a group row's card share
        int addWidth = 0;     // the text button "Meting toevoegen"
    };

    const Fonts &_fonts(const QFont &base) const;
    Geometry _geometry(const QRect &itemRect, const QModelIndex &index) const;
    int _valuesHeight(const QString &values, int width) const;
    bool _isLastShown(const QModelIndex &index) const;
    bool _isOpen(const QModelIndex &index) const;
    int _kind(const QModelIndex &index) const;

    Look m_look;
    QTreeView *m_view;
    mutable std::optional<Fonts> m_fonts;
    QIcon m_groupIcon, m_menuIcon, m_copyIcon, m_deleteIcon, m_addIcon;
    QColor m_accent, m_secondary, m_grey, m_divider;
    QPersistentModelIndex m_hoverIndex;
    Part m_hoverPart = Part::None;
};
