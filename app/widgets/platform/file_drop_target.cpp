/*
 * Lets widgets accept local files dropped on them, also when such widgets are nested. Each target
 * joins a shared list and filters the events of its area. Drag events switch its active state,
 * while a drop goes to deliverDrop(), which emits filesDropped on the visible targets of that
 * window under the point, innermost first.
 */
#include "widgets/platform/file_drop_target.h"

#include "utils/errors.h"
#include "widgets/guarded.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLoggingCategory>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <algorithm>

Q_LOGGING_CATEGORY(lcDrop, "rovelin.drop")

namespace {
// Holds plain pointers; the constructor adds a target and the destructor takes it out, so no entry
// outlives its target.
QList<FileDropTarget *> &allTargets()
{
    static QList<FileDropTarget *> targets;
    return targets;
}

// Dragging two files and a web link gives two paths; a link alone gives an empty list, which the
// event filter takes as nothing to accept.
QStringList localFiles(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

// Counts the widget itself: 1 for a widget without a parent, 2 for its direct child.
int depthOf(const QWidget *widget)
{
    int depth = 0;
    for (const QWidget *w = widget; w; w = w->parentWidget())
        ++depth;
    return depth;
}
} // namespace

FileDropTarget::FileDropTarget(QWidget *area) : QObject(area), m_area(area)
{
    area->setAcceptDrops(true);
    area->installEventFilter(this);
    allTargets().append(this);
}

FileDropTarget::~FileDropTarget()
{
    allTargets().removeAll(this);
}

QList<FileDropTarget *> FileDropTarget::_targetsAt(QWidget *window, const QPoint &globalPos)
{
    QList<FileDropTarget *> found;
    for (FileDropTarget *target : allTargets()) {
        QWidget *area = target->m_area;
        if (!area || area->window() != window || !area->isVisible())
            continue;
        if (area->rect().contains(area->mapFromGlobal(globalPos)))
            found << target;
    }
    // Deeper areas come first; the stable sort keeps areas of equal depth in the order they were
    // registered.
    std::stable_sort(found.begin(), found.end(), [](FileDropTarget *a, FileDropTarget *b) {
        return depthOf(a->m_area) > depthOf(b->m_area);
    });
    return found;
}

bool FileDropTarget::deliverDrop(QWidget *window, const QPoint &globalPos, const QStringList &paths)
{
    if (!window || paths.isEmpty())
        return false;
    const QList<FileDropTarget *> targets = _targetsAt(window, globalPos);
    // A handler may delete other targets, for instance by closing their page; the QPointer then
    // reads null and the loop skips them.
    const QList<QPointer<FileDropTarget>> alive(targets.begin(), targets.end());
    for (const QPointer<FileDropTarget> &target : alive) {
        if (!target)
            continue;
        // Qt sends no DragLeave after a drop, so the active state ends here.
        target->_setDragActive(false);
        // A screen's handler must not break the drop of the others.
        guarded(window, lcDrop, "handling a drop failed:", [&] { emit target->filesDropped(paths); });
    }
    // Counts the targets found under the point, not the handlers that succeeded.
    return !targets.isEmpty();
}

bool FileDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_area)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (localFiles(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        _setDragActive(true);
        return true;
    }
    case QEvent::DragLeave:
        _setDragActive(false);
        return false;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = localFiles(drop->mimeData());
        if (paths.isEmpty())
            return false;
        drop->acceptProposedAction();
        deliverDrop(m_area->window(), m_area->mapToGlobal(drop->position().toPoint()), paths);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

// DragMove repeats while the pointer moves; the test limits the signal to real changes.
void FileDropTarget::_setDragActive(bool active)
{
    if (m_dragActive == active)
        return;
    m_dragActive = active;
    emit dragActiveChanged(active);
}
