/*
 * Shows the stored findings as grouped, searchable cards and lets the user add, edit, delete,
 * export and import them. m_constateringen holds the library as last read and m_model the rows
 * made from it; _show replaces both together. An add, edit or delete is written to the database
 * and followed by _load, which reads the library again, so the list in memory is not edited in
 * place. An import reads the library back itself and joins at _show. The search text reaches the
 * cards through _showList, which ends in _updateActions, where the buttons follow the list and the
 * two busy flags.
 */
#include "screens/library/rapport_constateringen_page.h"

#include "l10n/count_text.h"
#include "screens/library/constateringen_picker.h"
#include "screens/library/rapport_constatering_edit_dialog.h"
#include "screens/shared/import_page_support.h"
#include "services/database/database_service.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/workbooks/rapport_constateringen_workbook.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/card_delegate.h"
#include "widgets/card_list_roles.h"
#include "widgets/card_list_view.h"
#include "widgets/custom_text_field.h"
#include "widgets/file_drop_layer.h"
#include "widgets/floating_action_button.h"
#include "widgets/guarded.h"
#include "widgets/input_formatter_binding.h"
#include "widgets/list_page_support.h"
#include "widgets/record_list_model.h"
#include "widgets/screen_icons.h"
#include "widgets/search_escape.h"
#include "widgets/sentence_capitalization_formatter.h"
#include "widgets/snack_bar.h"
#include "widgets/text_input_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>
#include <optional>
#include <vector>

#include <functional>
#include <memory>
#include <set>

Q_LOGGING_CATEGORY(lcConstateringen, "rovelin.constateringen")

namespace {

// The group label that headerAction turns back into an empty group, so that a new finding does not
// get the dash as its group name.
const QString kGeenGroep = QStringLiteral("—");
const QColor kRood = AppTheme::color(u"red500");

// Accepts the dialog when Enter is pressed in the watched line edit.
class EnterConfirms : public QObject
{
public:
    // The line edit becomes the parent, so the filter lives as long as the field it watches and
    // the caller need not keep a pointer.
    EnterConfirms(QLineEdit *edit, QDialog *dialog) : QObject(edit), m_dialog(dialog)
    {
        edit->installEventFilter(this);
    }

protected:
    // Handles both the main Enter key (Key_Return) and the one on the keypad (Key_Enter).
    // Returning true stops the key there, so the line edit does not act on it as well; other
    // events pass through.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_dialog) {
                m_dialog->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Becomes null when the dialog is destroyed, so a late key press does not reach a deleted
    // dialog.
    QPointer<QDialog> m_dialog;
};

RecordListPage::Config listConfig()
{
    CardDelegate::Look look;
    look.cardMargins = QMargins(16, 8, 2, 8);
    look.actionIconSize = 16;
    look.trailingSpace = 88; // room for the floating button below the last row
    // Findings are edited in a dialog: nothing stands beside the list.
    return {.contentName = QStringLiteral("constateringenContent"),
            .listName = QStringLiteral("constateringenList"),
            .emptyText =
                QStringLiteral("Geen constateringen.\nVoeg er een toe of importeer een Excel-bestand."),
            .newButtonText = QStringLiteral("Nieuwe constatering"),
            .newButtonName = QStringLiteral("addFab"),
            .look = look,
            .splitView = false};
}

} // namespace

