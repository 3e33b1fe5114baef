#pragma once

#include "screens/fire_alarm/bmi_tab_widget.h"

// The data tab: the report title, an explanation of the blocks (closed at first) and the data
// fields of the installation in a card per group.
class BmiGegevensTab : public BmiTabWidget
{
    Q_OBJECT
public:
    BmiGegevensTab(BmiTabContext &context, const QString &rapporttitel);
};
