#pragma once

#include "models/report_template.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class AppBar;
class BusySpinner;
class DatabaseService;
class PhotoService;
class FileDropLayer;
class FloatingActionButton;
class LoadingListStack;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The company's report-text templates: one card per template, the editor to add or change one,
// delete one or all, and exchange all of them with a workbook ("Rapport teksten").
class ReportTemplatesPage : public QWidget
{
    Q_OBJECT

public:
    ReportTemplatesPage(DatabaseService &database, PhotoService &photos, QWidget *parent = nullptr);

    const std::vector<ReportTemplate> &templates() const { return m_templates; }
    bool isImporting() const { return m_importing; }
    bool isExporting() const { return m_exporting; }
    bool isDragging() const;

    AppBar *appBar() const { return m_appBar; }
    QToolButton *importButton() const { return m_importButton; }
    QToolButton *exportButton() const { return m_exportButton; }
    QToolButton *deleteAllButton() const { return m_deleteAllButton; }
    FloatingActionButton *addButton() const { return m_fab; }
    QString emptyText() const;
    // The cards in order: "<title> | <type>" (the type part empty when the template has none).
    QStringList cardTexts() const;
    QList<QWidget *> cards() const;

    void _load();
    void _openTemplate(const std::optional<ReportTemplate> &reportTemplate);
    void _deleteTemplate(const ReportTemplate &reportTemplate);
    void _deleteAllTemplates();
    void _exportToExcel();
    void _pickAndImport();
    void _runImport(const QString &path);
    void _showImportResult(int added, int updated);

private:
    void _rebuild();
    void _updateActions();
    QWidget *_card(const ReportTemplate &reportTemplate);

    DatabaseService &m_db;
    PhotoService &m_photos;
    std::vector<ReportTemplate> m_templates;
    bool m_loading = true;
    bool m_importing = false;
    bool m_exporting = false;

    AppBar *m_appBar = nullptr;
    QToolButton *m_importButton = nullptr;
    BusySpinner *m_importSpinner = nullptr;
    QLabel *m_importCount = nullptr;
    QToolButton *m_exportButton = nullptr;
    BusySpinner *m_exportSpinner = nullptr;
    QToolButton *m_deleteAllButton = nullptr;
    QWidget *m_body = nullptr;
    LoadingListStack *m_stack = nullptr;
    FileDropLayer *m_dropLayer = nullptr;
    FloatingActionButton *m_fab = nullptr;
};
