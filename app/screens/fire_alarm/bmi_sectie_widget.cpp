/*
 * Builds the cards of a requirements section and lets the user judge each requirement. Answer,
 * remark and description go through one setter that reads the current judgement from the record,
 * changes the given part and sends the new record to the context. The context then runs the
 * refreshers, which bring the answer buttons, the header count and the remark error in line with
 * the record. The text fields are not rewritten from the record; they hold what was typed.
 */
#include "screens/fire_alarm/bmi_sectie_widget.h"

#include "data/bmi_eisen.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_parts.h"
#include "widgets/app_theme.h"
#include "widgets/screen_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using namespace bmiui;

namespace {

QColor antwoordKleur(const QString &antwoord)
{
    if (antwoord == QLatin1String("Ja"))
        return AppTheme::color(u"green100");
    if (antwoord == QLatin1String("Nee"))
        return AppTheme::color(u"red100");
    return AppTheme::color(u"divider");
}

} // namespace

BmiSectieWidget::BmiSectieWidget(BmiTabContext &context, const BmiEisenSectie &sectie, const QString &titel,
                                 QWidget *naEerste)
    : BmiTabWidget(context)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(_sectieKop(sectie, titel.isEmpty() ? sectie.titel : titel));
    if (!sectie.groeperen && !sectie.kolom.isEmpty()) {
        QLabel *kolomTekst = grijs(sectie.kolom, 12);
        kolomTekst->setObjectName(QStringLiteral("kolom_") + sectie.sleutel);
        column->addWidget(kolomTekst);
    }
    bool eerste = true;
    for (const std::vector<BmiEis> &groep : bmiEisGroepen(sectie)) {
        // front() needs a filled group, so bmiEisGroepen must not return empty ones; the first
        // requirement gives the card its title.
        const BmiEis &kopEis = groep.front();
        QVBoxLayout *cardLayout = nullptr;
        QFrame *card = kaart(&cardLayout);
        card->setProperty("eisGroep", kopEis.sleutel);
        // Ungrouped, the norm stands in the title, between the § sign and the subject. Grouped,
        // the title has the subject alone and _eisRij shows the norm per row.
        const QString groepTitel =
            sectie.groeperen ? kopEis.onderwerp
                             : QStringLiteral("§ ") + kopEis.norm + QStringLiteral("  ") + kopEis.onderwerp;
        QLabel *titelLabel = tekst(groepTitel, 14, QFont::Bold);
        titelLabel->setObjectName(QStringLiteral("groepTitel"));
        cardLayout->addWidget(titelLabel);
        for (size_t i = 0; i < groep.size(); ++i) {
            if (i > 0)
                cardLayout->addWidget(scheiding());
            cardLayout->addWidget(_eisRij(groep[i], sectie.groeperen));
        }
        // Adding it to the layout makes it a child of the card, so the card owns it from here.
        if (eerste && naEerste)
            cardLayout->addWidget(naEerste);
        eerste = false;
        column->addWidget(card);
    }
}

QString BmiSectieWidget::_sectieOndertitel(const BmiEisenSectie &sectie) const
{
    if (!m_record)
        return sectie.subtitel;
    QStringList parts;
    if (!sectie.subtitel.isEmpty())
        parts << sectie.subtitel;
    // Example: 12 requirements with 3 open and 1 rejected give "3 van 12 open  ·  1 × NEE", after
    // the section's own subtitle if it has one.
    const int open = m_record->telOpen(sectie);
    if (open > 0)
        parts << QStringLiteral("%1 van %2 open").arg(open).arg(sectie.eisen.size());
    else
        parts << QStringLiteral("Alles beoordeeld");
    const int nee = m_record->telVoldoet(sectie, QStringLiteral("Nee"));
    if (nee > 0)
        parts << QStringLiteral("%1 × NEE").arg(nee);
    return parts.join(QStringLiteral("  ·  "));
}

QWidget *BmiSectieWidget::_sectieKop(const BmiEisenSectie &sectie, const QString &title)
{
    QToolButton *allesJa = knop(QStringLiteral("Open op JA"), QStringLiteral("ticked_list"));
    allesJa->setObjectName(QStringLiteral("openOpJa_") + sectie.sleutel);
    // The section is copied into the handler, because the reference may end with the constructor
    // call while the button lives on.
    connect(allesJa, &QToolButton::clicked, this, [this, sectie] { _allesJa(sectie); });
    QWidget *kop = m_veldControls._kop(title, _sectieOndertitel(sectie), allesJa);
    kop->setObjectName(QStringLiteral("sectie_") + sectie.sleutel);
    // _kop makes this label even for an empty subtitle, so it can be found here and filled later.
    const QPointer<QLabel> onder(kop->findChild<QLabel *>(QStringLiteral("kopOndertitel")));
    const QPointer<QToolButton> knopGuard(allesJa);
    m_context._opVerandering(kop, [this, sectie, onder, knopGuard] {
        if (!m_record)
            return;
        if (onder) {
            const QString text = _sectieOndertitel(sectie);
            onder->setText(text);
            onder->setVisible(!text.isEmpty());
        }
        if (knopGuard)
            knopGuard->setVisible(m_record->telOpen(sectie) > 0);
    });
    return kop;
}

