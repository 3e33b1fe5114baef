#pragma once

#include "models/switchboard.h"
#include "screens/screen_services.h"
#include "screens/shared/record_list_page.h"
#include "widgets/record_list_model.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class FloatingActionButton;
class SwitchboardDetailView;

// The rows of the switchboards list, one per switchboard in the stored order: the name (or
// "Verdeler #<id>"), the full location and the duplicate mark.
class SwitchboardListModel : public RecordListModel
{
    Q_OBJECT
public:
    using RecordListModel::RecordListModel;

    void setSwitchboards(const std::vector<Switchboard> &switchboards);
    static Row rowOf(const Switchboard &switchboard);
};

// The switchboards (verdelers) of one inspection in their stored order: create, reorder by
// dragging, delete after a question, and edit. From a content width of 800 pixels the editor of
// the selected switchboard stands beside the list; narrower, a tap opens the editor as a page.
class SwitchboardsListPage : public RecordListPage
{
    Q_OBJECT
public:
    explicit SwitchboardsListPage(qint64 inspectionId, ScreenServices services, QWidget *parent = nullptr);
    ~SwitchboardsListPage() override;

    qint64 inspectionId() const { return m_inspectionId; }
    const std::vector<Switchboard> &switchboards() const { return m_switchboards; }
    const std::optional<qint64> &selectedId() const { return shownId(); }

    SwitchboardDetailView *detailView() const;
    FloatingActionButton *addButton() const { return newButton(); }

    void _loadData();
    void _createSwitchboard();
    // Moves the row at oldIndex to the drop position (which counts the moved row) and stores the order.
    void _reorderSwitchboards(int oldIndex, int dropIndex);
    void _deleteSwitchboard(const Switchboard &switchboard);
    void _tap(qint64 switchboardId);

protected:
    void openRecordPage(qint64 id) override;
    QWidget *makeEditor(qint64 id) override;
    void deleteRequested(qint64 id) override;
    void reorderRequested(int row, int dropRow) override;
    void newRequested() override;
    void splitChanged() override;

private:
    void _updateCardActions();
    void _onSaved(const Switchboard &switchboard);

    qint64 m_inspectionId;
    ScreenServices m_services;
    bool m_closing = false;
    std::vector<Switchboard> m_switchboards;
    SwitchboardListModel *m_model = nullptr;
};
