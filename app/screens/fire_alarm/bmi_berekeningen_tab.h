#pragma once

#include "screens/fire_alarm/bmi_tab_widget.h"

#include <functional>

class QVBoxLayout;
struct BmiBerekeningen;

// The calculations: their inputs, and cards of results (battery capacity, availability,
// unwanted alarms) made again after every change.
class BmiBerekeningenTab : public BmiTabWidget
{
    Q_OBJECT
public:
    explicit BmiBerekeningenTab(BmiTabContext &context);

private:
    void _kaartMet(QVBoxLayout *column, const QString &naam, const QString &titel, const QString &toelichting,
                   std::function<void(QVBoxLayout *, const BmiBerekeningen &)> rijen);
    void _accuRijen(QVBoxLayout *rows, const BmiBerekeningen &b);
    void _beschikbaarheidRijen(QVBoxLayout *rows, const BmiBerekeningen &b);
    void _meldingenRijen(QVBoxLayout *rows, const BmiBerekeningen &b);

    QString m_contractLabel;
    QString m_meldurenLabel;
};
