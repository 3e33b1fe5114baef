#pragma once

#include "models/checklist.h"
#include "screens/checklists/checklist_detail_page.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class AppBar;
class CardListBody;
class DatabaseService;
class ListRowCard;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class ReorderableColumn;

// The free checklists of one inspection, each a name and items answered "Ja", "Nee" or
// "N.v.t.", made empty or from a standard checklist. At least 800 pixels wide the list stands in
// a column of 380 beside the editor of the selected checklist; narrower, a tap opens the editor
// as a page of its own.
class ChecklistsListPage : public QWidget
{
    Q_OBJECT

public:
    ChecklistsListPage(qint64 inspectionId, DatabaseService &database, QWidget *parent = nullptr);

    static constexpr int wideFrom = 800;
    static constexpr int listWidth = 380;

    bool isLoading() const { return m_loading; }
    bool isWide() const { return m_wide; }
    const std::vector<Checklist> &checklists() const { return m_checklists; }
    std::optional<qint64> selectedId() const { return m_selectedId; }

    AppBar *appBar() const { return m_appBar; }
    QToolButton *fromTemplateAction() const { return m_fromTemplateAction; }
    QToolButton *addAction() const { return m_addAction; }
    QWidget *listArea() const;
    QWidget *emptyView() const;
    QList<QPushButton *> emptyButtons() const { return m_emptyButtons; }
    QList<ListRowCard *> cards() const;
    QFrame *divider() const { return m_divider; }
    QWidget *detailPane() const { return m_pane; }
    QLabel *paneHint() const { return m_paneHint; }
    // The editor in the pane, null when none is shown.
    ChecklistDetailView *detailView() const { return m_detailView; }

    static QString titleOf(const Checklist &checklist);
    static QString subtitleOf(const Checklist &checklist);

    void _load();
    void _createChecklist();
    void _loadFromTemplate();
    void _reorderChecklists(int oldIndex, int newIndex);
    void _deleteChecklist(const Checklist &checklist);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _buildList(bool wide);
    void _buildEmpty();
    void _buildDetailPane();
    void _applyLayout();
    void _tap(const Checklist &checklist);
    void _select(std::optional<qint64> id);
    void _afterCreate(qint64 id, bool wide);
    void _openPage(qint64 id);
    void _onEditorChanged(const Checklist &checklist);

    qint64 m_inspectionId;
    DatabaseService &m_db;
    std::vector<Checklist> m_checklists;
    bool m_loading = true;
    bool m_wide = false;
    std::optional<qint64> m_selectedId;

    AppBar *m_appBar = nullptr;
    QToolButton *m_fromTemplateAction = nullptr;
    QToolButton *m_addAction = nullptr;
    QWidget *m_body = nullptr;
    CardListBody *m_listBody = nullptr;
    ReorderableColumn *m_column = nullptr;
    QList<QPushButton *> m_emptyButtons;
    QFrame *m_divider = nullptr;
    QWidget *m_pane = nullptr;
    QVBoxLayout *m_paneLayout = nullptr;
    QLabel *m_paneHint = nullptr;
    QPointer<ChecklistDetailView> m_detailView;
};
