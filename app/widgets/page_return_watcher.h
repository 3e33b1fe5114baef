#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class Navigator;
class QWidget;

// Tells a page that it is the top page of its navigator again after another page covered it
// (however that page was pushed, and also when it was popped together with pages above it).
// A page that writes its whole record back uses it to read the record again first, so that what
// a page on top of it stored is not undone. Not called at the first showing.
class PageReturnWatcher : public QObject
{
    Q_OBJECT
public:
    // The watcher belongs to the page.
    PageReturnWatcher(QWidget *page, std::function<void()> onReturn);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _onTopPageChanged(QWidget *top);

    QWidget *m_page;
    std::function<void()> m_onReturn;
    QPointer<Navigator> m_navigator;
    bool m_covered = false;
};