// The order matters: _setSearching needs both bars, and _load ends in _show, which uses the model
// and the drop layer. These must therefore exist before the last two calls.
RapportConstateringenPage::RapportConstateringenPage(DatabaseService &database, PhotoService &photos,
                                                     QWidget *parent)
    : RecordListPage(listConfig(), parent), m_db(database), m_photos(photos)
{
    setObjectName(QStringLiteral("rapportConstateringenPage"));
    _buildBars();
    barLayout()->addWidget(m_appBar);
    barLayout()->addWidget(m_searchBar);
    // The list stands over the bars' shadow, as it always has on this page.
    m_appBar->stackUnder(contentArea());
    m_searchBar->stackUnder(contentArea());

    // The grey of the library's hints, and the round button without a label.
    for (QLabel *hint : {cards()->emptyLabel(), cards()->noMatchLabel()})
        hint->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: 15px;"));
    newButton()->setText(QString());
    // The current row shows as chosen, as the keyboard moves.
    cards()->listView()->setSelectionMode(QAbstractItemView::SingleSelection);
    // The first string of an action is the name by which headerAction recognises it; change both
    // together.
    cards()->cardDelegate()->setHeaderActions({{QStringLiteral("groupAdd"), screenIcon(QStringLiteral("add")),
                                                QStringLiteral("Constatering toevoegen aan groep")}});
    // rowAction compares these names: "editButton" is handled on this page and "deleteButton" is
    // passed on to the base class.
    cards()->cardDelegate()->setCardActions(
        {{QStringLiteral("editButton"), screenIcon(QStringLiteral("edit")), QStringLiteral("Bewerken")},
         {QStringLiteral("deleteButton"), screenIcon(QStringLiteral("delete"), kRood),
          QStringLiteral("Verwijderen")}});
    m_model = new RecordListModel(this);
    setListModel(m_model);

    // The layer shown while files are dragged over the page.
    m_dropLayer = new FileDropLayer(QStringLiteral("Laat het bestand los om te importeren"), contentArea());
    // A dropped file enters the same _runImport as a file chosen with the import button, so both
    // meet the same checks.
    connect(m_dropLayer, &FileDropLayer::fileDropped, this, &RapportConstateringenPage::_runImport);

    // Hides the search bar for the start. The search text is still empty here, so this does not
    // refresh the list.
    _setSearching(false);
    _load();
}

// Creates both bars; the constructor places them and _setSearching shows one at a time. The import
// and export actions each consist of a button and a spinner, which _updateActions swaps.
void RapportConstateringenPage::_buildBars()
{
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("Rapport constateringen"));
    m_searchButton =
        m_appBar->addIconAction(QIcon(QStringLiteral(":/icons/search.svg")), QStringLiteral("Zoeken"));
    m_searchButton->setObjectName(QStringLiteral("searchAction"));
    connect(m_searchButton, &QToolButton::clicked, this, [this] { _setSearching(true); });
    m_newGroepButton =
        m_appBar->addIconAction(screenIcon(QStringLiteral("playlist_add")), QStringLiteral("Nieuwe groep"));
    m_newGroepButton->setObjectName(QStringLiteral("newGroepAction"));
    connect(m_newGroepButton, &QToolButton::clicked, this, [this] { _newGroep(); });

    // busyAction fills in m_importButton, m_importSpinner and m_importCount, so it has to run
    // before the connect that follows.
    m_appBar->addActionWidget(busyAction(QStringLiteral("import"), screenIcon(QStringLiteral("import")),
                                         QStringLiteral("Importeer Excel"), m_importButton, m_importSpinner,
                                         m_importCount));
    connect(m_importButton, &QToolButton::clicked, this, [this] { _pickAndImport(); });

    m_appBar->addActionWidget(busyAction(QStringLiteral("export"), screenIcon(QStringLiteral("download")),
                                         QStringLiteral("Exporteer naar Excel"), m_exportButton,
                                         m_exportSpinner));
    connect(m_exportButton, &QToolButton::clicked, this, [this] { _exportToExcel(); });

    m_menuButton =
        m_appBar->addIconAction(screenIcon(QStringLiteral("more_vert")), QStringLiteral("Meer opties"));
    m_menuButton->setObjectName(QStringLiteral("menuAction"));
    auto *menu = new QMenu(m_menuButton);
    m_deleteAllAction =
        menu->addAction(screenIcon(QStringLiteral("delete"), kRood), QStringLiteral("Alles verwijderen"));
    connect(m_deleteAllAction, &QAction::triggered, this, [this] { _deleteAll(); });
    m_menuButton->setMenu(menu);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);

    // Search mode: the title becomes a search field and the only action closes it.
    m_searchBar = new AppBar(this);
    m_searchBar->setObjectName(QStringLiteral("searchBar"));
    m_searchBar->setTitle(QString());
    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(QStringLiteral("Zoeken..."));
    m_searchField->setMinimumWidth(200);
    m_searchField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *binding = InputFormatterBinding::attach(m_searchField, sentenceCapitalizationFormatters());
    // Typed text arrives here after the formatters have handled it, and is stored before the list
    // is refreshed.
    connect(binding, &InputFormatterBinding::edited, this, [this](const QString &text) {
        m_searchText = text;
        _showList();
    });
    // Catches changes that do not come through the binding, such as a text set by code. The
    // comparison skips a text that is already stored, so the list is not refreshed a second time
    // for it.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != m_searchText) {
            m_searchText = text;
            _showList();
        }
    });
    m_searchBar->addActionWidget(m_searchField);
    // Escape also returns the focus to the search button, which is visible again by then; the
    // field that had the focus is now hidden.
    leaveSearchOnEscape(m_searchField, [this] {
        _setSearching(false);
        m_searchButton->setFocus(Qt::OtherFocusReason);
    });
    m_searchClose =
        m_searchBar->addIconAction(QIcon(QStringLiteral(":/icons/close.svg")), QStringLiteral("Sluiten"));
    m_searchClose->setObjectName(QStringLiteral("searchClose"));
    connect(m_searchClose, &QToolButton::clicked, this, [this] { _setSearching(false); });
    // The field takes the width the title would have had.
    if (auto *bar = qobject_cast<QBoxLayout *>(m_searchBar->layout())) {
        // Items that are themselves layouts get stretch 1 and the others, such as the buttons, 0,
        // so the spare width goes to the nested layouts.
        for (int i = 0; i < bar->count(); ++i)
            bar->setStretch(i, bar->itemAt(i)->layout() ? 1 : 0);
    }
}

