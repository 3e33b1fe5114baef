/*
 * Shows the stored report templates as cards and keeps the cards in step with the database.
 * m_templates holds the result of the last successful load; _load fills it, passes it to the list
 * model and updates the app bar, and card actions look up their template in it by id. Changes are
 * never patched into the list: after an edit, a delete or an import that changed something, _load
 * reads everything again. Import and export run through shared helpers that report their start and
 * end in m_importing and m_exporting, from which _updateActions chooses between button and
 * spinner.
 */
#include "screens/library/report_templates_page.h"

#include "l10n/app_localizations.h"
#include "screens/library/report_template_detail_page.h"
#include "screens/shared/import_page_support.h"
#include "screens/shared/record_card_look.h"
#include "services/database/database_service.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/workbooks/report_templates_workbook.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/card_delegate.h"
#include "widgets/card_list_view.h"
#include "widgets/file_drop_layer.h"
#include "widgets/floating_action_button.h"
#include "widgets/guarded.h"
#include "widgets/list_page_support.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcReportTemplates, "rovelin.reporttemplates")

namespace {

const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}

// A free function because the result is passed to the base class constructor, before any member of
// the page exists.
RecordListPage::Config listConfig()
{
    RecordListPage::Config config;
    config.contentName = QStringLiteral("templatesBody");
    config.listName = QStringLiteral("templatesList");
    config.emptyText = l10n().noReportTemplates();
    config.splitView = false;
    config.newButtonText = l10n().addReportTemplate();
    config.newButtonName = QStringLiteral("addFab");
    config.newButtonIconOnly = true;
    // Filled cards without an outline or badge: the title over the report type in small grey.
    CardDelegate::Look &look = config.look;
    // This assignment replaces the whole look, so the changes to single values must follow it;
    // placed earlier they would be lost.
    look = RecordCardLook::framedCardLook();
    look.frameFill = AppTheme::colors().surfaceContainer;
    look.frameInset = 16;
    look.cardMargins = QMargins(16, 10, 8, 10);
    look.subtitlePixelSize = 12;
    look.subtitleColor = AppTheme::color(u"textSecondary");
    return config;
}

} // namespace

// ---- ReportTemplateListModel ----

ReportTemplateListModel::Row ReportTemplateListModel::rowOf(const ReportTemplate &t)
{
    // The row needs a plain number, so a template without an id gets 0. With title "Keuring" and
    // type "PI" the card reads "Keuring" over "PI"; with an empty title it reads "PI" over "PI".
    return recordRow(t.id().value_or(0), t.rapporttitel().isEmpty() ? t.typeRapport() : t.rapporttitel(),
                     t.typeRapport());
}

void ReportTemplateListModel::setTemplates(const std::vector<ReportTemplate> &templates)
{
    setRowsOf(templates, &ReportTemplateListModel::rowOf);
}

// ---- ReportTemplatesPage ----

