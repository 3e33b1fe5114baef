#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

// One file of a list (a drawing, an attachment): a type icon, the name as title, a subtitle,
// and a menu with "Naam wijzigen" and "Verwijderen". A click or Enter on the card opens it.
class FileCard : public QFrame
{
    Q_OBJECT

public:
    FileCard(const QIcon &icon, const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    void setSubtitle(const QString &subtitle);
    QString title() const;
    QString subtitle() const;
    QToolButton *menuButton() const { return m_menuButton; }

signals:
    void opened();
    void renameRequested();
    void deleteRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    QToolButton *m_menuButton;
};
