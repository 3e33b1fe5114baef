#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QMargins>
#include <QStyledItemDelegate>

#include <optional>

// Paints the rows of a card list from their roles (CardRole): a group header (its label, the
// number of records shown and the header actions) or a card (the dot of its badge, the title, up
// to two lines of subtitle and the card actions on the right). It edits nothing: a click on an
// action reports actionTriggered, a click elsewhere on a card reports clicked.
class CardDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    struct Action
    {
        QString name;
        QIcon icon;
        QString toolTip;
    };

    struct Look
    {
        QMargins cardMargins{16, 8, 8, 8};
        int badgeDiameter = 14;
        bool badgeCentred = true; // else level with the title
        int spacing = 12;
        QMargins headerMargins{16, 4, 8, 4};
        bool headerCount = true;
        int headerPixelSize = 0; // 0: the list's own size
        int headerIconSize = 18;
        int actionSize = 36; // the width an action takes (the row is as high as its icon needs)
        int actionIconSize = 24;
        // Room below the last row (for the floating button over the list).
        int trailingSpace = 0;
    };

    explicit CardDelegate(QObject *parent = nullptr);
    CardDelegate(const Look &look, QObject *parent = nullptr);

    void setCardActions(QList<Action> actions) { m_cardActions = std::move(actions); }
    void setHeaderActions(QList<Action> actions) { m_headerActions = std::move(actions); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where a row drawn in itemRect shows its action of that name, or an empty rectangle.
    QRect actionRect(const QRect &itemRect, const QModelIndex &index, const QString &name) const;
    QRect badgeRect(const QRect &itemRect, const QModelIndex &index) const;

signals:
    void clicked(const QModelIndex &index);
    void actionTriggered(const QModelIndex &index, const QString &name);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    QRect _rowRect(const QRect &itemRect, const QModelIndex &index) const;
    const QList<Action> &_actionsOf(const QModelIndex &index) const;
    int _actionAt(const QRect &itemRect, const QModelIndex &index, const QPoint &pos) const;
    QRect _actionRectAt(const QRect &rowRect, const QModelIndex &index, int position) const;
    int _textWidth(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void _paintHeader(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                      const QRect &row) const;
    void _paintCard(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                    const QRect &row) const;

    QFont _headerFont(const QFont &base) const;
    // The fonts and their line heights for the list's font, made once per font.
    struct Fonts
    {
        QFont base, title, subtitle, header;
        int titleHeight = 0, subtitleLine = 0, headerHeight = 0;
    };
    const Fonts &_fonts(const QFont &base) const;
    int _subtitleAdvance(const QString &subtitle, const Fonts &fonts) const;

    Look m_look;
    mutable std::optional<Fonts> m_fonts;
    mutable QHash<QString, int> m_advances; // subtitle width by text, for the current fonts
    QList<Action> m_cardActions;
    QList<Action> m_headerActions;
};

// The fonts a card list paints with: the title (medium weight), the grey subtitle (12 px) and
// the header label (bold).
QFont cardTitleFont(const QFont &base);
QFont cardSubtitleFont(const QFont &base);
QFont cardHeaderFont(const QFont &base);
