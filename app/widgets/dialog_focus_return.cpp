#include "widgets/dialog_focus_return.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

namespace {
// Set on a dialog whose end this filter hears of.
constexpr char kWatched[] = "rovelinFocusReturnWatched";
} // namespace

DialogFocusReturn &DialogFocusReturn::instance()
{
    static auto *filter = new DialogFocusReturn(qApp);
    return *filter;
}

void DialogFocusReturn::installApplicationWide(QApplication &app)
{
    // Once: a second theme application must not make a second filter.
    app.removeEventFilter(&instance());
    app.installEventFilter(&instance());
}

bool DialogFocusReturn::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return false;
    auto *dialog = qobject_cast<QDialog *>(watched);
    if (!dialog || !dialog->isWindow())
        return false;
    if (type == QEvent::Show)
        _opened(dialog);
    else
        _closed(dialog);
    return false;
}

void DialogFocusReturn::_opened(QWidget *dialog)
{
    if (m_openers.contains(dialog))
        return;
    QWidget *focused = QApplication::focusWidget();
    if (!focused || dialog->isAncestorOf(focused))
        focused = dialog->parentWidget();
    std::vector<QPointer<QWidget>> chain;
    for (QWidget *w = focused; w; w = w->parentWidget()) {
        chain.emplace_back(w);
        if (w->isWindow())
            break;
    }
    m_openers.emplace(dialog, std::move(chain));
    if (!dialog->property(kWatched).toBool()) {
        dialog->setProperty(kWatched, true);
        connect(dialog, &QObject::destroyed, this, [this](QObject *gone) { m_openers.erase(gone); });
    }
}

void DialogFocusReturn::_closed(QWidget *dialog)
{
    const auto it = m_openers.find(dialog);
    if (it == m_openers.end())
        return;
    const std::vector<QPointer<QWidget>> chain = std::move(it->second);
    m_openers.erase(it);
    QPointer<QWidget> target;
    for (const QPointer<QWidget> &w : chain) {
        if (w && w->isVisible() && w->isEnabled() && !dialog->isAncestorOf(w)) {
            target = w;
            break;
        }
    }
    if (!target)
        return;
    // Now, so that its window gives it the focus when it becomes active again (unless the code
    // after the dialog chooses another control). Once the dialog has gone, its owner's window is
    // made active again where no window is, so that the keys reach it at all.
    target->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, target.data(), [target] {
        if (!target || !target->isVisible() || QApplication::activePopupWidget())
            return;
        QWidget *window = target->window();
        // Another dialog came up meanwhile: it has the keys.
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != window)
            return;
        // (also where the window system still counts the dialog that went as the active window)
        if (QWidget *active = QApplication::activeWindow(); !active || !active->isVisible())
            window->activateWindow();
        if (!window->focusWidget())
            target->setFocus(Qt::OtherFocusReason);
    });
}
