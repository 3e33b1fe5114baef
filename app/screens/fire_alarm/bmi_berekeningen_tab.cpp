/*
 * Builds the calculations tab: one card with the input fields and three cards with results for
 * battery capacity, availability and alarm counts. The constructor lays out everything once;
 * afterwards only the row area in a result card is rebuilt. A change reported by the context makes
 * such an area calculate BmiBerekeningen afresh from the record and pass it to its own row method,
 * which turns values and gaps into rows. No result is kept between rebuilds. The labels of two
 * inputs are remembered while the fields are made, so that result rows can name them in the same
 * words.
 */
#include "screens/fire_alarm/bmi_berekeningen_tab.h"

#include "models/bmi_berekeningen.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_parts.h"
#include "widgets/app_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

using namespace bmiui;

namespace {

// A result row of the calculations.
QWidget *uitkomst(const QString &label, const QString &value, std::optional<bool> voldoet = std::nullopt)
{
    // Label, value and verdict are also set as dynamic properties, so a row can be found and read
    // without going through its child labels.
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("uitkomst"));
    row->setProperty("label", label);
    row->setProperty("waarde", value);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    // The stretch factors 3 and 2 divide the width: of 500 points without spacing the label gets
    // about 300 and the value side 200.
    line->addWidget(tekst(label, 13), 3);
    auto *right = new QHBoxLayout;
    right->setSpacing(8);
    right->addWidget(tekst(value, 13, QFont::DemiBold), 1);
    // Three states: true gives a green chip, false a red one, and an empty optional no chip and no
    // "oordeel" property. The test is on the optional itself; the verdict is read with *voldoet.
    if (voldoet) {
        const QString mark = *voldoet ? QStringLiteral("Voldoet") : QStringLiteral("Voldoet niet");
        row->setProperty("oordeel", mark);
        auto *chip = new QLabel(mark);
        chip->setObjectName(QStringLiteral("oordeelChip"));
        chip->setFont(lettertype(chip, 12));
        // The selector with the object name keeps the background and padding to this chip.
        chip->setStyleSheet(QStringLiteral("QLabel#oordeelChip { background: %1; border-radius: 8px; "
                                           "padding: 2px 8px; }")
                                .arg(*voldoet ? AppTheme::css(u"@green100") : AppTheme::css(u"@red100")));
        right->addWidget(chip, 0, Qt::AlignVCenter);
    }
    line->addLayout(right, 2);
    return row;
}

} // namespace

// The input card comes first because its loop fills m_contractLabel and m_meldurenLabel, which the
// row methods of the later cards read.
BmiBerekeningenTab::BmiBerekeningenTab(BmiTabContext &context) : BmiTabWidget(context)
{
    QVBoxLayout *column = tabKolom(this);
    column->addWidget(m_veldControls._kop(
        m_teksten.bmiBerekeningenTitel(),
        QStringLiteral("Risicoklassen komen uit bijlage A, stromen en accu's uit bijlage B.")));

    QVBoxLayout *invoerLayout = nullptr;
    QFrame *invoer = kaart(&invoerLayout);
    invoer->setProperty("kaart", QStringLiteral("Invoer"));
    invoerLayout->addWidget(tekst(QStringLiteral("Invoer"), 14, QFont::DemiBold));
    // Each field is a copy, so replacing the options below changes only what this tab shows and
    // not the definition it came from.
    for (BmiVeld veld : m_teksten.bmiBerekeningInvoer()) {
        if (veld.sleutel == QLatin1String("gebruiksfunctie"))
            veld.opties = m_teksten.gebruiksfuncties();
        // The label is taken from the field definition, so a missing contract duration is reported
        // under the name the user sees at the input.
        if (veld.sleutel == QLatin1String("contract_uren"))
            m_contractLabel = veld.label;
        if (veld.sleutel == QLatin1String("melduren_buiten_werking"))
            m_meldurenLabel = veld.label;
        invoerLayout->addWidget(m_veldControls._veld(veld));
    }
    column->addWidget(invoer);

    const BmiTeksten &t = m_teksten;
    // The row method is passed as a lambda, so the three cards share one construction and differ
    // only in key, texts and rows.
    _kaartMet(column, QStringLiteral("accu"),
              t.label(QStringLiteral("ber_accu")) + QLatin1Char(' ') +
                  t.t(QStringLiteral("tekst.accu_formule")),
              t.t(QStringLiteral("tekst.accu_toelichting")),
              [this](QVBoxLayout *rows, const BmiBerekeningen &b) { _accuRijen(rows, b); });

    _kaartMet(column, QStringLiteral("beschikbaarheid"),
              t.label(QStringLiteral("ber_sb_kop")) + QLatin1Char(' ') + t.bmiBeschikbaarheidFormule(),
              t.bmiBeschikbaarheidToelichting(),
              [this](QVBoxLayout *rows, const BmiBerekeningen &b) { _beschikbaarheidRijen(rows, b); });

    _kaartMet(column, QStringLiteral("meldingen"), t.label(QStringLiteral("ber_meldingen_kop")),
              t.bmiMeldingenToelichting(),
              [this](QVBoxLayout *rows, const BmiBerekeningen &b) { _meldingenRijen(rows, b); });
}

