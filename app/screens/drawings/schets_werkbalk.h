#pragma once

#include <QObject>

class AppBar;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The bars above the single-line sketch: the app bar with its five actions (add switchboards, add
// a component, connect, lay out automatically, in the PDF or not) and, while connecting, the banner
// that says which block to tap next, with its "Klaar" button. The page does what the buttons ask.
class SchetsWerkbalk : public QObject
{
    Q_OBJECT

public:
    // Adds the app bar and the (hidden) banner to the page's layout.
    SchetsWerkbalk(QWidget *page, QVBoxLayout *layout);

    // Shows the state of the sketch: the actions work once it is read without error; the connect
    // button and the banner follow connect mode and whether its first block is chosen, the PDF
    // button whether the sketch is in the PDF.
    void toon(bool bruikbaar, bool verbinden, bool bronGekozen, bool inPdf);

    QWidget *connectBanner() const { return m_banner; }
    QString connectBannerText() const;
    QPushButton *connectBannerDone() const { return m_bannerDone; }
    QToolButton *verdelersButton() const { return m_verdelersButton; }
    QToolButton *onderdeelButton() const { return m_onderdeelButton; }
    QToolButton *verbindenButton() const { return m_verbindenButton; }
    QToolButton *indelenButton() const { return m_indelenButton; }
    QToolButton *pdfButton() const { return m_pdfButton; }

signals:
    void verdelersGevraagd();
    void onderdeelGevraagd();
    void verbindenGevraagd();
    void indelenGevraagd();
    void pdfGevraagd();
    // "Klaar" on the banner.
    void verbindenKlaar();

private:
    AppBar *m_appBar = nullptr;
    QToolButton *m_verdelersButton = nullptr;
    QToolButton *m_onderdeelButton = nullptr;
    QToolButton *m_verbindenButton = nullptr;
    QToolButton *m_indelenButton = nullptr;
    QToolButton *m_pdfButton = nullptr;
    QWidget *m_banner = nullptr;
    QLabel *m_bannerText = nullptr;
    QPushButton *m_bannerDone = nullptr;
};
