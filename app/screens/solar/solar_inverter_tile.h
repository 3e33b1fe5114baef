#pragma once

#include <QFrame>

class Stores;
class QLabel;
class QToolButton;
class SolarInverter;

// One inverter in the solar screens' lists: an icon, its title and subtitle, a copy button
// ("Omvormer kopiëren"), a red delete button and a chevron. A click on the tile opens it.
class SolarInverterTile : public QFrame
{
    Q_OBJECT
public:
    SolarInverterTile(const QIcon &icon, const QString &title, const QString &subtitle, bool compact,
                      QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QToolButton *copyButton() const { return m_copy; }
    QToolButton *deleteButton() const { return m_delete; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

    // "Omvormer verwijderen", naming the inverter: answers whether the user confirmed. The texts are
    // fixed.
    static bool askDelete(QWidget *context, const QString &name);
    // Inserts a new inverter of the same installation with every field of the source but its id
    // (texts, both photo paths, both flags); its string measurements are not copied. Answers the id.
    static qint64 insertCopy(Stores &db, const SolarInverter &source);

signals:
    void opened();
    void copyRequested();
    void deleteRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QToolButton *m_copy = nullptr;
    QToolButton *m_delete = nullptr;
    bool m_highlighted = false;
};
