/*
 * Paints a colour as an antialiased disc and emits clicked() on a left release inside the widget's
 * rectangle; the setters repaint only on a real change.
 */
#include "widgets/kleur_bol.h"
#include "widgets/app_theme.h"

#include <QMouseEvent>
#include <QPainter>

KleurBol::KleurBol(quint32 argb, int size, bool gekozen, QWidget *parent)
    : QWidget(parent), m_kleur(argb), m_size(size), m_gekozen(gekozen)
{
    setObjectName(QStringLiteral("kleurBol"));
    setFixedSize(size, size);
}

void KleurBol::setKleur(quint32 argb)
{
    if (argb == m_kleur)
        return;
    m_kleur = argb;
    update();
}

void KleurBol::setGekozen(bool gekozen)
{
    if (gekozen == m_gekozen)
        return;
    m_gekozen = gekozen;
    update();
}

void KleurBol::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double ring = m_gekozen ? 2.5 : 1.0;
    // The pen straddles the outline, so the circle shrinks by half the ring on each side. At size
    // 36 a ring of 2.5 leaves 33.5, and the stroke ends exactly at the edge.
    const QRectF circle = QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
    p.setBrush(QColor::fromRgba(m_kleur));
    p.setPen(QPen(m_gekozen ? QColor(Qt::black) : AppTheme::color(u"grey400"), ring));
    p.drawEllipse(circle);
}

void KleurBol::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}
