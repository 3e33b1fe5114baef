#include "screens/checklists/standard_checklists_page.h"

#include "screens/checklists/checklist_editor_support.h"
#include "screens/checklists/checklist_template_detail_page.h"
#include "screens/shared/import_page_support.h"
#include "services/workbooks/checklist_template_export_service.h"
#include "services/database/database_service.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/card_list_body.h"
#include "widgets/floating_action_button.h"
#include "widgets/guarded.h"
#include "widgets/list_row_card.h"
#include "widgets/navigator.h"
#include "widgets/reorderable_column.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"
#include "widgets/text_input_dialog.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcStandardChecklists, "rovelin.checklisttemplates")

namespace {

const QColor kRed = AppTheme::color(u"red500");
const QString kAddText = QStringLiteral("Standaard checklijst toevoegen");
const QString kImportText = QStringLiteral("Importeren uit Excel");

} // namespace

StandardChecklistsPage::StandardChecklistsPage(DatabaseService &database, QWidget *parent)
    : QWidget(parent), m_db(database)
{
    setObjectName(QStringLiteral("standardChecklistsPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("Standaard checklijsten"));

    m_appBar->addActionWidget(busyAction(QStringLiteral("import"), screenIcon(QStringLiteral("upload_file")),
                                         kImportText, m_importButton, m_importSpinner, m_importCount));
    connect(m_importButton, &QToolButton::clicked, this, [this] { _pickAndImport(); });

    m_appBar->addActionWidget(busyAction(QStringLiteral("export"), screenIcon(QStringLiteral("share")),
                                         QStringLiteral("Exporteren naar Excel"), m_exportButton,
                                         m_exportSpinner));
    connect(m_exportButton, &QToolButton::clicked, this, [this] { _exportExcel(); });

    m_addAction = m_appBar->addIconAction(screenIcon(QStringLiteral("add")), kAddText);
    m_addAction->setObjectName(QStringLiteral("addAction"));
    connect(m_addAction, &QToolButton::clicked, this, [this] { _createTemplate(); });
    layout->addWidget(m_appBar);

    m_body = new CardListBody(this);
    _buildEmpty();
    m_column = new ReorderableColumn(m_body->cardParent());
    m_column->setObjectName(QStringLiteral("templateColumn"));
    m_body->addCard(m_column);
    connect(m_column, &ReorderableColumn::reorderRequested, this,
            [this](int oldIndex, int newIndex) { _reorderTemplates(oldIndex, newIndex); });
    layout->addWidget(m_body, 1);

    m_fab = new FloatingActionButton(screenIcon(QStringLiteral("add"), AppTheme::colors().onPrimaryContainer),
                                     kAddText, this);
    m_fab->setObjectName(QStringLiteral("addFab"));
    m_fab->hide();
    connect(m_fab, &QPushButton::clicked, this, [this] { _createTemplate(); });
    _updateActions();
    _load();
}

QWidget *StandardChecklistsPage::emptyView() const
{
    return m_body->emptyView();
}

QList<ListRowCard *> StandardChecklistsPage::cards() const
{
    QList<ListRowCard *> out;
    for (QWidget *row : m_column->rows())
        if (auto *card = qobject_cast<ListRowCard *>(row))
            out.append(card);
    return out;
}

QString StandardChecklistsPage::subtitleOf(const ChecklistTemplate &checklistTemplate)
{
    return checklistTemplate.items().isEmpty()
               ? QStringLiteral("Geen items")
               : QStringLiteral("%1 item(s)").arg(checklistTemplate.items().size());
}

void StandardChecklistsPage::_buildEmpty()
{
    m_emptyButtons =
        m_body->setEmptyState(screenIcon(QStringLiteral("fact_check"), AppTheme::color(u"grey400")),
                              QStringLiteral("Nog geen standaard checklijsten aangemaakt."),
                              QStringLiteral("Maak hier herbruikbare checklijsten die u bij elke\n"
                                             "inspectie kunt inladen bij Checklijsten."),
                              {kAddText, kImportText});
    m_emptyButtons[0]->setIcon(screenIcon(QStringLiteral("add"), AppTheme::colors().primary));
    m_emptyButtons[1]->setIcon(screenIcon(QStringLiteral("upload_file"), AppTheme::colors().primary));
    connect(m_emptyButtons[0], &QPushButton::clicked, this, [this] { _createTemplate(); });
    connect(m_emptyButtons[1], &QPushButton::clicked, this, [this] { _pickAndImport(); });
}

void StandardChecklistsPage::_load()
{
    std::vector<ChecklistTemplate> loaded;
    if (!guardedLoad(this, lcStandardChecklists,
                     "Standaard checklijsten niet gelezen:", [&] { loaded = m_db.getChecklistTemplates(); }))
        return;
    m_templates = std::move(loaded);
    m_loading = false;
    _buildList();
}

void StandardChecklistsPage::_buildList()
{
    m_column->clear();
    for (const ChecklistTemplate &t : m_templates) {
        auto *card =
            new ListRowCard(screenIcon(QStringLiteral("fact_check"), AppTheme::colors().primary),
                            t.name().isEmpty() ? QStringLiteral("(naamloos)") : t.name(), subtitleOf(t));
        auto *remove = new QToolButton;
        remove->setObjectName(QStringLiteral("deleteButton"));
        remove->setIcon(screenIcon(QStringLiteral("delete"), kRed));
        remove->setAutoRaise(true);
        remove->setToolTip(QStringLiteral("Verwijderen"));
        card->addTrailing(remove);
        connect(remove, &QToolButton::clicked, this, [this, t] { _deleteTemplate(t); });
        auto *chevron = new QLabel;
        chevron->setPixmap(
            screenIcon(QStringLiteral("chevron_right"), AppTheme::color(u"textSecondary")).pixmap(20, 20));
        card->addTrailing(chevron);
        auto *handle = new DragHandle;
        card->addTrailing(handle);
        connect(card, &ListRowCard::tapped, this, [this, t] { _openTemplate(t); });
        m_column->addRow(card, handle);
    }
    if (m_templates.empty())
        m_body->setCurrentWidget(m_body->emptyView());
    else
        m_body->showCards();
    _updateActions();
}

void StandardChecklistsPage::_updateActions()
{
    const bool empty = m_templates.empty();
    m_importButton->setVisible(!m_importing);
    m_importSpinner->setVisible(m_importing);
    m_exportButton->setVisible(!m_exporting);
    m_exportButton->setEnabled(!empty);
    m_exportSpinner->setVisible(m_exporting);
    m_fab->setVisible(!m_loading && !empty);
    if (m_fab->isVisible())
        m_fab->raise();
}

void StandardChecklistsPage::_openTemplate(const ChecklistTemplate &checklistTemplate)
{
    if (checklistTemplate.id())
        _openTemplateId(*checklistTemplate.id());
}

void StandardChecklistsPage::_openTemplateId(qint64 id)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    QPointer<StandardChecklistsPage> self(this);
    navigator->push(new ChecklistTemplateDetailPage(id, m_db), this, [self](const QVariant &) {
        if (self)
            self->_load();
    });
}

void StandardChecklistsPage::_createTemplate()
{
    QPointer<StandardChecklistsPage> self(this);
    const std::optional<QString> name =
        TextInputDialog::ask(this, QStringLiteral("Nieuwe standaard checklijst"), QStringLiteral("Naam"),
                             QString(), QStringLiteral("Aanmaken"));
    if (!self || !name || name->isEmpty())
        return;
    qint64 id = 0;
    if (!guarded(this, lcStandardChecklists, "Standaard checklijst niet aangemaakt:", [&] {
            id = m_db.insertChecklistTemplate(ChecklistTemplate(*name, qint64(m_templates.size())));
        }))
        return;
    _load();
    _openTemplateId(id);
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
            m_db.deleteChecklistTemplate(*checklistTemplate.id());
        }))
        _load();
}

