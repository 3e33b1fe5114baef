#pragma once

#include <QFrame>

class QLabel;

// One card of the inspection menu: an icon, the title and subtitle, and at the right the markers
// and a chevron. The report marker ("Melding", red) wins over the empty marker ("Leeg", orange).
// A click anywhere on the card taps it.
class MenuCard : public QFrame
{
    Q_OBJECT

public:
    MenuCard(const QString &iconName, const QString &title, const QString &subtitle, bool empty = false,
             bool report = false, QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    bool showsReportMarker() const { return m_report; }
    bool showsEmptyMarker() const { return m_empty && !m_report; }
    QString iconName() const { return m_iconName; }

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QLabel *_marker(const QString &text, const QString &color);

    QString m_iconName;
    QLabel *m_title;
    QLabel *m_subtitle;
    bool m_empty;
    bool m_report;
    bool m_pressed = false;
};
