#pragma once

#include "screens/screen_services.h"
#include <QWidget>

class AppBar;
class DefectDetailView;

// The defect editor as a page of its own, under the app bar "Gebrek" and the inspection's
// navigation bar: opened from the defects list on a narrow window and by the screens that
// insert a defect. "Nieuw gebrek" puts the new defect's page in this page's place.
class DefectDetailPage : public QWidget
{
    Q_OBJECT
public:
    DefectDetailPage(qint64 defectId, qint64 inspectionId, ScreenServices services,
                     QWidget *parent = nullptr);

    qint64 defectId() const { return m_defectId; }
    qint64 inspectionId() const { return m_inspectionId; }
    DefectDetailView *view() const { return m_view; }
    AppBar *appBar() const { return m_appBar; }
    bool isLoading() const;

private:
    void _replaceBy(qint64 newDefectId);

    qint64 m_defectId;
    qint64 m_inspectionId;
    ScreenServices m_services;
    AppBar *m_appBar = nullptr;
    DefectDetailView *m_view = nullptr;
};
