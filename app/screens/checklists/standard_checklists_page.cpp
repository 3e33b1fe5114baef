/*
 * Shows the standard checklists as cards and lets the user create, open, delete, reorder, import
 * and export them. m_templates holds the list as last read, and the cards, the button states and
 * the next sort numbers follow from it. Creating and deleting go to the store first and then
 * through _load, which replaces m_templates and refreshes the page by way of _showTemplates.
 * Reordering works the other way round: it changes m_templates and the cards, then stores the
 * order. Import and export each keep a busy flag, which _updateActions turns into a spinner in
 * place of the button.
 */
#include "screens/checklists/standard_checklists_page.h"

#include "screens/checklists/checklist_editor_support.h"
#include "screens/checklists/checklist_template_detail_page.h"
#include "screens/shared/import_page_support.h"
#include "screens/shared/record_card_look.h"
#include "services/database/database_service.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/stores.h"
#include "services/workbooks/checklist_template_export_service.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/card_delegate.h"
#include "widgets/card_list_view.h"
#include "widgets/empty_state_view.h"
#include "widgets/floating_action_button.h"
#include "widgets/guarded.h"
#include "widgets/list_page_support.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"
#include "widgets/text_input_dialog.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcStandardChecklists, "rovelin.checklisttemplates")

namespace {

// Both texts serve the app bar as well as the empty view, so a change here shows in each of these
// places.
const QString kAddText = QStringLiteral("Standaard checklijst toevoegen");
const QString kImportText = QStringLiteral("Importeren uit Excel");

RecordListPage::Config listConfig()
{
    RecordListPage::Config config;
    config.contentName = QStringLiteral("templatesBody");
    config.listName = QStringLiteral("templatesList");
    // With the split view off no editor is needed beside the list, which is why makeEditor of this
    // page can return null.
    config.splitView = false;
    config.newButtonText = kAddText;
    config.newButtonName = QStringLiteral("addFab");
    config.newButtonIconOnly = true;
    config.look = checklistCardLook();
    return config;
}

} // namespace

// ---- ChecklistTemplateListModel ----

ChecklistTemplateListModel::Row ChecklistTemplateListModel::rowOf(const ChecklistTemplate &t)
{
    // Only the card gets the placeholder; the stored name stays empty.
    return checklistCardRow(t.id(), t.name().isEmpty() ? QStringLiteral("(naamloos)") : t.name(),
                            StandardChecklistsPage::subtitleOf(t), QStringLiteral("fact_check"));
}

void ChecklistTemplateListModel::setTemplates(const std::vector<ChecklistTemplate> &templates)
{
    setRowsOf(templates, &ChecklistTemplateListModel::rowOf);
}

// ---- StandardChecklistsPage ----

StandardChecklistsPage::StandardChecklistsPage(DatabaseService &database, QWidget *parent)
    : RecordListPage(listConfig(), parent), m_db(database)
{
    setObjectName(QStringLiteral("standardChecklistsPage"));
    auto *appBar = new AppBar(this);
    appBar->setObjectName(QStringLiteral("appBar"));
    appBar->setTitle(QStringLiteral("Standaard checklijsten"));

    // busyAction fills the member pointers passed to it, so the connect below and _updateActions
    // can use them only after this call.
    appBar->addActionWidget(busyAction(QStringLiteral("import"), screenIcon(QStringLiteral("upload_file")),
                                       kImportText, m_importButton, m_importSpinner, m_importCount));
    connect(m_importButton, &QToolButton::clicked, this, [this] { _pickAndImport(); });

    appBar->addActionWidget(busyAction(QStringLiteral("export"), screenIcon(QStringLiteral("share")),
                                       QStringLiteral("Exporteren naar Excel"), m_exportButton,
                                       m_exportSpinner));
    connect(m_exportButton, &QToolButton::clicked, this, [this] { _exportExcel(); });

    QToolButton *add = appBar->addIconAction(screenIcon(QStringLiteral("add")), kAddText);
    add->setObjectName(QStringLiteral("addAction"));
    connect(add, &QToolButton::clicked, this, [this] { _createTemplate(); });
    barLayout()->addWidget(appBar);

    // The empty view, the model and the buttons must exist before the first _updateActions and
    // _load, because both reach for them without a null check.
    _buildEmpty();
    m_model = new ChecklistTemplateListModel(this);
    setListModel(m_model);
    cards()->cardDelegate()->setCardActions(
        {RecordCardLook::deleteAction(), RecordCardLook::chevronAction(), RecordCardLook::dragAction()});
    cards()->setReorderable(true);
    _updateActions();
    // 16 pixels between the app bar and the first card.
    cards()->listColumn()->layout()->setContentsMargins(0, 8, 0, 0);
    // Tab goes from the app bar to the cards, then to what stands beside or instead of them.
    setTabOrder(add, cards()->listView());
    // Loading comes last: _showTemplates writes to m_model and to the buttons made above.
    _load();
}

