#pragma once

#include <QPointer>
#include <QStackedWidget>
#include <QVariant>
#include <functional>
#include <vector>

// The page stack of the window: pages are pushed as full-screen pages and popped back.
// The navigator owns its pages and deletes a page when it leaves the stack.
//
// A pusher that wants to hear when its page is popped passes a receiver and a callback;
// the callback runs only when the receiver still exists, with the value the page was
// popped with (invalid when it was popped without one or removed by popToFirst/replaceAll).
//
// A pushed page gets the focus in its first field once that shows (focusFirstFieldWhenShown).
class Navigator : public QStackedWidget
{
    Q_OBJECT

public:
    using PoppedCallback = std::function<void(const QVariant &result)>;

    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // The navigator that shows the given widget (nearest ancestor), or null.
    static Navigator *of(const QWidget *context);

    void push(QWidget *page, QObject *receiver = nullptr, PoppedCallback onPopped = {});
    // Removes the top page; the first page is never popped. Answers whether a page left.
    bool pop(const QVariant &result = QVariant());
    // Puts the page in the place of the top page, which leaves without telling its pusher: the
    // pusher hears when the new page is popped, as it would have for the old one.
    void replaceTop(QWidget *page);
    // Removes every page above the first.
    void popToFirst();
    // Removes every page and shows the given one as the only page.
    void replaceAll(QWidget *page);

    bool canPop() const { return m_entries.size() > 1; }
    int depth() const { return int(m_entries.size()); }
    QWidget *topPage() const;

signals:
    void topPageChanged(QWidget *page);

private:
    struct Entry
    {
        QPointer<QWidget> page;
        QPointer<QObject> receiver;
        bool hasReceiver = false;
        PoppedCallback onPopped;
    };

    void _removeTop(const QVariant &result, bool notify);
    void _showTop();

    std::vector<Entry> m_entries;
};