// Switches between the two bars. Leaving search mode also drops the search text, so the whole
// library shows again.
void RapportConstateringenPage::_setSearching(bool searching)
{
    m_searching = searching;
    m_appBar->setVisible(!searching);
    m_searchBar->setVisible(searching);
    if (searching) {
        m_searchField->setFocus(Qt::OtherFocusReason);
        // Asks for the focus once more from the event loop, after the current handler has
        // finished, so that a focus change later in that handler does not win. With the field as
        // context, the call is dropped if the field is destroyed first.
        QTimer::singleShot(0, m_searchField, [field = m_searchField] { field->setFocus(); });
    } else {
        // Without the blocker, clear() would run the textChanged handler. The text is reset by
        // hand below instead, and the list is refreshed only if there was a search.
        const QSignalBlocker block(m_searchField);
        m_searchField->clear();
        if (!m_searchText.isEmpty()) {
            m_searchText.clear();
            _showList();
        }
    }
}

// Reads the whole library anew. If reading fails, the method returns before _show, so the findings
// and rows held so far stay as they are.
void RapportConstateringenPage::_load()
{
    std::vector<RapportConstatering> list;
    if (!guardedLoad(this, lcConstateringen, "Constateringen niet gelezen:", [&] {
            list = m_db.stores().findingsChecklists().getRapportConstateringen();
        }))
        return;
    // The rows must be made before the list is moved. Inside the call to _show the order of
    // evaluating the arguments is not fixed, and the rows could be built from an emptied list.
    std::vector<RecordListModel::Row> rows = constateringRows(list);
    _show(std::move(list), std::move(rows));
}

// The common end of _load and of an import. The rows must have been made from this same list,
// because a card's id is looked up in m_constateringen when it is clicked.
void RapportConstateringenPage::_show(std::vector<RapportConstatering> list,
                                      std::vector<RecordListModel::Row> rows)
{
    m_constateringen = std::move(list);
    // The drop target comes with the first completed load.
    m_dropLayer->watch(contentArea());
    m_model->setRows(std::move(rows));
    // Must come before _showList, which returns at once while the cards are still loading.
    cards()->setLoading(false);
    _showList();
}

// Matches without regard to case anywhere in group, description or text: "dak" finds a finding in
// the group "Platte daken". Standard and explanation are not searched, and spaces in the search
// text count. An empty search returns the whole list.
std::vector<RapportConstatering> RapportConstateringenPage::_filtered() const
{
    if (m_searchText.isEmpty())
        return m_constateringen;
    const QString needle = m_searchText.toLower();
    std::vector<RapportConstatering> out;
    for (const RapportConstatering &c : m_constateringen) {
        if (c.groep().toLower().contains(needle) || c.beschrijving().toLower().contains(needle) ||
            c.tekst().toLower().contains(needle))
            out.push_back(c);
    }
    return out;
}

