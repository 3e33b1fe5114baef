#pragma once

#include "screens/emergency_lighting/noodverlichting_detail_view.h"
#include "screens/screen_services.h"

#include <QWidget>

class AppBar;

// One emergency-lighting unit as a full page: the app bar "Noodverlichting", the inspection's
// navigation bar with emergency lighting as the current section, and the unit editor, which
// closes the page after "Opslaan" or when the unit does not exist.
class NoodverlichtingDetailPage : public QWidget
{
    Q_OBJECT
public:
    NoodverlichtingDetailPage(qint64 unitId, qint64 inspectionId, ScreenServices services,
                              QWidget *parent = nullptr);

    qint64 inspectionId() const { return m_inspectionId; }
    NoodverlichtingDetailView *view() const { return m_view; }
    AppBar *appBar() const { return m_appBar; }
    bool isLoading() const { return m_view->isLoading(); }

private:
    qint64 m_inspectionId;
    AppBar *m_appBar = nullptr;
    NoodverlichtingDetailView *m_view = nullptr;
};
