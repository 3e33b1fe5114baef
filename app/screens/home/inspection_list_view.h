#pragma once

#include <QListView>

// The scrolling list of the home screen: cards of one height, scrolled by pixel, with free
// space below the last card so that the floating buttons never hide it. Scrolling further
// up while the list is at its top (the desktop form of pulling the list down) asks for a
// refresh.
//
// From the keyboard: the arrow keys move the focus ring from card to card, Enter or Return
// opens the card, and the menu key or Shift+F10 opens its action menu.
class InspectionListView : public QListView
{
    Q_OBJECT

public:
    static constexpr int bottomSpace = 150;
    // How far the wheel must turn up past the top before a refresh is asked (three notches).
    static constexpr int refreshPull = 360;

    explicit InspectionListView(QWidget *parent = nullptr);

signals:
    void refreshRequested();
    void openRequested(const QModelIndex &index);
    // globalPos: where the menu should open (under the card's menu button).
    void menuRequested(const QModelIndex &index, const QPoint &globalPos);

protected:
    void updateGeometries() override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void _requestMenu(const QModelIndex &index);

    int m_pull = 0;
};
