/*
 * Stacks a title, a requirements section, an optional footnote and an explanation in one column.
 * The judging itself happens in the section widget, which shares this tab's context and so works
 * on the same record.
 */
#include "screens/fire_alarm/bmi_sturingen_tab.h"

#include "screens/fire_alarm/bmi_sectie_widget.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_parts.h"

#include <QLabel>

using namespace bmiui;

BmiSturingenTab::BmiSturingenTab(BmiTabContext &context, const QString &title, const BmiEisenSectie &section,
                                 const QString &explanationTitle, const QString &explanation,
                                 const std::optional<QString> &voetnoot)
    : BmiTabWidget(context)
{
    QVBoxLayout *column = tabKolom(this);
    column->addWidget(m_veldControls._kop(title));
    column->addWidget(new BmiSectieWidget(m_context, section));
    // An absent footnote leaves the label out; an empty text would still show the (**) mark.
    if (voetnoot) {
        QLabel *noot = grijs(QStringLiteral("(**) ") + *voetnoot, 11.5);
        noot->setObjectName(QStringLiteral("voetnoot"));
        column->addWidget(noot);
    }
    column->addWidget(m_veldControls._kop(explanationTitle));
    column->addWidget(m_veldControls._info(explanation));
}
