#pragma once

#include "models/company_details.h"
#include "screens/screen_services.h"

#include <QWidget>

#include <optional>
#include <vector>

class AppBar;
class BusySpinner;
class CustomTextField;
class DatabaseService;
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
    const std::vector<CompanyInspector> &inspectors() const { return m_inspectors; }
    const std::vector<MeasurementInstrument> &instruments() const { return m_instruments; }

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
    QPushButton *addInspectorButton() const { return m_addInspector; }
    QPushButton *addInstrumentButton() const { return m_addInstrument; }
    QLabel *noInspectorsLabel() const { return m_noInspectors; }
    QLabel *noInstrumentsLabel() const { return m_noInstruments; }
    // The message under the web-form host, shown while its text is no host name.
    QLabel *webDomainMessage() const { return m_webDomainMessage; }
    // The cards as shown, in list order.
    QList<QWidget *> inspectorCards() const;
    QList<QWidget *> instrumentCards() const;
    QWidget *dropLayer() const;

    // An instrument card's title and its subtitle lines (empty when it has none).
    static QString instrumentTitle(const MeasurementInstrument &instrument);
    QString _buildInstrumentSubtitle(const MeasurementInstrument &instrument) const;
    QString _inspectorNameForId(std::optional<qint64> id) const;

    void _loadData();
    void _autoSave();
    void _addInspector();
    void _editInspector(const CompanyInspector &inspector);
    void _deleteInspector(const CompanyInspector &inspector);
    void _addInstrument();
    void _editInstrument(const MeasurementInstrument &instrument);
    void _deleteInstrument(const MeasurementInstrument &instrument);
    void _refreshInspectors();
    void _refreshInstruments();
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
    void _rebuildInspectorCards();
    void _rebuildInstrumentCards();
    void _updateActions();
    void _setFieldsReadOnly(bool readOnly);
    void _showImportResult(const CompanyDetailsImportResult &result);
    void _onFilesDropped(const QStringList &paths);
    void _updateWebDomainMessage();
    void _tidyWebDomain();

    DatabaseService &m_db;
    PhotoService &m_photos;
    bool m_loading = true;
    bool m_importing = false;
    bool m_exporting = false;
    // Set while the drop being delivered has reached a logo slot first.
    bool m_dropOnLogo = false;
    std::optional<CompanyDetails> m_record;
    std::vector<CompanyInspector> m_inspectors;
    std::vector<MeasurementInstrument> m_instruments;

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
    QPushButton *m_addInspector = nullptr;
    QLabel *m_noInspectors = nullptr;
    QVBoxLayout *m_inspectorList = nullptr;
    QPushButton *m_addInstrument = nullptr;
    QLabel *m_noInstruments = nullptr;
    QLabel *m_webDomainMessage = nullptr;
    QVBoxLayout *m_instrumentList = nullptr;
    FileDropLayer *m_dropLayer = nullptr;
};
