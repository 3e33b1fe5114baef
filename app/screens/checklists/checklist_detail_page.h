#pragma once

#include "models/checklist.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppBar;
class ChecklistItem;
class CustomTextField;
class Stores;
class DragHandle;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class ReorderableColumn;

// The editor of one checklist of an inspection: its name and its items, each answered "Ja",
// "Nee" or "N.v.t.", added, deleted and dragged into another order. Every change is stored at
// once. The checklists list shows it beside the list; ChecklistDetailPage shows it as a page.
class ChecklistDetailView : public QWidget
{
    Q_OBJECT

public:
    using OnChanged = std::function<void(const Checklist &checklist)>;

    ChecklistDetailView(qint64 inspectionId, qint64 checklistId, Stores &database, OnChanged onChanged = {},
                        std::function<void()> onNotFound = {}, QWidget *parent = nullptr);

    qint64 checklistId() const { return m_checklistId; }
    bool isLoading() const { return m_loading; }
    const std::optional<Checklist> &checklist() const { return m_checklist; }
    // The list moved this checklist: later stores carry its new position.
    void setSortOrder(qint64 sortOrder);

    bool showsNotFound() const;
    CustomTextField *nameField() const { return m_nameField; }
    QPushButton *addItemButton() const { return m_addItem; }
    QWidget *columnTitles() const { return m_titles; }
    QLabel *noItemsLabel() const { return m_noItems; }
    ReorderableColumn *itemList() const { return m_list; }
    QList<ChecklistItem *> itemControls() const;
    QList<QWidget *> deleteButtons() const;
    QList<DragHandle *> dragHandles() const;

    void _load();
    void _persist(const Checklist &checklist);
    void _saveName();
    void _setItemValue(const ChecklistItemEntry &item, const QString &value);
    void _addItem();
    void _deleteItem(const ChecklistItemEntry &item);
    void _reorderItems(int oldIndex, int newIndex);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _show(const Checklist &checklist);
    void _buildItems(const Checklist &checklist);
    void _alignTitles();

    qint64 m_inspectionId;
    qint64 m_checklistId;
    Stores &m_db;
    OnChanged m_onChanged;
    std::function<void()> m_onNotFound;
    std::optional<Checklist> m_checklist;
    bool m_loading = true;

    QStackedWidget *m_stack = nullptr;
    QLabel *m_notFound = nullptr;
    CustomTextField *m_nameField = nullptr;
    QPushButton *m_addItem = nullptr;
    QWidget *m_titles = nullptr;
    QWidget *m_titlesEnd = nullptr;
    QStackedWidget *m_itemsStack = nullptr;
    QLabel *m_noItems = nullptr;
    QScrollArea *m_scroll = nullptr;
    ReorderableColumn *m_list = nullptr;
    QList<QPointer<ChecklistItem>> m_controls;
};

// One checklist as a page of its own, titled "Checklijst".
class ChecklistDetailPage : public QWidget
{
    Q_OBJECT

public:
    ChecklistDetailPage(qint64 inspectionId, qint64 checklistId, Stores &database, QWidget *parent = nullptr);

    AppBar *appBar() const { return m_appBar; }
    ChecklistDetailView *view() const { return m_view; }
    bool isLoading() const;

private:
    AppBar *m_appBar;
    ChecklistDetailView *m_view;
};
