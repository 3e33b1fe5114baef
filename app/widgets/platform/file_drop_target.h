#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QWidget;

// Makes a widget an area onto which files can be dragged. A drop reaches every drop target
// under the pointer in the window, nested ones included (innermost first), so that a photo
// slot inside a page that is itself a drop target receives the drop together with the page.
class FileDropTarget : public QObject
{
    Q_OBJECT

public:
    explicit FileDropTarget(QWidget *area);
    ~FileDropTarget() override;

    QWidget *area() const { return m_area; }
    bool isDragActive() const { return m_dragActive; }

    // Delivers a drop of local files at a global position to the targets there, as a real
    // drop does. Answers whether any target received it.
    static bool deliverDrop(QWidget *window, const QPoint &globalPos, const QStringList &paths);

signals:
    void filesDropped(const QStringList &paths);
    // True while files are dragged over the area, for a highlight.
    void dragActiveChanged(bool active);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _setDragActive(bool active);
    static QList<FileDropTarget *> _targetsAt(QWidget *window, const QPoint &globalPos);

    QPointer<QWidget> m_area;
    bool m_dragActive = false;
};
