#pragma once

#include "models/defect.h"
#include "models/herstel.h"
#include "screens/screen_services.h"

#include <QList>
#include <QWidget>

#include <optional>

class DatabaseService;
class HerstelEditor;
class QLabel;
class QListWidget;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The repairs of all customer defects of one inspection: the defects in a list, the selected one's
// repair in a panel beside it, and two batch actions that exchange the repair records with the
// company's Firebase project (push all repaired ones, fetch all owners' confirmations).
//
// The panel edits its own copy of the record. While a batch runs the panel is read-only, and after
// a fetch of all the panel is replaced by one that reads the stored records without writing its
// old copy back, so that no panel write undoes what a batch stored (fetched values, new tokens).
class HerstelOverviewPage : public QWidget
{
    Q_OBJECT
public:
    HerstelOverviewPage(qint64 inspectionId, ScreenServices services, QWidget *parent = nullptr);
    ~HerstelOverviewPage() override;

    bool isLoading() const { return m_loading; }
    bool isPushing() const { return m_pushing; }
    bool isSyncing() const { return m_syncing; }
    const QList<Defect> &defects() const { return m_defects; }
    std::optional<Herstel> recordOf(qint64 defectId) const;
    std::optional<qint64> selectedId() const { return m_selectedId; }
    int refreshCounter() const { return m_refresh; }
    QListWidget *list() const { return m_list; }
    QToolButton *pushButton() const { return m_pushButton; }
    QToolButton *syncButton() const { return m_syncButton; }
    // The selected defect's repair editor, null when none is shown.
    HerstelEditor *panelEditor() const;

    static QString defectLabel(const Defect &defect);

    void _loadData();
    void _select(qint64 defectId);
    void _pushAll();
    void _syncAll();

private:
    class DetailPanel;
    void _redraw();
    void _rebuildList();
    void _replacePanel(bool writeOldOnClose);
    void _putRecord(qint64 defectId, const Herstel &record);

    qint64 m_inspectionId;
    ScreenServices m_services;
    DatabaseService &m_db;
    QList<Defect> m_defects;
    QList<QPair<qint64, Herstel>> m_records; // in the order they entered
    std::optional<qint64> m_selectedId;
    bool m_loading = true;
    bool m_syncing = false;
    bool m_pushing = false;
    int m_refresh = 0;

    QStackedWidget *m_body = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_split = nullptr;
    QListWidget *m_list = nullptr;
    QVBoxLayout *m_detailArea = nullptr;
    QLabel *m_noSelection = nullptr;
    DetailPanel *m_panel = nullptr;
    QToolButton *m_pushButton = nullptr;
    QToolButton *m_syncButton = nullptr;
};
