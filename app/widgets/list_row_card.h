#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;

// One row of a list page as a card: a leading icon, a title, a subtitle under it and, at the
// end, the buttons its owner adds. A click beside those buttons, or Enter or Space on the
// focused card, taps it. The card can be tinted to mark it as selected.
class ListRowCard : public QFrame
{
    Q_OBJECT

public:
    ListRowCard(const QIcon &icon, const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    QString title() const;
    QString subtitle() const;
    // Adds a widget at the end, after the ones added before.
    void addTrailing(QWidget *widget);
    // A tint over the card's surface; an invalid colour takes it away.
    void setTint(const QColor &tint);
    QColor tint() const { return m_tint; }

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void _applyStyle();

    QLabel *m_title;
    QLabel *m_subtitle;
    QHBoxLayout *m_row;
    QColor m_tint;
};
