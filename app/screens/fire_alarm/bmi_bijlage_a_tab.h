#pragma once

#include "screens/fire_alarm/bmi_tab_widget.h"

// Annex A: the requirements with the risk classes in their first card, and the remark.
class BmiBijlageATab : public BmiTabWidget
{
    Q_OBJECT
public:
    BmiBijlageATab(BmiTabContext &context);
};
