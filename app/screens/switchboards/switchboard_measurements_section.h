#pragma once

#include <QWidget>

class BusySpinner;
class Stores;
class MeasurementGroupList;
class QPushButton;

// The measurement groups of one switchboard in its editor, with their readings: groups added
// here carry the switchboard, so the measurement data page neither shows nor clears them.
class SwitchboardMeasurementsSection : public QWidget
{
    Q_OBJECT

public:
    SwitchboardMeasurementsSection(qint64 inspectionId, qint64 switchboardId, Stores &database,
                                   QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    MeasurementGroupList *groupList() const { return m_list; }
    QPushButton *addGroupButton() const { return m_addGroup; }

private:
    bool m_loading = true;
    BusySpinner *m_spinner;
    MeasurementGroupList *m_list;
    QPushButton *m_addGroup;
};
