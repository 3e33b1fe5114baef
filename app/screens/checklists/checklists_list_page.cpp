/*
 * Lists the checklists of one inspection as cards and lets the user open, make, reorder and delete
 * them. m_checklists holds what was last read and the model's rows are derived from it, so a
 * change goes to the vector first and then to the model. In the split view a record is edited in
 * the pane beside the list, whose editor reports its changes back so that one row is refreshed;
 * otherwise it gets a page of its own. The page can disappear while a dialog is open, so a guard
 * pointer is tested after each one.
 */
#include "screens/checklists/checklists_list_page.h"

#include "screens/checklists/checklist_detail_page.h"
#include "screens/checklists/checklist_editor_support.h"
#include "screens/checklists/checklist_template_picker_dialog.h"
#include "screens/shared/record_card_look.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/card_list_view.h"
#include "widgets/confirm_dialog.h"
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
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcChecklists, "rovelin.checklists")

// ---- ChecklistListModel ----

ChecklistListModel::Row ChecklistListModel::rowOf(const Checklist &checklist)
{
    // Title and subtitle come from the page's static functions, so a row replaced after an edit
    // reads the same as one made by a full load.
    return checklistCardRow(checklist.id(), ChecklistsListPage::titleOf(checklist),
                            ChecklistsListPage::subtitleOf(checklist), QStringLiteral("checklist"));
}

void ChecklistListModel::setChecklists(const std::vector<Checklist> &checklists)
{
    setRowsOf(checklists, &ChecklistListModel::rowOf);
}

// ---- ChecklistsListPage ----

namespace {

// A free function, because its result goes to the base class constructor, which runs before the
// page's own members exist. The page's constructor finds the divider again by the name given here.
RecordListPage::Config listConfig()
{
    RecordListPage::Config config;
    config.contentName = QStringLiteral("checklistsBody");
    config.listName = QStringLiteral("checklistsList");
    config.placeholder = QStringLiteral("Selecteer een checklijst om de details te bekijken.");
    config.dividerName = QStringLiteral("paneDivider");
    config.look = checklistCardLook();
    return config;
}

} // namespace

ChecklistsListPage::ChecklistsListPage(qint64 inspectionId, Stores &database, QWidget *parent)
    : RecordListPage(listConfig(), parent), m_inspectionId(inspectionId), m_db(database)
{
    setObjectName(QStringLiteral("checklistsListPage"));
    auto *appBar = new AppBar(this);
    appBar->setObjectName(QStringLiteral("appBar"));
    appBar->setTitle(QStringLiteral("Checklijsten"));
    QToolButton *fromTemplate = appBar->addIconAction(screenIcon(QStringLiteral("library_add")),
                                                      QStringLiteral("Standaard checklijst laden"));
    fromTemplate->setObjectName(QStringLiteral("fromTemplateAction"));
    connect(fromTemplate, &QToolButton::clicked, this, [this] { _loadFromTemplate(); });
    QToolButton *add =
        appBar->addIconAction(screenIcon(QStringLiteral("add")), QStringLiteral("Checklijst toevoegen"));
    add->setObjectName(QStringLiteral("addAction"));
    connect(add, &QToolButton::clicked, this, [this] { _createChecklist(); });
    barLayout()->addWidget(appBar);
    // The app bar makes checklists. The pane keeps the outline look of the inspection's editors:
    // a light outline as divider, the editor without margin of its own, the hint in plain grey.
    newButton()->hide();
    detailPane()->layout()->setContentsMargins(0, 0, 0, 0);
    if (auto *divider = findChild<QWidget *>(QStringLiteral("paneDivider")))
        divider->setStyleSheet(
            QStringLiteral("background: %1;").arg(AppTheme::colors().outline.lighter(150).name()));
    placeholderLabel()->setStyleSheet(AppTheme::css(u"color: @grey500;"));

    _buildEmpty();
    m_model = new ChecklistListModel(this);
    setListModel(m_model);
    _updateCardActions();
    // 16 pixels between the app bar and the first card.
    cards()->listColumn()->layout()->setContentsMargins(0, 8, 0, 0);
    // Tab goes from the app bar to the cards, then to what stands beside or instead of them.
    setTabOrder(add, cards()->listView());
    _load();
}

// Drops the editor while this part of the object still exists. The QPointer in the editor's
// callbacks is not yet null at this point, so m_closing is what keeps them away from the page, and
// it has to be set first.
ChecklistsListPage::~ChecklistsListPage()
{
    // The editor may store what it holds as it goes; what it reports back is no longer shown.
    m_closing = true;
    dropEditor();
}

ChecklistDetailView *ChecklistsListPage::detailView() const
{
    return qobject_cast<ChecklistDetailView *>(editor());
}

QString ChecklistsListPage::titleOf(const Checklist &checklist)
{
    return checklist.name().isEmpty() ? QStringLiteral("(naamloos)") : checklist.name();
}

