#pragma once

#include <QPointer>
#include <QPushButton>

// A floating action button: a raised, rounded button that keeps itself in the bottom-right
// corner of its parent, or of one area inside it, above the parent's other children. Icon
// only, or icon and label.
class FloatingActionButton : public QPushButton
{
    Q_OBJECT

public:
    FloatingActionButton(const QIcon &icon, const QString &toolTip, QWidget *parent);

    // Distance from the parent's right and bottom edges; several buttons stack by offsetting.
    void setCornerOffset(const QPoint &offset);
    // The area (inside the parent) whose corner the button keeps to; null: the parent's.
    void setCornerArea(QWidget *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void place();

    QPoint m_offset{16, 16};
    QPointer<QWidget> m_area;
};
