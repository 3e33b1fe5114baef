#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class FileDropTarget;
class QLabel;

// The tinted layer with the import icon and a text that covers a page's body while files are
// dragged over it. It is a hidden child of the body it covers and follows that body's size.
class FileDropLayer : public QWidget
{
    Q_OBJECT

public:
    FileDropLayer(const QString &text, QWidget *cover);

    QLabel *textLabel() const { return m_text; }
    bool isDragging() const { return m_dragging; }

    // Takes the files dragged onto the area: the layer shows while they are over it and hides
    // when they are dropped, before filesDropped and, when files came, fileDropped with the first.
    // The layer watches one area: a later call keeps the first.
    FileDropTarget *watch(QWidget *area);

signals:
    void filesDropped(const QStringList &paths);
    void fileDropped(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_cover;
    QLabel *m_text;
    QPointer<FileDropTarget> m_target;
    bool m_dragging = false;
};
