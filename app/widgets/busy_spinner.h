/*
 * Draws a turning arc in a square of fixed size; the angle is the only state that changes, and the
 * timer moves it while the widget is visible.
 */
#pragma once

#include <QWidget>

class QTimer;

// A turning circular progress indicator without a value.
class BusySpinner : public QWidget
{
    Q_OBJECT

public:
    explicit BusySpinner(QWidget *parent = nullptr, int diameter = 40);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_timer;
    int m_diameter;
    int m_angle = 0;
};