void StandardChecklistsPage::_reorderTemplates(int oldIndex, int newIndex)
{
    const std::optional<int> target = reorderedIndex(oldIndex, newIndex, int(m_templates.size()));
    if (!target)
        return;
    const ChecklistTemplate moved = m_templates[size_t(oldIndex)];
    m_templates.erase(m_templates.begin() + oldIndex);
    m_templates.insert(m_templates.begin() + *target, moved);
    std::vector<qint64> ids;
    for (size_t i = 0; i < m_templates.size(); ++i) {
        ChecklistTemplateChanges changes;
        changes.sortOrder = qint64(i);
        m_templates[i] = m_templates[i].copyWith(changes);
        if (m_templates[i].id())
            ids.push_back(*m_templates[i].id());
    }
    _buildList();
    guarded(this, lcStandardChecklists,
            "Volgorde niet opgeslagen:", [&] { m_db.updateChecklistTemplateOrder(ids); });
}

void StandardChecklistsPage::_exportExcel()
{
    if (m_exporting || m_templates.empty())
        return;
    DatabaseService *db = &m_db;
    exportAndShare(
        this, [db] { return ChecklistTemplateExportService(*db).generateExcel(); },
        [this](bool busy) {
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
    if (m_importing) {
        SnackBar::showError(this, QStringLiteral("Er loopt al een import."));
        return;
    }
    DatabaseService *db = &m_db;
    const QString file = *path;
    runImport(
        this, m_importCount,
        [db, file](WorkProgress &progress) {
            return ChecklistTemplateExportService(*db).importExcel(file, &progress);
        },
        [this](ChecklistTemplateImportResult result) {
            try {
                m_templates = m_db.getChecklistTemplates();
            } catch (const std::exception &e) {
                _updateActions();
                SnackBar::showError(this, QStringLiteral("Importeren mislukt: ") + errorText(e));
                return;
            }
            m_loading = false;
            _buildList();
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
    showImportResult(this, QStringLiteral("Import voltooid"),
                     QStringLiteral("%1 nieuwe checklijst(en) toegevoegd\n%2 checklijst(en) bijgewerkt")
                         .arg(added)
                         .arg(updated));
}
