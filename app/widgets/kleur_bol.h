#pragma once

#include <QWidget>

// A round colour sample of a fixed size, filled with the colour (its alpha included): a black
// ring 2.5 wide when it is the chosen one, a thin light-grey ring otherwise. A click reports
// clicked().
class KleurBol : public QWidget
{
    Q_OBJECT
public:
    KleurBol(quint32 argb, int size, bool gekozen = false, QWidget *parent = nullptr);

    quint32 kleur() const { return m_kleur; }
    bool isGekozen() const { return m_gekozen; }
    void setKleur(quint32 argb);
    void setGekozen(bool gekozen);

    QSize sizeHint() const override { return QSize(m_size, m_size); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    quint32 m_kleur;
    int m_size;
    bool m_gekozen;
};
