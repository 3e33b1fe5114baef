/*
 * Lays out a heading, one requirements section and a closing remark in a single column, with the
 * risk class fields built first as a separate widget so that they can be handed to the section.
 */
#include "screens/fire_alarm/bmi_bijlage_a_tab.h"

#include "screens/fire_alarm/bmi_sectie_widget.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_parts.h"

using namespace bmiui;

BmiBijlageATab::BmiBijlageATab(BmiTabContext &context) : BmiTabWidget(context)
{
    QVBoxLayout *column = tabKolom(this);
    column->addWidget(m_veldControls._kop(m_teksten.bijlageATitel()));

    QVBoxLayout *klassenLayout = nullptr;
    QWidget *klassen = kolom(&klassenLayout, 6);
    klassen->setObjectName(QStringLiteral("risicoklassen"));
    klassenLayout->addWidget(scheiding());
    klassenLayout->addWidget(tekst(m_teksten.label(QStringLiteral("risicoklassen_kop")), 14, QFont::Bold));
    for (const BmiVeld &veld : m_teksten.bijlageARisicoklassen())
        klassenLayout->addWidget(m_veldControls._veld(veld));

    const BmiEisenSectie sectie = m_teksten.bijlageA();
    // klassen goes in as the last argument and is not added to column itself, so its place on the
    // tab is up to the section widget.
    column->addWidget(new BmiSectieWidget(
        m_context, sectie, sectie.titel + QStringLiteral(" \u2013 ") + sectie.subtitel, klassen));
    column->addWidget(m_veldControls._kop(m_teksten.label(QStringLiteral("opmerking_kop"))));
    column->addWidget(m_veldControls._info(m_teksten.bijlageAOpmerking()));
}
