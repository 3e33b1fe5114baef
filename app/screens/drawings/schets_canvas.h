#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>

class DigitaleSchetsPage;
class SchetsBlok;

// ---- The canvas of the sketch page: grid and connections below, the blocks on top ----

// Paints the grid and the page's connections; the block widgets are its children.
class SchetsCanvas : public QWidget
{
public:
    explicit SchetsCanvas(DigitaleSchetsPage *page);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DigitaleSchetsPage *m_page;
};

// One block on the canvas: a switchboard with its data rows, or a loose component with its
// icon. A tap opens its details (or picks it while connecting), a drag moves it; both reach the
// page after the mouse event.
class SchetsBlokWidget : public QWidget
{
public:
    SchetsBlokWidget(DigitaleSchetsPage *page, const SchetsBlok &blok, QWidget *parent);

    const QString &blokId() const { return m_id; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    DigitaleSchetsPage *m_page;
    QString m_id;
    QColor m_kleur;
    QColor m_achtergrond;
    bool m_bron = false;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressCanvas;
    QPointF m_lastCanvas;
};