// Zero items give "Geen items"; three items give "3 item(s)".
QString StandardChecklistsPage::subtitleOf(const ChecklistTemplate &checklistTemplate)
{
    return checklistTemplate.items().isEmpty()
               ? QStringLiteral("Geen items")
               : QStringLiteral("%1 item(s)").arg(checklistTemplate.items().size());
}

// The two buttons start the same methods as the app bar actions, so the checks in _createTemplate
// and _pickAndImport hold here too.
void StandardChecklistsPage::_buildEmpty()
{
    auto *empty = new EmptyStateView;
    empty->setObjectName(QStringLiteral("emptyView"));
    const QColor primary = AppTheme::colors().primary;
    empty->setContent(
        screenIcon(QStringLiteral("fact_check"), AppTheme::color(u"grey400")),
        QStringLiteral("Nog geen standaard checklijsten aangemaakt."),
        QStringLiteral("Maak hier herbruikbare checklijsten die u bij elke\n"
                       "inspectie kunt inladen bij Checklijsten."),
        QList<EmptyStateView::Button>{
            {kAddText, screenIcon(QStringLiteral("add"), primary), [this] { _createTemplate(); }},
            {kImportText, screenIcon(QStringLiteral("upload_file"), primary), [this] { _pickAndImport(); }}});
    cards()->setEmptyWidget(empty);
}

void StandardChecklistsPage::_load()
{
    // Reading into a local vector first keeps the earlier templates, and the cards made from them,
    // when the read fails.
    std::vector<ChecklistTemplate> loaded;
    if (!guardedLoad(this, lcStandardChecklists, "Standaard checklijsten niet gelezen:", [&] {
            loaded = m_db.stores().findingsChecklists().getChecklistTemplates();
        }))
        return;
    m_templates = std::move(loaded);
    _showTemplates();
}

// Brings the page in line with m_templates; call it after that list has been replaced as a whole.
// The loading state ends before _updateActions, which keeps the new button hidden while it lasts.
void StandardChecklistsPage::_showTemplates()
{
    m_model->setTemplates(m_templates);
    cards()->setLoading(false);
    _updateActions();
}

// Derives the button states from m_templates and the two busy flags, so it has to run after a
// change to one of them. An empty list disables export and hides the new button, as the empty view
// then offers its own.
void StandardChecklistsPage::_updateActions()
{
    const bool empty = m_templates.empty();
    m_importButton->setVisible(!m_importing);
    m_importSpinner->setVisible(m_importing);
    m_exportButton->setVisible(!m_exporting);
    m_exportButton->setEnabled(!empty);
    m_exportSpinner->setVisible(m_exporting);
    newButton()->setVisible(!cards()->isLoading() && !empty);
}

void StandardChecklistsPage::_openTemplate(const ChecklistTemplate &checklistTemplate)
{
    // A template without an id has no stored record to open, so the call does nothing.
    if (checklistTemplate.id())
        openRecordPage(*checklistTemplate.id());
}

void StandardChecklistsPage::openRecordPage(qint64 id)
{
    // _load goes along as a callback, so that a changed name or item count reaches the card when
    // the list is read again.
    pushListDetailPage(
        this, [this, id] { return new ChecklistTemplateDetailPage(id, m_db.stores()); }, [this] { _load(); });
}

void StandardChecklistsPage::newRequested()
{
    _createTemplate();
}

void StandardChecklistsPage::_createTemplate()
{
    // The page may be destroyed while the dialog waits for an answer; self turns null then and is
    // tested before a member is touched. A cancelled dialog and an empty name both end here
    // without a record.
    QPointer<StandardChecklistsPage> self(this);
    const std::optional<QString> name =
        TextInputDialog::ask(this, QStringLiteral("Nieuwe standaard checklijst"), QStringLiteral("Naam"),
                             QString(), QStringLiteral("Aanmaken"));
    if (!self || !name || name->isEmpty())
        return;
    // Declared outside the lambda because the new id is needed after guarded returns. The count
    // goes in beside the name: with three templates numbered 0 to 2 by _reorderTemplates, the new
    // one gets 3.
    qint64 id = 0;
    if (!guarded(this, lcStandardChecklists, "Standaard checklijst niet aangemaakt:", [&] {
            id = m_db.stores().findingsChecklists().insertChecklistTemplate(
                ChecklistTemplate(*name, qint64(m_templates.size())));
        }))
        return;
    // The list is read first, so the new card already stands there when its page opens.
    _load();
    openRecordPage(id);
}

void StandardChecklistsPage::deleteRequested(qint64 id)
{
    // recordWithId yields a copy, so the record passed on stays valid even if m_templates is
    // replaced while the user is still confirming. An id that is no longer in the list is ignored.
    if (const std::optional<ChecklistTemplate> chosen = recordWithId(m_templates, id))
        _deleteTemplate(*chosen);
}

