#pragma once

#include <QWidget>

class AppBar;
class QScrollArea;

// The built-in quick-start manual: a read-only column of cards that walks through an
// inspection in the order of work, then the company settings, sharing between devices and a
// card of tips. Every text is a manual text in the current language.
class HandleidingPage : public QWidget
{
    Q_OBJECT

public:
    explicit HandleidingPage(QWidget *parent = nullptr);

    // Each text label carries its text unformatted in the property "plainText".
    static constexpr const char *plainTextProperty = "plainText";

protected:
    void changeEvent(QEvent *event) override;

private:
    void _build();

    AppBar *m_appBar;
    QScrollArea *m_scroll;
};
