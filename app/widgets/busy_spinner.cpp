/*
 * Paints a three-quarter arc that turns clockwise. A timer advances the angle and asks for a
 * repaint; it is started by the show event and stopped by the hide event, so a hidden spinner
 * causes no ticks.
 */
#include "widgets/busy_spinner.h"

#include "widgets/app_theme.h"

#include <QPainter>
#include <QTimer>

BusySpinner::BusySpinner(QWidget *parent, int diameter) : QWidget(parent), m_diameter(diameter)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(30);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Steps of 12 degrees every 30 ms make a full turn in 30 ticks, about 0.9 s.
        m_angle = (m_angle + 12) % 360;
        update();
    });
    setFixedSize(sizeHint());
}

QSize BusySpinner::sizeHint() const
{
    return {m_diameter, m_diameter};
}

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int stroke = std::max(3, m_diameter / 10);
    QPen pen(AppTheme::colors().primary, stroke, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    // Qt counts arc angles counter-clockwise in sixteenths of a degree, hence the minus sign and
    // the factor 16.
    painter.drawArc(box, -m_angle * 16, 270 * 16);
}

void BusySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void BusySpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}
