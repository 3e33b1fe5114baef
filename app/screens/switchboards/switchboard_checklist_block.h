#pragma once

#include "models/switchboard.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class ChecklistHeader;
class ChecklistItem;

// The two checklists of a switchboard editor, "Visuele inspectie" and the measurements, each under
// a header that answers all its items at once. An answer is handed to the editor as a change of
// the record; the items then show what the editor's record holds.
class SwitchboardChecklistBlock : public QWidget
{
    Q_OBJECT
public:
    // The editor's current record, and the store of a change to it.
    using RecordSource = std::function<const std::optional<Switchboard> &()>;
    using ChangeSink = std::function<void(const SwitchboardChanges &)>;

    SwitchboardChecklistBlock(const Switchboard &record, RecordSource currentRecord, ChangeSink change,
                              QWidget *parent = nullptr);

    ChecklistHeader *visualHeader() const { return m_visualHeader; }
    ChecklistHeader *measurementsHeader() const { return m_measurementsHeader; }
    QList<ChecklistItem *> visualItems() const { return m_visualItems; }
    QList<ChecklistItem *> measurementItems() const { return m_measurementItems; }

private:
    void _answerVisual(const QString &item, const QString &choice);
    void _answerMeasurement(const QString &item, const QString &choice);
    void _setAllVisual(const QString &choice);
    void _setAllMeasurements(const QString &choice);
    void _refreshChecklists();

    RecordSource m_record;
    ChangeSink m_change;
    ChecklistHeader *m_visualHeader = nullptr;
    ChecklistHeader *m_measurementsHeader = nullptr;
    QList<ChecklistItem *> m_visualItems;
    QList<ChecklistItem *> m_measurementItems;
};
