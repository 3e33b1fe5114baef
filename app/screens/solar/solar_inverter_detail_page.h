#pragma once

#include "screens/screen_services.h"
#include "screens/solar/solar_inverter_detail_view.h"

#include <QWidget>

class AppBar;

// One inverter as a full page: the app bar "Omvormer", the inspection's navigation bar with
// the solar section as the current one, and the inverter editor.
class SolarInverterDetailPage : public QWidget
{
    Q_OBJECT
public:
    SolarInverterDetailPage(qint64 inverterId, qint64 inspectionId, ScreenServices services,
                            QWidget *parent = nullptr);

    SolarInverterDetailView *view() const { return m_view; }
    AppBar *appBar() const { return m_appBar; }
    bool isLoading() const { return m_view->isLoading(); }

private:
    AppBar *m_appBar = nullptr;
    SolarInverterDetailView *m_view = nullptr;
};
