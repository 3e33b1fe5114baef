/*
 * Shows the defects of one inspection as cards, with an editor in a side pane or on a page of its
 * own. _loadData reads defects and repairs into m_defects and m_repaired; m_defects keeps the
 * stored order, and _rebuildList gives the model a sorted copy beside it. Actions from the bars
 * and cards write to the stores and then reload, or update the lists in place. Dragging depends on
 * both the sort and the selection, so a change of either must refresh the card actions as well as
 * the bars. After a dialog or a store call that may outlive the page, a QPointer is checked before
 * members are used.
 */
#include "screens/defects/defects_list_page.h"

#include "l10n/app_localizations.h"
#include "models/herstel.h"
#include "screens/defects/defect_detail_page.h"
#include "screens/defects/defect_detail_view.h"
#include "screens/defects/herstel_page.h"
#include "screens/shared/record_card_look.h"
#include "services/database/database_service.h"
#include "services/database/defects_store.h"
#include "services/database/herstel_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/card_list_roles.h"
#include "widgets/card_list_view.h"
#include "widgets/confirm_dialog.h"
#include "widgets/floating_action_button.h"
#include "widgets/guarded.h"
#include "widgets/list_page_support.h"
#include "widgets/navigation_bar.h"
#include "widgets/screen_icons.h"

#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include <algorithm>
#include <numeric>

Q_LOGGING_CATEGORY(lcDefects, "rovelin.defects")

namespace {

const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}

QString fieldValue(const Defect &defect, DefectSortField field)
{
    switch (field) {
    case DefectSortField::naamCode:
        return defect.naamCode();
    case DefectSortField::location:
        return defect.location();
    case DefectSortField::locationA:
        return defect.locationA();
    case DefectSortField::locationB:
        return defect.locationB();
    }
    return {};
}

} // namespace

// ---- Ordering ----

