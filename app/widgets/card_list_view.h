#pragma once

#include <QListView>

class CardDelegate;

// The view of a card list: rows of their own height, scrolled by pixel, no frame; the keyboard
// moves through the rows with the arrows, Enter opens the current card (or reports the current
// group header) and Delete asks to delete it (the page decides what either means).
class CardListView : public QListView
{
    Q_OBJECT

public:
    CardListView(CardDelegate *delegate, QWidget *parent = nullptr);

    CardDelegate *cardDelegate() const { return m_delegate; }
    // The viewport rectangle of the named action of the row, scrolled into view first; empty when
    // the row has no such action.
    QRect actionRect(const QModelIndex &index, const QString &name);

    // Whether a card's grip (its action "dragHandle") drags it to another place, and Ctrl+Up or
    // Ctrl+Down moves the current card by one.
    void setReorderable(bool reorderable);
    bool isReorderable() const { return m_reorderable; }
    static QString dragActionName() { return QStringLiteral("dragHandle"); }
    // Whether Space opens the current card as Enter does (lists whose cards were buttons).
    void setSpaceOpens(bool opens) { m_spaceOpens = opens; }

signals:
    void openRequested(const QModelIndex &index);
    // Enter on a group header row.
    void headerOpenRequested(const QModelIndex &index);
    void deleteRequested(const QModelIndex &index);
    // A key (an arrow, Home, End, a page key, a letter) moved the current row to index.
    void currentMovedByKey(const QModelIndex &index);
    // The card at row is to go to the drop position dropRow (0 … rowCount, counted before the
    // move); the view moves nothing itself.
    void reorderRequested(int row, int dropRow);
    // The card was held down for half a second (or the menu key was pressed on it); the click
    // that would end the press does not follow.
    void longPressed(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void updateGeometries() override;

private:
    int _dropRowAt(int y) const;

    CardDelegate *m_delegate;
    bool m_reorderable = false;
    bool m_spaceOpens = false;
    int m_dragRow = -1;
    int m_dropRow = -1;
    bool m_dragging = false;
    QPoint m_pressPos;
    class QTimer *m_pressTimer = nullptr;
    QPersistentModelIndex m_pressed;
    bool m_longPressed = false;
    // The keys moved the current row: it stays in view while a long list is laid out again (a
    // batch at a time) until the user scrolls or clicks.
    bool m_followCurrent = false;
};