ReportTemplatesPage::ReportTemplatesPage(DatabaseService &database, PhotoService &photos, QWidget *parent)
    : RecordListPage(listConfig(), parent), m_db(database), m_photos(photos)
{
    setObjectName(QStringLiteral("reportTemplatesPage"));
    auto *appBar = new AppBar(this);
    appBar->setObjectName(QStringLiteral("appBar"));
    appBar->setTitle(l10n().reportTexts());

    // busyAction fills the button, spinner and count members through its reference arguments. They
    // are null until then, so the connect must come after it.
    appBar->addActionWidget(busyAction(QStringLiteral("import"), screenIcon(QStringLiteral("import")),
                                       QStringLiteral("Importeer Excel"), m_importButton, m_importSpinner,
                                       m_importCount));
    connect(m_importButton, &QToolButton::clicked, this, [this] { _pickAndImport(); });

    appBar->addActionWidget(busyAction(QStringLiteral("export"), screenIcon(QStringLiteral("download")),
                                       l10n().exportToExcel(), m_exportButton, m_exportSpinner));
    connect(m_exportButton, &QToolButton::clicked, this, [this] { _exportToExcel(); });

    m_deleteAllButton =
        appBar->addIconAction(screenIcon(QStringLiteral("delete")), l10n().deleteAllReportTemplates());
    m_deleteAllButton->setObjectName(QStringLiteral("deleteAllAction"));
    connect(m_deleteAllButton, &QToolButton::clicked, this, [this] { _deleteAllTemplates(); });
    barLayout()->addWidget(appBar);

    m_dropLayer = new FileDropLayer(QStringLiteral("Laat het bestand los om te importeren"), contentArea());
    // A dropped file goes straight to _runImport, past the file picker, so the checks on the path
    // and on a running import have to be made there.
    connect(m_dropLayer, &FileDropLayer::fileDropped, this, &ReportTemplatesPage::_runImport);

    m_model = new ReportTemplateListModel(this);
    setListModel(m_model);
    // The name "editButton" is the one that rowAction compares with; changing it in one place only
    // would stop the button from opening the editor.
    cards()->cardDelegate()->setCardActions(
        {{.name = QStringLiteral("editButton"),
          .icon = cachedScreenIcon(QStringLiteral("edit"), AppTheme::colors().onSurface),
          .toolTip = l10n().editReportTemplate()},
         RecordCardLook::deleteAction(l10n().deleteReportTemplate())});
    // Sets the buttons for the state before loading: with no templates yet, export and delete all
    // are hidden, and so are both spinners. If the first load fails this state remains.
    _updateActions();
    // 16 pixels between the app bar and the first card.
    cards()->listColumn()->layout()->setContentsMargins(0, 8, 0, 0);
    // Tab goes from the app bar to the cards, then to what stands beside or instead of them.
    setTabOrder(m_deleteAllButton, cards()->listView());
    // Loading comes last because it uses the model, the drop layer and the app bar buttons created
    // above.
    _load();
}

// Reads all templates and refreshes the page from them. The member is assigned only when the read
// succeeds, so a failed reload leaves the earlier cards and the templates behind them as they
// were.
void ReportTemplatesPage::_load()
{
    try {
        m_templates = m_db.stores().reportSettings().getReportTemplates();
    } catch (const std::exception &e) {
        // The page keeps its progress indicator.
        showFailure(this, lcReportTemplates, "Rapport teksten niet gelezen:", e, loadFailedPhrase());
        return;
    }
    // The drop target comes with the first completed load.
    if (cards()->isLoading())
        m_dropLayer->watch(contentArea());
    // The loading flag is cleared after the test above, which depends on it to start watching for
    // drops on the first successful load only.
    m_model->setTemplates(m_templates);
    cards()->setLoading(false);
    _updateActions();
}

// Derives the visibility of the app bar actions from three facts: importing, exporting and whether
// there are templates. With three templates and no export running the export button shows; during
// an export its spinner takes its place; with no templates neither shows. Call it after each
// change to one of these.
void ReportTemplatesPage::_updateActions()
{
    const bool empty = m_templates.empty();
    m_importButton->setVisible(!m_importing);
    m_importSpinner->setVisible(m_importing);
    m_exportButton->setVisible(!m_exporting && !empty);
    m_exportSpinner->setVisible(m_exporting);
    m_deleteAllButton->setVisible(!empty);
}

// Opens the editor with a copy of the loaded template. An id that is not in m_templates does
// nothing.
void ReportTemplatesPage::openRecordPage(qint64 id)
{
    if (const std::optional<ReportTemplate> chosen = recordWithId(m_templates, id))
        _openTemplate(chosen);
}

// Handles only the edit button added by this page. Other names, including that of the delete
// action, must go on to the base class or they would have no effect.
void ReportTemplatesPage::rowAction(qint64 id, const QString &name)
{
    if (name == QLatin1String("editButton"))
        openRecordPage(id);
    else
        RecordListPage::rowAction(id, name);
}

void ReportTemplatesPage::newRequested()
{
    _openTemplate(std::nullopt);
}

void ReportTemplatesPage::deleteRequested(qint64 id)
{
    if (const std::optional<ReportTemplate> chosen = recordWithId(m_templates, id))
        _deleteTemplate(*chosen);
}

void ReportTemplatesPage::_openTemplate(const std::optional<ReportTemplate> &reportTemplate)
{
    // The navigator is looked up before the editor is created, so that no ownerless page is left
    // behind when there is none.
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The editor gives true only after it has stored something. Closing it without saving gives a
    // result that is not true, and the list is not read again.
    navigator->push(new ReportTemplateDetailPage(reportTemplate, m_db.stores()), this,
                    [this](const QVariant &result) {
                        if (result.toBool())
                            _load();
                    });
}

