#include "widgets/search_escape.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

class SearchEscape : public QObject
{
public:
    SearchEscape(QLineEdit *field, std::function<void()> leave, bool mode)
        : QObject(field), m_leave(std::move(leave)), m_mode(mode)
    {
        field->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        // An empty field that stands on its own has no search to leave: the key is the page's.
        if (!m_mode && static_cast<QLineEdit *>(watched)->text().isEmpty())
            return false;
        // Taken over from the window's shortcuts (the app bar's back), so the field sees the key.
        if (type == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        auto *field = static_cast<QLineEdit *>(watched);
        // Cleared as the user's own edit, so that whoever follows the field's edits hears it.
        field->selectAll();
        field->del();
        m_leave();
        return true;
    }

private:
    std::function<void()> m_leave;
    // The field is a search mode of the page, left by Escape also when empty.
    bool m_mode;
};

} // namespace

void leaveSearchOnEscape(QLineEdit *field, QWidget *leaveTo)
{
    if (!field)
        return;
    const QPointer<QWidget> target(leaveTo);
    const QPointer<QLineEdit> self(field);
    new SearchEscape(
        field,
        [target, self] {
            if (target && target->isVisible())
                target->setFocus(Qt::OtherFocusReason);
            else if (self)
                self->clearFocus();
        },
        false);
}

void leaveSearchOnEscape(QLineEdit *field, std::function<void()> leave)
{
    if (field)
        new SearchEscape(field, std::move(leave), true);
}
