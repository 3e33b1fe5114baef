/*
 * Filters the key presses of a line edit so that the arrow and page keys drive a separate list
 * while the typing focus stays in the field. The filter object is a child of the field and is
 * deleted with it.
 */
#include "widgets/search_list_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

namespace {

class SearchListKeys : public QObject
{
public:
    SearchListKeys(QLineEdit *search, QListWidget *list, std::function<void(QListWidgetItem *)> choose)
        : QObject(search), m_list(list), m_choose(std::move(choose))
    {
        search->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !m_list)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_list->isVisible() && m_list->currentItem())
                m_choose(m_list->currentItem());
            // Swallowed even when nothing was chosen, so the field never handles Enter itself and
            // emits no returnPressed.
            return true;
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
            // The list gets the same event and moves its current item as if it had the focus.
            if (m_list->isVisible())
                QCoreApplication::sendEvent(m_list, event);
            return true;
        default:
            return false;
        }
    }

private:
    // Turns null when the list is destroyed first; from then on the filter lets the keys pass.
    QPointer<QListWidget> m_list;
    std::function<void(QListWidgetItem *)> m_choose;
};

} // namespace

void steerListFromSearch(QLineEdit *search, QListWidget *list, std::function<void(QListWidgetItem *)> choose)
{
    if (search && list)
        new SearchListKeys(search, list, std::move(choose));
}
