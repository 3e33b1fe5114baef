#pragma once

#include <QWidget>

class AppBar;
class QLabel;
class QPushButton;

// First page until the real home screen exists: the title, the language button and the
// number of stored inspections.
class HomePlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    explicit HomePlaceholderPage(QWidget *parent = nullptr);

    void reload();

protected:
    void changeEvent(QEvent *event) override;

private:
    void _retranslate();
    void _toggleLanguage();

    AppBar *m_appBar;
    QPushButton *m_languageButton;
    QLabel *m_body;
    qint64 m_count = -1;
    QString m_error;
};
