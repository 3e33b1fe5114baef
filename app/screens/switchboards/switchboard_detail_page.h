#pragma once

#include "screens/screen_services.h"
#include <QWidget>

class AppBar;
class SwitchboardDetailView;

// The switchboard editor as a page of its own, under the app bar "Verdeler" and the inspection's
// navigation bar: opened from the switchboards list on a narrow window and from the sketch editor.
class SwitchboardDetailPage : public QWidget
{
    Q_OBJECT
public:
    SwitchboardDetailPage(qint64 switchboardId, qint64 inspectionId, ScreenServices services,
                          QWidget *parent = nullptr);

    qint64 switchboardId() const { return m_switchboardId; }
    qint64 inspectionId() const { return m_inspectionId; }
    SwitchboardDetailView *view() const { return m_view; }
    AppBar *appBar() const { return m_appBar; }
    bool isLoading() const;

private:
    qint64 m_switchboardId;
    qint64 m_inspectionId;
    AppBar *m_appBar = nullptr;
    SwitchboardDetailView *m_view = nullptr;
};