// Groups by the label from groepLabel, not by the raw group. Within a group the findings keep the
// order of the given list.
std::map<QString, std::vector<RapportConstatering>>
RapportConstateringenPage::_grouped(const std::vector<RapportConstatering> &list) const
{
    // Capitals therefore come before small letters: "Zolder" stands before "balkon".
    std::map<QString, std::vector<RapportConstatering>> out; // keys in plain code-unit order
    for (const RapportConstatering &c : list)
        out[groepLabel(c)].push_back(c);
    return out;
}

// Passes the current search text on to the cards. A text typed while loading is not lost: it stays
// in m_searchText, and _show calls this again once the loading has ended.
void RapportConstateringenPage::_showList()
{
    if (cards()->isLoading())
        return;
    cards()->noMatchLabel()->setText(QStringLiteral("Geen resultaten voor \"%1\".").arg(m_searchText));
    cards()->setSearchText(m_searchText);
    _updateActions();
}

void RapportConstateringenPage::_updateActions()
{
    // Looks at the whole library, not at the search result, because export and "Alles verwijderen"
    // also work on the whole library. With a search that matches nothing, both stay enabled.
    const bool empty = m_constateringen.empty();
    m_exportButton->setEnabled(!empty);
    m_deleteAllAction->setEnabled(!empty);
    m_importButton->setVisible(!m_importing);
    m_importSpinner->setVisible(m_importing);
    m_exportButton->setVisible(!m_exporting);
    m_exportSpinner->setVisible(m_exporting);
}

// Returns a copy, so callers can keep the finding while a dialog is open, even if m_constateringen
// is replaced in the meantime. A finding without an id matches no number.
std::optional<RapportConstatering> RapportConstateringenPage::_constateringOf(qint64 id) const
{
    for (const RapportConstatering &c : m_constateringen)
        if (c.id() == id)
            return c;
    return std::nullopt;
}

// An id that is no longer in the list is ignored.
void RapportConstateringenPage::openRecordPage(qint64 id)
{
    if (const auto c = _constateringOf(id))
        _openEditDialog(*c);
}

// No editor stands beside the list, in line with splitView being false in listConfig; editing goes
// through openRecordPage.
QWidget *RapportConstateringenPage::makeEditor(qint64 id)
{
    Q_UNUSED(id);
    return nullptr;
}

void RapportConstateringenPage::deleteRequested(qint64 id)
{
    if (const auto c = _constateringOf(id))
        _delete(*c);
}

void RapportConstateringenPage::rowAction(qint64 id, const QString &name)
{
    if (name == QLatin1String("editButton"))
        openRecordPage(id);
    else
        RecordListPage::rowAction(id, name);
}

void RapportConstateringenPage::headerAction(const QModelIndex &header, const QString &name)
{
    if (name != QLatin1String("groupAdd"))
        return;
    const QString label = header.data(CardRole::Group).toString();
    // The label shown is not always the stored group: the dash stands for no group and is passed
    // on as an empty text.
    _openEditDialog(std::nullopt, label == kGeenGroep ? QString() : label);
}

void RapportConstateringenPage::newRequested()
{
    _openEditDialog(std::nullopt);
}

// Compares two models: m_model holds the rows of the whole library, the view's model those that
// are shown. No rows in the first means an empty library, no rows in only the second means a
// search without result.
QString RapportConstateringenPage::emptyText() const
{
    if (cards()->isLoading())
        return {};
    if (m_model->rowCount() == 0)
        return cards()->emptyLabel()->text();
    return cards()->listView()->model()->rowCount() == 0 ? cards()->noMatchLabel()->text() : QString();
}

// Reads from the view's model, so the texts follow the search and the order on screen. A header
// gives for example "# Dak (3)".
QStringList RapportConstateringenPage::rowTexts() const
{
    QStringList out;
    const QAbstractItemModel *shown = cards()->listView()->model();
    for (int i = 0; i < shown->rowCount(); ++i) {
        const QModelIndex index = shown->index(i, 0);
        if (index.data(CardRole::Header).toBool())
            out.append(QStringLiteral("# %1 (%2)")
                           .arg(index.data(CardRole::Group).toString())
                           .arg(index.data(CardRole::Count).toInt()));
        else
            out.append(index.data(CardRole::BadgeText).toString() + QLatin1Char(' ') +
                       index.data(Qt::DisplayRole).toString());
    }
    return out;
}

