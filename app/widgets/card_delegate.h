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
        // A chip: the text (after the icon) on a rounded fill, as wide as it needs.
        QString text;
        QColor chipBackground, chipForeground, chipBorder;
        int width = 0;    // 0: the look's action size
        int iconSize = 0; // 0: the look's action icon size
        // A mark, not a button: a click on it is a click on the card.
        bool passive = false;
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
        // Each card a rounded frame on the surface, cardGap above it and frameInset at its sides.
        bool framed = false;
        int cardGap = 8;
        int frameInset = 8;
        int frameRadius = 12;
        // The fill of a framed card without an outline; invalid: the surface inside the outline.
        QColor frameFill;
        int titlePixelSize = 0; // 0: the list's own size
        int subtitlePixelSize = 12;
        QColor subtitleColor{0x75, 0x75, 0x75};
        int subtitleLines = 2;
        int badgeIconSize = 18;
        int titleIconSize = 18;
        // The view's selection tints a card; else only CardRole::Tinted does.
        bool selectionTints = true;
        // The size of the code drawn in the badge (CardRole::BadgeLabel).
        int badgeLabelPixelSize = 11;
        // Room for a picture (CardRole::Thumbnail) after the badge, spacing after it; none when empty.
        QSize thumbnailSize;
        // Where a subtitle of two lines may break: with any given, the first line takes the parts
        // before a separator that fit whole and the second the rest, each cut with an ellipsis (one
        // line, cut, when there is no separator); without, the subtitle breaks at a word.
        QStringList subtitleSeparators;
    };

    explicit CardDelegate(QObject *parent = nullptr);
    CardDelegate(const Look &look, QObject *parent = nullptr);

    void setCardActions(QList<Action> actions) { m_cardActions = std::move(actions); }
    void setHeaderActions(QList<Action> actions) { m_headerActions = std::move(actions); }
    const QList<Action> &cardActions() const { return m_cardActions; }
    // In selection mode a box (CardRole::Checked) stands in place of the badge.
    void setCheckable(bool checkable) { m_checkable = checkable; }
    bool isCheckable() const { return m_checkable; }
    const Look &look() const { return m_look; }
    // The names of the actions the row shows, left to right.
    QStringList visibleActions(const QModelIndex &index) const;
    // The title as a card of that item width shows it: elided to the room it has.
    QString shownTitle(const QRect &itemRect, const QModelIndex &index, const QFont &font) const;
    // The subtitle as a card of that item width shows it, a line an entry.
    QStringList shownSubtitle(const QRect &itemRect, const QModelIndex &index, const QFont &font) const;
    // Where a row drawn in itemRect has its title and subtitle: between the badge (and the
    // thumbnail) and the actions.
    QRect textRect(const QRect &itemRect, const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where a row drawn in itemRect shows its action of that name, or an empty rectangle.
    QRect actionRect(const QRect &itemRect, const QModelIndex &index, const QString &name) const;
    QRect badgeRect(const QRect &itemRect, const QModelIndex &index) const;
    // The card itself in a row drawn in itemRect: without the room below the last row and, in the
    // framed look, the gap and sides around it.
    QRect cardRect(const QRect &itemRect, const QModelIndex &index) const
    {
        return _cardRect(itemRect, index);
    }

signals:
    void clicked(const QModelIndex &index);
    void actionTriggered(const QModelIndex &index, const QString &name);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    QRect _rowRect(const QRect &itemRect, const QModelIndex &index) const;
    // The card's own rectangle: the row without the gap and sides of a framed look.
    QRect _cardRect(const QRect &itemRect, const QModelIndex &index) const;
    const QList<Action> &_actionsOf(const QModelIndex &index) const;
    QList<int> _shownActions(const QModelIndex &index) const;
    int _actionWidth(const Action &action, bool header) const;
    int _actionsWidth(const QModelIndex &index) const;
    QFont _titleFont(const QFont &base) const;
    QFont _subtitleFont(const QFont &base) const;
    // A row of a card joined to the one above with no title: its subtitle stands alone, as a note.
    bool _isNote(const QModelIndex &index) const;
    int _leftMargin(const QModelIndex &index) const;
    int _leadingWidth(const QModelIndex &index) const;
    QRect _titleIconRect(const QRect &itemRect, const QModelIndex &index, const QFont &font) const;
    int _actionAt(const QRect &itemRect, const QModelIndex &index, const QPoint &pos) const;
    QRect _actionRectAt(const QRect &rowRect, const QModelIndex &index, int position) const;
    int _textWidth(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    int _textWidthIn(int cardWidth, const QModelIndex &index) const;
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
    QStringList _subtitleLines(const QString &subtitle, const Fonts &fonts, int width) const;
    int _subtitleLineCount(const QString &subtitle, const Fonts &fonts, int width) const;

    Look m_look;
    mutable std::optional<Fonts> m_fonts;
    mutable QHash<QString, int> m_advances; // subtitle width by text, for the current fonts
    // The number of lines of a subtitle broken at its separators, by text: for the width kept with it.
    mutable QHash<QString, std::pair<int, int>> m_lineCounts;
    QList<Action> m_cardActions;
    QList<Action> m_headerActions;
    bool m_checkable = false;
};

// The fonts a card list paints with: the title (medium weight), the grey subtitle (12 px) and
// the header label (bold).
QFont cardTitleFont(const QFont &base);
QFont cardSubtitleFont(const QFont &base);
QFont cardHeaderFont(const QFont &base);