void StandardChecklistsPage::_deleteTemplate(const ChecklistTemplate &checklistTemplate)
{
    if (!confirmed(
            this, QStringLiteral("Standaard checklijst verwijderen"),
            QStringLiteral("Weet u zeker dat u \"%1\" wilt verwijderen?").arg(checklistTemplate.name()),
            QStringLiteral("Verwijderen"), QStringLiteral("Annuleren")) ||
        !checklistTemplate.id())
        return;
    if (guarded(this, lcStandardChecklists, "Standaard checklijst niet verwijderd:", [&] {
            m_db.stores().findingsChecklists().deleteChecklistTemplate(*checklistTemplate.id());
        }))
        _load();
}

void StandardChecklistsPage::reorderRequested(int row, int dropRow)
{
    _reorderTemplates(row, dropRow);
}

// Moves one template and renumbers them all by position. Moving C to the front of A, B, C numbers
// them C 0, A 1, B 2 and stores the ids in that order. When moveRecord refuses the move, nothing
// is renumbered or stored.
void StandardChecklistsPage::_reorderTemplates(int oldIndex, int newIndex)
{
    if (!moveRecord(m_templates, oldIndex, newIndex))
        return;
    std::vector<qint64> ids;
    for (size_t i = 0; i < m_templates.size(); ++i) {
        ChecklistTemplateChanges changes;
        changes.sortOrder = qint64(i);
        m_templates[i] = m_templates[i].copyWith(changes);
        if (m_templates[i].id())
            ids.push_back(*m_templates[i].id());
    }
    // The cards take the new order before it is written, so they don't wait for the database.
    m_model->setTemplates(m_templates);
    guarded(this, lcStandardChecklists, "Volgorde niet opgeslagen:", [&] {
        m_db.stores().findingsChecklists().updateChecklistTemplateOrder(ids);
    });
}

void StandardChecklistsPage::_exportExcel()
{
    if (m_exporting || m_templates.empty())
        return;
    // The export gets a pointer to the database service instead of the page, so the work itself
    // touches no widget. That service has to outlive the export.
    DatabaseService *db = &m_db;
    exportAndShare(
        this, [db] { return ChecklistTemplateExportService(*db).generateExcel(); },
        [this](bool busy) {
            // m_exporting both blocks a second export at the top of this method and swaps the
            // button for the spinner.
            m_exporting = busy;
            _updateActions();
        },
        ShareWhile::Busy, [](const QString &text) { return QStringLiteral("Exporteren mislukt: ") + text; });
}

void StandardChecklistsPage::_pickAndImport()
{
    // Imports never interleave: two at once could both add a template of the same name.
    if (m_importing) {
        SnackBar::showError(this, QStringLiteral("Er loopt al een import."));
        return;
    }
    const std::optional<QString> path = pickWorkbook(
        this, kImportText, [](const QString &text) { return QStringLiteral("Importeren mislukt: ") + text; });
    if (!path)
        return;
    // Tested again because the empty view or the app bar may have started another import while the
    // file picker was open.
    if (m_importing) {
        SnackBar::showError(this, QStringLiteral("Er loopt al een import."));
        return;
    }
    DatabaseService *db = &m_db;
    // The work captures its own copy of the path, since the local optional ends with this method.
    const QString file = *path;
    runImport(
        this, m_importCount,
        [db, file](WorkProgress &progress) {
            return ChecklistTemplateExportService(*db).importExcel(file, &progress);
        },
        [this](ChecklistTemplateImportResult result) {
            // This read has its own catch so that a failure is reported as a failed import. The
            // assignment happens only once the read has succeeded, so on an exception the earlier
            // templates remain and no result is shown.
            try {
                m_templates = m_db.stores().findingsChecklists().getChecklistTemplates();
            } catch (const std::exception &e) {
                _updateActions();
                SnackBar::showError(this, QStringLiteral("Importeren mislukt: ") + errorText(e));
                return;
            }
            _showTemplates();
            _showImportResult(result.added, result.updated);
        },
        [this](bool importing) {
            m_importing = importing;
            _updateActions();
        },
        [](const QString &text) { return QStringLiteral("Importeren mislukt: ") + text; });
}

void StandardChecklistsPage::_showImportResult(int added, int updated)
{
    // The numbers fill the placeholders in order: 2 added and 1 updated give "2 nieuwe
    // checklijst(en) toegevoegd" above "1 checklijst(en) bijgewerkt".
    showImportResult(this, QStringLiteral("Import voltooid"),
                     QStringLiteral("%1 nieuwe checklijst(en) toegevoegd\n%2 checklijst(en) bijgewerkt")
                         .arg(added)
                         .arg(updated));
}
