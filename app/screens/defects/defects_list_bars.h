#pragma once

#include "screens/defects/defect_sort_fields_entry.h"

#include <QObject>

#include <vector>

class AppBar;
class QAction;
class QMenu;
class QToolButton;
class QWidget;

// The two app bars of the defects list: outside selection mode the title with the sort menu,
// select, renumber and delete all; in selection mode a close button in front of the count, select
// all, deselect all and delete the selection. The bars stand in the page they are made for; what
// their buttons ask is reported by the signals.
class DefectsListBars : public QObject
{
    Q_OBJECT
public:
    explicit DefectsListBars(QWidget *page);

    AppBar *appBar() const { return m_appBar; }
    AppBar *selectionBar() const { return m_selectionBar; }
    QToolButton *sortButton() const { return m_sortButton; }
    QMenu *sortMenu() const { return m_sortMenu; }
    QAction *manualAction() const { return m_manualAction; }
    QAction *classificationAction() const { return m_classificationAction; }
    DefectSortFieldsEntry *sortFieldsEntry() const { return m_fieldsEntry; }
    QToolButton *selectButton() const { return m_selectButton; }
    QToolButton *renumberButton() const { return m_renumberButton; }
    QToolButton *deleteAllButton() const { return m_deleteAllButton; }
    QToolButton *closeSelectionButton() const { return m_closeSelection; }
    QToolButton *selectAllButton() const { return m_selectAllButton; }
    QToolButton *deselectAllButton() const { return m_deselectAllButton; }
    QToolButton *deleteSelectedButton() const { return m_deleteSelectedButton; }

    // Shows the bar of the mode: the list's actions only when it has defects, the count of the
    // selection and delete only for a selection, and the sort that is chosen.
    void showState(bool selecting, bool anyDefects, int selected, DefectSortMode mode,
                   const std::vector<DefectSortField> &fields);

signals:
    void sortModeChosen(DefectSortMode mode);
    void sortFieldToggled(DefectSortField field);
    void selectRequested();
    void renumberRequested();
    void deleteAllRequested();
    void closeSelectionRequested();
    void selectAllRequested();
    void deselectAllRequested();
    void deleteSelectedRequested();

private:
    AppBar *m_appBar = nullptr;
    AppBar *m_selectionBar = nullptr;
    QToolButton *m_sortButton = nullptr;
    QMenu *m_sortMenu = nullptr;
    QAction *m_manualAction = nullptr;
    QAction *m_classificationAction = nullptr;
    DefectSortFieldsEntry *m_fieldsEntry = nullptr;
    QToolButton *m_selectButton = nullptr;
    QToolButton *m_renumberButton = nullptr;
    QToolButton *m_deleteAllButton = nullptr;
    QToolButton *m_closeSelection = nullptr;
    QToolButton *m_selectAllButton = nullptr;
    QToolButton *m_deselectAllButton = nullptr;
    QToolButton *m_deleteSelectedButton = nullptr;
};
