/*
 * Binds window-wide zoom keys to a view through one helper, which runs the given callback only
 * while the view is visible.
 */
#include "widgets/view_zoom_keys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

void addViewZoomKeys(QWidget *view, std::function<void(double factor)> zoom, std::function<void()> fit)
{
    const auto add = [view](const QKeySequence &keys, std::function<void()> action) {
        auto *shortcut = new QShortcut(keys, view);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, view, [view, action = std::move(action)] {
            if (view->isVisible())
                action();
        });
    };
    add(QKeySequence(QKeySequence::ZoomIn), [zoom] { zoom(keyZoomStep); });
    // On a US layout plus is Shift and =, so this takes the unshifted key.
    add(QKeySequence(Qt::CTRL | Qt::Key_Equal), [zoom] { zoom(keyZoomStep); });
    // Undoes one step in: 1.25 * 0.8 = 1.
    add(QKeySequence(QKeySequence::ZoomOut), [zoom] { zoom(1.0 / keyZoomStep); });
    add(QKeySequence(Qt::CTRL | Qt::Key_0), [fit] { fit(); });
}