// Without a finding the dialog starts a new one in initialGroep. Saving is decided afterwards by
// the id in the result.
void RapportConstateringenPage::_openEditDialog(const std::optional<RapportConstatering> &constatering,
                                                const QString &initialGroep)
{
    // The set removes duplicates and sorts the groups. It takes the stored groups, not their
    // labels, so an empty group goes in as an empty text.
    std::set<QString> distinct;
    for (const RapportConstatering &c : m_constateringen)
        distinct.insert(c.groep());
    const QStringList groepen(distinct.begin(), distinct.end());
    // exec() runs its own event loop, in which the page and with it this child dialog can be
    // destroyed. The pointer is then null, and the method must return without touching a member.
    QPointer<RapportConstateringEditDialog> dialog = new RapportConstateringEditDialog(
        this, constatering, initialGroep, groepen, m_constateringen.empty());
    const int answer = dialog->exec();
    if (!dialog)
        return;
    // Taken before the dialog is given up; from here on the code works on this copy.
    const RapportConstatering result = dialog->result();
    dialog->deleteLater();
    if (answer != QDialog::Accepted)
        return;
    if (guarded(this, lcConstateringen, "Constatering niet opgeslagen:", [&] {
            // The dialog keeps the id of an edited finding, which leads to an update. A new
            // finding has none and is inserted.
            if (result.id())
                m_db.stores().findingsChecklists().updateRapportConstatering(result);
            else
                m_db.stores().findingsChecklists().insertRapportConstatering(result);
        }))
        _load();
}

void RapportConstateringenPage::_delete(const RapportConstatering &constatering)
{
    // The question comes first and the id is checked after it: a finding that was never stored has
    // no row to delete, and dereferencing its empty id would be undefined.
    if (!confirmed(this, QStringLiteral("Verwijderen"),
                   QStringLiteral("Wil je \"%1\" verwijderen?").arg(constatering.beschrijving()),
                   QStringLiteral("Verwijderen"), QStringLiteral("Annuleren")) ||
        !constatering.id())
        return;
    if (guarded(this, lcConstateringen, "Constatering niet verwijderd:", [&] {
            m_db.stores().findingsChecklists().deleteRapportConstatering(*constatering.id());
        }))
        _load();
}

void RapportConstateringenPage::_deleteAll()
{
    // The menu action is disabled for an empty library, but this method is public and can be
    // called without the menu.
    if (m_constateringen.empty())
        return;
    // The number comes from the whole library, since findings hidden by a search are deleted too.
    if (!confirmed(this, QStringLiteral("Alles verwijderen"),
                   QStringLiteral("Wil je %1 verwijderen? Dit kan niet ongedaan worden gemaakt.")
                       .arg(allOf(m_constateringen.size(), QStringLiteral("constatering"),
                                  QStringLiteral("constateringen"))),
                   QStringLiteral("Alles verwijderen"), QStringLiteral("Annuleren")))
        return;
    if (guarded(this, lcConstateringen, "Constateringen niet verwijderd:", [&] {
            m_db.stores().findingsChecklists().deleteAllRapportConstateringen();
        }))
        _load();
}

// Stores nothing itself. The name only becomes the starting group of a new finding, so cancelling
// the second dialog leaves no empty group behind.
void RapportConstateringenPage::_newGroep()
{
    QPointer<RapportConstateringenPage> self(this);
    QPointer<TextInputDialog> dialog =
        new TextInputDialog(this, QStringLiteral("Nieuwe groep"), QStringLiteral("Groepnaam"), QString(),
                            QStringLiteral("Aanmaken"));
    // Enter in the name field confirms (the field itself would move on to the next control).
    new EnterConfirms(dialog->field()->lineEdit(), dialog);
    const int answer = dialog->exec();
    // The dialog is a child of the page, so both can be gone after exec(). Both are checked,
    // because the dialog is read and the page is used again below.
    if (!self || !dialog)
        return;
    // A name of only spaces becomes empty here and is treated like a cancel; "  Dak " becomes
    // "Dak".
    const QString name = dialog->field()->text().trimmed();
    dialog->deleteLater();
    if (answer != QDialog::Accepted || name.isEmpty())
        return;
    _openEditDialog(std::nullopt, name);
}