// An item counts as answered when its value differs from N.v.t., the value that items taken from a
// template start with. The values Ja, N.v.t. and Nee give "2/3 ingevuld"; a checklist just made
// from four template items gives "0/4 ingevuld".
QString ChecklistsListPage::subtitleOf(const Checklist &checklist)
{
    const QList<ChecklistItemEntry> &items = checklist.items();
    if (items.isEmpty())
        return QStringLiteral("Geen items");
    const auto answered = std::count_if(items.begin(), items.end(), [](const ChecklistItemEntry &item) {
        return item.value() != QLatin1String("N.v.t.");
    });
    return QStringLiteral("%1/%2 ingevuld").arg(answered).arg(items.size());
}

void ChecklistsListPage::_buildEmpty()
{
    auto *empty = new EmptyStateView;
    empty->setObjectName(QStringLiteral("emptyView"));
    const QColor primary = AppTheme::colors().primary;
    empty->setContent(
        screenIcon(QStringLiteral("checklist"), AppTheme::color(u"grey400")),
        QStringLiteral("Nog geen checklijsten aangemaakt."),
        QStringLiteral(
            "Maak eigen checklijsten met vrij in te vullen items,\nte beantwoorden met Ja, Nee of N.v.t."),
        QList<EmptyStateView::Button>{
            {QStringLiteral("Checklijst toevoegen"), screenIcon(QStringLiteral("add"), primary),
             [this] { _createChecklist(); }},
            {QStringLiteral("Standaard checklijst laden"), screenIcon(QStringLiteral("library_add"), primary),
             [this] { _loadFromTemplate(); }}});
    cards()->setEmptyWidget(empty);
}

// Delete, in the split view the chevron, and the grip.
void ChecklistsListPage::_updateCardActions()
{
    // The list is built anew on each call because the chevron depends on the split state;
    // splitChanged() calls again when that state changes.
    QList<CardDelegate::Action> actions = {RecordCardLook::deleteAction()};
    if (isSplit())
        actions.append(RecordCardLook::chevronAction());
    actions.append(RecordCardLook::dragAction());
    cards()->cardDelegate()->setCardActions(actions);
    cards()->setReorderable(true);
    // The model does not change when the delegate gets other actions, so the view is told to lay
    // out its items again.
    cards()->listView()->doItemsLayout();
}

void ChecklistsListPage::splitChanged()
{
    _updateCardActions();
}

// Reads into a local vector first, so a failed read keeps the records and rows that were there. It
// also serves as the refresh after a checklist is made or deleted.
void ChecklistsListPage::_load()
{
    std::vector<Checklist> loaded;
    if (!guardedLoad(this, lcChecklists, "Checklijsten niet gelezen:", [&] {
            loaded = m_db.findingsChecklists().getChecklists(m_inspectionId);
        }))
        return;
    m_checklists = std::move(loaded);
    // Tested against the new list: when the selected record is no longer in it, its editor is
    // closed before the rows are replaced.
    if (selectedId() && !recordWithId(m_checklists, *selectedId()))
        showRecord(std::nullopt);
    m_model->setChecklists(m_checklists);
    cards()->setLoading(false);
}

// Makes the editor for the pane. Its callbacks may come when the page is closing or gone, so both
// test the QPointer and then m_closing. Closing the record waits for a zero timer, because
// showRecord() would otherwise remove the editor while one of its own calls is still running; with
// the page as context, the timer's call is dropped if the page goes first.
QWidget *ChecklistsListPage::makeEditor(qint64 id)
{
    QPointer<ChecklistsListPage> self(this);
    auto *view = new ChecklistDetailView(
        m_inspectionId, id, m_db,
        [self](const Checklist &checklist) {
            if (self && !self->m_closing)
                self->_onEditorChanged(checklist);
        },
        [self] {
            // From inside the editor: it goes once its call is over.
            if (self && !self->m_closing)
                QTimer::singleShot(0, self, [self] { self->showRecord(std::nullopt); });
        },
        detailPane());
    setTabOrder(cards()->listView(), view);
    return view;
}

// Replaces one record and its row without reading the database again. A checklist that is no
// longer in the list is ignored.
void ChecklistsListPage::_onEditorChanged(const Checklist &checklist)
{
    const auto entry = std::find_if(m_checklists.begin(), m_checklists.end(),
                                    [&checklist](const Checklist &c) { return c.id() == checklist.id(); });
    if (entry == m_checklists.end())
        return;
    *entry = checklist;
    m_model->setRow(ChecklistListModel::rowOf(checklist));
}

void ChecklistsListPage::openRecordPage(qint64 id)
{
    pushListDetailPage(
        this, [this, id] { return new ChecklistDetailPage(m_inspectionId, id, m_db); }, [this] { _load(); });
}

void ChecklistsListPage::_afterCreate(qint64 id, bool wide)
{
    // In the split view the list is read first, so that the new record is among the rows when
    // showRecord() selects it.
    if (wide) {
        _load();
        showRecord(id);
    } else {
        openRecordPage(id);
    }
}

