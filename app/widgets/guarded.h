#pragma once

#include "utils/errors.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <utility>

using LogCategory = const QLoggingCategory &(*)();

// The failure phrase of a store that did not go through: "Opslaan mislukt: ".
QString saveFailedPhrase();
// The failure phrase of data that could not be read: "Laden mislukt: ".
QString loadFailedPhrase();

namespace guarded_detail {
// A failure of an action of the screen `context`: it goes to the log, and the user sees the phrase
// and the error's text in a red snack bar unless this failure continues a run already shown.
void reportFailure(const QPointer<QWidget> &context, LogCategory category, const char *what,
                   const QString &phrase, const QString &error);
// The failure of the last action of a screen that is being taken down: logged, and shown from the
// event loop in the window that held the screen (or the application's window when it stood alone),
// if that window still stands then. The going screen itself is not touched.
void reportLeavingFailure(QWidget *context, LogCategory category, const char *what, const QString &phrase,
                          const QString &error);
// An action of the screen `context` went through: a later failure is a new run, shown again.
void reportSuccess(const QPointer<QWidget> &context);
} // namespace guarded_detail

// For a failure caught where `guarded` does not fit: logs it and shows it as `guarded` does.
void showFailure(QWidget *context, LogCategory category, const char *what, const std::exception &error,
                 const QString &phrase = saveFailedPhrase());

// Runs a user action of the screen `context` (the page or editor it belongs to). A failure ends the
// action: it is logged under `category` with `what`, and shown in the window as a red snack bar of
// `phrase` followed by the error's Dutch text. Of a run of failures in a row on one screen (a store
// after every keystroke against a database that refuses them) only the first is shown; the next
// action of the screen that succeeds ends the run. Answers whether the action went through.
template <typename F>
bool guarded(QWidget *context, LogCategory category, const char *what, F &&action,
             const QString &phrase = saveFailedPhrase())
{
    const QPointer<QWidget> screen(context);
    try {
        action();
    } catch (const std::exception &e) {
        guarded_detail::reportFailure(screen, category, what, phrase, errorText(e));
        return false;
    } catch (...) {
        guarded_detail::reportFailure(screen, category, what, phrase, errorText(std::current_exception()));
        return false;
    }
    guarded_detail::reportSuccess(screen);
    return true;
}

// The same for the last store of a screen that is going (from its destructor): a failure is shown
// in the main window once the screen is gone, never in the half-destroyed screen.
template <typename F>
bool guardedOnLeave(QWidget *context, LogCategory category, const char *what, F &&action,
                    const QString &phrase = saveFailedPhrase())
{
    try {
        action();
    } catch (const std::exception &e) {
        guarded_detail::reportLeavingFailure(context, category, what, phrase, errorText(e));
        return false;
    } catch (...) {
        guarded_detail::reportLeavingFailure(context, category, what, phrase,
                                             errorText(std::current_exception()));
        return false;
    }
    return true;
}

// The same for reading the data a screen shows: a failure is shown as "Laden mislukt: " and the error.
template <typename F> bool guardedLoad(QWidget *context, LogCategory category, const char *what, F &&action)
{
    return guarded(context, category, what, std::forward<F>(action), loadFailedPhrase());
}
