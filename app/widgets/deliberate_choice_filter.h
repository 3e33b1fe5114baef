#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QApplication;
class QWidget;

// Keeps passing input from changing a value. A closed drop-down list ignores the mouse wheel,
// which goes on to the page under it, and the keys that would step through its entries
// (arrows, page keys, Home, End, typed letters) open the list instead: a value changes only
// when the user picks it from the open list. A spin box, date field, slider (not a scroll bar)
// or tab bar ignores the wheel while it does not have the focus, and never takes the focus from
// the wheel. Nor does a focused one take a wheel turn that began elsewhere: one run of notches
// that scrolls the page keeps scrolling it when the scrolling brings the focused control under
// the pointer.
//
// It also keeps the keyboard manners of the app: Enter presses a focused button as Space does,
// and a scrolling page takes no Tab stop of its own before its first field.
//
// The theme installs it once for the whole application (the app at start-up, the tests with the
// theme); the shared drop-down also installs it on its own list, so that it behaves the same
// without the theme.
class DeliberateChoiceFilter : public QObject
{
    Q_OBJECT

public:
    // The one filter of the run.
    static DeliberateChoiceFilter &instance();

    // Watches every widget of the application.
    static void installApplicationWide(QApplication &app);
    // Watches one control.
    static void install(QWidget *control);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Notches closer together than this belong to one turn of the wheel.
    static constexpr qint64 kWheelTurnGapMs = 400;

private:
    using QObject::QObject;

    // Whether this wheel event may change the control's value: the control has the focus and
    // the turn began over it.
    bool _wheelTurnBeganOver(QWidget *control) const;

    QElapsedTimer m_sinceLastNotch;
    // The control under the pointer when the current turn began (null: the page or nothing
    // that the wheel changes).
    QPointer<QWidget> m_turnStart;
    bool m_turnStartKnown = false;
};
