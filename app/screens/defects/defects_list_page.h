#pragma once

#include "models/defect.h"
#include "screens/defects/defect_list_model.h"
#include "screens/defects/defects_list_bars.h"
#include "screens/screen_services.h"
#include "screens/shared/record_list_page.h"
#include "widgets/record_list_model.h"

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>
#include <vector>

class DefectDetailView;
class FloatingActionButton;

// The defects (gebreken) of one inspection with their numbers, classifications and repair
// state: create, delete one, a selection or all, sort three ways, drag into a manual order and
// renumber. From a content width of 800 pixels the editor of the chosen defect stands beside
// the list; narrower, a tap opens the editor as a page.
class DefectsListPage : public RecordListPage
{
    Q_OBJECT
public:
    DefectsListPage(qint64 inspectionId, ScreenServices services, QWidget *parent = nullptr);
    ~DefectsListPage() override;

    // This list's own comparison of texts: lower-cased runs of digits compare as numbers (a run
    // too long for a number compares as text), other runs by character code; a text that runs
    // out first comes first, and texts that run out together are equal.
    static int _compareNatural(const QString &a, const QString &b);
    // The defects in the order shown for the mode; equal ones keep their stored order.
    static std::vector<Defect> _sortedDefects(const std::vector<Defect> &stored, DefectSortMode mode,
                                              const std::vector<DefectSortField> &fields);

    qint64 inspectionId() const { return m_inspectionId; }
    const std::vector<Defect> &defects() const { return m_defects; }
    DefectSortMode sortMode() const { return m_sortMode; }
    const std::vector<DefectSortField> &sortFields() const { return m_sortFields; }
    int editorGeneration() const { return m_generation; }
    bool isRepaired(qint64 defectId) const { return m_repaired.value(defectId, false); }
    // The number shown for a listed defect.
    qint64 numberOf(qint64 defectId) const;

    DefectDetailView *detailView() const;
    FloatingActionButton *addButton() const { return newButton(); }
    // The app bars with the sort menu and the selection actions.
    DefectsListBars *bars() const { return m_bars; }

    void _loadData();
    void _create();
    // Moves the row at oldIndex to the drop position (which counts the moved row) and stores the order.
    void _reorderDefects(int oldIndex, int dropIndex);
    void _delete(qint64 defectId);
    void _deleteAll();
    void _deleteSelected();
    void _renumber();
    void _enterSelectionMode(std::optional<qint64> defectId = std::nullopt);
    void _exitSelectionMode();
    void _toggleSelection(qint64 defectId);
    void _selectAllRecords();
    void _deselectAllRecords();
    void _setSortMode(DefectSortMode mode);
    void _toggleSortField(DefectSortField field);
    void _tap(qint64 defectId);
    void _openHerstel(qint64 defectId);

protected:
    void openRecordPage(qint64 id) override;
    QWidget *makeEditor(qint64 id) override;
    void deleteRequested(qint64 id) override;
    void rowAction(qint64 id, const QString &name) override;
    void reorderRequested(int row, int dropRow) override;
    void newRequested() override;
    void splitChanged() override;
    void selectionChanged() override;

private:
    void _rebuildList();
    void _updateBars();
    void _updateCardActions();
    void _onSaved(const Defect &saved);
    void _pushAndReload(QWidget *page);
    bool _canDrag() const;

    qint64 m_inspectionId;
    ScreenServices m_services;
    bool m_closing = false;
    std::vector<Defect> m_defects;
    QHash<qint64, bool> m_repaired;
    int m_generation = 0;
    DefectSortMode m_sortMode = DefectSortMode::manual;
    std::vector<DefectSortField> m_sortFields;
    DefectListModel *m_model = nullptr;
    DefectsListBars *m_bars = nullptr;
};
