/*
 * Builds the two bars above the sketch and keeps their look in step with the page. Button clicks
 * leave as signals and change nothing here; the page acts on them and then reports the resulting
 * state through toon, which sets icons, tooltips, banner and text again. Between those calls the
 * bars hold no copy of the state, so a change that is not followed by toon stays invisible.
 */
#include "screens/drawings/schets_werkbalk.h"

#include "screens/drawings/schets_stijl.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/menu_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SchetsStijl;

namespace {

const QColor kPdfAanKleur = AppTheme::color(u"green500");
const QColor kBannerAchtergrond = AppTheme::color(u"orange100");

} // namespace

// The page becomes the parent, so this object goes when the page does. Both bars are added to the
// layout in call order, app bar first, with the banner directly below it.
SchetsWerkbalk::SchetsWerkbalk(QWidget *page, QVBoxLayout *layout) : QObject(page)
{
    m_appBar = new AppBar(page);
    m_appBar->setTitle(QStringLiteral("Digitale schets"));
    const QColor iconColor = AppTheme::colors().onSurface;
    m_verdelersButton = m_appBar->addIconAction(menuIcon(QStringLiteral("lan"), iconColor),
                                                QStringLiteral("Verdelers toevoegen"));
    m_onderdeelButton = m_appBar->addIconAction(menuIcon(QStringLiteral("add_box"), iconColor),
                                                QStringLiteral("Onderdeel toevoegen"));
    m_verbindenButton =
        m_appBar->addIconAction(menuIcon(QStringLiteral("link"), iconColor), QStringLiteral("Verbinden"));
    m_indelenButton = m_appBar->addIconAction(menuIcon(QStringLiteral("account_tree"), iconColor),
                                              QStringLiteral("Automatisch indelen"));
    // The starting icon and tooltip are those toon gives for inPdf = false, so the button is right
    // before the first call.
    m_pdfButton = m_appBar->addIconAction(menuIcon(QStringLiteral("picture_as_pdf"), iconColor),
                                          QStringLiteral("Niet in PDF (tik om op te nemen)"));
    layout->addWidget(m_appBar);

    connect(m_verdelersButton, &QToolButton::clicked, this, &SchetsWerkbalk::verdelersGevraagd);
    connect(m_onderdeelButton, &QToolButton::clicked, this, &SchetsWerkbalk::onderdeelGevraagd);
    connect(m_verbindenButton, &QToolButton::clicked, this, &SchetsWerkbalk::verbindenGevraagd);
    connect(m_indelenButton, &QToolButton::clicked, this, &SchetsWerkbalk::indelenGevraagd);
    connect(m_pdfButton, &QToolButton::clicked, this, &SchetsWerkbalk::pdfGevraagd);

    m_banner = new QFrame(page);
    m_banner->setObjectName(QStringLiteral("verbindBanner"));
    // The selector names the frame, which keeps the orange background off the labels and the
    // button inside it.
    m_banner->setStyleSheet(
        QStringLiteral("#verbindBanner { background: %1; }").arg(kBannerAchtergrond.name()));
    auto *bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(16, 6, 8, 6);
    bannerRow->addWidget(iconLabel(QStringLiteral("link"), AppTheme::color(u"brown700"), 20, m_banner));
    m_bannerText = new QLabel(m_banner);
    m_bannerText->setWordWrap(true);
    bannerRow->addWidget(m_bannerText, 1);
    m_bannerDone = new QPushButton(QStringLiteral("Klaar"), m_banner);
    m_bannerDone->setProperty("variant", QStringLiteral("text"));
    connect(m_bannerDone, &QPushButton::clicked, this, &SchetsWerkbalk::verbindenKlaar);
    bannerRow->addWidget(m_bannerDone);
    m_banner->hide();
    layout->addWidget(m_banner);
}

QString SchetsWerkbalk::connectBannerText() const
{
    return m_bannerText->text();
}

// Takes the whole state on each call, so calls may come in any order and may repeat. bruikbaar
// only enables or disables the five actions; the banner follows verbinden alone, and its "Klaar"
// button stays usable.
void SchetsWerkbalk::toon(bool bruikbaar, bool verbinden, bool bronGekozen, bool inPdf)
{
    for (QToolButton *button :
         {m_verdelersButton, m_onderdeelButton, m_verbindenButton, m_indelenButton, m_pdfButton})
        button->setEnabled(bruikbaar);
    const QColor iconColor = AppTheme::colors().onSurface;
    m_verbindenButton->setIcon(verbinden ? menuIcon(QStringLiteral("link_off"), kBronKleur)
                                         : menuIcon(QStringLiteral("link"), iconColor));
    m_verbindenButton->setToolTip(verbinden ? QStringLiteral("Verbinden stoppen")
                                            : QStringLiteral("Verbinden"));
    m_pdfButton->setIcon(inPdf ? menuIcon(QStringLiteral("picture_as_pdf_filled"), kPdfAanKleur)
                               : menuIcon(QStringLiteral("picture_as_pdf"), iconColor));
    m_pdfButton->setToolTip(inPdf ? QStringLiteral("Opgenomen in PDF (tik om uit te zetten)")
                                  : QStringLiteral("Niet in PDF (tik om op te nemen)"));
    m_banner->setVisible(verbinden);
    // Connecting takes two taps: the feeding block first, with bronGekozen false, then the block
    // it feeds, with bronGekozen true. The text is set even while the banner is hidden, so it is
    // already right when the banner appears.
    m_bannerText->setText(bronGekozen ? QStringLiteral("Tik nu op het blok dat hieruit gevoed wordt.")
                                      : QStringLiteral("Tik op het voedende blok (bijv. de hoofdverdeler)."));
}
