/*
 * Builds the data tab once, from top to bottom, out of the shared field controls. The field groups
 * and their types come from the texts, so a field added there appears without a change here. Edits
 * of the fields go into the record through the controls, while the report title takes its own
 * route through the context.
 */
#include "screens/fire_alarm/bmi_gegevens_tab.h"

#include "screens/fire_alarm/brandmeld_installatie_detail_parts.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

using namespace bmiui;

BmiGegevensTab::BmiGegevensTab(BmiTabContext &context, const QString &rapporttitel) : BmiTabWidget(context)
{
    QVBoxLayout *column = tabKolom(this);
    column->addWidget(m_veldControls._kop(m_teksten.bmiRapportTitel(), m_teksten.bmiRapportSubtitel()));

    // The explanation of the blocks, closed when the tab opens.
    auto *panel = kaart();
    // The cast is not checked at run time and relies on kaart() giving its frame a QVBoxLayout.
    auto *panelLayout = static_cast<QVBoxLayout *>(panel->layout());
    auto *kopKnop = new QToolButton(panel);
    kopKnop->setObjectName(QStringLiteral("blokkenToelichting"));
    kopKnop->setText(m_teksten.label(QStringLiteral("blokken_toelichting")));
    kopKnop->setCheckable(true);
    kopKnop->setArrowType(Qt::RightArrow);
    kopKnop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    kopKnop->setAutoRaise(true);
    kopKnop->setFont(lettertype(kopKnop, 14, QFont::DemiBold));
    panelLayout->addWidget(kopKnop);
    QVBoxLayout *bodyLayout = nullptr;
    QWidget *body = kolom(&bodyLayout, 8);
    body->setObjectName(QStringLiteral("blokkenToelichtingInhoud"));
    for (const auto &[titel, uitleg] : m_teksten.bmiBlokToelichtingen()) {
        bodyLayout->addWidget(tekst(titel, 14, QFont::Bold));
        bodyLayout->addWidget(m_veldControls._info(uitleg));
    }
    for (const QString &regel : m_teksten.bmiBijlagenOverzicht())
        bodyLayout->addWidget(tekst(regel, 12.5));
    // Hidden explicitly, so that showing the tab does not show it along; this matches the
    // unchecked button and its right arrow.
    body->setVisible(false);
    panelLayout->addWidget(body);
    connect(kopKnop, &QToolButton::toggled, body, [kopKnop, body](bool open) {
        body->setVisible(open);
        kopKnop->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    column->addWidget(panel);

    // The given title only fills the field when the registry has no text under this key yet; a
    // text typed earlier comes first.
    column->addWidget(m_veldControls._tekstVeld(QStringLiteral("rapporttitel"),
                                                QStringLiteral("Rapporttitel"), rapporttitel,
                                                [this](const QString &text) { m_context._setTitel(text); }));
    column->addWidget(m_veldControls._kop(m_teksten.bmiGegevensTitel()));

    for (const BmiVeldGroep &groep : m_teksten.bmiGegevensGroepen()) {
        QVBoxLayout *cardLayout = nullptr;
        QFrame *card = kaart(&cardLayout);
        card->setProperty("groep", groep.titel);
        cardLayout->addWidget(tekst(groep.titel, 14, QFont::Bold));
        for (const BmiVeld &veld : groep.velden) {
            // These two keys take a person's name and get suggestions from the inspector names,
            // whatever type the texts give them; the other fields follow their type.
            if (veld.sleutel == QLatin1String("opgesteld_door") ||
                veld.sleutel == QLatin1String("onderhoud_deskundige"))
                cardLayout->addWidget(m_veldControls._naamVeld(veld.sleutel, veld.label));
            else
                cardLayout->addWidget(m_veldControls._veld(veld));
        }
        column->addWidget(card);
    }
}
