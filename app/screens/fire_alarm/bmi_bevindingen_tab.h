#pragma once

#include "screens/fire_alarm/bmi_tab_widget.h"

// A findings tab (of the fire-alarm or the evacuation-alarm installation): part A with its list of
// remaining points, part B with its list of advice, and the signed declaration of the author.
class BmiBevindingenTab : public BmiTabWidget
{
    Q_OBJECT
public:
    BmiBevindingenTab(BmiTabContext &context, const BmiEisenSectie &partA, const BmiLijstDef &restpunten,
                      const BmiEisenSectie &partB, const BmiLijstDef &advies, const QString &declaration,
                      const QString &nameKey, const QString &dateKey, const QString &nameLabel);

private:
    QWidget *_lijst(const BmiLijstDef &lijst);
};
