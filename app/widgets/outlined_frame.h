#pragma once

#include <QWidget>

class QHBoxLayout;

// The outlined look shared by the form controls: a black border of width 1 with rounded corners
// of radius 4, the field's label set into the top edge, 12 units of inner margin, and 6 units
// of space above and below.
class OutlinedFrame : public QWidget
{
    Q_OBJECT
public:
    explicit OutlinedFrame(const QString &label, QWidget *parent = nullptr);

    const QString &label() const { return m_label; }
    // Row inside the border that holds the input and the controls at its right end.
    QHBoxLayout *contentLayout() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;
    int borderTop() const;

    QString m_label;
    QHBoxLayout *m_content = nullptr;
};
