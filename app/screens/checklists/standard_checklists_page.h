#pragma once

#include "models/checklist.h"
#include "screens/shared/record_list_page.h"
#include "widgets/record_list_model.h"

#include <vector>

class BusySpinner;
class DatabaseService;
class QLabel;
class QToolButton;

// The rows of the standard checklists, in stored order: the name (or "(naamloos)") over the
// number of items.
class ChecklistTemplateListModel : public RecordListModel
{
    Q_OBJECT
public:
    using RecordListModel::RecordListModel;

    void setTemplates(const std::vector<ChecklistTemplate> &templates);
    static Row rowOf(const ChecklistTemplate &checklistTemplate);
};

// The company's standard checklists: reusable names with ordered item texts from which the
// checklists of an inspection are made. Creates, opens, deletes and reorders them, and exchanges
// all of them with a workbook. A card always opens its template as a page.
class StandardChecklistsPage : public RecordListPage
{
    Q_OBJECT

public:
    explicit StandardChecklistsPage(DatabaseService &database, QWidget *parent = nullptr);

    bool isImporting() const { return m_importing; }
    bool isExporting() const { return m_exporting; }
    const std::vector<ChecklistTemplate> &templates() const { return m_templates; }

    static QString subtitleOf(const ChecklistTemplate &checklistTemplate);

    void _load();
    void _createTemplate();
    void _openTemplate(const ChecklistTemplate &checklistTemplate);
    void _deleteTemplate(const ChecklistTemplate &checklistTemplate);
    void _reorderTemplates(int oldIndex, int newIndex);
    void _exportExcel();
    void _pickAndImport();

protected:
    void openRecordPage(qint64 id) override;
    QWidget *makeEditor(qint64) override { return nullptr; }
    void deleteRequested(qint64 id) override;
    void reorderRequested(int row, int dropRow) override;
    void newRequested() override;

private:
    void _buildEmpty();
    void _showTemplates();
    void _updateActions();
    void _showImportResult(int added, int updated);

    DatabaseService &m_db;
    std::vector<ChecklistTemplate> m_templates;
    bool m_importing = false;
    bool m_exporting = false;

    QToolButton *m_importButton = nullptr;
    BusySpinner *m_importSpinner = nullptr;
    QLabel *m_importCount = nullptr;
    QToolButton *m_exportButton = nullptr;
    BusySpinner *m_exportSpinner = nullptr;
    ChecklistTemplateListModel *m_model = nullptr;
};
