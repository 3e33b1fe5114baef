#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

// The welcome banner that the home screen offers after its first frame: the banner image, a
// box "Deze melding niet meer tonen" and a "Sluiten" button. Ticking the box and closing hides
// the banner for the installed version and build only; an update brings it back.
//
// The dialog answers (signal `answered`) only when it is closed with its button: yes when
// the box is ticked. A click beside it or Escape dismisses it without an answer.
class WelkomBannerDialog : public QDialog
{
    Q_OBJECT

public:
    // The preference that holds the version key for which the user hid the banner.
    static QString preferenceKey(); // "welkomBannerVerborgenVoorVersie"
    // The application's version, "+" and its build number ("2.1.0+7"); throws when the
    // platform cannot tell.
    static QString versionKey();

    // Shows the banner over the context's window unless the user hid it for this version.
    // Returns at once; the answer is stored when the dialog closes. Failures of the version
    // or the preferences are logged and show nothing.
    static void toonIndienNodig(QWidget *context);

    explicit WelkomBannerDialog(QWidget *context);

    bool nietMeerTonen() const { return m_nietMeerTonen; }
    QCheckBox *checkBox() const { return m_checkBox; }
    QPushButton *closeButton() const { return m_close; }

signals:
    void answered(bool nietMeerTonen);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _retranslate();
    void _place();

    QWidget *m_window;
    QCheckBox *m_checkBox;
    QPushButton *m_close;
    bool m_nietMeerTonen = false;
};
