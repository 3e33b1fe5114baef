/*
 * An event filter, installed on each row, turns the arrow keys, Home and End into focus moves and
 * puts the focus on the first row when that is first shown. The filter is a child of the first row
 * and lives as long as that row does.
 */
#include "widgets/choice_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

class ChoiceKeys : public QObject
{
public:
    ChoiceKeys(const QList<QWidget *> &rows, QObject *parent) : QObject(parent)
    {
        for (QWidget *row : rows) {
            m_rows.append(row);
            row->installEventFilter(this);
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == m_rows.value(0)) {
            // Once the dialog stands (its own focus is set by then): on its first row.
            auto *first = static_cast<QWidget *>(watched);
            // Once only: a first row that is hidden and shown again later does not pull the focus
            // back.
            if (!m_focusedOnce && first->window()->isAncestorOf(first)) {
                m_focusedOnce = true;
                first->setFocus(Qt::TabFocusReason);
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Combinations with Ctrl, Alt or Meta stay free for shortcuts; Shift does not stop the
        // move.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const int at = m_rows.indexOf(static_cast<QWidget *>(watched));
        int to = -1;
        switch (key->key()) {
        case Qt::Key_Down:
            to = _shown(at + 1, +1);
            break;
        case Qt::Key_Up:
            to = _shown(at - 1, -1);
            break;
        case Qt::Key_Home:
            to = _shown(0, +1);
            break;
        case Qt::Key_End:
            to = _shown(int(m_rows.size()) - 1, -1);
            break;
        default:
            return false;
        }
        if (to >= 0)
            m_rows.at(to)->setFocus(Qt::TabFocusReason);
        // The key is consumed even when no row was found, so at either end the focus stays where
        // it is.
        return true;
    }

private:
    // The first row shown from `from` on in the direction `step`, or -1.
    int _shown(int from, int step) const
    {
        // With row 1 of 0 to 3 hidden, Down on row 0 starts at 1 and gives 2. Down on row 3 starts
        // at 4, outside the range, and gives -1. A row destroyed meanwhile reads as null and is
        // skipped.
        for (int i = from; i >= 0 && i < int(m_rows.size()); i += step) {
            if (m_rows.at(i) && m_rows.at(i)->isVisible() && m_rows.at(i)->isEnabled())
                return i;
        }
        return -1;
    }

    QList<QPointer<QWidget>> m_rows;
    bool m_focusedOnce = false;
};

} // namespace

void moveChoiceWithArrows(const QList<QWidget *> &rows)
{
    if (rows.isEmpty() || !rows.front())
        return;
    new ChoiceKeys(rows, rows.front());
}
