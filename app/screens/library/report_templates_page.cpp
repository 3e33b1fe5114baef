#include "screens/library/report_templates_page.h"

#include "l10n/app_localizations.h"
#include "screens/shared/import_page_support.h"
#include "screens/library/report_template_detail_page.h"
#include "services/database/database_service.h"
#include "services/photos/photo_service.h"
#include "services/workbooks/report_templates_workbook.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/clickable_frame.h"
#include "widgets/file_drop_layer.h"
#include "widgets/floating_action_button.h"
#include "widgets/guarded.h"
#include "widgets/loading_list_stack.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcReportTemplates, "rovelin.reporttemplates")

namespace {

const QColor kRood = AppTheme::color(u"red500");

const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}

} // namespace

ReportTemplatesPage::ReportTemplatesPage(DatabaseService &database, PhotoService &photos, QWidget *parent)
    : QWidget(parent), m_db(database), m_photos(photos)
{
    setObjectName(QStringLiteral("reportTemplatesPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(l10n().reportTexts());

    m_appBar->addActionWidget(busyAction(QStringLiteral("import"), screenIcon(QStringLiteral("import")),
                                         QStringLiteral("Importeer Excel"), m_importButton, m_importSpinner,
                                         m_importCount));
    connect(m_importButton, &QToolButton::clicked, this, [this] { _pickAndImport(); });

    m_appBar->addActionWidget(busyAction(QStringLiteral("export"), screenIcon(QStringLiteral("download")),
                                         l10n().exportToExcel(), m_exportButton, m_exportSpinner));
    connect(m_exportButton, &QToolButton::clicked, this, [this] { _exportToExcel(); });

    m_deleteAllButton =
        m_appBar->addIconAction(screenIcon(QStringLiteral("delete")), l10n().deleteAllReportTemplates());
    m_deleteAllButton->setObjectName(QStringLiteral("deleteAllAction"));
    connect(m_deleteAllButton, &QToolButton::clicked, this, [this] { _deleteAllTemplates(); });
    layout->addWidget(m_appBar);

    m_body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    LoadingListStack::Config listConfig;
    listConfig.margins = QMargins(16, 16, 16, 88);
    listConfig.spacing = 8;
    m_stack = new LoadingListStack(listConfig, m_body);
    bodyLayout->addWidget(m_stack);
    layout->addWidget(m_body, 1);

    m_dropLayer = new FileDropLayer(QStringLiteral("Laat het bestand los om te importeren"), m_body);
    connect(m_dropLayer, &FileDropLayer::fileDropped, this, &ReportTemplatesPage::_runImport);

    m_fab = new FloatingActionButton(screenIcon(QStringLiteral("add"), AppTheme::colors().onPrimaryContainer),
                                     l10n().addReportTemplate(), this);
    m_fab->setObjectName(QStringLiteral("addFab"));
    connect(m_fab, &QPushButton::clicked, this, [this] { _openTemplate(std::nullopt); });
    _updateActions();
    _load();
}

void ReportTemplatesPage::_load()
{
    try {
        m_templates = m_db.getReportTemplates();
    } catch (const std::exception &e) {
        // The page keeps its progress indicator.
        showFailure(this, lcReportTemplates, "Rapport teksten niet gelezen:", e, loadFailedPhrase());
        return;
    }
    m_loading = false;
    // The drop target comes with the first completed load.
    m_dropLayer->watch(m_body);
    _rebuild();
}

void ReportTemplatesPage::_rebuild()
{
    m_stack->clearRows();
    if (m_templates.empty()) {
        m_stack->emptyLabel()->setText(l10n().noReportTemplates());
        m_stack->showEmpty();
    } else {
        m_stack->emptyLabel()->clear();
        for (const ReportTemplate &t : m_templates)
            m_stack->listLayout()->addWidget(_card(t));
        m_stack->showRows();
    }
    _updateActions();
}

void ReportTemplatesPage::_updateActions()
{
    const bool empty = m_templates.empty();
    m_importButton->setVisible(!m_importing);
    m_importSpinner->setVisible(m_importing);
    m_exportButton->setVisible(!m_exporting && !empty);
    m_exportSpinner->setVisible(m_exporting);
    m_deleteAllButton->setVisible(!empty);
}

QWidget *ReportTemplatesPage::_card(const ReportTemplate &t)
{
    auto *card = new ClickableFrame([this, t] { _openTemplate(t); }, m_stack->listView());
    card->setObjectName(QStringLiteral("templateCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("QFrame#templateCard { background: %1; border-radius: 12px; }")
                            .arg(AppTheme::colors().surfaceContainer.name()));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 10, 8, 10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(t.rapporttitel().isEmpty() ? t.typeRapport() : t.rapporttitel(), card);
    title->setObjectName(QStringLiteral("cardTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 500;"));
    texts->addWidget(title);
    if (!t.typeRapport().isEmpty()) {
        auto *type = new QLabel(t.typeRapport(), card);
        type->setObjectName(QStringLiteral("cardType"));
        type->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: 12px;"));
        texts->addWidget(type);
    }
    row->addLayout(texts, 1);
    addRowButton(row, card, QStringLiteral("editButton"), screenIcon(QStringLiteral("edit")),
                 l10n().editReportTemplate(), this, [this, t] { _openTemplate(t); });
    addRowButton(row, card, QStringLiteral("deleteButton"), screenIcon(QStringLiteral("delete"), kRood),
                 l10n().deleteReportTemplate(), this, [this, t] { _deleteTemplate(t); });
    return card;
}

QString ReportTemplatesPage::emptyText() const
{
    return m_stack->emptyText();
}

QList<QWidget *> ReportTemplatesPage::cards() const
{
    return m_stack->rows();
}

QStringList ReportTemplatesPage::cardTexts() const
{
    QStringList out;
    for (QWidget *card : cards()) {
        auto *type = card->findChild<QLabel *>(QStringLiteral("cardType"));
        out.append(card->findChild<QLabel *>(QStringLiteral("cardTitle"))->text() + QStringLiteral(" | ") +
                   (type ? type->text() : QString()));
    }
    return out;
}

void ReportTemplatesPage::_openTemplate(const std::optional<ReportTemplate> &reportTemplate)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    navigator->push(new ReportTemplateDetailPage(reportTemplate, m_db), this, [this](const QVariant &result) {
        if (result.toBool())
            _load();
    });
}

void ReportTemplatesPage::_deleteTemplate(const ReportTemplate &reportTemplate)
{
    if (!confirmed(this, l10n().deleteReportTemplate(),
                   l10n().deleteInspectorConfirm(reportTemplate.rapporttitel()), l10n().delete_(),
                   l10n().cancel()) ||
        !reportTemplate.id())
        return;
    if (guarded(this, lcReportTemplates,
                "Rapport tekst niet verwijderd:", [&] { m_db.deleteReportTemplate(*reportTemplate.id()); }))
        _load();
}

void ReportTemplatesPage::_deleteAllTemplates()
{
    if (m_templates.empty())
        return;
    if (!confirmed(this, l10n().deleteAllReportTemplatesTitle(),
                   l10n().deleteAllReportTemplatesConfirm(int(m_templates.size())), l10n().delete_(),
                   l10n().cancel()))
        return;
    if (guarded(this, lcReportTemplates,
                "Rapport teksten niet verwijderd:", [&] { m_db.deleteAllReportTemplates(); }))
        _load();
}

void ReportTemplatesPage::_exportToExcel()
{
    if (m_exporting)
        return;
    QString folder;
    try {
        folder = m_photos.getExportsDir();
    } catch (const std::exception &e) {
        SnackBar::showError(this, QStringLiteral("Export mislukt: ") + errorText(e));
        return;
    }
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
    if (m_importing) {
        SnackBar::showError(this, QStringLiteral("Er loopt al een import."));
        return;
    }
    const std::optional<QString> path =
        pickWorkbook(this, QStringLiteral("Importeer Excel"),
                     [](const QString &text) { return QStringLiteral("Import mislukt: ") + text; });
    if (!path)
        return;
    _runImport(*path);
}

void ReportTemplatesPage::_runImport(const QString &path)
{
    // Two imports at once could both add a template of the same type.
    if (!mayStartImport(this, m_importing, path, QStringLiteral("Er loopt al een import."),
                        QStringLiteral("Selecteer een .xlsx-bestand.")))
        return;
    DatabaseService *db = &m_db;
    runImport(
        this, m_importCount,
        [db, path](WorkProgress &progress) {
            return ReportTemplatesWorkbook::importFile(*db, path, &progress);
        },
        [this](ReportTemplatesWorkbook::ImportResult result) {
            if (result.added + result.updated > 0)
                _load();
            _updateActions();
            _showImportResult(result.added, result.updated);
        },
        [this](bool importing) {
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

bool ReportTemplatesPage::isDragging() const
{
    return m_dropLayer && m_dropLayer->isDragging();
}
