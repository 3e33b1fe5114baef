#pragma once

#include "screens/fire_alarm/bmi_tab_widget.h"

// Annex C or D: a section of controls, an optional footnote and the explanation.
class BmiSturingenTab : public BmiTabWidget
{
    Q_OBJECT
public:
    BmiSturingenTab(BmiTabContext &context, const QString &title, const BmiEisenSectie &section,
                    const QString &explanationTitle, const QString &explanation,
                    const std::optional<QString> &voetnoot);
};
