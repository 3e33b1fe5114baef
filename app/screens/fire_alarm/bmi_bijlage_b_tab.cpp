/*
 * Shows the power supplies of the record as collapsible cards between the fields of the measuring
 * instrument and the loop currents, and works out the time between T0 and T1 and the battery
 * capacities per supply. Cards are built from m_record and know their supply by its position in
 * the list. An edit goes through _zetVoeding, which hands a changed copy to m_context._update, and
 * the callback set in _volgVoeding refreshes the derived texts without rebuilding the card. Adding
 * or deleting changes the list and so rebuilds all cards.
 */
#include "screens/fire_alarm/bmi_bijlage_b_tab.h"

#include "models/bmi_berekeningen.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_parts.h"
#include "widgets/app_theme.h"
#include "widgets/screen_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

using namespace bmiui;

namespace {

const QColor kGroen = AppTheme::color(u"success");
const QColor kRood = AppTheme::color(u"error");

// A time of day as minutes: one or two digits, ":" or ".", two digits; nothing else matches.
std::optional<int> minuten(const QString &tijd)
{
    // 08:30 and 8.30 both give 8 * 60 + 30 = 510. Spaces around the text are trimmed first, since
    // the pattern is tied to the start.
    static const QRegularExpression patroon(QStringLiteral("^(\\d{1,2})[:.](\\d{2})"));
    const QRegularExpressionMatch match = patroon.match(tijd.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt() * 60 + match.captured(2).toInt();
}

// The line "T1 − T0 = … min" of a power supply with its colour, or nothing.
std::optional<std::pair<QString, QColor>> tijdverschil(const BmiVelden &voeding)
{
    const std::optional<int> t0 = minuten(voeding.value(QStringLiteral("t0")));
    const std::optional<int> t1 = minuten(voeding.value(QStringLiteral("t1")));
    if (!t0 || !t1)
        return std::nullopt;
    // T0 08:00 and T1 10:30 give 630 - 480 = 150, in green. T1 09:30 gives 90, in red and with the
    // minimum added; exactly 120 still counts as enough.
    const int verschil = *t1 - *t0;
    QString text = QStringLiteral("T1 \u2212 T0 = %1 min").arg(verschil);
    if (verschil < 120)
        text += QStringLiteral(" (minimaal 120 min)");
    return std::make_pair(text, verschil >= 120 ? kGroen : kRood);
}

QString voedingTitel(const BmiVelden &voeding)
{
    // Collecting only the filled parts avoids a loose dash: with no locatie the title is the naam
    // alone, and with neither it is empty.
    QStringList parts;
    for (const QString &key : {QStringLiteral("naam"), QStringLiteral("locatie")}) {
        const QString value = voeding.value(key);
        if (!value.isEmpty())
            parts << value;
    }
    return parts.join(QStringLiteral(" \u2013 "));
}

} // namespace

// The field definitions are kept in a member because _voedingVelden walks through them again at
// each rebuild of the cards.
BmiBijlageBTab::BmiBijlageBTab(BmiTabContext &context)
    : BmiTabWidget(context), m_voedingVelden(context.teksten().bijlageBVoedingVelden())
{
    QVBoxLayout *column = tabKolom(this);
    column->addWidget(m_veldControls._kop(m_teksten.bijlageBTitel()));

    QVBoxLayout *meetLayout = nullptr;
    QFrame *meetmiddel = kaart(&meetLayout);
    meetLayout->addWidget(tekst(m_teksten.label(QStringLiteral("meetmiddel_kop")), 14, QFont::Bold));
    for (const BmiVeld &veld : m_teksten.bijlageBMeetmiddel())
        meetLayout->addWidget(m_veldControls._veld(veld));
    column->addWidget(meetmiddel);

    QToolButton *toevoegen =
        kleurKnop(QStringLiteral("Voeding toevoegen"), QStringLiteral("add"), AppTheme::color(u"accent"));
    toevoegen->setObjectName(QStringLiteral("voedingToevoegen"));
    column->addWidget(m_veldControls._kop(m_teksten.label(QStringLiteral("voedingen_kop")),
                                          QStringLiteral("BMC, nodes en lokale voedingen"), toevoegen));

    // Runs again at each herbouw and reads the record afresh; without a record there are no cards.
    // The total goes along because a card needs it to choose whether it starts open.
    auto *rijen = new Herbouwbaar([this](QVBoxLayout *rows) {
        const int aantal = m_record ? int(m_record->voedingen().size()) : 0;
        for (int i = 0; i < aantal; ++i)
            rows->addWidget(_voedingKaart(rows, i, aantal));
    });
    rijen->setObjectName(QStringLiteral("voedingen"));
    column->addWidget(rijen);
    const QPointer<Herbouwbaar> rijenGuard(rijen);
    connect(toevoegen, &QToolButton::clicked, this, [this, rijenGuard] {
        if (!m_record)
            return;
        QList<BmiVelden> voedingen = m_record->voedingen();
        BmiVelden nieuw;
        // The number is the count plus one: with two supplies in the list the new one is called
        // Voeding 3. Appending leaves the positions of the others as they are.
        nieuw.insert(QStringLiteral("naam"), QStringLiteral("Voeding %1").arg(voedingen.size() + 1));
        voedingen.append(nieuw);
        m_context._update(m_record->copyWith({.voedingen = voedingen}));
        if (rijenGuard)
            rijenGuard->herbouw();
    });

    column->addWidget(m_veldControls._info(m_teksten.bijlageBTijdHint()));
    column->addWidget(m_veldControls._veld(m_teksten.bijlageBLusstromen()));
}

void BmiBijlageBTab::_zetVoeding(int index, const QString &key, const QString &text)
{
    // The position was fixed when the card was built, so it is checked against the present list
    // before operator[] is used, which needs a valid index.
    if (!m_record || index < 0 || index >= m_record->voedingen().size())
        return;
    QList<BmiVelden> voedingen = m_record->voedingen();
    voedingen[index].insert(key, text);
    m_context._update(m_record->copyWith({.voedingen = voedingen}));
}

QWidget *BmiBijlageBTab::_voedingKaart(QVBoxLayout *rows, int i, int aantal)
{
    const BmiVelden voeding = m_record->voedingen().at(i);
    // The closing underscore separates supplies 1 and 10: voeding_1_ is no prefix of
    // voeding_10_t0.
    const QString prefix = QStringLiteral("voeding_") + QString::number(i) + QLatin1Char('_');
    auto *card = kaart();
    card->setObjectName(QStringLiteral("bmiKaart"));
    card->setProperty("voeding", i);
    auto *cardLayout = static_cast<QVBoxLayout *>(card->layout());

    // The header opens and closes the panel.
    auto *kop = new QToolButton(card);
    kop->setObjectName(QStringLiteral("voedingKop"));
    kop->setCheckable(true);
    kop->setAutoRaise(true);
    kop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    kop->setFont(lettertype(kop, 14, QFont::Bold));
    kop->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    auto *kopRij = new QWidget(card);
    auto *kopLayout = new QHBoxLayout(kopRij);
    kopLayout->setContentsMargins(0, 0, 0, 0);
    kopLayout->addWidget(kop, 1, Qt::AlignLeft);
    cardLayout->addWidget(kopRij);
    // Sits outside body, so the time difference stays in view while the card is closed. Its text,
    // like that of kop, is empty until the callback in _volgVoeding fills it.
    QLabel *verschil = tekst(QString(), 12);
    verschil->setObjectName(QStringLiteral("tijdverschil"));
    cardLayout->addWidget(verschil);

    QVBoxLayout *bodyLayout = nullptr;
    QWidget *body = kolom(&bodyLayout, 6);
    body->setObjectName(QStringLiteral("voedingInhoud"));
    _voedingVelden(bodyLayout, i, voeding, prefix);
    const MinCap minCap = _minCap(i, prefix);
    bodyLayout->addWidget(minCap.rij);

    QToolButton *weg = kleurKnop(QStringLiteral("Voeding verwijderen"), QStringLiteral("delete"), kRood);
    weg->setObjectName(QStringLiteral("voedingVerwijderen"));
    bodyLayout->addWidget(weg, 0, Qt::AlignRight);
    const QPointer<QWidget> rowsOwner(rows->parentWidget());
    connect(weg, &QToolButton::clicked, this, [this, i, rowsOwner] {
        if (!m_record || i >= m_record->voedingen().size())
            return;
        // Resets the controllers of all supplies, not just this one: after removing supply 0,
        // supply 1 moves to position 0 and takes over the names starting with voeding_0_.
        m_veldControls._resetControllers(QStringLiteral("voeding_"));
        QList<BmiVelden> voedingen = m_record->voedingen();
        voedingen.removeAt(i);
        m_context._update(m_record->copyWith({.voedingen = voedingen}));
        if (rowsOwner)
            static_cast<Herbouwbaar *>(rowsOwner.data())->herbouw();
    });

    // A lone supply starts open. With two or more all start closed, also after an add or delete,
    // because the rebuild makes new cards and does not carry over which were open. The start state
    // is set by hand since toggled is connected only afterwards.
    const bool open = aantal == 1;
    body->setVisible(open);
    kop->setChecked(open);
    kop->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    connect(kop, &QToolButton::toggled, body, [kop, body](bool isOpen) {
        body->setVisible(isOpen);
        kop->setArrowType(isOpen ? Qt::DownArrow : Qt::RightArrow);
    });
    cardLayout->addWidget(body);

    _volgVoeding(card, i, kop, verschil, minCap);
    return card;
}

void BmiBijlageBTab::_voedingVelden(QVBoxLayout *bodyLayout, int i, const BmiVelden &voeding,
                                    const QString &prefix)
{
    for (const BmiVeld &veld : m_voedingVelden) {
        const QString key = veld.sleutel;
        auto zet = [this, i, key](const QString &text) { _zetVoeding(i, key, text); };
        if (veld.type == BmiVeldType::choice) {
            // The choice field reads its value from the record through a callback, whereas date
            // and text fields get the value from when the card was built.
            bodyLayout->addWidget(m_veldControls._keuze(
                veld.label, veld.opties,
                [this, i, key] {
                    return m_record && i < m_record->voedingen().size()
                               ? m_record->voedingen().at(i).value(key)
                               : QString();
                },
                zet));
        } else if (veld.type == BmiVeldType::date) {
            bodyLayout->addWidget(
                m_veldControls._datumVeld(prefix + key, veld.label, voeding.value(key), zet));
        } else {
            TekstOpties opties;
            opties.eenheid = veld.eenheid;
            bodyLayout->addWidget(
                m_veldControls._tekstVeld(prefix + key, veld.label, voeding.value(key), zet, opties));
        }
    }
}

BmiBijlageBTab::MinCap BmiBijlageBTab::_minCap(int i, const QString &prefix)
{
    // The minimum battery capacity worked out from the currents.
    auto *minCap = new QWidget;
    minCap->setObjectName(QStringLiteral("minCap"));
    auto *minLayout = new QHBoxLayout(minCap);
    minLayout->setContentsMargins(0, 4, 0, 4);
    auto *icoon = new QLabel(minCap);
    icoon->setPixmap(screenIcon(QStringLiteral("tune"), AppTheme::color(u"accent")).pixmap(20, 20));
    minLayout->addWidget(icoon);
    QLabel *berekend = tekst(QString(), 13);
    berekend->setObjectName(QStringLiteral("minCapTekst"));
    minLayout->addWidget(berekend, 1);
    auto *invullen = new QPushButton(QStringLiteral("Invullen"), minCap);
    invullen->setObjectName(QStringLiteral("invullen"));
    minLayout->addWidget(invullen);
    connect(invullen, &QPushButton::clicked, this, [this, i, prefix] { _invullen(i, prefix); });
    // Filled by position, so the order must match the members of MinCap; icoon and berekend are
    // both QLabel pointers and swapping them would still compile.
    return {minCap, icoon, berekend, invullen};
}

void BmiBijlageBTab::_invullen(int i, const QString &prefix)
{
    if (!m_record || i >= m_record->voedingen().size())
        return;
    const BmiVelden voeding = m_record->voedingen().at(i);
    // The same supply is worked out for 24 and for 12 hours; unless both succeed, neither field is
    // touched.
    const auto c24 = bmiAccuVoorVoeding(voeding, 24);
    const auto c12 = bmiAccuVoorVoeding(voeding, 12);
    if (!c24 || !c12)
        return;
    const std::pair<QString, QString> waarden[] = {
        {QStringLiteral("min_cap_24"), bmiFormat(c24->benodigdAh)},
        {QStringLiteral("min_cap_12"), bmiFormat(c12->benodigdAh)},
    };
    // Both texts are ready before the first write. The controller is addressed by the name pattern
    // that _voedingVelden uses, such as voeding_0_min_cap_24, and is set separately because
    // _zetVoeding itself only deals with the record.
    for (const auto &[key, text] : waarden) {
        m_veldControls._zetController(prefix + key, text);
        _zetVoeding(i, key, text);
    }
}

void BmiBijlageBTab::_volgVoeding(QWidget *card, int i, QToolButton *kop, QLabel *verschil,
                                  const MinCap &minCap)
{
    const QPointer<QToolButton> kopGuard(kop);
    const QPointer<QLabel> verschilGuard(verschil);
    const QPointer<QLabel> berekendGuard(minCap.berekend);
    const QPointer<QPushButton> invullenGuard(minCap.invullen);
    const QPointer<QLabel> icoonGuard(minCap.icoon);
    m_context._opVerandering(card, [this, i, kopGuard, verschilGuard, berekendGuard, invullenGuard,
                                    icoonGuard] {
        // Deleting updates the record before the cards are rebuilt, so this can run for a card
        // whose position is past the end. The other guarded widgets sit in the same card as kop,
        // so its check stands for them.
        if (!m_record || i >= m_record->voedingen().size() || !kopGuard)
            return;
        const BmiVelden v = m_record->voedingen().at(i);
        kopGuard->setText(voedingTitel(v));
        const auto lijn = tijdverschil(v);
        verschilGuard->setVisible(lijn.has_value());
        if (lijn) {
            verschilGuard->setText(lijn->first);
            verschilGuard->setStyleSheet(QStringLiteral("color: %1;").arg(lijn->second.name()));
        }
        // Both capacities must be known; otherwise the icon and the button are hidden and the text
        // asks for the currents, so Invullen is not offered without figures to fill in.
        const auto c24 = bmiAccuVoorVoeding(v, 24);
        const auto c12 = bmiAccuVoorVoeding(v, 12);
        const bool berekenbaar = c24 && c12;
        icoonGuard->setVisible(berekenbaar);
        invullenGuard->setVisible(berekenbaar);
        if (berekenbaar) {
            berekendGuard->setText(QStringLiteral("Berekend: 24-uurs %1 Ah \u00b7 12-uurs %2 Ah")
                                       .arg(bmiFormat(c24->benodigdAh), bmiFormat(c12->benodigdAh)));
            berekendGuard->setStyleSheet(QString());
        } else {
            berekendGuard->setText(
                QStringLiteral("Vul rust- en alarmstroom in om de minimale accucapaciteit te berekenen."));
            berekendGuard->setStyleSheet(AppTheme::css(u"color: @textSecondary;"));
        }
    });
}