void ChecklistsListPage::_createChecklist()
{
    QPointer<ChecklistsListPage> self(this);
    const std::optional<QString> name =
        TextInputDialog::ask(this, QStringLiteral("Nieuwe checklijst"), QStringLiteral("Naam"), QString(),
                             QStringLiteral("Aanmaken"));
    if (!self || !name || name->isEmpty())
        return;
    // Measured after the dialog has closed, since the window may have been resized while it was
    // open.
    const bool wide = window()->width() >= splitWidth;
    qint64 id = 0;
    // The number of checklists held goes in as the sort order: with three in the list, the new one
    // gets 3. A failed insert returns before id is used.
    if (!guarded(this, lcChecklists, "Checklijst niet aangemaakt:", [&] {
            id = m_db.findingsChecklists().insertChecklist(
                Checklist(m_inspectionId, *name, qint64(m_checklists.size())));
        }))
        return;
    _afterCreate(id, wide);
}

void ChecklistsListPage::_loadFromTemplate()
{
    std::vector<ChecklistTemplate> templates;
    if (!guardedLoad(this, lcChecklists, "Standaard checklijsten niet gelezen:", [&] {
            templates = m_db.findingsChecklists().getChecklistTemplates();
        }))
        return;
    if (templates.empty()) {
        SnackBar::show(this,
                       QStringLiteral("Nog geen standaard checklijsten. Maak deze aan bij Instellingen > "
                                      "Standaard checklijsten."),
                       std::chrono::milliseconds(4000));
        return;
    }
    QPointer<ChecklistsListPage> self(this);
    const std::optional<ChecklistTemplate> chosen =
        ChecklistTemplatePickerDialog::pick(this, std::move(templates));
    if (!self || !chosen)
        return;
    const bool wide = window()->width() >= splitWidth;
    QList<ChecklistItemEntry> items;
    // Items are numbered from 1, so the labels A and B become entries 1 and 2, each starting as
    // N.v.t. and thus not yet answered.
    qint64 position = 0;
    for (const QString &label : chosen->items())
        items.append(ChecklistItemEntry(++position, label, QStringLiteral("N.v.t.")));
    qint64 id = 0;
    if (!guarded(this, lcChecklists, "Checklijst niet aangemaakt:", [&] {
            id = m_db.findingsChecklists().insertChecklist(
                Checklist(m_inspectionId, chosen->name(), qint64(m_checklists.size()), std::nullopt, items));
        }))
        return;
    _afterCreate(id, wide);
}

void ChecklistsListPage::reorderRequested(int row, int dropRow)
{
    _reorderChecklists(row, dropRow);
}

void ChecklistsListPage::_reorderChecklists(int oldIndex, int newIndex)
{
    // When nothing was moved, there is nothing to renumber or store.
    if (!moveRecord(m_checklists, oldIndex, newIndex))
        return;
    // The records shown carry their new positions, so that the editor in the pane stores the
    // order the list now has and never the one it loaded.
    ChecklistDetailView *pane = detailView();
    std::vector<qint64> ids;
    for (size_t i = 0; i < m_checklists.size(); ++i) {
        const Checklist &c = m_checklists[i];
        // Each record is rebuilt with its index as sort order, as a move also shifts the ones in
        // between: A, B, C with A moved to the end becomes B 0, C 1, A 2. The reference c names
        // the element itself, so the lines below read the new record, which has the same id.
        m_checklists[i] = Checklist(c.inspectionId(), c.name(), qint64(i), c.id(), c.items());
        if (c.id())
            ids.push_back(*c.id());
        if (pane && c.id() == pane->checklistId())
            pane->setSortOrder(qint64(i));
    }
    // The cards show the new order before it is stored; the store gets only the ids, in that
    // order.
    m_model->setChecklists(m_checklists);
    guarded(this, lcChecklists,
            "Volgorde niet opgeslagen:", [&] { m_db.findingsChecklists().updateChecklistOrder(ids); });
}

void ChecklistsListPage::deleteRequested(qint64 id)
{
    // A copy of the record, because m_checklists can be replaced or destroyed while the question
    // is open.
    if (const std::optional<Checklist> chosen = recordWithId(m_checklists, id))
        _deleteChecklist(*chosen);
}

void ChecklistsListPage::_deleteChecklist(const Checklist &checklist)
{
    QPointer<ChecklistsListPage> self(this);
    const bool yes = ConfirmDialog::ask(
        this, QStringLiteral("Checklijst verwijderen"),
        QStringLiteral("Weet u zeker dat u \"%1\" wilt verwijderen?").arg(checklist.name()),
        QStringLiteral("Verwijderen"), QStringLiteral("Annuleren"));
    if (!self || !yes || !checklist.id())
        return;
    // Closed before the delete, because an editor may still store what it holds as it goes. When
    // the delete then fails, the checklist stays in the list with the pane closed.
    if (selectedId() == checklist.id())
        showRecord(std::nullopt);
    if (!guarded(this, lcChecklists, "Checklijst niet verwijderd:", [&] {
            m_db.findingsChecklists().deleteChecklist(*checklist.id());
        }))
        return;
    _load();
}
