#pragma once

#include "models/standard.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class AppBar;
class BusySpinner;
class DatabaseService;
class FileDropLayer;
class LoadingListStack;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// One category's values on the standards page: the values as last loaded, add, edit, delete one
// and delete all of the category.
class StandardsList : public QWidget
{
    Q_OBJECT

public:
    StandardsList(DatabaseService &database, QString category, QString label, QWidget *parent = nullptr);

    const QString &category() const { return m_category; }
    const std::vector<Standard> &standards() const { return m_standards; }
    bool isLoading() const { return m_loading; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *deleteAllButton() const { return m_deleteAllButton; }
    // The rows as shown: "<display name>|<value prefix and value>".
    QStringList rowTexts() const;
    QString emptyText() const;

    void _loadData();
    void _addStandard();
    void _editStandard(const Standard &standard);
    void _deleteStandard(const Standard &standard);
    void _deleteAllStandards();

private:
    // The add/edit dialog; answers false when cancelled.
    bool _askValue(const QString &title, const QString &confirmText, QString &value, QString &displayName);
    void _rebuild();

    DatabaseService &m_db;
    QString m_category;
    QString m_label;
    std::vector<Standard> m_standards;
    bool m_loading = true;
    LoadingListStack *m_stack = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_deleteAllButton = nullptr;
};

// The company's pick lists of standard values, one per category, with exchange through a workbook.
// Follows the language setting.
class StandardsPage : public QWidget
{
    Q_OBJECT

public:
    explicit StandardsPage(DatabaseService &database, QWidget *parent = nullptr);

    // The 26 category keys in their fixed order.
    static const QStringList &categoryKeys();
    // The 26 labels in the current language, in the order of the keys.
    static QStringList _categoryLabels();

    int selectedIndex() const { return m_selected; }
    void select(int index);
    StandardsList *list(int index) const { return m_lists.at(index); }
    QListWidget *categoryList() const { return m_categories; }
    bool isImporting() const { return m_importing; }
    bool isExporting() const { return m_exporting; }
    bool isDragging() const;
    AppBar *appBar() const { return m_appBar; }
    QToolButton *clearAllButton() const { return m_clearAllButton; }
    QToolButton *importButton() const { return m_importButton; }
    QToolButton *exportButton() const { return m_exportButton; }

    void _exportToExcel();
    void _pickAndImport();
    void _runImport(const QString &path);
    void _deleteAllCategories();

private:
    void _updateActions();
    void _reloadAll();
    void _showImportResult(int added, int updated, int skipped);

    DatabaseService &m_db;
    int m_selected = 0;
    bool m_importing = false;
    bool m_exporting = false;
    AppBar *m_appBar = nullptr;
    QToolButton *m_clearAllButton = nullptr;
    QToolButton *m_importButton = nullptr;
    BusySpinner *m_importSpinner = nullptr;
    QLabel *m_importCount = nullptr;
    QToolButton *m_exportButton = nullptr;
    BusySpinner *m_exportSpinner = nullptr;
    QWidget *m_body = nullptr;
    QListWidget *m_categories = nullptr;
    QStackedWidget *m_listStack = nullptr;
    std::vector<StandardsList *> m_lists;
    FileDropLayer *m_dropLayer = nullptr;
};
