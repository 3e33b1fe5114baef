/*
 * Manages the standard values per category: a category list on the left selects one of the stacked
 * StandardsList widgets, each of which loads, shows and edits the values of its own category.
 * Position links the parts, since the category row, the list widget and the stack page of a
 * category share one index. A StandardsList rereads its category after each successful change of
 * its own. Actions that can touch several categories, the import and the overall delete, belong to
 * StandardsPage and end by reloading all lists. m_importing and m_exporting control the app bar
 * and keep a second run from starting.
 */
#include "screens/library/standards_page.h"

#include "l10n/app_localizations.h"
#include "screens/shared/import_page_support.h"
#include "services/database/database_service.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "services/workbooks/standards_export_service.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/clickable_frame.h"
#include "widgets/custom_text_field.h"
#include "widgets/file_drop_layer.h"
#include "widgets/guarded.h"
#include "widgets/loading_list_stack.h"
#include "widgets/screen_icons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include <functional>

Q_LOGGING_CATEGORY(lcStandards, "rovelin.standards")

namespace {

const QColor kRed = AppTheme::color(u"red500");

const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}

// Chooses between two texts given on the spot by the current language: pick("Alles verwijderen",
// "Delete all") gives the first when the language is Dutch and the second otherwise.
QString pick(const QString &nl, const QString &en)
{
    return l10n().isNl() ? nl : en;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// StandardsList

StandardsList::StandardsList(DatabaseService &database, QString category, QString label, QWidget *parent)
    : QWidget(parent), m_db(database), m_category(std::move(category)), m_label(std::move(label))
{
    // The constructor parameters have been moved from, so the member is used here. The category
    // makes the object name different for each list on the page.
    setObjectName(QStringLiteral("standardsList_") + m_category);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 16);
    LoadingListStack::Config listConfig;
    listConfig.margins = QMargins(0, 0, 0, 0);
    listConfig.emptyText = l10n().noItems();
    m_stack = new LoadingListStack(listConfig, this);
    layout->addWidget(m_stack, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_addButton = new QPushButton(screenIcon(QStringLiteral("add")), l10n().add(), this);
    m_addButton->setObjectName(QStringLiteral("addStandard"));
    connect(m_addButton, &QPushButton::clicked, this, [this] { _addStandard(); });
    buttons->addWidget(m_addButton);
    m_deleteAllButton =
        new QPushButton(screenIcon(QStringLiteral("delete"), kRed),
                        pick(QStringLiteral("Alles verwijderen"), QStringLiteral("Delete all")), this);
    m_deleteAllButton->setObjectName(QStringLiteral("deleteAllStandards"));
    m_deleteAllButton->setStyleSheet(
        AppTheme::css(u"QPushButton { color: @red500; border: 1px solid @red500; background: transparent; "
                      "border-radius: 18px; padding: 6px 16px; }"
                      "QPushButton:disabled { color: @grey400; border-color: @divider; }"));
    connect(m_deleteAllButton, &QPushButton::clicked, this, [this] { _deleteAllStandards(); });
    buttons->addWidget(m_deleteAllButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // Loading needs the stack and the delete all button, so it comes after both are made. Creating
    // a list therefore reads the database at once.
    _loadData();
}

// Gives each row as its display name and prefixed value with a bar between them, built from the
// same two texts that _rebuild puts in the labels.
QStringList StandardsList::rowTexts() const
{
    QStringList out;
    for (const Standard &s : m_standards)
        out.append(s.displayName() + QLatin1Char('|') + l10n().valuePrefix(s.value()));
    return out;
}

QString StandardsList::emptyText() const
{
    return m_stack->emptyText();
}

// Reads the values of this category only and redraws. When reading fails, m_standards, m_loading
// and the visible rows stay as they were. StandardsPage calls this too, after actions that go
// beyond one category.
void StandardsList::_loadData()
{
    if (!guardedLoad(this, lcStandards, "Standaarden niet gelezen:", [&] {
            m_standards = m_db.stores().standards().getStandards(m_category);
        }))
        return;
    m_loading = false;
    _rebuild();
}

void StandardsList::_rebuild()
{
    // The old rows go first, whichever state follows; otherwise a reload would add the new rows
    // below them.
    m_stack->clearRows();
    m_deleteAllButton->setEnabled(!m_standards.empty());
    if (m_loading) {
        m_stack->showLoading();
        return;
    }
    if (m_standards.empty()) {
        m_stack->showEmpty();
        return;
    }
    m_stack->showRows();
    for (const Standard &s : m_standards) {
        // Each handler holds its own copy of the standard. A reference into m_standards would
        // dangle once _loadData replaces that vector.
        auto *row = new ClickableFrame([this, s] { _editStandard(s); });
        row->setObjectName(QStringLiteral("standardRow"));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(16, 6, 8, 6);
        auto *texts = new QVBoxLayout;
        auto *title = new QLabel(s.displayName(), row);
        title->setStyleSheet(QStringLiteral("font-size: 15px;"));
        auto *subtitle = new QLabel(l10n().valuePrefix(s.value()), row);
        subtitle->setStyleSheet(AppTheme::css(u"color: @grey700; font-size: 13px;"));
        texts->addWidget(title);
        texts->addWidget(subtitle);
        rowLayout->addLayout(texts, 1);
        // The row as a whole already opens the editor; this button does the same and gives a
        // visible target for it.
        addRowButton(rowLayout, row, QStringLiteral("editStandard"), screenIcon(QStringLiteral("edit")),
                     QString(), this, [this, s] { _editStandard(s); });
        addRowButton(rowLayout, row, QStringLiteral("deleteStandard"),
                     screenIcon(QStringLiteral("delete"), kRed), QString(), this,
                     [this, s] { _deleteStandard(s); });
        m_stack->listLayout()->addWidget(row);
    }
}

// Shows a modal dialog with two fields and waits for the answer. value and displayName work in
// both directions: their contents on entry fill the fields, and the typed texts replace them when
// the dialog ends. The callers differ only in what they pass: empty texts to add, the present ones
// to edit.
bool StandardsList::_askValue(const QString &title, const QString &confirmText, QString &value,
                              QString &displayName)
{
    // exec() runs its own event loop, during which this widget can be destroyed, and the dialog,
    // as its child, along with it. The two guarded pointers make that visible afterwards.
    QPointer<StandardsList> self(this);
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("standardDialog"));
    QVBoxLayout *layout = titledDialogLayout(dialog, title);
    CustomTextField::Config valueConfig;
    valueConfig.label = l10n().value();
    valueConfig.text = value;
    auto *valueField = new CustomTextField(valueConfig, dialog);
    valueField->setObjectName(QStringLiteral("valueField"));
    layout->addWidget(valueField);
    CustomTextField::Config nameConfig;
    nameConfig.label = l10n().displayName();
    nameConfig.text = displayName;
    auto *nameField = new CustomTextField(nameConfig, dialog);
    nameField->setObjectName(QStringLiteral("displayNameField"));
    layout->addWidget(nameField);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *cancel = buttons->addButton(l10n().cancel(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setProperty("variant", QStringLiteral("text"));
    QPushButton *ok = buttons->addButton(confirmText, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("confirmButton"));
    ok->setProperty("variant", QStringLiteral("text"));
    // Enter in either field confirms; "Annuleren" stands first and would otherwise take Enter.
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    const int answer = dialog->exec();
    // If either is gone, the field pointers are invalid too, so the method leaves without touching
    // them or the output texts.
    if (!self || !dialog)
        return false;
    // The texts are copied out before the dialog is scheduled for deletion, as the fields belong
    // to it. This also happens after a cancel, so a caller must test the return value before using
    // them.
    value = valueField->text();
    displayName = nameField->text();
    dialog->deleteLater();
    return answer == QDialog::Accepted;
}

void StandardsList::_addStandard()
{
    QString value;
    QString displayName;
    // The order of the test matters: the value counts only when the dialog was confirmed. An empty
    // value ends the action without storing or showing anything.
    if (!_askValue(l10n().addCategory(m_label), l10n().add(), value, displayName) || value.isEmpty())
        return;
    // An empty display name falls back to the value: "B16" without a name is stored as "B16" with
    // the name "B16". The new standard has no id yet, which std::nullopt expresses.
    if (guarded(this, lcStandards, "Standaard niet opgeslagen:", [&] {
            m_db.stores().standards().insertStandard(
                Standard(std::nullopt, m_category, value, displayName.isEmpty() ? value : displayName));
        }))
        _loadData();
}

void StandardsList::_editStandard(const Standard &standard)
{
    // Copies, because the dialog writes into them and the standard itself must keep its present
    // texts.
    QString value = standard.value();
    QString displayName = standard.displayName();
    if (!_askValue(l10n().editCategory(m_label), l10n().save(), value, displayName) || value.isEmpty())
        return;
    // The id is carried over so that the existing record is updated. The standard is built anew
    // with this list's category, so editing cannot move it to another one. The fallback for an
    // empty name is the same as when adding.
    if (guarded(this, lcStandards, "Standaard niet opgeslagen:", [&] {
            m_db.stores().standards().updateStandard(
                Standard(standard.id(), m_category, value, displayName.isEmpty() ? value : displayName));
        }))
        _loadData();
}

void StandardsList::_deleteStandard(const Standard &standard)
{
    // The id is tested after the question and before the store call, which dereferences it.
    if (!confirmed(this, l10n().delete_(), l10n().deleteInspectorConfirm(standard.displayName()),
                   l10n().delete_(), l10n().cancel()) ||
        !standard.id())
        return;
    if (guarded(this, lcStandards, "Standaard niet verwijderd:", [&] {
            m_db.stores().standards().deleteStandard(*standard.id());
        }))
        _loadData();
}

void StandardsList::_deleteAllStandards()
{
    // The button is disabled for an empty list; this test keeps the same rule for calls that do
    // not come from the button.
    if (m_standards.empty())
        return;
    if (!confirmed(this, l10n().deleteAllStandardsTitle(m_label),
                   l10n().deleteAllStandardsConfirm(int(m_standards.size()), m_label), l10n().delete_(),
                   l10n().cancel()))
        return;
    // Removes only the records of m_category. The count in the question comes from the loaded
    // list, whereas the store deletes whatever the category holds at that moment.
    if (guarded(this, lcStandards, "Standaarden niet verwijderd:", [&] {
            m_db.stores().standards().deleteAllStandards(m_category);
        }))
        _loadData();
}

// ---------------------------------------------------------------------------------------------
// StandardsPage

const QStringList &StandardsPage::categoryKeys()
{
    // The keys come from the export service, so the page and the workbook work with the same
    // categories in the same order.
    return StandardsExportService::categoryKeys();
}

// Gives the labels in the current language, matched to categoryKeys() by position alone. The list
// must have a label for each key, in the same order. Index 4, for example, is catCable; a label
// inserted before it would put the cable label and all later ones on the wrong key, both on screen
// and in the export.
QStringList StandardsPage::_categoryLabels()
{
    const AppLocalizations &l = l10n();
    return {l.catSystem(),
            l.catProtection(),
            l.catKarakteristiek(),
            l.catProtectionClass(),
            l.catCable(),
            l.catCableLength(),
            l.catCableType(),
            l.catMainSwitch(),
            l.catMainSwitchPoles(),
            l.catLocation(),
            l.catLocationA(),
            l.catLocationB(),
            l.catAarding(),
            l.catInspectionReason(),
            l.catInverter(),
            l.catPanel(),
            l.catInspectionScope(),
            l.catInspectionTermBasis(),
            l.catNoodverlichtingMerk(),
            l.catNoodverlichtingLichtbron(),
            l.catNoodverlichtingAccu(),
            l.catNoodverlichtingType(),
            l.catNoodverlichtingSteker(),
            l.catNoodverlichtingHoogte(),
            l.catNoodverlichtingFunctie(),
            l.catNoodverlichtingMontage()};
}

StandardsPage::StandardsPage(DatabaseService &database, QWidget *parent) : QWidget(parent), m_db(database)
{
    setObjectName(QStringLiteral("standardsPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_appBar = new AppBar(this);
    m_appBar->setTitle(l10n().standards());
    m_clearAllButton =
        m_appBar->addIconAction(screenIcon(QStringLiteral("delete")), l10n().deleteAllStandardsEverywhere());
    m_clearAllButton->setObjectName(QStringLiteral("clearAllAction"));
    connect(m_clearAllButton, &QToolButton::clicked, this, [this] { _deleteAllCategories(); });
    m_appBar->addActionWidget(busyAction(QStringLiteral("import"), screenIcon(QStringLiteral("import")),
                                         l10n().importFromExcel(), m_importButton, m_importSpinner,
                                         m_importCount));
    connect(m_importButton, &QToolButton::clicked, this, [this] { _pickAndImport(); });
    m_appBar->addActionWidget(busyAction(QStringLiteral("export"), screenIcon(QStringLiteral("download")),
                                         l10n().exportToExcel(), m_exportButton, m_exportSpinner));
    connect(m_exportButton, &QToolButton::clicked, this, [this] { _exportToExcel(); });
    layout->addWidget(m_appBar);

    m_body = new QWidget(this);
    auto *bodyLayout = new QHBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    m_categories = new QListWidget(m_body);
    m_categories->setObjectName(QStringLiteral("categoryList"));
    m_categories->setFixedWidth(240);
    m_categories->setFrameShape(QFrame::NoFrame);
    const QColor primary = AppTheme::colors().primary;
    // The selection colour is the theme's primary colour with alpha 26 of 255, about a tenth. A
    // primary of 0, 90, 160 gives rgba(0, 90, 160, 26), so the text on it stays readable in the
    // normal text colour.
    m_categories->setStyleSheet(
        QStringLiteral(
            "QListWidget::item { padding: 10px 12px; color: palette(text); background: transparent; }"
            "QListWidget::item:selected { background: rgba(%1, %2, %3, 26); color: palette(text); }")
            .arg(primary.red())
            .arg(primary.green())
            .arg(primary.blue()));
    m_categories->addItems(_categoryLabels());
    bodyLayout->addWidget(m_categories);
    auto *divider = new QFrame(m_body);
    divider->setFrameShape(QFrame::VLine);
    divider->setStyleSheet(AppTheme::css(u"color: @divider;"));
    bodyLayout->addWidget(divider);
    m_listStack = new QStackedWidget(m_body);
    const QStringList labels = _categoryLabels();
    // Makes all lists at once, in key order, and each reads its category while being constructed.
    // Adding each one to m_lists and to the stack in the same step is what keeps the two indexes
    // equal, as select() needs.
    for (int i = 0; i < categoryKeys().size(); ++i) {
        auto *list = new StandardsList(m_db, categoryKeys()[i], labels[i], m_listStack);
        m_lists.push_back(list);
        m_listStack->addWidget(list);
    }
    bodyLayout->addWidget(m_listStack, 1);
    layout->addWidget(m_body, 1);
    // Qt reports row -1 when there is no current row, which is not a category and is ignored.
    connect(m_categories, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            select(row);
    });
    // Comes after the lists are made, because select() refuses an index for which there is no
    // list.
    select(0);

    m_dropLayer = new FileDropLayer(l10n().dropXlsxHere(), m_body);
    m_dropLayer->watch(m_body);
    connect(m_dropLayer, &FileDropLayer::fileDropped, this, &StandardsPage::_runImport);
    // The spinners exist from the start, so this first call is needed to hide them.
    _updateActions();
}

// Moves the category list and the stack to the same index, for a click as well as for a call from
// code. An index outside the lists is ignored and the selection stays.
void StandardsPage::select(int index)
{
    if (index < 0 || index >= int(m_lists.size()))
        return;
    m_selected = index;
    // Setting the row emits currentRowChanged, which calls this method again. The comparison ends
    // that: on the inner call the row is already equal, so only the stack is set.
    if (m_categories->currentRow() != index)
        m_categories->setCurrentRow(index);
    m_listStack->setCurrentIndex(index);
}

// Each button and its spinner exclude each other. Both flags are changed in callbacks that call
// this straight afterwards.
void StandardsPage::_updateActions()
{
    m_importButton->setVisible(!m_importing);
    m_importSpinner->setVisible(m_importing);
    m_exportButton->setVisible(!m_exporting);
    m_exportSpinner->setVisible(m_exporting);
}

// Reads every category again, also those not on screen, so that switching later never shows values
// from before the change.
void StandardsPage::_reloadAll()
{
    for (StandardsList *list : m_lists)
        list->_loadData();
}

void StandardsPage::_exportToExcel()
{
    if (m_exporting)
        return;
    // The job captures the database pointer and the finished labels, not the page. The labels are
    // fetched here, so the export uses the language at the moment of the click.
    DatabaseService *db = &m_db;
    const QStringList labels = _categoryLabels();
    exportAndShare(
        this, [db, labels] { return StandardsExportService(*db).generateExcel(labels); },
        [this](bool busy) {
            m_exporting = busy;
            _updateActions();
        },
        ShareWhile::Idle, [](const QString &text) { return l10n().exportFailed(text); });
}

void StandardsPage::_pickAndImport()
{
    // Tested before the picker opens, so the user is not asked for a file that would be refused.
    // _runImport tests again because dropped files do not pass through here.
    if (m_importing)
        return;
    const std::optional<QString> path = pickWorkbook(this, l10n().importFromExcel(), [](const QString &text) {
        return QStringLiteral("Importeren mislukt: ") + text;
    });
    // No path means that there is nothing to import, and the method ends quietly.
    if (!path)
        return;
    _runImport(*path);
}

void StandardsPage::_runImport(const QString &path)
{
    // Imports never interleave: a second one (a file dropped meanwhile) is refused.
    if (!mayStartImport(
            this, m_importing, path,
            pick(QStringLiteral("Er loopt al een import."), QStringLiteral("An import is already running.")),
            l10n().selectXlsxFile()))
        return;
    // Only the pointer and the path go into the job, so the database service must outlive it. The
    // export service is created inside the job and lives just as long as the import call.
    DatabaseService *db = &m_db;
    runImport(
        this, m_importCount,
        [db, path](WorkProgress &progress) {
            return StandardsExportService(*db).importExcel(path, &progress);
        },
        [this](StandardsImportResult result) {
            // All lists are reloaded, since a workbook can bring values for several categories.
            // This happens whatever the counts are, and before the result is shown, so that the
            // user reads it over the new rows.
            _reloadAll();
            _updateActions();
            _showImportResult(result.added, result.updated, result.skipped);
        },
        [this](bool importing) {
            m_importing = importing;
            _updateActions();
        },
        [](const QString &text) { return QStringLiteral("Importeren mislukt: ") + text; });
}

void StandardsPage::_showImportResult(int added, int updated, int skipped)
{
    showImportResult(this, l10n().importComplete(), l10n().importResult(added, updated, skipped));
}

// Asks the database for the number of standards over all categories, asks for confirmation with
// that number, then deletes them and reloads each list.
void StandardsPage::_deleteAllCategories()
{
    qint64 count = 0;
    // The count is written through the reference capture. If counting fails the method stops here,
    // because the 0 it started with would say nothing about the database.
    if (!guarded(this, lcStandards,
                 "Standaarden niet geteld:", [&] { count = m_db.stores().standards().getStandardsCount(); }))
        return;
    // With no standards stored there is nothing to confirm.
    if (count == 0)
        return;
    if (!confirmed(this, l10n().deleteAllStandardsEverywhereTitle(),
                   l10n().deleteAllStandardsEverywhereConfirm(int(count)), l10n().delete_(), l10n().cancel()))
        return;
    if (guarded(this, lcStandards, "Standaarden niet verwijderd:", [&] {
            m_db.stores().standards().deleteAllStandardsEverywhere();
        }))
        _reloadAll();
}

bool StandardsPage::isDragging() const
{
    // The null test covers calls made before the constructor has created the drop layer.
    return m_dropLayer && m_dropLayer->isDragging();
}
