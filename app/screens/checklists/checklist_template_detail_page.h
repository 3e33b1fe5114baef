#pragma once

#include "models/checklist.h"

#include <QWidget>

#include <optional>

class AppBar;
class CustomTextField;
class Stores;
class DragHandle;
class FloatingActionButton;
class QLabel;
class QScrollArea;
class QStackedWidget;
class ReorderableColumn;

// The editor of one standard checklist: its name and the ordered texts of its items, added,
// edited, deleted and dragged into another order. Every change is stored at once; checklists
// made from the template earlier keep what they had.
class ChecklistTemplateDetailPage : public QWidget
{
    Q_OBJECT

public:
    ChecklistTemplateDetailPage(qint64 templateId, Stores &database, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::optional<ChecklistTemplate> &checklistTemplate() const { return m_template; }

    AppBar *appBar() const { return m_appBar; }
    bool showsNotFound() const;
    CustomTextField *nameField() const { return m_nameField; }
    QLabel *noItemsLabel() const { return m_noItems; }
    FloatingActionButton *addButton() const { return m_fab; }
    // The rows in order; each holds the label "itemText" and the buttons "editItemButton" and
    // "deleteItemButton", and a DragHandle.
    QList<QWidget *> itemRows() const;
    QStringList itemTexts() const;

    void _load();
    void _persist(const ChecklistTemplate &checklistTemplate);
    void _saveName();
    void _addItem();
    void _editItem(int position);
    void _deleteItem(int position);
    void _reorderItems(int oldIndex, int newIndex);

private:
    void _show();
    void _buildItems();

    qint64 m_templateId;
    Stores &m_db;
    std::optional<ChecklistTemplate> m_template;
    bool m_loading = true;

    AppBar *m_appBar = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_notFound = nullptr;
    CustomTextField *m_nameField = nullptr;
    QStackedWidget *m_itemsStack = nullptr;
    QLabel *m_noItems = nullptr;
    QScrollArea *m_scroll = nullptr;
    ReorderableColumn *m_list = nullptr;
    FloatingActionButton *m_fab = nullptr;
};
