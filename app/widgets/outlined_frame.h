#pragma once

#include <QWidget>

class QHBoxLayout;

// The outlined look shared by the form controls: a black border of width 1 with rounded corners
// of radius 4, the field's label set into the top edge, 12 units of inner margin, and 6 units
// of space above and below. While the input inside has the keyboard focus the border is drawn
// in the accent colour, 2 units wide.
class OutlinedFrame : public QWidget
{
    Q_OBJECT
public:
    explicit OutlinedFrame(const QString &label, QWidget *parent = nullptr);
    ~OutlinedFrame() override;

    const QString &label() const { return m_label; }
    // The label as drawn: whole unless the field is too narrow for it.
    QString shownLabel() const;
    // The width at which the label shows whole.
    int labelWidth() const;
    // The border, in this widget's coordinates.
    QRect borderRect() const;
    // Row inside the border that holds the input and the controls at its right end.
    QHBoxLayout *contentLayout() const { return m_content; }
    // The compact variant of tight rows of numbers: 8 units of inner margin across, 6 down, a
    // label of size 10, and a grey border while the input is disabled.
    void setDense(bool dense);
    bool isDense() const { return m_dense; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont labelFont() const;
    int borderTop() const;
    void updateMargins();
    // The room for the label in the top edge, and the label's rectangle.
    QRectF labelRect() const;
    bool hasFocusInside() const;

    QString m_label;
    QHBoxLayout *m_content = nullptr;
    bool m_focused = false;
    bool m_dense = false;
};
