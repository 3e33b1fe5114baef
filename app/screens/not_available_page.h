#pragma once

#include <QWidget>
#include <functional>

class AppBar;
class QLabel;

// Stands in for a page that is not built yet: its title and a plain sentence that says so.
// The title is asked again when the language changes.
class NotAvailablePage : public QWidget
{
    Q_OBJECT

public:
    explicit NotAvailablePage(std::function<QString()> title, QWidget *parent = nullptr);

    // "Deze pagina is nog niet beschikbaar." / "This page is not available yet."
    static QString notAvailableText();

protected:
    void changeEvent(QEvent *event) override;

private:
    void _retranslate();

    std::function<QString()> m_title;
    AppBar *m_appBar;
    QLabel *m_text;
};
