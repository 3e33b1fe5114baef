#pragma once

#include "screens/fire_alarm/bmi_tab_widget.h"

// A judgement tab: the verdict that follows from the answers of parts A and B, the statement and
// the signature of the maintenance expert.
class BmiOordeelTab : public BmiTabWidget
{
    Q_OBJECT
public:
    BmiOordeelTab(BmiTabContext &context, const QString &dateKey, const BmiEisenSectie &partA,
                  const BmiEisenSectie &partB, const QString &nameKey, const QString &title,
                  const QStringList &extraTexts, const QString &statement);
};
