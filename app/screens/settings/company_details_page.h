#pragma once

#include "models/company_details.h"
#include "screens/screen_services.h"

#include <QWidget>

#include <optional>
#include <vector>

class AppBar;
class BusySpinner;
class CompanyStaffSection;
class CustomTextField;
class DatabaseService;
class Stores;
class PhotoService;
class FileDropLayer;
class PhotoContainer;
class PostcodePlaatsFields;
class LoadFailureView;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
struct CompanyDetailsImportResult;

// The inspection company's own data, reused by every inspection: its details and three logos,
// the settings of the repair link, its inspectors and its measuring instruments, with the export
// and import of the company workbook (picked in a dialog or dropped onto the page). Every change
// of a text or a logo writes the whole record at once; closing writes it once more.
class CompanyDetailsPage : public QWidget
{
    Q_OBJECT
public:
    explicit CompanyDetailsPage(ScreenServices services, QWidget *parent = nullptr);
    ~CompanyDetailsPage() override;

    bool isLoading() const { return m_loading; }
    bool isImporting() const { return m_importing; }
    bool isExporting() const { return m_exporting; }
    bool isDragging() const;
    const std::optional<CompanyDetails> &record() const { return m_record; }
    // The inspectors and measuring instruments with their cards.
    CompanyStaffSection *staff() const { return m_staff; }

    AppBar *appBar() const { return m_appBar; }
    QToolButton *importButton() const { return m_importButton; }
    QToolButton *exportButton() const { return m_exportButton; }
    BusySpinner *importSpinner() const { return m_importSpinner; }
    BusySpinner *exportSpinner() const { return m_exportSpinner; }
    // The text field of a record field ("companyName", "address", "postalCode", "city", "phone",
    // "email", "contactPerson", "finalResponsible", "herstelFirebaseProjectId",
    // "herstelFirebaseStorageBucket", "herstelWebDomain"); null for another name.
    CustomTextField *field(const QString &name) const;
    // The logo slots: "logoPath", "logoZadurPath", "logoTitelpaginaPath".
    PhotoContainer *logoSlot(const QString &name) const;
    // The message under the web-form host, shown while its text is no host name.
    QLabel *webDomainMessage() const { return m_webDomainMessage; }
    QWidget *dropLayer() const;

    void _loadData();
    void _autoSave();
    void _pickAndImport();
    void _runImport(const QString &path);
    void _exportToExcel();

private:
    // The load itself; throws what the database throws.
    void _load();
    void _build();
    void _fillFields();
    void _fillLogos();
    void _setLogo(std::optional<QString> CompanyDetailsChanges::*member, const QString &path);
    void _updateActions();
    void _setFieldsReadOnly(bool readOnly);
    void _showImportResult(const CompanyDetailsImportResult &result);
    void _onFilesDropped(const QStringList &paths);
    void _updateWebDomainMessage();
    void _tidyWebDomain();

    DatabaseService &m_db;
    Stores &m_stores;
    PhotoService &m_photos;
    CompanyStaffSection *m_staff;
    bool m_loading = true;
    bool m_importing = false;
    bool m_exporting = false;
    // Set while the drop being delivered has reached a logo slot first.
    bool m_dropOnLogo = false;
    std::optional<CompanyDetails> m_record;

    AppBar *m_appBar = nullptr;
    QWidget *m_actions = nullptr;
    QToolButton *m_importButton = nullptr;
    BusySpinner *m_importSpinner = nullptr;
    QToolButton *m_exportButton = nullptr;
    BusySpinner *m_exportSpinner = nullptr;
    QStackedWidget *m_body = nullptr;
    LoadFailureView *m_loadFailure = nullptr;
    std::vector<std::pair<QString, CustomTextField *>> m_fields;
    PostcodePlaatsFields *m_postcodePlaats = nullptr;
    std::vector<std::pair<QString, PhotoContainer *>> m_logos;
    QLabel *m_webDomainMessage = nullptr;
    FileDropLayer *m_dropLayer = nullptr;
};
