#pragma once

#include "screens/fire_alarm/bmi_tab_context.h"

#include <QWidget>

// A part of a tab of the fire-alarm inspection screen: it reads the record and the texts the
// screen holds, and changes the record and makes its fields through the screen's context.
class BmiTabWidget : public QWidget
{
public:
    explicit BmiTabWidget(BmiTabContext &context, QWidget *parent = nullptr)
        : QWidget(parent), m_context(context), m_record(context.record()), m_teksten(context.teksten())
    {
    }

protected:
    using TekstOpties = BmiTekstOpties;

    BmiTabContext &m_context;
    const std::optional<BrandmeldInstallatie> &m_record;
    const BmiTeksten &m_teksten;
};
