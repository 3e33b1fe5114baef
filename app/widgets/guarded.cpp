#include "widgets/guarded.h"

#include "widgets/snack_bar.h"

#include <QApplication>
#include <QTimer>

namespace {

// Set on a screen while its actions keep failing.
constexpr char failingProperty[] = "rovelinFailing";

} // namespace

QString saveFailedPhrase()
{
    return QStringLiteral("Opslaan mislukt: ");
}

QString loadFailedPhrase()
{
    return QStringLiteral("Laden mislukt: ");
}

namespace guarded_detail {

void reportFailure(const QPointer<QWidget> &context, LogCategory category, const char *what,
                   const QString &phrase, const QString &error)
{
    qCWarning(category) << what << error;
    if (!context)
        return;
    if (context->property(failingProperty).toBool())
        return;
    context->setProperty(failingProperty, true);
    const QString text = phrase + error;
    if (context->isVisible()) {
        SnackBar::showError(context, text);
        return;
    }
    // A screen that is no longer shown may be going with its window: the message is shown from
    // the event loop, in the window if it still stands (it never gets a child while it goes).
    const QPointer<QWidget> window(context->window());
    QTimer::singleShot(0, window.data(), [window, text] {
        if (window)
            SnackBar::showError(window, text);
    });
}

void reportLeavingFailure(QWidget *context, LogCategory category, const char *what, const QString &phrase,
                          const QString &error)
{
    qCWarning(category) << what << error;
    if (!context)
        return;
    // The window is found now, while the screen's parents still stand; a screen that stood alone
    // leaves its message to the window the user works in.
    QWidget *window = context->window();
    if (window == context) {
        window = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top != context && top->isVisible() && !top->inherits("QMenu") &&
                !qobject_cast<SnackBar *>(top)) {
                window = top;
                if (top->isActiveWindow())
                    break;
            }
        }
    }
    if (!window)
        return;
    const QPointer<QWidget> target(window);
    const QString text = phrase + error;
    // Queued on the window: a window that goes meanwhile drops the call with its other events.
    QMetaObject::invokeMethod(
        window,
        [target, text] {
            if (target && target->isVisible())
                SnackBar::showError(target, text);
        },
        Qt::QueuedConnection);
}

void reportSuccess(const QPointer<QWidget> &context)
{
    if (context && context->property(failingProperty).toBool())
        context->setProperty(failingProperty, false);
}

} // namespace guarded_detail

void showFailure(QWidget *context, LogCategory category, const char *what, const std::exception &error,
                 const QString &phrase)
{
    guarded_detail::reportFailure(context, category, what, phrase, errorText(error));
}
