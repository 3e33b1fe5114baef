#pragma once

#include "screens/fire_alarm/bmi_tab_context.h"
#include "screens/fire_alarm/bmi_veld_controls.h"

#include <QWidget>

// A part of a tab of the fire-alarm inspection screen: it reads the record and the texts the
// screen holds, and changes the record through the screen's context and makes its fields with the
// screen's field controls.
class BmiTabWidget : public QWidget
{
public:
    explicit BmiTabWidget(BmiTabContext &context, QWidget *parent = nullptr)
        : QWidget(parent), m_context(context), m_veldControls(context.veldControls()),
          m_record(context.record()), m_teksten(context.teksten())
    {
    }

protected:
    using TekstOpties = BmiTekstOpties;

    BmiTabContext &m_context;
    BmiVeldControls &m_veldControls;
    const std::optional<BrandmeldInstallatie> &m_record;
    const BmiTeksten &m_teksten;
};
