#pragma once

#include "models/checklist.h"
#include "screens/checklists/checklist_detail_page.h"
#include "screens/shared/record_list_page.h"
#include "widgets/record_list_model.h"

#include <optional>
#include <vector>

class AppBar;
class Stores;
class QToolButton;

// The rows of an inspection's checklists, in stored order: the name (or "(naamloos)") over the
// number of answered items.
class ChecklistListModel : public RecordListModel
{
    Q_OBJECT
public:
    using RecordListModel::RecordListModel;

    void setChecklists(const std::vector<Checklist> &checklists);
    static Row rowOf(const Checklist &checklist);
};

// The free checklists of one inspection, each a name and items answered "Ja", "Nee" or
// "N.v.t.", made empty or from a standard checklist. At least 800 pixels wide the list stands in
// a column of 380 beside the editor of the selected checklist; narrower, a tap opens the editor
// as a page of its own.
class ChecklistsListPage : public RecordListPage
{
    Q_OBJECT

public:
    ChecklistsListPage(qint64 inspectionId, Stores &database, QWidget *parent = nullptr);
    ~ChecklistsListPage() override;

    const std::vector<Checklist> &checklists() const { return m_checklists; }
    const std::optional<qint64> &selectedId() const { return shownId(); }
    // The editor in the pane, null when none is shown.
    ChecklistDetailView *detailView() const;

    static QString titleOf(const Checklist &checklist);
    static QString subtitleOf(const Checklist &checklist);

    void _load();
    void _createChecklist();
    void _loadFromTemplate();
    void _reorderChecklists(int oldIndex, int newIndex);
    void _deleteChecklist(const Checklist &checklist);

protected:
    void openRecordPage(qint64 id) override;
    QWidget *makeEditor(qint64 id) override;
    void deleteRequested(qint64 id) override;
    void reorderRequested(int row, int dropRow) override;
    void splitChanged() override;

private:
    void _buildEmpty();
    void _updateCardActions();
    void _afterCreate(qint64 id, bool wide);
    void _onEditorChanged(const Checklist &checklist);

    qint64 m_inspectionId;
    Stores &m_db;
    bool m_closing = false;
    std::vector<Checklist> m_checklists;
    ChecklistListModel *m_model = nullptr;
};
