#pragma once

#include <QListView>

class CardDelegate;

// The view of a card list: rows of their own height, scrolled by pixel, no frame; the keyboard
// moves through the rows with the arrows, Enter opens the current card and Delete asks to
// delete it (the page decides what either means).
class CardListView : public QListView
{
    Q_OBJECT

public:
    CardListView(CardDelegate *delegate, QWidget *parent = nullptr);

    CardDelegate *cardDelegate() const { return m_delegate; }
    // The viewport rectangle of the named action of the row, scrolled into view first; empty when
    // the row has no such action.
    QRect actionRect(const QModelIndex &index, const QString &name);

signals:
    void openRequested(const QModelIndex &index);
    void deleteRequested(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    CardDelegate *m_delegate;
};