void ReportTemplatesPage::_deleteTemplate(const ReportTemplate &reportTemplate)
{
    // The id test guards the dereference below: a template that has no id never reaches the store.
    if (!confirmed(this, l10n().deleteReportTemplate(),
                   l10n().deleteInspectorConfirm(reportTemplate.rapporttitel()), l10n().delete_(),
                   l10n().cancel()) ||
        !reportTemplate.id())
        return;
    if (guarded(this, lcReportTemplates, "Rapport tekst niet verwijderd:", [&] {
            m_db.stores().reportSettings().deleteReportTemplate(*reportTemplate.id());
        }))
        _load();
}

void ReportTemplatesPage::_deleteAllTemplates()
{
    // Without this the question would ask about deleting 0 templates.
    if (m_templates.empty())
        return;
    if (!confirmed(this, l10n().deleteAllReportTemplatesTitle(),
                   l10n().deleteAllReportTemplatesConfirm(int(m_templates.size())), l10n().delete_(),
                   l10n().cancel()))
        return;
    if (guarded(this, lcReportTemplates, "Rapport teksten niet verwijderd:", [&] {
            m_db.stores().reportSettings().deleteAllReportTemplates();
        }))
        _load();
}

void ReportTemplatesPage::_exportToExcel()
{
    if (m_exporting)
        return;
    QString folder;
    // The folder is determined before the export starts, so a failure here is shown at once and
    // m_exporting never becomes true.
    try {
        folder = m_photos.getExportsDir();
    } catch (const std::exception &e) {
        SnackBar::showError(this, QStringLiteral("Export mislukt: ") + errorText(e));
        return;
    }
    // The job gets its own copy of the list, so a reload that replaces m_templates during the
    // export does not change what is written.
    const std::vector<ReportTemplate> list = m_templates;
    exportAndShare(
        this, [list, folder] { return ReportTemplatesWorkbook::exportToFolder(list, folder); },
        [this](bool busy) {
            m_exporting = busy;
            _updateActions();
        },
        ShareWhile::Busy, [](const QString &text) { return QStringLiteral("Export mislukt: ") + text; });
}

void ReportTemplatesPage::_pickAndImport()
{
    pickWorkbookAndImport(this, m_importing, [this](const QString &path) { _runImport(path); });
}

void ReportTemplatesPage::_runImport(const QString &path)
{
    // Two imports at once could both add a template of the same type.
    if (!mayStartImport(this, m_importing, path, QStringLiteral("Er loopt al een import."),
                        QStringLiteral("Selecteer een .xlsx-bestand.")))
        return;
    // The job captures the database pointer and the path but not the page. The database service
    // must therefore outlive the import.
    DatabaseService *db = &m_db;
    runImport(
        this, m_importCount,
        [db, path](WorkProgress &progress) {
            return ReportTemplatesWorkbook::importFile(*db, path, &progress);
        },
        [this](ReportTemplatesWorkbook::ImportResult result) {
            // The list is read again only if the import changed something: 0 added and 2 updated
            // reloads, 0 and 0 keeps the present cards. The result is shown in both cases, after
            // the page is up to date.
            if (result.added + result.updated > 0)
                _load();
            _updateActions();
            _showImportResult(result.added, result.updated);
        },
        [this](bool importing) {
            // This callback is the only place that sets m_importing, the flag on which the check
            // at the top of the method relies.
            m_importing = importing;
            _updateActions();
        },
        [](const QString &text) { return QStringLiteral("Import mislukt: ") + text; });
}

void ReportTemplatesPage::_showImportResult(int added, int updated)
{
    showImportResult(this, QStringLiteral("Import voltooid"),
                     QStringLiteral("%1 nieuwe template(s) toegevoegd\n%2 template(s) bijgewerkt")
                         .arg(added)
                         .arg(updated));
}

// The drop layer is null until the constructor has made it, and the answer is then false.
bool ReportTemplatesPage::isDragging() const
{
    return m_dropLayer && m_dropLayer->isDragging();
}
