#pragma once

#include "screens/screen_services.h"
#include <QWidget>

class AppBar;
class Stores;
class ThermogramDetailView;

// The full-screen page of one thermogram: the title "Thermogram", the inspection's navigation
// bar in the thermography section, and the thermogram's editor below it.
class ThermogramDetailPage : public QWidget
{
    Q_OBJECT
public:
    ThermogramDetailPage(qint64 thermogramId, qint64 inspectionId, ScreenServices services,
                         QWidget *parent = nullptr);

    qint64 thermogramId() const { return m_thermogramId; }
    qint64 inspectionId() const { return m_inspectionId; }
    bool isLoading() const;
    AppBar *appBar() const { return m_appBar; }
    ThermogramDetailView *view() const { return m_view; }

private:
    qint64 m_thermogramId;
    qint64 m_inspectionId;
    AppBar *m_appBar = nullptr;
    ThermogramDetailView *m_view = nullptr;
};