// Does nothing for an empty library or while an export is running. The folder is fetched first, so
// that a failure there is reported before the busy state begins.
void RapportConstateringenPage::_exportToExcel()
{
    if (m_constateringen.empty() || m_exporting)
        return;
    QString folder;
    try {
        folder = m_photos.getExportsDir();
    } catch (const std::exception &e) {
        _showError(QStringLiteral("Export mislukt: ") + errorText(e));
        return;
    }
    // The export gets its own copy, so a reload of the page while it runs does not change what is
    // written.
    const std::vector<RapportConstatering> list = m_constateringen;
    exportAndShare(
        this, [list, folder] { return RapportConstateringenWorkbook::exportToFolder(list, folder); },
        [this](bool busy) {
            // The flag both blocks a second export and, through _updateActions, shows the spinner
            // in place of the button.
            m_exporting = busy;
            _updateActions();
        },
        ShareWhile::Idle, [](const QString &text) { return QStringLiteral("Export mislukt: ") + text; });
}

void RapportConstateringenPage::_pickAndImport()
{
    pickWorkbookAndImport(this, m_importing, [this](const QString &path) { _runImport(path); });
}

void RapportConstateringenPage::_runImport(const QString &path)
{
    // Two imports at once could both insert the same group and description.
    if (!mayStartImport(this, m_importing, path, QStringLiteral("Er loopt al een import."),
                        QStringLiteral("Selecteer een .xlsx-bestand.")))
        return;
    // The worker captures this pointer and the path, not the page, so it has no access to widgets
    // or members of the page.
    DatabaseService *db = &m_db;
    // The worker also reads the library back and makes its rows, so that a large import does not
    // hold up the window when it shows the result.
    struct Imported
    {
        // Holds the numbers of added and updated findings for the closing message.
        RapportConstateringenWorkbook::ImportResult result;
        std::vector<RapportConstatering> list;
        std::vector<RecordListModel::Row> rows;
    };
    runImport(
        this, m_importCount,
        [db, path](WorkProgress &progress) {
            auto imported = std::make_shared<Imported>();
            // The import has to finish before the library is read back, otherwise the list would
            // lack the new findings.
            imported->result = RapportConstateringenWorkbook::importFile(*db, path, &progress);
            imported->list = db->stores().findingsChecklists().getRapportConstateringen();
            imported->rows = constateringRows(imported->list);
            return imported;
        },
        [this](std::shared_ptr<Imported> imported) {
            // The list and rows are moved out, but result is left alone, so its numbers can still
            // be read for the message. The list is renewed before the message appears, so the new
            // findings already stand behind it.
            _show(std::move(imported->list), std::move(imported->rows));
            _updateActions();
            _showImportResult(imported->result.added, imported->result.updated);
        },
        [this](bool importing) {
            // Keeps the flag that mayStartImport and pickWorkbookAndImport are given in step with
            // the running import, and swaps button and spinner.
            m_importing = importing;
            _updateActions();
        },
        [](const QString &text) { return QStringLiteral("Import mislukt: ") + text; });
}

void RapportConstateringenPage::_showImportResult(int added, int updated)
{
    showImportResult(this, QStringLiteral("Import voltooid"),
                     QStringLiteral("%1 nieuwe constatering(en) toegevoegd\n%2 constatering(en) bijgewerkt")
                         .arg(added)
                         .arg(updated));
}

void RapportConstateringenPage::_showError(const QString &message)
{
    SnackBar::showError(this, message);
}

// Takes the label from the edit dialog, so that the page and the dialog name a code alike.
QString RapportConstateringenPage::_kwalificatieLabel(const QString &code)
{
    return RapportConstateringEditDialog::kwalificatieLabel(code);
}

QColor RapportConstateringenPage::_kwalificatieColor(const QString &code)
{
    return kwalificatieKleur(code);
}

// The layer is created in the constructor; until then the pointer is null and the answer is false.
bool RapportConstateringenPage::isDragging() const
{
    return m_dropLayer && m_dropLayer->isDragging();
}
