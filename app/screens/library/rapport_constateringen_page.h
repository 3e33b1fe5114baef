#pragma once

#include "models/rapport_constatering.h"
#include "screens/shared/record_list_page.h"
#include "widgets/record_list_model.h"

#include <QStringList>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class AppBar;
class BusySpinner;
class DatabaseService;
class FileDropLayer;
class PhotoService;
class QAction;
class QLabel;
class QLineEdit;
class QToolButton;

// The company's library of standard findings, grouped by group and searchable, with add, edit,
// delete, empty, and exchange with a workbook (one sheet "Constateringen"). Texts are fixed Dutch.
// The list is the shared record list without an editor beside it: a tap or Enter on a finding
// opens the edit dialog, a group header's "+" (or Enter on the header) a new finding in the group.
class RapportConstateringenPage : public RecordListPage
{
    Q_OBJECT

public:
    RapportConstateringenPage(DatabaseService &database, PhotoService &photos, QWidget *parent = nullptr);

    const std::vector<RapportConstatering> &constateringen() const { return m_constateringen; }
    bool isImporting() const { return m_importing; }
    bool isExporting() const { return m_exporting; }
    bool isDragging() const;
    bool isSearching() const { return m_searching; }

    AppBar *appBar() const { return m_appBar; }
    QToolButton *searchButton() const { return m_searchButton; }
    QToolButton *newGroepButton() const { return m_newGroepButton; }
    QToolButton *importButton() const { return m_importButton; }
    QToolButton *exportButton() const { return m_exportButton; }
    QToolButton *menuButton() const { return m_menuButton; }
    QAction *deleteAllAction() const { return m_deleteAllAction; }
    QLineEdit *searchField() const { return m_searchField; }
    QToolButton *searchCloseButton() const { return m_searchClose; }
    FloatingActionButton *addButton() const { return newButton(); }
    // The text shown in place of the list, or empty while the list shows.
    QString emptyText() const;
    // The list as shown: "# <label> (<count>)" for a group header, "<code> <description>" for a finding.
    QStringList rowTexts() const;

    // The search filter and grouping of the list.
    std::vector<RapportConstatering> _filtered() const;
    std::map<QString, std::vector<RapportConstatering>>
    _grouped(const std::vector<RapportConstatering> &list) const;

    void _load();
    void _openEditDialog(const std::optional<RapportConstatering> &constatering,
                         const QString &initialGroep = {});
    void _delete(const RapportConstatering &constatering);
    void _deleteAll();
    void _newGroep();
    void _exportToExcel();
    void _pickAndImport();
    void _runImport(const QString &path);
    void _showImportResult(int added, int updated);
    void _showError(const QString &message);
    static QString _kwalificatieLabel(const QString &code);
    static QColor _kwalificatieColor(const QString &code);

protected:
    void openRecordPage(qint64 id) override;
    QWidget *makeEditor(qint64 id) override;
    void deleteRequested(qint64 id) override;
    void rowAction(qint64 id, const QString &name) override;
    void headerAction(const QModelIndex &header, const QString &name) override;
    void newRequested() override;

private:
    void _buildBars();
    void _setSearching(bool searching);
    void _show(std::vector<RapportConstatering> list, std::vector<RecordListModel::Row> rows);
    void _showList();
    void _updateActions();
    std::optional<RapportConstatering> _constateringOf(qint64 id) const;

    DatabaseService &m_db;
    PhotoService &m_photos;
    std::vector<RapportConstatering> m_constateringen;
    bool m_importing = false;
    bool m_exporting = false;
    bool m_searching = false;
    QString m_searchText;

    AppBar *m_appBar = nullptr;
    QToolButton *m_searchButton = nullptr;
    QToolButton *m_newGroepButton = nullptr;
    QToolButton *m_importButton = nullptr;
    BusySpinner *m_importSpinner = nullptr;
    QLabel *m_importCount = nullptr;
    QToolButton *m_exportButton = nullptr;
    BusySpinner *m_exportSpinner = nullptr;
    QToolButton *m_menuButton = nullptr;
    QAction *m_deleteAllAction = nullptr;
    AppBar *m_searchBar = nullptr;
    QLineEdit *m_searchField = nullptr;
    QToolButton *m_searchClose = nullptr;

    RecordListModel *m_model = nullptr;
    FileDropLayer *m_dropLayer = nullptr;
};
