#pragma once

#include "models/report_template.h"
#include "screens/shared/record_list_page.h"
#include "widgets/record_list_model.h"

#include <optional>
#include <vector>

class BusySpinner;
class DatabaseService;
class PhotoService;
class FileDropLayer;
class QLabel;
class QToolButton;

// The rows of the report-text templates, in the stored order: the report title (or the report
// type when it has none) over the report type.
class ReportTemplateListModel : public RecordListModel
{
    Q_OBJECT
public:
    using RecordListModel::RecordListModel;

    void setTemplates(const std::vector<ReportTemplate> &templates);
    static Row rowOf(const ReportTemplate &reportTemplate);
};

// The company's report-text templates: one card per template, the editor to add or change one,
// delete one or all, and exchange all of them with a workbook ("Rapport teksten").
class ReportTemplatesPage : public RecordListPage
{
    Q_OBJECT

public:
    ReportTemplatesPage(DatabaseService &database, PhotoService &photos, QWidget *parent = nullptr);

    const std::vector<ReportTemplate> &templates() const { return m_templates; }
    bool isImporting() const { return m_importing; }
    bool isExporting() const { return m_exporting; }
    bool isDragging() const;

    void _load();
    void _openTemplate(const std::optional<ReportTemplate> &reportTemplate);
    void _deleteTemplate(const ReportTemplate &reportTemplate);
    void _deleteAllTemplates();
    void _exportToExcel();
    void _pickAndImport();
    void _runImport(const QString &path);
    void _showImportResult(int added, int updated);

protected:
    void openRecordPage(qint64 id) override;
    QWidget *makeEditor(qint64) override { return nullptr; }
    void deleteRequested(qint64 id) override;
    void rowAction(qint64 id, const QString &name) override;
    void newRequested() override;

private:
    void _updateActions();

    DatabaseService &m_db;
    PhotoService &m_photos;
    std::vector<ReportTemplate> m_templates;
    bool m_importing = false;
    bool m_exporting = false;

    QToolButton *m_importButton = nullptr;
    BusySpinner *m_importSpinner = nullptr;
    QLabel *m_importCount = nullptr;
    QToolButton *m_exportButton = nullptr;
    BusySpinner *m_exportSpinner = nullptr;
    QToolButton *m_deleteAllButton = nullptr;
    FileDropLayer *m_dropLayer = nullptr;
    ReportTemplateListModel *m_model = nullptr;
};
