/*
 * Loads the company record into a form, writes the whole record back on each change of a text or
 * logo, and moves the company workbook in and out in the background. The constructor shows a
 * spinner and queues the load; the first successful load builds the form, and later loads only
 * refill it. m_record is the base of every save, so no save happens before a record was read and
 * the form exists. During an import m_importing and read-only fields hold back edits until the
 * record has been read again.
 */
#include "screens/settings/company_details_page.h"

#include "l10n/app_localizations.h"
#include "screens/settings/company_staff_section.h"
#include "screens/shared/import_page_support.h"
#include "screens/shared/photo_container.h"
#include "services/database/company_store.h"
#include "services/database/stores.h"
#include "services/workbooks/company_details_export_service.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "utils/web_domain.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/custom_text_field.h"
#include "widgets/file_drop_layer.h"
#include "widgets/guarded.h"
#include "widgets/load_failure_view.h"
#include "widgets/navigator.h"
#include "widgets/platform/file_drop_target.h"
#include "widgets/postcode_plaats_fields.h"
#include "widgets/screen_icons.h"
#include "widgets/section_header.h"
#include "widgets/snack_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include <functional>

// Defined outside the anonymous namespace because company_staff_section.cpp declares the same
// category and links to this definition.
Q_LOGGING_CATEGORY(lcCompanyDetails, "rovelin.companydetails")

namespace {

const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}

// A text field of the form: its record field, how to read it and how to set it in a change set.
struct TextField
{
    // Doubles as the key in m_fields and as the object name of the widget, so it must equal the
    // name that _build registers.
    const char *name;
    const QString &(CompanyDetails::*get)() const;
    std::optional<QString> CompanyDetailsChanges::*set;
};

// Makes the name, the getter and the change member from one word, so the three cannot drift apart.
// ROVELIN_FIELD(city) gives "city", &CompanyDetails::city and &CompanyDetailsChanges::city; a name
// that either class lacks does not compile.
#define ROVELIN_FIELD(n)                                                                                     \
    TextField                                                                                                \
    {                                                                                                        \
#n, &CompanyDetails::n, &CompanyDetailsChanges::n                                                    \
    }

// The eleven texts of the page, in the order of the form.
const std::vector<TextField> &textFields()
{
    // Built once, on the first call. Filling and saving both walk this list, so a field that is
    // only added in _build would appear on the page but be neither filled nor stored.
    static const std::vector<TextField> fields = {
        ROVELIN_FIELD(companyName),
        ROVELIN_FIELD(address),
        ROVELIN_FIELD(postalCode),
        ROVELIN_FIELD(city),
        ROVELIN_FIELD(phone),
        ROVELIN_FIELD(email),
        ROVELIN_FIELD(contactPerson),
        ROVELIN_FIELD(finalResponsible),
        ROVELIN_FIELD(herstelFirebaseProjectId),
        ROVELIN_FIELD(herstelFirebaseStorageBucket),
        ROVELIN_FIELD(herstelWebDomain),
    };
    return fields;
}

#undef ROVELIN_FIELD

} // namespace

// ---- Page ----

