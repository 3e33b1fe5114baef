#pragma once

#include <QFrame>

#include <functional>

// A frame (a card or a row of a list) that runs its action when it is clicked beside the buttons
// it holds. The action runs after the click has been delivered, so it may replace the frame.
class ClickableFrame : public QFrame
{
public:
    explicit ClickableFrame(std::function<void()> onClick, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onClick;
};