// A card whose rows are made again after every change; it holds no inputs.
void BmiBerekeningenTab::_kaartMet(QVBoxLayout *column, const QString &naam, const QString &titel,
                                   const QString &toelichting,
                                   std::function<void(QVBoxLayout *, const BmiBerekeningen &)> rijen)
{
    QVBoxLayout *cardLayout = nullptr;
    QFrame *card = kaart(&cardLayout);
    card->setProperty("kaart", naam);
    QLabel *kop = tekst(titel, 14, QFont::DemiBold);
    kop->setObjectName(QStringLiteral("kaartTitel"));
    cardLayout->addWidget(kop);
    cardLayout->addWidget(m_veldControls._info(toelichting));
    // The lambda outlives this call, so it keeps its own copy of rijen. Without a record the card
    // stays in place with its title and explanation but no rows; the row methods rely on this test
    // and use m_record unchecked.
    auto *body = new Herbouwbaar([this, rijen](QVBoxLayout *rows) {
        if (m_record)
            rijen(rows, BmiBerekeningen::voor(*m_record));
    });
    cardLayout->addWidget(body);
    // The callback may still be called after the area was destroyed; the QPointer is null by then
    // and the rebuild is skipped.
    const QPointer<Herbouwbaar> guard(body);
    m_context._naVerandering(body, [guard] {
        if (guard)
            guard->herbouw();
    });
    column->addWidget(card);
}

void BmiBerekeningenTab::_accuRijen(QVBoxLayout *rows, const BmiBerekeningen &b)
{
    // The two gaps are reported separately: with neither a contract duration nor a supply, both
    // rows appear.
    if (!b.contractUren)
        rows->addWidget(uitkomst(m_contractLabel, QStringLiteral("niet ingevuld")));
    const QList<BmiVelden> &voedingen = m_record->voedingen();
    if (voedingen.isEmpty())
        rows->addWidget(
            uitkomst(m_teksten.label(QStringLiteral("voedingen_kop")), QStringLiteral("geen (bijlage B)")));
    // Without the duration no capacity can be judged, so the supplies are not listed at all, even
    // if they are filled in.
    if (!b.contractUren)
        return;
    for (int n = 0; n < voedingen.size(); ++n) {
        const BmiVelden &voeding = voedingen.at(n);
        // A supply without the key "naam" is numbered from 1: index 1 becomes "Voeding 2".
        const QString naam = voeding.contains(QStringLiteral("naam"))
                                 ? voeding.value(QStringLiteral("naam"))
                                 : QStringLiteral("Voeding %1").arg(n + 1);
        // The results are matched to the supplies by index, so both lists must keep the same
        // order. If value returns a temporary, the const reference keeps it alive for this pass of
        // the loop.
        const std::optional<BmiAccuUitkomst> &accu = b.accus.value(n);
        // An empty result affects this supply alone; the loop goes on with the next.
        if (!accu) {
            rows->addWidget(uitkomst(naam, QStringLiteral("rust-/alarmstroom ontbreekt")));
            continue;
        }
        QString waarde = bmiFormat(accu->benodigdAh) + QStringLiteral(" Ah");
        // The fitted capacity is optional; without it the row shows just the needed one.
        if (accu->toegepastAh)
            waarde += QStringLiteral(" (toegepast %1 Ah)").arg(bmiFormat(*accu->toegepastAh));
        rows->addWidget(uitkomst(naam + QStringLiteral(": benodigd bij %1 uur").arg(bmiFormat(accu->uren)),
                                 waarde, accu->voldoet()));
    }
}

void BmiBerekeningenTab::_beschikbaarheidRijen(QVBoxLayout *rows, const BmiBerekeningen &b)
{
    // The rows stay in place when a value is missing and show "-", so the user can see which
    // figure the availability still lacks.
    rows->addWidget(uitkomst(m_teksten.label(QStringLiteral("ber_m")),
                             b.aantalMelders ? QString::number(*b.aantalMelders) : QStringLiteral("-")));
    rows->addWidget(uitkomst(m_meldurenLabel, b.meldurenBuitenWerking ? bmiFormat(*b.meldurenBuitenWerking)
                                                                      : QStringLiteral("-")));
    // The verdict is passed on as the calculation gives it; the limit behind it is not known here.
    rows->addWidget(uitkomst(m_teksten.label(QStringLiteral("ber_sb")),
                             b.beschikbaarheid ? bmiFormat(*b.beschikbaarheid, 4) + QStringLiteral(" %")
                                               : QStringLiteral("-"),
                             b.beschikbaarheidVoldoet()));
}

void BmiBerekeningenTab::_meldingenRijen(QVBoxLayout *rows, const BmiBerekeningen &b)
{
    // One side of the card, internal or external. The soort is the end of the text keys: "intern"
    // gives "ber_klasse_intern", "ber_totaal_intern" and so on, so each new side needs texts under
    // these names.
    auto kant = [this, rows](const std::optional<BmiMeldingenUitkomst> &m, const QString &soort) {
        rows->addWidget(uitkomst(m_teksten.label(QStringLiteral("ber_klasse_") + soort),
                                 m ? m->risicoklasse : QStringLiteral("niet ingevuld (bijlage A)")));
        // Without a risk class there is nothing to count, so the side ends after its first row;
        // the other side is still shown.
        if (!m)
            return;
        rows->addWidget(uitkomst(m_teksten.label(QStringLiteral("ber_ongewenst_") + soort),
                                 bmiFormat(m->ongewenst) + QStringLiteral(" per jaar")));
        rows->addWidget(uitkomst(m_teksten.label(QStringLiteral("ber_onecht_") + soort),
                                 bmiFormat(m->onecht) + QStringLiteral(" per jaar")));
        // The total is summed from the unformatted values: 2 unwanted and 3 false alarms give 5.
        // As it is formatted after adding, it can differ slightly from the sum of the two figures
        // above it.
        rows->addWidget(
            uitkomst(m_teksten.label(QStringLiteral("ber_totaal_") + soort),
                     bmiFormat(m->ongewenst + m->onecht) + QStringLiteral(" meldingen per jaar")));
    };
    kant(b.meldingenIntern, QStringLiteral("intern"));
    rows->addWidget(scheiding());
    kant(b.meldingenExtern, QStringLiteral("extern"));
}
