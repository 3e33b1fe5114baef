#pragma once

#include <QWidget>

class AppBar;
class QScrollArea;

// The application's privacy policy, read-only: heading, date of the last update,
// introduction and eleven numbered sections, in the current language.
class PrivacyScreen : public QWidget
{
    Q_OBJECT

public:
    explicit PrivacyScreen(QWidget *parent = nullptr);

    // Each text label carries its text unformatted in the property "plainText".
    static constexpr const char *plainTextProperty = "plainText";

protected:
    void changeEvent(QEvent *event) override;

private:
    void _build();

    AppBar *m_appBar;
    QScrollArea *m_scroll;
};