CompanyDetailsPage::CompanyDetailsPage(ScreenServices services, QWidget *parent)
    : QWidget(parent), m_db(services.database), m_stores(services.stores), m_photos(services.photos),
      m_staff(new CompanyStaffSection(services.stores, this))
{
    setObjectName(QStringLiteral("companyDetailsPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_appBar = new AppBar(this);
    m_appBar->setTitle(l10n().companyDetails());
    m_actions = new QWidget;
    auto *actionsLayout = new QHBoxLayout(m_actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(0);
    // busyAction sets m_importButton and m_importSpinner, so it has to run before the connect
    // below uses the button.
    actionsLayout->addWidget(busyAction(QStringLiteral("import"), screenIcon(QStringLiteral("import")),
                                        l10n().importFromExcel(), m_importButton, m_importSpinner));
    connect(m_importButton, &QToolButton::clicked, this, [this] { _pickAndImport(); });
    actionsLayout->addWidget(busyAction(QStringLiteral("export"), screenIcon(QStringLiteral("table")),
                                        l10n().exportToExcel(), m_exportButton, m_exportSpinner));
    connect(m_exportButton, &QToolButton::clicked, this, [this] { _exportToExcel(); });
    m_appBar->addActionWidget(m_actions);
    // Hidden until a load succeeds: _updateActions shows the actions once m_loading is false, so
    // nothing can be imported or exported before there is a record.
    m_actions->hide();
    layout->addWidget(m_appBar);

    m_body = new QStackedWidget(this);
    auto *loadingPage = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusySpinner(loadingPage), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_body->addWidget(loadingPage);
    m_loadFailure = new LoadFailureView(m_body, lcCompanyDetails,
                                        "loading the company details failed:", [this] { _load(); });
    layout->addWidget(m_body, 1);

    // Runs when control is back in the event loop, so the constructor finishes first and the
    // spinner page is in place. With this page as the context object the call is dropped if the
    // page is destroyed before then.
    QTimer::singleShot(0, this, &CompanyDetailsPage::_loadData);
}

// Saving here works because the field widgets still exist in the destructor body; Qt deletes child
// widgets later, in the base class destructor. If the load never succeeded, _autoSave returns
// without writing.
CompanyDetailsPage::~CompanyDetailsPage()
{
    // While an import runs the fields are read-only, so nothing typed is pending; a save now
    // would only write the texts of before the import over what it stored.
    if (!m_importing)
        _autoSave();
}

// Finds the widget by exact, case-sensitive name. Until _build has filled m_fields the answer is
// null for every name.
CustomTextField *CompanyDetailsPage::field(const QString &name) const
{
    for (const auto &[fieldName, widget] : m_fields) {
        if (fieldName == name)
            return widget;
    }
    return nullptr;
}

// Null for an unknown name, and for every name before _build has made the slots.
PhotoContainer *CompanyDetailsPage::logoSlot(const QString &name) const
{
    for (const auto &[slotName, slot] : m_logos) {
        if (slotName == name)
            return slot;
    }
    return nullptr;
}

// ---- Load and save ----

void CompanyDetailsPage::_loadData()
{
    // Goes through the failure view, which received _load in the constructor. Calling _load
    // directly from the timer would let a database exception escape into the event loop.
    m_loadFailure->load();
}

// Serves the first load and the reload after an import. All reads go into local variables first
// and m_record is replaced last, so a read that throws leaves the earlier record, texts and cards
// as they were.
void CompanyDetailsPage::_load()
{
    std::vector<CompanyInspector> inspectors;
    std::vector<MeasurementInstrument> instruments;
    {
        std::optional<CompanyDetails> record = m_stores.company().getCompanyDetails();
        // Without a stored record an empty one is written and read back, so that m_record holds
        // what the database returns and not a local guess. If the second read is empty as well,
        // the load fails with an exception.
        if (!record) {
            m_stores.company().saveCompanyDetails(CompanyDetails());
            record = m_stores.company().getCompanyDetails();
            if (!record)
                throw DatabaseException(QStringLiteral("De bedrijfsgegevens konden niet worden gelezen."));
        }
        inspectors = m_stores.company().getCompanyInspectors();
        instruments = m_stores.company().getAllMeasurementInstruments();
        m_record = std::move(record);
    }
    // An empty m_fields means the form was never built. Building again on a reload would add a
    // second form and double the entries in m_fields and m_logos.
    if (m_fields.empty())
        _build();
    _fillFields();
    m_staff->show(std::move(inspectors), std::move(instruments));
    // Cleared only after everything above succeeded, and before _updateActions, which reads it to
    // show the actions.
    m_loading = false;
    m_body->setCurrentIndex(1);
    _updateActions();
}

void CompanyDetailsPage::_fillFields()
{
    if (!m_record)
        return;
    // Each entry calls its getter through the member pointer: for "phone" the text of
    // m_record->phone() goes into the widget registered as "phone".
    for (const TextField &f : textFields()) {
        if (CustomTextField *widget = field(QString::fromLatin1(f.name)))
            widget->setText(((*m_record).*(f.get))());
    }
    // Has to follow the loop, because the message is judged by the text in the field and not by
    // the record.
    _updateWebDomainMessage();
    _fillLogos();
}

void CompanyDetailsPage::_updateWebDomainMessage()
{
    CustomTextField *domain = field(QStringLiteral("herstelWebDomain"));
    if (!domain || !m_webDomainMessage)
        return;
    m_webDomainMessage->setVisible(!normaliseWebDomain(domain->text()).has_value());
}

// Once the user leaves the field, it shows the host as it was stored.
void CompanyDetailsPage::_tidyWebDomain()
{
    CustomTextField *domain = field(QStringLiteral("herstelWebDomain"));
    if (!domain)
        return;
    const std::optional<QString> host = normaliseWebDomain(domain->text());
    // Text that is no host name stays as typed, so the user can correct it. The comparison avoids
    // setting a text that is already in its stored form.
    if (host && *host != domain->text())
        domain->setText(*host);
}

void CompanyDetailsPage::_fillLogos()
{
    if (!m_record)
        return;
    // Any name other than the first two ends in the last branch and gets the title-page path, so a
    // fourth slot needs a branch of its own.
    for (const auto &[name, slot] : m_logos) {
        if (name == QLatin1String("logoPath"))
            slot->setPhotoPath(m_record->logoPath());
        else if (name == QLatin1String("logoZadurPath"))
            slot->setPhotoPath(m_record->logoZadurPath());
        else
            slot->setPhotoPath(m_record->logoTitelpaginaPath());
    }
}

// Collects the texts of all fields, not just the changed one, and lays them over m_record. Logo
// paths are not in this change set, so they come from m_record.
void CompanyDetailsPage::_autoSave()
{
    // After a failed first load there is no record or no form; a save then would have nothing
    // valid to start from.
    if (!m_record || m_fields.empty())
        return;
    CompanyDetailsChanges c;
    for (const TextField &f : textFields()) {
        if (CustomTextField *widget = field(QString::fromLatin1(f.name)))
            c.*(f.set) = widget->text();
    }
    // The web-form host is stored as the links need it (no scheme, slashes or blanks); a text
    // that is no host name is kept as typed and the message under the field says so.
    if (c.herstelWebDomain) {
        if (const std::optional<QString> host = normaliseWebDomain(*c.herstelWebDomain))
            c.herstelWebDomain = *host;
    }
    _updateWebDomainMessage();
    const CompanyDetails updated = m_record->copyWith(c);
    // m_record moves on only when the write succeeded. After a failure the typed texts are still
    // in the widgets, so the next change collects and writes them all again.
    if (guarded(this, lcCompanyDetails, "saving the company details failed:", [&] {
            m_stores.company().saveCompanyDetails(updated);
        }))
        m_record = updated;
}

// The member pointer says which of the three logos changes, so one method serves all slots. A
// change during an import is refused, because the save at the end would write the old texts over
// imported ones.
void CompanyDetailsPage::_setLogo(std::optional<QString> CompanyDetailsChanges::*member, const QString &path)
{
    if (!m_record || m_importing)
        return;
    CompanyDetailsChanges c;
    c.*member = path;
    // The path must be in m_record before _autoSave runs, since that method gathers only texts and
    // takes the logos from the record. If the write fails the path stays in m_record and goes
    // along with the next save.
    m_record = m_record->copyWith(c);
    _fillLogos();
    _autoSave();
}

// ---- Building ----

void CompanyDetailsPage::_build()
{
    const AppLocalizations &t = l10n();
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("companyDetailsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    // Logos: two slots on the left above each other, the title-page background beside them.
    column->addWidget(new SectionHeader(t.companyLogo(), nullptr, content));
    // Makes a slot and registers it in m_logos under the record's member name, which is what
    // _fillLogos and logoSlot search for.
    auto logo = [&](const char *name, const QString &label, int height,
                    std::optional<QString> CompanyDetailsChanges::*member) {
        PhotoContainer::Config config;
        config.label = label;
        config.height = height;
        config.fit = PhotoContainer::Fit::contain;
        // Captures the member pointer by value, because the callback is used long after this
        // helper has returned.
        config.onPhotoChanged = [this, member](const QString &path) { _setLogo(member, path); };
        auto *slot = new PhotoContainer(std::move(config), m_photos, content);
        slot->setObjectName(QString::fromLatin1(name));
        m_logos.emplace_back(QString::fromLatin1(name), slot);
        // A drop that reaches a logo slot is the slot's unless it brings a workbook.
        for (FileDropTarget *target :
             slot->slotArea()->findChildren<FileDropTarget *>(QString(), Qt::FindDirectChildrenOnly))
            connect(target, &FileDropTarget::filesDropped, this, [this] { m_dropOnLogo = true; });
        return slot;
    };
    auto *logos = new QHBoxLayout;
    logos->setSpacing(12);
    auto *leftLogos = new QVBoxLayout;
    leftLogos->setSpacing(12);
    leftLogos->addWidget(logo("logoPath", t.logo(), 150, &CompanyDetailsChanges::logoPath));
    leftLogos->addWidget(
        logo("logoZadurPath", QStringLiteral("Logo ZADUR"), 150, &CompanyDetailsChanges::logoZadurPath));
    // By their configured heights the left slots take 150 + 12 + 150 = 312 against 450 beside
    // them. The stretch absorbs the difference, so they stay at the top.
    leftLogos->addStretch(1);
    logos->addLayout(leftLogos, 1);
    logos->addWidget(logo("logoTitelpaginaPath", QStringLiteral("Logo titelpagina"), 450,
                          &CompanyDetailsChanges::logoTitelpaginaPath),
                     1, Qt::AlignTop);
    column->addLayout(logos);

    // Shared by every text field. The new text is ignored because _autoSave reads all widgets
    // itself.
    const auto save = [this](const QString &) { _autoSave(); };
    using KT = CustomTextField::KeyboardType;
    // Creates a field, registers it and appends it to the column at once, so the order of the
    // calls below is the order on the page.
    auto text = [&](const char *name, const QString &label, KT type = KT::Text, bool capitalise = true,
                    std::optional<QString> hint = std::nullopt) {
        CustomTextField::Config config;
        config.label = label;
        config.keyboardType = type;
        config.onChanged = save;
        config.hint = std::move(hint);
        // The repair-link settings pass false, so no capital letter is put into an identifier or
        // host name.
        if (!capitalise)
            config.textCapitalization = CustomTextField::TextCapitalization::None;
        auto *widget = new CustomTextField(std::move(config), content);
        widget->setObjectName(QString::fromLatin1(name));
        m_fields.emplace_back(QString::fromLatin1(name), widget);
        column->addWidget(widget);
    };

    column->addWidget(new SectionHeader(t.companyInfo(), nullptr, content));
    text("companyName", t.companyNameField());
    text("address", t.address());
    m_postcodePlaats = new PostcodePlaatsFields(save, QString(), QString(), content);
    // These two fields are made by the combined widget and not by the text helper, so their object
    // names and their entries in m_fields are set by hand. Without the entries they would be
    // neither filled, saved nor made read-only.
    m_postcodePlaats->postcodeField()->setObjectName(QStringLiteral("postalCode"));
    m_postcodePlaats->plaatsField()->setObjectName(QStringLiteral("city"));
    m_fields.emplace_back(QStringLiteral("postalCode"), m_postcodePlaats->postcodeField());
    m_fields.emplace_back(QStringLiteral("city"), m_postcodePlaats->plaatsField());
    column->addWidget(m_postcodePlaats);
    text("phone", t.phone(), KT::Phone);
    text("email", t.emailLabel(), KT::EmailAddress);
    text("contactPerson", t.contactPerson());
    text("finalResponsible", t.finalResponsible());

    column->addWidget(new SectionHeader(t.herstelFirebaseSectionTitle(), nullptr, content));
    text("herstelFirebaseProjectId", t.herstelFirebaseProjectId(), KT::Text, false);
    text("herstelFirebaseStorageBucket", t.herstelFirebaseStorageBucket(), KT::Text, false);
    text("herstelWebDomain", t.herstelWebDomain(), KT::Text, false, QStringLiteral("herstel.mijnbedrijf.nl"));
    m_webDomainMessage = new QLabel(
        QStringLiteral("Dit is geen geldige hostnaam. Vul alleen de hostnaam in, eventueel met poort, "
                       "bijvoorbeeld herstel.mijnbedrijf.nl of herstel.mijnbedrijf.nl:8443. "
                       "Zolang dit niet klopt, komt er geen QR-code in het rapport."),
        content);
    m_webDomainMessage->setObjectName(QStringLiteral("herstelWebDomainMessage"));
    m_webDomainMessage->setTextFormat(Qt::PlainText);
    m_webDomainMessage->setWordWrap(true);
    m_webDomainMessage->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px;").arg(AppTheme::colors().error.name()));
    m_webDomainMessage->hide();
    column->addWidget(m_webDomainMessage);
    // Depends on the text call above having registered the field. Tidying waits for the end of
    // editing, because replacing the text during typing would move the cursor under the user.
    if (QLineEdit *edit = field(QStringLiteral("herstelWebDomain"))->lineEdit())
        connect(edit, &QLineEdit::editingFinished, this, [this] { _tidyWebDomain(); });
    column->addWidget(companyNote(t.herstelFirebaseNote(), content, QStringLiteral("herstelFirebaseNote")));

    // Inspectors and measuring instruments.
    m_staff->build(column, content);

    column->addSpacing(24);
    column->addWidget(companyNote(t.autoFillNote(), content, QStringLiteral("autoFillNote")));
    column->addStretch(1);
    scroll->setWidget(content);
    // The stack takes ownership of the scroll area, and with it of the content widget and
    // everything built on it.
    m_body->addWidget(scroll);

    // The whole loaded page takes dropped workbooks.
    m_dropLayer = new FileDropLayer(t.dropXlsxHere(), m_body);
    m_dropLayer->textLabel()->setObjectName(QStringLiteral("dropText"));
    m_dropLayer->watch(scroll);
    connect(m_dropLayer, &FileDropLayer::filesDropped, this,
            [this](const QStringList &paths) { _onFilesDropped(paths); });
}

// Derives all visibility from the three flags, so it has to be called after each change of one.
// Import and export have separate flags, and each button gives way to its own spinner.
void CompanyDetailsPage::_updateActions()
{
    m_actions->setVisible(!m_loading);
    m_importButton->setVisible(!m_importing);
    m_importSpinner->setVisible(m_importing);
    m_exportButton->setVisible(!m_exporting);
    m_exportSpinner->setVisible(m_exporting);
}

// Read-only text can still be selected and copied, while the logo slots are disabled outright. The
// postcode and city fields are covered as well, since both are in m_fields.
void CompanyDetailsPage::_setFieldsReadOnly(bool readOnly)
{
    for (const auto &[name, widget] : m_fields) {
        if (widget->lineEdit())
            widget->lineEdit()->setReadOnly(readOnly);
    }
    for (const auto &[name, slot] : m_logos)
        slot->setEnabled(!readOnly);
}

// ---- Workbook ----

void CompanyDetailsPage::_pickAndImport()
{
    // Avoids opening the file dialog in vain. _runImport tests the flag again, because a dropped
    // file can start an import while the dialog is open.
    if (m_importing)
        return;
    const std::optional<QString> path = pickWorkbook(
        this, l10n().importFromExcel(), [](const QString &text) { return l10n().exportFailed(text); });
    if (!path)
        return;
    _runImport(*path);
}

void CompanyDetailsPage::_onFilesDropped(const QStringList &paths)
{
    // Read and cleared before any return, so the mark of one drop cannot affect the next. A
    // dropped logo.png that reached a slot stops below; the same file dropped elsewhere goes to
    // _runImport and is refused there with a message. A .xlsx file is imported in both cases.
    const bool onLogo = m_dropOnLogo;
    m_dropOnLogo = false;
    if (paths.isEmpty())
        return;
    // An image dropped on a logo slot is the slot's new logo, not a workbook for the page.
    if (onLogo && !paths.first().toLower().endsWith(QLatin1String(".xlsx")))
        return;
    // Only the first file of a drop is used.
    _runImport(paths.first());
}

void CompanyDetailsPage::_runImport(const QString &path)
{
    // The case of the extension does not matter: DATA.XLSX passes. This test comes before the one
    // for a running import, so a wrong file type is reported as such even then.
    if (!path.toLower().endsWith(QLatin1String(".xlsx"))) {
        SnackBar::showError(this, l10n().selectXlsxFile());
        return;
    }
    // One import at a time: a file dropped while one runs is refused.
    if (m_importing) {
        SnackBar::showError(this, l10n().isNl() ? QStringLiteral("Er loopt al een import.")
                                                : QStringLiteral("An import is already running."));
        return;
    }
    // Set before the background work starts and before _updateActions, which reads it to swap the
    // button for the spinner.
    m_importing = true;
    _setFieldsReadOnly(true);
    _updateActions();
    // The worker gets the service and a copy of the path but not the page, since widgets may only
    // be used on the GUI thread and the page may close while the import runs.
    DatabaseService *db = &m_db;
    // Whatever the import wrote, also when it stopped halfway, is read back before the fields can
    // be edited again, so the next save cannot write the texts of before the import over it.
    const auto finish = [this]() -> QString {
        // Comes before _load, which itself ends in _updateActions and would otherwise keep showing
        // the spinner.
        m_importing = false;
        QString failure;
        // Caught here so that the fields are unlocked even when the reload fails; the error text
        // is returned for the caller to show. An empty string means success.
        try {
            _load();
        } catch (const std::exception &e) {
            qCWarning(lcCompanyDetails) << "reloading after the import failed:" << errorText(e);
            failure = errorText(e);
        }
        _setFieldsReadOnly(false);
        _updateActions();
        return failure;
    };
    runInBackground(
        this, [db, path] { return CompanyDetailsExportService(*db).importExcel(path); },
        [this, finish](const CompanyDetailsImportResult &result) {
            // A failed reload is reported in place of the import counts, because the form then
            // does not show what was imported.
            const QString failure = finish();
            if (!failure.isEmpty()) {
                SnackBar::showError(this, l10n().exportFailed(failure));
                return;
            }
            _showImportResult(result);
        },
        [this, finish](std::exception_ptr error) {
            // The text of a failed reload is only logged here; the user sees the error of the
            // import itself.
            finish();
            SnackBar::showError(this, l10n().exportFailed(errorText(error)));
        });
}

void CompanyDetailsPage::_showImportResult(const CompanyDetailsImportResult &result)
{
    showImportResult(this, l10n().importComplete(),
                     l10n().companyImportResult(result.companyUpdated, result.inspectorsAdded,
                                                result.inspectorsUpdated, result.instrumentsAdded,
                                                result.instrumentsUpdated, result.layoutUpdated),
                     Qt::PlainText);
}

void CompanyDetailsPage::_exportToExcel()
{
    if (!m_record || m_exporting)
        return;
    DatabaseService *db = &m_db;
    // The record and both lists are copied on the GUI thread before the work starts, so edits made
    // during the export do not reach the worker. The record is the one in m_record, so text whose
    // save failed is not exported.
    const CompanyDetails details = *m_record;
    const std::vector<CompanyInspector> inspectors = m_staff->inspectors();
    const std::vector<MeasurementInstrument> instruments = m_staff->instruments();
    exportAndShare(
        this,
        [db, details, inspectors, instruments] {
            return CompanyDetailsExportService(*db).generateExcel(details, inspectors, instruments);
        },
        [this](bool busy) {
            // The flag follows the busy reports of exportAndShare; it is not set before that call.
            // The test at the top of the method relies on it to refuse a second export.
            m_exporting = busy;
            _updateActions();
        },
        ShareWhile::Idle, [](const QString &text) { return l10n().exportFailed(text); });
}

// False until the first successful load, because _build creates the layer.
bool CompanyDetailsPage::isDragging() const
{
    return m_dropLayer && m_dropLayer->isDragging();
}

QWidget *CompanyDetailsPage::dropLayer() const
{
    return m_dropLayer;
}