QWidget *BmiSectieWidget::_eisRij(const BmiEis &eis, bool grouped)
{
    const QString key = eis.sleutel;
    QVBoxLayout *column = nullptr;
    QWidget *row = kolom(&column, 6);
    row->setObjectName(QStringLiteral("eis_") + key);
    if (grouped && !eis.norm.isEmpty())
        column->addWidget(grijs(eis.norm, 11.5));
    if (!eis.eis.isEmpty())
        column->addWidget(tekst(eis.eis, 13));
    // Supplies only the starting text of the fields below; if the registry already has a text for
    // the key, that one is shown.
    const BmiBeoordeling huidig = m_record ? m_record->beoordeling(key) : BmiBeoordeling();
    // An empty optional leaves a part as it is, while an optional with an empty string clears it.
    auto zet = [this, key](const std::optional<QString> &voldoet, const std::optional<QString> &opmerking,
                           const std::optional<QString> &omschrijving) {
        if (!m_record)
            return;
        // Read again from the record at each call, so that a remark typed after the row was built
        // is not overwritten by an old copy.
        const BmiBeoordeling b = m_record->beoordeling(key).copyWith(voldoet, opmerking, omschrijving);
        m_context._update(m_record->metBeoordeling(key, b));
    };
    if (eis.metOmschrijving)
        column->addWidget(m_veldControls._tekstVeld(
            QStringLiteral("omschr_") + key, m_teksten.label(QStringLiteral("te_weten")),
            huidig.omschrijving(), [zet](const QString &text) { zet(std::nullopt, std::nullopt, text); }));

    column->addWidget(_antwoord(key, zet));

    TekstOpties opties;
    opties.multiline = true;
    // Evaluated again after every change: Nee with a remark of only spaces gives the error, and it
    // goes once the remark has text or the answer is no longer Nee.
    opties.fout = [this, key] {
        if (!m_record)
            return QString();
        const BmiBeoordeling b = m_record->beoordeling(key);
        return b.voldoet() == QLatin1String("Nee") && b.opmerking().trimmed().isEmpty()
                   ? QStringLiteral("Bij NEE altijd een opmerking invullen")
                   : QString();
    };
    column->addWidget(m_veldControls._tekstVeld(
        QStringLiteral("opm_") + key, m_teksten.label(QStringLiteral("kolom_opmerking")), huidig.opmerking(),
        [zet](const QString &text) { zet(std::nullopt, text, std::nullopt); }, opties));
    return row;
}

// The answer: three parts, at most one selected; tapping the selected one clears it.
QWidget *BmiSectieWidget::_antwoord(const QString &key, const Zet &zet)
{
    auto *selector = new QWidget;
    selector->setObjectName(QStringLiteral("antwoord_") + key);
    auto *parts = new QHBoxLayout(selector);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(0);
    const std::pair<QString, QString> antwoorden[] = {
        {QStringLiteral("Ja"), m_teksten.label(QStringLiteral("optie_ja"))},
        {QStringLiteral("Nee"), m_teksten.label(QStringLiteral("optie_nee"))},
        {QStringLiteral("N.v.t."), m_teksten.label(QStringLiteral("optie_nvt"))},
    };
    QList<QPointer<QPushButton>> knoppen;
    int index = 0;
    for (const auto &[waarde, label] : antwoorden) {
        auto *part = new QPushButton(label, selector);
        part->setObjectName(QStringLiteral("antwoord_") + key + QLatin1Char('_') + waarde);
        part->setCheckable(true);
        part->setProperty("waarde", waarde);
        // The position, 0 to 2, decides in the refresher which corners are rounded. Another answer
        // in the list would need the test for the last position to change with it.
        part->setProperty("positie", index++);
        part->setMinimumWidth(72);
        parts->addWidget(part);
        knoppen << part;
        connect(part, &QPushButton::clicked, this, [this, key, waarde, zet] {
            if (!m_record)
                return;
            // The record decides, not the button: a checkable button has already flipped its own
            // state when clicked arrives.
            const bool gekozen = m_record->beoordeling(key).voldoet() == waarde;
            zet(gekozen ? QString() : waarde, std::nullopt, std::nullopt);
        });
    }
    parts->addStretch(1);
    m_context._opVerandering(selector, [this, key, knoppen] {
        if (!m_record)
            return;
        const QString voldoet = m_record->beoordeling(key).voldoet();
        for (const QPointer<QPushButton> &part : knoppen) {
            if (!part)
                continue;
            const QString waarde = part->property("waarde").toString();
            const bool gekozen = waarde == voldoet;
            // setChecked does not emit clicked, so this does not write to the record again. It
            // also unchecks the part that was chosen before.
            part->setChecked(gekozen);
            const int positie = part->property("positie").toInt();
            const QString hoeken = positie == 0   ? QStringLiteral("border-top-left-radius: 16px; "
                                                                     "border-bottom-left-radius: 16px;")
                                   : positie == 2 ? QStringLiteral("border-top-right-radius: 16px; "
                                                                   "border-bottom-right-radius: 16px;")
                                                  : QString();
            part->setStyleSheet(
                AppTheme::css(u"QPushButton { background: %1; border: 1px solid @grey500; %2 "
                              "padding: 6px 14px; color: @textPrimary; }")
                    .arg(gekozen ? antwoordKleur(waarde).name() : QStringLiteral("white"), hoeken));
        }
    });
    return selector;
}

void BmiSectieWidget::_allesJa(const BmiEisenSectie &sectie)
{
    if (!m_record)
        return;
    // The changes are gathered in a local copy and sent once, so the whole section takes one
    // update instead of one per requirement.
    BrandmeldInstallatie record = *m_record;
    for (const BmiEis &eis : sectie.eisen) {
        const BmiBeoordeling b = record.beoordeling(eis.sleutel);
        // Only unanswered requirements are filled; a Nee or N.v.t. given earlier stays.
        if (b.voldoet().isEmpty())
            record = record.metBeoordeling(eis.sleutel, b.copyWith(QStringLiteral("Ja")));
    }
    m_context._update(record);
}
