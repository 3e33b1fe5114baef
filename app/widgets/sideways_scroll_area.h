#pragma once

#include <QScrollArea>

// A scroll area for a table that is wider than its page: it scrolls only sideways and is as
// tall as its content (plus the sideways bar when that shows), so the page around it scrolls
// up and down. The height follows every change of the content's layout, also for rows that
// are added while the page is shown and become visible only on the next turn of the loop.
class SidewaysScrollArea : public QScrollArea
{
public:
    explicit SidewaysScrollArea(QWidget *parent = nullptr);

    void setContent(QWidget *content);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int _contentHeight() const;
    bool _barNeeded() const;

    bool m_barShown = false;
};
