#pragma once

#include <QObject>
#include <QPointer>

#include <unordered_map>
#include <vector>

class QApplication;
class QWidget;

// Gives the focus back, when a dialog closes, to the control that had it when the dialog opened,
// so that the keys of the screen (Escape, zoom, arrows) work at once. A control that went or hid
// while the dialog stood passes the focus to the nearest of its former parents still shown. Code
// that puts the focus elsewhere after the dialog keeps its choice.
//
// The theme installs it once for the whole application.
class DialogFocusReturn : public QObject
{
    Q_OBJECT

public:
    static DialogFocusReturn &instance();
    static void installApplicationWide(QApplication &app);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;

    void _opened(QWidget *dialog);
    void _closed(QWidget *dialog);

    // Per open dialog: the focused control and its parents up to its window, nearest first.
    std::unordered_map<const QObject *, std::vector<QPointer<QWidget>>> m_openers;
};
