#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

class QFrame;
class QVBoxLayout;
class ReorderableColumn;

// The grip of a row in a ReorderableColumn: rows move only by dragging it. With the keyboard,
// Up and Down on a focused grip move its row one place.
class DragHandle : public QLabel
{
    Q_OBJECT

public:
    explicit DragHandle(QWidget *parent = nullptr);
};

// A column of rows that the user puts in another order by dragging a row's grip. The column
// moves nothing itself: it reports the move as the row's old index and the drop position
// (0 … count, counted in the list before the move), and the owner reorders its records and
// builds the rows again.
class ReorderableColumn : public QWidget
{
    Q_OBJECT

public:
    explicit ReorderableColumn(QWidget *parent = nullptr);

    void setSpacing(int spacing);
    // Adds a row at the end; the grip must lie inside the row. A row without grip cannot be moved.
    void addRow(QWidget *row, DragHandle *handle);
    void clear();
    int count() const { return int(m_rows.size()); }
    QList<QWidget *> rows() const;
    // The row whose grip this is, or -1.
    int indexOfHandle(const QWidget *handle) const;
    bool isDragging() const { return m_dragIndex >= 0 && m_dragging; }

signals:
    void reorderRequested(int oldIndex, int newIndex);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row
    {
        QPointer<QWidget> row;
        QPointer<DragHandle> handle;
    };

    int _dropPosition(int y) const;
    void _showIndicator(int position);
    void _autoScroll(const QPoint &globalPos);
    void _endDrag();
    void _request(int oldIndex, int newIndex);

    QVBoxLayout *m_layout;
    QFrame *m_indicator;
    std::vector<Row> m_rows;
    int m_dragIndex = -1;
    bool m_dragging = false;
    QPoint m_pressPos;
    int m_focusAfter = -1;
};