int DefectsListPage::_compareNatural(const QString &a, const QString &b)
{
    // Splits a text into runs of digits and runs of other characters: "A10b" gives "a", "10", "b".
    // Lowering the case first makes the whole comparison ignore case.
    static const QRegularExpression digitsOrText(QStringLiteral("\\d+|\\D+"));
    const auto runs = [](const QString &text) {
        QStringList out;
        auto it = digitsOrText.globalMatch(text.toLower());
        while (it.hasNext())
            out << it.next().captured();
        return out;
    };
    const QStringList ra = runs(a);
    const QStringList rb = runs(b);
    const qsizetype common = std::min(ra.size(), rb.size());
    for (qsizetype i = 0; i < common; ++i) {
        bool okA = false;
        bool okB = false;
        const qlonglong na = ra[i].toLongLong(&okA);
        const qlonglong nb = rb[i].toLongLong(&okB);
        // Two digit runs are compared as numbers, so "A2" comes before "A10", and "A07" equals
        // "A7". A digit run too long for a 64-bit number fails to convert and is compared as text
        // below.
        if (okA && okB) {
            if (na != nb)
                return na < nb ? -1 : 1;
            continue;
        }
        const int c = QString::compare(ra[i], rb[i], Qt::CaseSensitive);
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    // All shared runs are equal, so the text with fewer runs comes first: "A" before "A1". The
    // empty text has no runs and comes before any other.
    if (ra.size() != rb.size())
        return ra.size() < rb.size() ? -1 : 1;
    return 0;
}

// Returns a sorted copy and leaves `stored` alone, since its order is also the source of the
// displayed numbers.
std::vector<Defect> DefectsListPage::_sortedDefects(const std::vector<Defect> &stored, DefectSortMode mode,
                                                    const std::vector<DefectSortField> &fields)
{
    if (mode == DefectSortMode::manual)
        return stored;
    // Indexes are sorted instead of defects: this saves moving whole records about and gives the
    // comparison the stored place to settle ties with.
    std::vector<std::size_t> order(stored.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    const QStringList &codes = Defect::classifications();
    const auto compare = [&](std::size_t x, std::size_t y) {
        const Defect &a = stored[x];
        const Defect &b = stored[y];
        if (mode == DefectSortMode::classification) {
            // The rank is the place in Defect::classifications(). A code missing there has index
            // -1 and so comes before the known ones.
            const qsizetype ka = codes.indexOf(a.classification());
            const qsizetype kb = codes.indexOf(b.classification());
            if (ka != kb)
                return ka < kb;
        } else {
            // The fields are tried in the order chosen, and a later one only decides when all
            // earlier ones are equal.
            for (DefectSortField field : fields) {
                const QString va = fieldValue(a, field).trimmed();
                const QString vb = fieldValue(b, field).trimmed();
                // Exactly one of the two is blank: the filled one goes first, so defects without a
                // value end up at the bottom. Trimming makes a value of spaces count as blank.
                if (va.isEmpty() != vb.isEmpty())
                    return vb.isEmpty();
                const int c = _compareNatural(va, vb);
                if (c != 0)
                    return c < 0;
            }
        }
        // Equal defects keep their stored order. std::sort does not promise that by itself, and
        // the result must be the same on each rebuild or cards would jump.
        return x < y;
    };
    std::sort(order.begin(), order.end(), compare);
    std::vector<Defect> out;
    out.reserve(stored.size());
    for (std::size_t i : order)
        out.push_back(stored[i]);
    return out;
}

// ---- DefectsListPage ----

namespace {

RecordListPage::Config listConfig()
{
    const AppLocalizations &t = l10n();
    RecordListPage::Config config;
    config.contentName = QStringLiteral("defectsContent");
    config.listName = QStringLiteral("defectsList");
    config.emptyText = t.noDefects();
    config.placeholder = QStringLiteral("Selecteer een gebrek om de details te bekijken.");
    config.newButtonText = t.newDefect();
    config.newButtonName = QStringLiteral("newDefectButton");
    config.selectable = true;
    CardDelegate::Look &look = config.look;
    look = RecordCardLook::framedCardLook();
    look.cardMargins = QMargins(12, 9, 4, 9);
    look.badgeDiameter = 32;
    look.spacing = 12;
    return config;
}

} // namespace

// Sets up the empty page and joins the signals of the bars to its methods; the data comes later.
// Actions that write to the database run inside guarded with their own log text, while changes of
// sort and selection only touch the state of the page.
DefectsListPage::DefectsListPage(qint64 inspectionId, ScreenServices services, QWidget *parent)
    : RecordListPage(listConfig(), parent), m_inspectionId(inspectionId), m_services(services)
{
    setObjectName(QStringLiteral("defectsListPage"));
    m_bars = new DefectsListBars(this);
    connect(m_bars, &DefectsListBars::sortModeChosen, this,
            [this](DefectSortMode mode) { _setSortMode(mode); });
    connect(m_bars, &DefectsListBars::sortFieldToggled, this,
            [this](DefectSortField field) { _toggleSortField(field); });
    connect(m_bars, &DefectsListBars::selectRequested, this, [this] { _enterSelectionMode(); });
    connect(m_bars, &DefectsListBars::renumberRequested, this,
            [this] { guarded(this, lcDefects, "renumbering failed:", [this] { _renumber(); }); });
    connect(m_bars, &DefectsListBars::deleteAllRequested, this,
            [this] { guarded(this, lcDefects, "deleting all defects failed:", [this] { _deleteAll(); }); });
    connect(m_bars, &DefectsListBars::closeSelectionRequested, this, [this] { _exitSelectionMode(); });
    connect(m_bars, &DefectsListBars::selectAllRequested, this, [this] { _selectAllRecords(); });
    connect(m_bars, &DefectsListBars::deselectAllRequested, this, [this] { _deselectAllRecords(); });
    connect(m_bars, &DefectsListBars::deleteSelectedRequested, this, [this] {
        guarded(this, lcDefects, "deleting the selection failed:", [this] { _deleteSelected(); });
    });
    // Both bars take a place in the same layout; showState keeps one of them hidden.
    barLayout()->addWidget(m_bars->appBar());
    barLayout()->addWidget(m_bars->selectionBar());

    barLayout()->addWidget(new InspectionNavBar(inspectionId, true, NavSection::defects, false, this));
    m_model = new DefectListModel(this);
    setListModel(m_model);

    _updateBars();
    _updateCardActions();
    // The load waits for the event loop, so it starts after the constructor is done. With the page
    // as context the call is dropped if the page is gone by then.
    QTimer::singleShot(0, this, [this] {
        guardedLoad(this, lcDefects, "loading the defects failed:", [this] { _loadData(); });
    });
}

DefectsListPage::~DefectsListPage()
{
    // The editor stores its last texts while the page still stands; what it reports back is
    // no longer shown.
    m_closing = true;
    dropEditor();
}

// Gives the number shown on the card, whatever the current sort, or 0 when the defect is not
// loaded.
qint64 DefectsListPage::numberOf(qint64 defectId) const
{
    for (std::size_t i = 0; i < m_defects.size(); ++i)
        if (m_defects[i].id() == defectId)
            return Defect::displayedNumber(m_defects, i);
    return 0;
}

// Null when no editor is open, so callers have to test the result.
DefectDetailView *DefectsListPage::detailView() const
{
    return qobject_cast<DefectDetailView *>(editor());
}

// ---- Loading ----

void DefectsListPage::_loadData()
{
    cards()->setLoading(true);
    QPointer<DefectsListPage> self(this);
    DatabaseService &db = m_services.database;
    std::vector<Defect> defects;
    QHash<qint64, Herstel> herstel;
    // Both reads go into one batch, so that the repairs belong to the same defects. They land in
    // local variables, and the members change only after the page is known to exist.
    db.readBatch([&] {
        defects = db.stores().defects().getDefects(m_inspectionId);
        herstel = db.stores().herstel().getHerstelForInspection(m_inspectionId);
    });
    QHash<qint64, bool> repaired;
    for (const Defect &defect : defects) {
        const qint64 id = defect.id().value_or(0);
        const auto found = herstel.constFind(id);
        // A defect without a repair record counts as not repaired, and so does one whose record is
        // not marked as such.
        repaired.insert(id, found != herstel.constEnd() && found->isHersteld());
    }
    if (!self)
        return;
    m_defects = std::move(defects);
    m_repaired = std::move(repaired);
    // The shown defect may have been deleted on another page; its editor is then closed before the
    // list is rebuilt.
    if (shownId()) {
        const bool present = std::any_of(m_defects.begin(), m_defects.end(),
                                         [this](const Defect &d) { return d.id() == shownId(); });
        if (!present)
            showRecord(std::nullopt);
    }
    _rebuildList();
    cards()->setLoading(false);
    _updateCardActions();
    _updateBars();
}

// Only in the manual order does a row on screen have the same index as in m_defects, which
// _reorderDefects relies on.
bool DefectsListPage::_canDrag() const
{
    return m_sortMode == DefectSortMode::manual && !inSelectionMode();
}

void DefectsListPage::_rebuildList()
{
    // The model gets the sorted copy for the order of the cards and m_defects for their numbers.
    m_model->setDefects(_sortedDefects(m_defects, m_sortMode, m_sortFields), m_defects, m_repaired);
}

void DefectsListPage::_updateBars()
{
    const bool selecting = inSelectionMode();
    m_bars->showState(selecting, !m_defects.empty(), int(selection().size()), m_sortMode, m_sortFields);
    newButton()->setVisible(!selecting);
}

// The duplicate mark, the "Hersteld" chip, delete and in the split view the chevron (none of
// them while selecting), and the grip while dragging is possible; else its room stays empty.
void DefectsListPage::_updateCardActions()
{
    // Runs whenever the selection, the sort or the split view changes, as each of them decides
    // which actions exist. The set holds for all cards; a row hides the duplicate mark or the chip
    // through its HiddenActions, which refer to these names.
    const QColor grey(0x75, 0x75, 0x75);
    QList<CardDelegate::Action> actions;
    if (!inSelectionMode()) {
        actions.append({.name = QStringLiteral("duplicateIcon"),
                        .icon = cachedScreenIcon(QStringLiteral("copy"), AppTheme::color(u"orange500")),
                        .toolTip = QStringLiteral("Overgenomen als duplicaat"),
                        .width = 24,
                        .iconSize = 18,
                        .passive = true});
        actions.append({.name = QStringLiteral("hersteldChip"),
                        .icon = cachedScreenIcon(QStringLiteral("check"), AppTheme::color(u"green800")),
                        .toolTip = QStringLiteral("Hersteld"),
                        .text = QStringLiteral("Hersteld"),
                        .chipBackground = AppTheme::color(u"green50"),
                        .chipForeground = AppTheme::color(u"green800"),
                        .chipBorder = AppTheme::color(u"green200"),
                        .iconSize = 14});
        actions.append({.name = QStringLiteral("deleteButton"),
                        .icon = cachedScreenIcon(QStringLiteral("delete"), AppTheme::color(u"red500")),
                        .toolTip = l10n().delete_()});
        if (isSplit())
            actions.append({.name = QStringLiteral("chevron"),
                            .icon = cachedScreenIcon(QStringLiteral("chevron_right"), grey),
                            .width = 28,
                            .passive = true});
    }
    const bool draggable = _canDrag();
    if (draggable)
        actions.append({.name = CardListView::dragActionName(),
                        .icon = cachedScreenIcon(QStringLiteral("drag_handle"), grey),
                        .toolTip = QStringLiteral("Verslepen om te verplaatsen"),
                        .iconSize = 24});
    else
        actions.append({.name = QStringLiteral("gripRoom"), .width = 28, .passive = true});
    // The actions and the reorder switch use the same `draggable`, so a grip is not shown on a
    // list that cannot be reordered. The layout is redone last because the set of actions changes
    // the room left for the text.
    cards()->cardDelegate()->setCardActions(actions);
    cards()->setReorderable(draggable);
    cards()->listView()->doItemsLayout();
}

void DefectsListPage::splitChanged()
{
    _updateCardActions();
}

void DefectsListPage::selectionChanged()
{
    _updateCardActions();
    _updateBars();
}

QWidget *DefectsListPage::makeEditor(qint64 id)
{
    DefectDetailView::Callbacks callbacks;
    // All of these come from inside the editor: the pane changes once its call is over.
    callbacks.onNewDefect = [this](qint64 newId) {
        QTimer::singleShot(0, this, [this, newId] {
            // The reload comes first, so that the new defect is in m_defects and has a card when
            // its editor opens.
            guardedLoad(this, lcDefects, "loading the defects failed:", [this] { _loadData(); });
            showRecord(newId);
        });
    };
    callbacks.onClose = [this] { QTimer::singleShot(0, this, [this] { showRecord(std::nullopt); }); };
    callbacks.onNotFound = [this] { QTimer::singleShot(0, this, [this] { showRecord(std::nullopt); }); };
    callbacks.onSaved = [this](const Defect &saved) { _onSaved(saved); };
    return new DefectDetailView(id, m_inspectionId, m_services, std::move(callbacks), detailPane());
}

// Takes over the saved record in memory without reading the database again. When the list is
// sorted by a text being edited, its card may move while the user types.
void DefectsListPage::_onSaved(const Defect &saved)
{
    if (m_closing)
        return;
    for (Defect &d : m_defects)
        if (d.id() == saved.id()) {
            d = saved;
            break;
        }
    // The cards follow the typing: only the rows whose texts or places changed are updated.
    _rebuildList();
}

// ---- Actions ----

void DefectsListPage::_pushAndReload(QWidget *page)
{
    // The reload is handed over as a callback, so that changes made on the pushed page reach the
    // list.
    const bool pushed = pushListDetailPage(
        this, [page] { return page; },
        [this] { guardedLoad(this, lcDefects, "loading the defects failed:", [this] { _loadData(); }); });
    // A page that was not pushed has no new owner and must be deleted here.
    if (!pushed)
        delete page;
}

void DefectsListPage::_tap(qint64 defectId)
{
    recordActivated(defectId);
}

void DefectsListPage::openRecordPage(qint64 defectId)
{
    _pushAndReload(new DefectDetailPage(defectId, m_inspectionId, m_services));
}

void DefectsListPage::newRequested()
{
    guarded(this, lcDefects, "creating a defect failed:", [this] { _create(); });
}

// Only the repair chip is handled here; all other action names go to the base class.
void DefectsListPage::rowAction(qint64 id, const QString &name)
{
    if (name == QLatin1String("hersteldChip")) {
        guarded(this, lcDefects, "opening the repair failed:", [&] { _openHerstel(id); });
        return;
    }
    RecordListPage::rowAction(id, name);
}

void DefectsListPage::deleteRequested(qint64 id)
{
    guarded(this, lcDefects, "deleting the defect failed:", [&] { _delete(id); });
}

void DefectsListPage::reorderRequested(int row, int dropRow)
{
    guarded(this, lcDefects, "storing the order failed:", [&] { _reorderDefects(row, dropRow); });
}

void DefectsListPage::_openHerstel(qint64 defectId)
{
    QString label;
    for (const Defect &d : m_defects)
        if (d.id() == defectId)
            label = d.locationFull();
    // The repair page needs a heading: defect 12 without a location, or no longer loaded, gives
    // "Gebrek #12".
    if (label.isEmpty())
        label = QStringLiteral("Gebrek #%1").arg(defectId);
    _pushAndReload(new HerstelPage(defectId, m_inspectionId, label, m_services));
}

// The record is stored first and edited afterwards, so the editor always opens on an existing id.
// The width is read before the insert and decides between the pane and a separate page.
void DefectsListPage::_create()
{
    const bool wide = window()->width() >= splitWidth;
    Defect::Fields f;
    f.classification = QStringLiteral("Ge");
    // Places count from 0, as in _reorderDefects, so with three loaded defects the new one gets 3.
    f.sortOrder = qint64(m_defects.size());
    QPointer<DefectsListPage> self(this);
    const qint64 id = m_services.stores.defects().insertDefect(Defect(m_inspectionId, std::move(f)));
    if (!self)
        return;
    if (wide) {
        // The list is loaded before the record is shown, and the page is checked again because the
        // load may outlast it.
        _loadData();
        if (self)
            showRecord(id);
        return;
    }
    _pushAndReload(new DefectDetailPage(id, m_inspectionId, m_services));
}

// Moves the record in m_defects, shows the new order and then stores the ids in that order.
// Nothing is written when dragging is not allowed or moveRecord reports no move.
void DefectsListPage::_reorderDefects(int oldIndex, int dropIndex)
{
    if (!_canDrag() || !moveRecord(m_defects, oldIndex, dropIndex))
        return;
    _rebuildList();
    std::vector<qint64> ids;
    for (const Defect &d : m_defects)
        ids.push_back(d.id().value_or(0));
    // The editor beside the list writes whole rows: it takes the new place of its defect first.
    if (DefectDetailView *view = detailView())
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == view->defectId())
                view->setSortOrder(qint64(i));
    m_services.stores.defects().updateDefectOrder(ids);
}

void DefectsListPage::_delete(qint64 defectId)
{
    const AppLocalizations &t = l10n();
    QPointer<DefectsListPage> self(this);
    const QString shown = cards()->recordTitle(defectId);
    // The title is read before the dialog opens and names the defect in the question; a card
    // without a title leaves the subject empty.
    const QString subject = shown.isEmpty()
                                ? QString()
                                : (t.isNl() ? QStringLiteral("Gebrek ") : QStringLiteral("Defect ")) + shown;
    const bool yes = ConfirmDialog::askDelete(this, t.deleteDefect(), subject, t.deleteDefectConfirm(),
                                              t.delete_(), t.cancel());
    // The dialog waits for the user, and the page may be closed meanwhile, so `self` is checked
    // before any member is used.
    if (!yes || !self)
        return;
    // The editor closes before the record is deleted, so that anything it still stores comes
    // before the delete and not after it.
    if (shownId() == defectId)
        showRecord(std::nullopt);
    m_services.stores.defects().deleteDefect(defectId);
    _loadData();
}

void DefectsListPage::_deleteAll()
{
    // Without defects there is nothing to ask, so no dialog appears.
    if (m_defects.empty())
        return;
    const AppLocalizations &t = l10n();
    QPointer<DefectsListPage> self(this);
    const bool yes =
        ConfirmDialog::ask(this, t.deleteAllDefects(), t.deleteAllDefectsConfirm(), t.delete_(), t.cancel());
    if (!yes || !self)
        return;
    m_services.stores.defects().deleteAllDefects(m_inspectionId);
    showRecord(std::nullopt);
    _loadData();
}

void DefectsListPage::_deleteSelected()
{
    if (selection().empty())
        return;
    const AppLocalizations &t = l10n();
    QPointer<DefectsListPage> self(this);
    const bool yes =
        ConfirmDialog::ask(this, t.deleteSelected(), t.deleteSelectedConfirm(), t.delete_(), t.cancel());
    if (!yes || !self)
        return;
    // shownId() is empty when no editor is open, so it is tested before it is read. Only an editor
    // on a ticked defect is closed; any other stays open.
    if (shownId() && selection().count(*shownId()))
        showRecord(std::nullopt);
    // The ids are copied while the selection still holds them, as leaving selection mode comes
    // before the reload.
    const std::vector<qint64> ids(selection().begin(), selection().end());
    m_services.stores.defects().deleteDefects(ids);
    _exitSelectionMode();
    _loadData();
}

// Makes the order on screen the stored one and numbers the defects anew, after the user agrees.
void DefectsListPage::_renumber()
{
    const AppLocalizations &t = l10n();
    QPointer<DefectsListPage> self(this);
    const bool yes = ConfirmDialog::ask(this, t.renumberDefects(), t.renumberDefectsConfirm(), t.renumber(),
                                        t.cancel(), ConfirmDialog::Kind::Plain);
    if (!yes || !self)
        return;
    // The ids follow the current sort: stored 1, 2, 3 shown as 3, 1, 2 are passed on as 3, 1, 2.
    std::vector<qint64> ids;
    for (const Defect &d : _sortedDefects(m_defects, m_sortMode, m_sortFields))
        ids.push_back(d.id().value_or(0));
    // The editor in the pane makes its last store before the new places and numbers are
    // written, so that it cannot put its old place back; a new one shows the new number.
    ++m_generation;
    rebuildEditor();
    m_services.stores.defects().renumberDefects(m_inspectionId, ids);
    // The stored order is now the order that was shown, so the sort goes back to manual without
    // the cards moving, and dragging is possible again. _loadData then refreshes the bars and the
    // card actions.
    m_sortMode = DefectSortMode::manual;
    m_sortFields.clear();
    _loadData();
}

// ---- Selection ----

void DefectsListPage::_enterSelectionMode(std::optional<qint64> defectId)
{
    enterSelectionMode(defectId);
}

void DefectsListPage::_exitSelectionMode()
{
    exitSelectionMode();
}

void DefectsListPage::_toggleSelection(qint64 defectId)
{
    toggleChecked(defectId);
}

// Builds the set from m_defects, so it covers all loaded defects, also those scrolled out of view.
void DefectsListPage::_selectAllRecords()
{
    std::set<qint64> all;
    for (const Defect &d : m_defects)
        all.insert(d.id().value_or(0));
    setChecked(std::move(all));
}

void DefectsListPage::_deselectAllRecords()
{
    setChecked({});
}

// ---- Sorting ----

void DefectsListPage::_setSortMode(DefectSortMode mode)
{
    // The chosen fields are dropped with every choice of a mode, so their ranks disappear from the
    // menu. The card actions are refreshed because the grip exists only in the manual order.
    m_sortMode = mode;
    m_sortFields.clear();
    _rebuildList();
    _updateCardActions();
    _updateBars();
}

// A newly chosen field goes to the end and gets the lowest rank. Removing one moves the later ones
// up: with location 1 and locationA 2, taking out location makes locationA 1.
void DefectsListPage::_toggleSortField(DefectSortField field)
{
    const auto it = std::find(m_sortFields.begin(), m_sortFields.end(), field);
    if (it != m_sortFields.end())
        m_sortFields.erase(it);
    else
        m_sortFields.push_back(field);
    // Without fields there is nothing to sort by, so removing the last one returns to the manual
    // order and makes dragging possible again.
    m_sortMode = m_sortFields.empty() ? DefectSortMode::manual : DefectSortMode::fields;
    _rebuildList();
    _updateCardActions();
    _updateBars();
}
