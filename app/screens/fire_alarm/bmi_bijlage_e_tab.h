#pragma once

#include "screens/fire_alarm/bmi_tab_widget.h"

class QVBoxLayout;

// Annex E: the wireless components, a card each with its element number, text and battery date.
class BmiBijlageETab : public BmiTabWidget
{
    Q_OBJECT
public:
    explicit BmiBijlageETab(BmiTabContext &context);

private:
    void _zet(int index, const BmiDraadlozeComponent &component);
    // The component at the index in the held record, or an empty one.
    BmiDraadlozeComponent _huidig(int index) const;
    // The card of component `i`; `rows` is the column that holds the cards.
    QWidget *_component(QVBoxLayout *rows, int i, const BmiDraadlozeComponent &c);
};
