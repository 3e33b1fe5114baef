#pragma once

#include "models/checklist.h"

#include <QWidget>

#include <vector>

class AppBar;
class BusySpinner;
class CardListBody;
class DatabaseService;
class FloatingActionButton;
class ListRowCard;
class QLabel;
class QPushButton;
class QToolButton;
class ReorderableColumn;

// The company's standard checklists: reusable names with ordered item texts from which the
// checklists of an inspection are made. Creates, opens, deletes and reorders them, and exchanges
// all of them with a workbook.
class StandardChecklistsPage : public QWidget
{
    Q_OBJECT

public:
    explicit StandardChecklistsPage(DatabaseService &database, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isImporting() const { return m_importing; }
    bool isExporting() const { return m_exporting; }
    const std::vector<ChecklistTemplate> &templates() const { return m_templates; }

    AppBar *appBar() const { return m_appBar; }
    QToolButton *importButton() const { return m_importButton; }
    BusySpinner *importSpinner() const { return m_importSpinner; }
    QToolButton *exportButton() const { return m_exportButton; }
    BusySpinner *exportSpinner() const { return m_exportSpinner; }
    QToolButton *addAction() const { return m_addAction; }
    FloatingActionButton *addButton() const { return m_fab; }
    QWidget *emptyView() const;
    QList<QPushButton *> emptyButtons() const { return m_emptyButtons; }
    QList<ListRowCard *> cards() const;

    static QString subtitleOf(const ChecklistTemplate &checklistTemplate);

    void _load();
    void _createTemplate();
    void _openTemplate(const ChecklistTemplate &checklistTemplate);
    void _deleteTemplate(const ChecklistTemplate &checklistTemplate);
    void _reorderTemplates(int oldIndex, int newIndex);
    void _exportExcel();
    void _pickAndImport();

private:
    void _buildList();
    void _buildEmpty();
    void _updateActions();
    void _openTemplateId(qint64 id);
    void _showImportResult(int added, int updated);

    DatabaseService &m_db;
    std::vector<ChecklistTemplate> m_templates;
    bool m_loading = true;
    bool m_importing = false;
    bool m_exporting = false;

    AppBar *m_appBar = nullptr;
    QToolButton *m_importButton = nullptr;
    BusySpinner *m_importSpinner = nullptr;
    QLabel *m_importCount = nullptr;
    QToolButton *m_exportButton = nullptr;
    BusySpinner *m_exportSpinner = nullptr;
    QToolButton *m_addAction = nullptr;
    CardListBody *m_body = nullptr;
    ReorderableColumn *m_column = nullptr;
    QList<QPushButton *> m_emptyButtons;
    FloatingActionButton *m_fab = nullptr;
};
