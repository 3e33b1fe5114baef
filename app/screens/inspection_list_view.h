#pragma once

#include <QListView>

// The scrolling list of the home screen: cards of one height, scrolled by pixel, with free
// space below the last card so that the floating buttons never hide it. Scrolling further
// up while the list is at its top (the desktop form of pulling the list down) asks for a
// refresh.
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

protected:
    void updateGeometries() override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int m_pull = 0;
};
