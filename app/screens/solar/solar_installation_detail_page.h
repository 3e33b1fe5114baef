#pragma once

#include "screens/screen_services.h"
#include "screens/solar/solar_installation_detail_view.h"

#include <QWidget>

class AppBar;

// One PV installation as a full page: the app bar "Zonnestroom-installatie", the inspection's
// navigation bar with the solar section as the current one, and the installation editor.
class SolarInstallationDetailPage : public QWidget
{
    Q_OBJECT
public:
    SolarInstallationDetailPage(qint64 installationId, qint64 inspectionId, ScreenServices services,
                                QWidget *parent = nullptr);

    SolarInstallationDetailView *view() const { return m_view; }
    AppBar *appBar() const { return m_appBar; }
    bool isLoading() const { return m_view->isLoading(); }

private:
    AppBar *m_appBar = nullptr;
    SolarInstallationDetailView *m_view = nullptr;
};
