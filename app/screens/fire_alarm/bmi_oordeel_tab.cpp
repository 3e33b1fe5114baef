/*
 * Builds a judgement tab whose verdict is worked out from the record and not stored. A refresher
 * counts the open and rejected answers in both parts, picks the text, icon and colour by a fixed
 * order of rules and puts them on the card. It runs when the tab is built and after every change,
 * so an answer given in another tab changes the verdict too. The signature below writes its name
 * and date into the record.
 */
#include "screens/fire_alarm/bmi_oordeel_tab.h"

#include "screens/fire_alarm/brandmeld_installatie_detail_parts.h"
#include "widgets/app_theme.h"
#include "widgets/screen_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

using namespace bmiui;

namespace {

// The verdict of a judgement tab: the first rule that applies.
struct Oordeel
{
    QString icoon;
    QColor kleur;
    QString tekst;
};

// The rules are tried in order and the first match returns, so open answers hide a rejection: with
// 2 open and 1 NEE in part A the text speaks of the 2 open ones.
Oordeel oordeelVan(const BrandmeldInstallatie &b, const BmiEisenSectie &a, const BmiEisenSectie &bDeel)
{
    const int open = b.telOpen(a) + b.telOpen(bDeel);
    const int aNee = b.telVoldoet(a, QStringLiteral("Nee"));
    const int bNee = b.telVoldoet(bDeel, QStringLiteral("Nee"));
    if (open > 0)
        return {QStringLiteral("refresh"), AppTheme::color(u"orange600"),
                QStringLiteral("Nog %1 onderdeel/onderdelen niet beoordeeld.").arg(open)};
    if (aNee > 0)
        return {QStringLiteral("error"), AppTheme::color(u"error"),
                QStringLiteral(
                    "%1 onderdeel/onderdelen uit deel A met NEE beoordeeld: eerst herstellen, daarna mag "
                    "een positief oordeel worden gegeven.")
                    .arg(aNee)};
    // Part A has no NEE at this point, so none in part B means none at all.
    if (bNee == 0)
        return {QStringLiteral("check_circle"), AppTheme::color(u"success"),
                QStringLiteral(
                    "Alle onderdelen uit deel A en deel B voldoen: positief oordeel en nominale staat.")};
    return {QStringLiteral("check_circle"), AppTheme::color(u"warning"),
            QStringLiteral(
                "Deel A voldoet: positief oordeel mogelijk. %1 onderdeel/onderdelen uit deel B met NEE: "
                "nog niet in nominale staat.")
                .arg(bNee)};
}

} // namespace

BmiOordeelTab::BmiOordeelTab(BmiTabContext &context, const QString &dateKey, const BmiEisenSectie &partA,
                             const BmiEisenSectie &partB, const QString &nameKey, const QString &title,
                             const QStringList &extraTexts, const QString &statement)
    : BmiTabWidget(context)
{
    QVBoxLayout *column = tabKolom(this);
    column->addWidget(m_veldControls._kop(title));

    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("oordeelKaart"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    auto *icoon = new QLabel(card);
    icoon->setFixedSize(32, 32);
    row->addWidget(icoon, 0, Qt::AlignTop);
    QLabel *oordeel = tekst(QString(), 13.5);
    oordeel->setObjectName(QStringLiteral("oordeel"));
    row->addWidget(oordeel, 1);
    column->addWidget(card);
    const QPointer<QFrame> cardGuard(card);
    const QPointer<QLabel> icoonGuard(icoon);
    const QPointer<QLabel> tekstGuard(oordeel);
    // The parts are captured by value, since the refresher may outlive the references passed to
    // the constructor.
    m_context._opVerandering(card, [this, partA, partB, cardGuard, icoonGuard, tekstGuard] {
        if (!m_record || !cardGuard)
            return;
        const Oordeel o = oordeelVan(*m_record, partA, partB);
        QColor achter = o.kleur;
        // On the 0 to 255 scale that alpha() returns, 0.08 becomes 20.
        achter.setAlphaF(0.08);
        // The object name in the selector keeps the background off the labels inside, as QLabel is
        // itself a QFrame.
        cardGuard->setStyleSheet(QStringLiteral("QFrame#oordeelKaart { background: rgba(%1, %2, %3, %4); "
                                                "border-radius: 8px; }")
                                     .arg(achter.red())
                                     .arg(achter.green())
                                     .arg(achter.blue())
                                     .arg(achter.alpha()));
        cardGuard->setProperty("kleur", o.kleur.name());
        icoonGuard->setPixmap(screenIcon(o.icoon, o.kleur).pixmap(32, 32));
        tekstGuard->setText(o.tekst);
    });

    column->addWidget(m_veldControls._info(statement));
    // The name key goes first here, while the constructor takes the date key first; both are
    // strings, so a swap would compile.
    column->addWidget(m_veldControls._ondertekening(nameKey, dateKey,
                                                    m_teksten.label(QStringLiteral("onderhoudsdeskundige"))));
    column->addSpacing(8);
    for (const QString &extra : extraTexts)
        column->addWidget(m_veldControls._info(extra));
}
