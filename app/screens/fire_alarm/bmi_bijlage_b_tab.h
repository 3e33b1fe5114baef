#pragma once

#include "screens/fire_alarm/bmi_tab_widget.h"

#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// Annex B: the measuring instrument, a card per power supply (its fields, the time difference
// T1 − T0 and the minimum battery capacity worked out from the currents), and the loop currents.
class BmiBijlageBTab : public BmiTabWidget
{
    Q_OBJECT
public:
    explicit BmiBijlageBTab(BmiTabContext &context);

private:
    // The row of the minimum battery capacity of a power supply.
    struct MinCap
    {
        QWidget *rij = nullptr;
        QLabel *icoon = nullptr;
        QLabel *berekend = nullptr;
        QPushButton *invullen = nullptr;
    };

    void _zetVoeding(int index, const QString &key, const QString &text);
    // The card of power supply `i` of `aantal`; `rows` is the column that holds the cards.
    QWidget *_voedingKaart(QVBoxLayout *rows, int i, int aantal);
    void _voedingVelden(QVBoxLayout *bodyLayout, int i, const BmiVelden &voeding, const QString &prefix);
    MinCap _minCap(int i, const QString &prefix);
    // Fills in the minimum capacities that the currents of power supply `i` give.
    void _invullen(int i, const QString &prefix);
    // Keeps the header, the time difference and the capacity row of a card up to date.
    void _volgVoeding(QWidget *card, int i, QToolButton *kop, QLabel *verschil, const MinCap &minCap);

    std::vector<BmiVeld> m_voedingVelden;
};
